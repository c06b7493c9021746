// The motion routines of Utils: one timed procedure, with what it reads, writes and snaps to
// supplied by each kind.

#include <cmath>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/routines/utils.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

// A transform held by reference to its object, so a destroyed one is noticed, not touched.
class ItemRef {
  public:
    // A null item is accepted here and stored as an empty Ref. It is reported by the first get(),
    // so the error comes when the routine is stepped and not when it is created.
    ItemRef(engine::Transform* item, const char* routine, std::size_t index = 0)
        : object_(item ? &item->gameObject() : nullptr), routine_(routine), index_(index) {}
    engine::Transform& get() const {
        engine::GameObject* o = object_.get();
        // Resolved anew on each call, because the object may be destroyed between two frames of
        // the motion.
        if (!o) {
            throw engine::MissingObjectError(std::string(routine_) + ": item " +
                                             std::to_string(index_) +
                                             " is missing or has been destroyed");
        }
        return o->transform();
    }

  private:
    engine::Ref<engine::GameObject> object_;
    const char* routine_;
    std::size_t index_;
};

// Owns the timing shared by the motions. The first step() records the start through capture(),
// each step before the end calls apply() with the fraction reached, and the first step at or past
// duration_ calls snap() and then onEnd_. Subclasses only read and write their transforms and keep
// no time of their own.
class TimedMotion : public engine::Routine {
  public:
    TimedMotion(float duration, Utils::Action onEnd, bool smooth)
        : duration_(duration), onEnd_(std::move(onEnd)), smoothArg_(smooth) {}

    bool step() final {
        if (finished_) return false;
        // Cleared again only on the path that goes on, so after a throw from capture(), apply(),
        // snap() or onEnd_ further steps return false and touch nothing.
        finished_ = true;  // stays set when a step throws
        const float now = engine::Engine::current().clock().time();
        // Time counts from the first step, not from construction, so a routine that is created
        // early still gets its full duration and starts from where the item is by then.
        if (!started_) {
            started_ = true;
            t_ = now;
            smooth_ = smoothArg_;
            capture();
        }
        const float e = now - t_;
        // With a duration of zero or less this is already false on the first step: the item goes
        // straight to its target, and the division below does not meet a zero.
        if (e < duration_) {
            const float ratio = e / duration_;
            float f = 0, rotationFraction = 0;
            if (smooth_) {
                // The square root starts fast and slows down towards the end: after a quarter of
                // the time the motion is halfway, as sqrt(0.25) = 0.5.
                rotationFraction = std::sqrt(ratio);
                f = std::fmin(rotationFraction, 1.0f);
            } else {
                rotationFraction = ratio;
                // Only the fraction for positions and scales is clamped; the rotation receives the
                // plain ratio.
                f = std::fmax(0.0f, std::fmin(ratio, 1.0f));
            }
            apply(f, rotationFraction);
            finished_ = false;
            return true;
        }
        // Writes the exact target, since the last apply() ran with a fraction below 1 and left the
        // item short of it.
        snap();
        // Runs after snap(), so the callback finds the item in its final place.
        if (onEnd_) onEnd_();
        return false;
    }
    const engine::Wait* current() const final { return &wait_; }

  protected:
    virtual void capture() = 0;
    /// `f` for positions and scales, `rotationFraction` for the rotation interpolation.
    virtual void apply(float f, float rotationFraction) = 0;
    // Has to set the target values themselves, without using the recorded start or a fraction.
    virtual void snap() = 0;

    static Vec3 along(Vec3 start, Vec3 target, float f) { return start + (target - start) * f; }

  private:
    float duration_;
    Utils::Action onEnd_;
    bool smoothArg_;
    bool smooth_ = false;
    bool started_ = false;
    bool finished_ = false;
    float t_ = 0;
    engine::Wait wait_ = engine::Wait::endOfFrame();
};

class MoveItemsRoutine final : public TimedMotion {
  public:
    MoveItemsRoutine(std::vector<engine::Transform*> items, std::vector<Vec3> targets,
                     float duration, Utils::Action onEnd, bool smooth)
        : TimedMotion(duration, std::move(onEnd), smooth), targets_(std::move(targets)) {
        // The list position goes into each ItemRef so that the error message can say which item is
        // missing.
        for (std::size_t i = 0; i < items.size(); ++i)
            items_.emplace_back(items[i], "MoveItems", i);
    }

  private:
    void capture() override {
        // Checked before anything moves. Targets beyond the number of items are ignored, while too
        // few would make apply() and snap() read past the end.
        if (targets_.size() < items_.size()) {
            throw std::out_of_range("MoveItems: " + std::to_string(items_.size()) +
                                    " items but only " + std::to_string(targets_.size()) +
                                    " targets");
        }
        starts_.clear();
        for (auto& item : items_) starts_.push_back(item.get().position());
    }
    void apply(float f, float) override {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // If an item has been destroyed, get() throws here; the items before it in the list
            // have already moved for this step, those after it have not.
            items_[i].get().setPosition(along(starts_[i], targets_[i], f));
        }
    }
    void snap() override {
        for (std::size_t i = 0; i < items_.size(); ++i) items_[i].get().setPosition(targets_[i]);
    }

    std::vector<ItemRef> items_;
    std::vector<Vec3> targets_;
    std::vector<Vec3> starts_;
};

// Serves moving, rotating and both together. An empty optional switches its half off completely:
// that value is neither read at the start nor written later, so other code can change it during
// the motion.
class MoveAndRotateRoutine final : public TimedMotion {
  public:
    MoveAndRotateRoutine(engine::Transform& item, std::optional<Vec3> target,
                         std::optional<Quat> targetRotation, float duration, Utils::Action onEnd,
                         bool smooth, const char* name)
        : TimedMotion(duration, std::move(onEnd), smooth),
          item_(&item, name),
          target_(target),
          targetRotation_(targetRotation) {}

  private:
    void capture() override {
        engine::Transform& tr = item_.get();
        if (target_) start_ = tr.position();
        if (targetRotation_) startRot_ = tr.rotation();
    }
    void apply(float f, float rotationFraction) override {
        // Resolved once per step, so a missing object throws before either value is written.
        engine::Transform& tr = item_.get();
        if (target_) tr.setPosition(along(start_, *target_, f));
        // Uses rotationFraction and ignores f, so clamping f has no effect on the rotation.
        if (targetRotation_)
            tr.setRotation(engine::nlerp(startRot_, *targetRotation_, rotationFraction));
    }
    void snap() override {
        engine::Transform& tr = item_.get();
        if (target_) tr.setPosition(*target_);
        if (targetRotation_) tr.setRotation(*targetRotation_);
    }

    ItemRef item_;
    std::optional<Vec3> target_;
    std::optional<Quat> targetRotation_;
    Vec3 start_{};
    Quat startRot_{};
};

class ScaleRoutine final : public TimedMotion {
  public:
    ScaleRoutine(engine::Transform& item, Vec3 target, float duration, Utils::Action onEnd,
                 bool smooth)
        : TimedMotion(duration, std::move(onEnd), smooth),
          item_(&item, "ScaleItem"),
          target_(target) {}

  private:
    // Reads and writes the local scale, so the target is relative to the parent, unlike the
    // position() used by the moves.
    void capture() override { start_ = item_.get().localScale(); }
    void apply(float f, float) override { item_.get().setLocalScale(along(start_, target_, f)); }
    void snap() override { item_.get().setLocalScale(target_); }

    ItemRef item_;
    Vec3 target_;
    Vec3 start_{};
};

}  // namespace

Utils::Routine Utils::MoveItems(std::vector<engine::Transform*> items, std::vector<Vec3> targets,
                                float duration, Action onEnd, bool smooth) {
    // The two list sizes are not compared here; a mismatch throws on the first step.
    return std::make_unique<MoveItemsRoutine>(std::move(items), std::move(targets), duration,
                                              std::move(onEnd), smooth);
}

Utils::Routine Utils::MoveItem(engine::Transform& item, Vec3 target, float duration, Action onEnd,
                               bool smooth) {
    // The name is passed on because the class is shared: an error then reports the routine the
    // caller asked for.
    return std::make_unique<MoveAndRotateRoutine>(item, target, std::nullopt, duration,
                                                  std::move(onEnd), smooth, "MoveItem");
}

Utils::Routine Utils::MoveAndRotateItem(engine::Transform& item, Vec3 target, Quat targetRotation,
                                        float duration, Action onEnd, bool smooth) {
    return std::make_unique<MoveAndRotateRoutine>(item, target, targetRotation, duration,
                                                  std::move(onEnd), smooth, "MoveAndRotateItem");
}

Utils::Routine Utils::RotateItem(engine::Transform& item, Quat targetRotation, float duration,
                                 Action onEnd, bool smooth) {
    return std::make_unique<MoveAndRotateRoutine>(item, std::nullopt, targetRotation, duration,
                                                  std::move(onEnd), smooth, "RotateItem");
}

Utils::Routine Utils::ScaleItem(engine::Transform& item, Vec3 targetScale, float duration,
                                Action onEnd, bool smooth) {
    return std::make_unique<ScaleRoutine>(item, targetScale, duration, std::move(onEnd), smooth);
}

}  // namespace game
