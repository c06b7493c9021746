/*
 * Carries positions, scales, rotations and caller-supplied floats to a target over time. The
 * starter methods fill a blank record and hand it to add, which gives it an id, ties it to its
 * target and stamps the clock. Each frame onPhase steps the live records through advance, runs
 * completions, then sweeps out the finished ones and keeps some for reuse. Cancelling, a dead
 * target or an exception just sets the done flag, so no record leaves the list before that sweep.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/guard.h"

namespace engine {

namespace {
enum class Property { LocalPosition, Position, LocalScale, Rotation, Value };
}  // namespace

struct TweenSystem::Tween {
    TweenId id = 0;
    Property property = Property::Value;
    int axis = -1;  ///< -1: all three; 0, 1, 2: x, y or z only
    Ref<GameObject> object;
    Ref<Component> component;  ///< bound component, if any
    // Kept apart from the reference, because an empty one could mean either no component or a
    // destroyed one.
    bool boundToComponent = false;

    Vec3 from{}, to{};
    Quat rotFrom{}, rotTo{};
    float valueFrom = 0, valueTo = 0;
    std::function<float()> get;  ///< reads the start value at begin (fade)
    std::function<void(float)> set;

    float duration = 0;
    float startTime = 0;  ///< clock reading at creation
    TweenOptions options;
    bool begun = false;
    bool done = false;

    /// A position or scale carried to `to` on all three axes.
    static std::unique_ptr<Tween> toward(std::unique_ptr<Tween> t, Property property, Vec3 to) {
        t->property = property;
        t->to = to;
        return t;
    }
};

namespace {

// Anything but 0 or 1 means z, so -1 has to be handled before this, as advance does.
float axisOf(Vec3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

Vec3 withAxis(Vec3 v, int axis, float value) {
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
    return v;
}

Vec3 mix(Vec3 a, Vec3 b, float f) {
    return a + (b - a) * f;  // not clamped: overshooting curves go past the target
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {}
TweenSystem::~TweenSystem() = default;

TweenId TweenSystem::add(std::unique_ptr<Tween> t, TweenTarget target, float duration,
                         TweenOptions options) {
    // Ids count up and are not reused, so an old id cannot reach a later tween, even one that
    // reuses the same record.
    t->id = nextId_++;
    t->object = Ref<GameObject>(&target.object());
    if (Component* c = target.component()) {
        t->component = Ref<Component>(c);
        t->boundToComponent = true;
    }
    // NaN and negative durations become 0, which advance treats as finished on the first step past
    // the delay.
    t->duration = std::isnan(duration) || duration < 0 ? 0 : duration;
    t->options = std::move(options);
    if (std::isnan(t->options.delay) || t->options.delay < 0) t->options.delay = 0;
    // Has to be the clock that now() picks for this tween, or the elapsed time would mix two
    // clocks.
    t->startTime =
        t->options.unscaledTime ? engine_.clock().unscaledTime() : engine_.clock().time();
    TweenId id = t->id;
    tweens_.push_back(std::move(t));
    return id;
}

// Builders ---------------------------------------------------------------------------------

TweenId TweenSystem::axisMove(GameObject& target, bool world, int axis, float to, float duration,
                              TweenOptions options) {
    auto t = record();
    t->property = world ? Property::Position : Property::LocalPosition;
    t->axis = axis;
    // Only the chosen axis matters here; advance takes the other two from the transform each
    // frame.
    t->to = withAxis({}, axis, to);
    return add(std::move(t), target, duration, std::move(options));
}

TweenId TweenSystem::moveLocalX(GameObject& target, float to, float duration, TweenOptions o) {
    return axisMove(target, false, 0, to, duration, std::move(o));
}
TweenId TweenSystem::moveLocalY(GameObject& target, float to, float duration, TweenOptions o) {
    return axisMove(target, false, 1, to, duration, std::move(o));
}
TweenId TweenSystem::moveZ(GameObject& target, float to, float duration, TweenOptions o) {
    return axisMove(target, true, 2, to, duration, std::move(o));
}

TweenId TweenSystem::moveLocal(GameObject& target, Vec3 to, float duration, TweenOptions options) {
    return add(Tween::toward(record(), Property::LocalPosition, to), target, duration,
               std::move(options));
}

TweenId TweenSystem::move(GameObject& target, Vec3 to, float duration, TweenOptions options) {
    return add(Tween::toward(record(), Property::Position, to), target, duration,
               std::move(options));
}

TweenId TweenSystem::scale(GameObject& target, Vec3 to, float duration, TweenOptions options) {
    return add(Tween::toward(record(), Property::LocalScale, to), target, duration,
               std::move(options));
}

TweenId TweenSystem::rotate(GameObject& target, Quat to, float duration, TweenOptions options) {
    auto t = record();
    t->property = Property::Rotation;
    t->rotTo = to;
    return add(std::move(t), target, duration, std::move(options));
}

TweenId TweenSystem::value(TweenTarget target, float from, float to, float duration,
                           std::function<void(float)> set, TweenOptions options) {
    auto t = record();
    // With no `get` in the record, advance leaves this start value alone; fade sets `get` instead
    // and has it overwritten at the beginning.
    t->valueFrom = from;
    t->valueTo = to;
    t->set = std::move(set);
    return add(std::move(t), target, duration, std::move(options));
}

TweenId TweenSystem::fade(TweenTarget target, std::function<float()> get,
                          std::function<void(float)> set, float to, float duration,
                          TweenOptions options) {
    auto t = record();
    t->get = std::move(get);
    t->valueTo = to;
    t->set = std::move(set);
    return add(std::move(t), target, duration, std::move(options));
}

// Queries and cancelling ----------------------------------------------------------------------

bool TweenSystem::cancel(TweenId id) {
    // Only marks the record: a setter or completion may call this while onPhase walks the list,
    // and erasing would shift the entries under it.
    for (auto& t : tweens_) {
        if (t->id == id && !t->done) {
            t->done = true;
            return true;
        }
    }
    return false;
}

int TweenSystem::cancel(const GameObject& target) {
    int n = 0;
    for (auto& t : tweens_) {
        // Tweens bound to a component match too, since add also stores the component's object.
        if (!t->done && t->object.get() == &target) {
            t->done = true;
            ++n;
        }
    }
    return n;
}

bool TweenSystem::isTweening(const GameObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->done && t->object.get() == &target; });
}

bool TweenSystem::isRunning(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->done && t->id == id; });
}

// Finished tweens stay in the list until the next sweep, so its size alone could be too high.
std::size_t TweenSystem::count() const {
    return std::size_t(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->done; }));
}

// Stepping -----------------------------------------------------------------------------------

float TweenSystem::now(const Tween& t) const {
    return t.options.unscaledTime ? engine_.clock().unscaledTime() : engine_.clock().time();
}

// Writes this frame's value; true when the tween has reached its end.
bool TweenSystem::advance(Tween& t) {
    GameObject& object = *t.object.get();
    Transform& tr = object.transform();
    // For a tween created at 10 s with a delay of 0.5 s, this is -0.25 at 10.25 s, still waiting,
    // and 0.25 at 10.75 s.
    float elapsed = now(t) - t.startTime - t.options.delay;
    if (elapsed < 0) return false;
    if (!t.begun) {
        t.begun = true;
        switch (t.property) {
            case Property::LocalPosition:
                t.from = tr.localPosition();
                break;
            case Property::Position:
                t.from = tr.position();
                break;
            case Property::LocalScale:
                t.from = tr.localScale();
                break;
            case Property::Rotation:
                t.rotFrom = tr.rotation();
                break;
            case Property::Value:
                if (t.get) t.valueFrom = t.get();
                break;
        }
    }
    // A duration of 0 ends here at once, so the division below only sees durations above 0. With
    // OutQuad and 0.5 s of 2 s gone, the time fraction is 0.25 and f is 0.25 * 1.75 = 0.4375.
    const bool end = !(elapsed < t.duration);
    const float f = end ? 1.0f : ease(t.options.ease, elapsed / t.duration);
    auto vec = [&](Vec3 current) {
        // The end writes `to` itself, because from + (to - from) * 1 can be slightly off in
        // floats.
        if (t.axis < 0) return end ? t.to : mix(t.from, t.to, f);
        float a = axisOf(t.from, t.axis), b = axisOf(t.to, t.axis);
        // The other axes come from the transform as it stands, so separate x and y tweens can run
        // on one object together.
        return withAxis(current, t.axis, end ? b : a + (b - a) * f);
    };
    auto rot = [&] { return end ? t.rotTo : nlerp(t.rotFrom, t.rotTo, f); };
    switch (t.property) {
        case Property::LocalPosition:
            tr.setLocalPosition(vec(tr.localPosition()));
            break;
        case Property::Position:
            tr.setPosition(vec(tr.position()));
            break;
        case Property::LocalScale:
            tr.setLocalScale(vec(tr.localScale()));
            break;
        case Property::Rotation:
            tr.setRotation(rot());
            break;
        case Property::Value:
            if (t.set) t.set(end ? t.valueTo : t.valueFrom + (t.valueTo - t.valueFrom) * f);
            break;
    }
    return end;
}

void TweenSystem::onPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    // Tweens started by a completion during this walk begin in the next frame's phase.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The raw pointer stays good when a callback starts a tween: push_back may move the list's
        // storage, but not the records it points to.
        Tween* t = tweens_[i].get();
        if (t->done) continue;
        GameObject* object = t->object.get();
        if (!object || (t->boundToComponent && !t->component)) {
            t->done = true;  // target gone: end without a word
            continue;
        }
        bool finished = false;
        // Named only when it fails: a frame of live tweens makes no strings.
        auto what = [t](const char* suffix) {
            // Looked up again, because a callback may have destroyed the object by the time the
            // name is needed.
            GameObject* o = t->object.get();
            return "tween on '" + (o ? o->name() : std::string("(destroyed)")) + "'" + suffix;
        };
        // A step that throws ends its tween without the completion, instead of failing again every
        // frame.
        if (!guardedLazy([&] { return what(""); }, [&] { finished = advance(*t); })) {
            t->done = true;
            continue;
        }
        // The flag can already be set here: a setter may cancel its own tween during the last
        // step, and then the completion must not run.
        if (!finished || t->done) continue;
        // Set before the completion runs, so inside it this tween no longer counts as running and
        // cannot be cancelled.
        t->done = true;
        if (t->options.onComplete) {
            guardedLazy([&] { return what(" completion"); }, t->options.onComplete);
        }
    }
    // Finished records are kept for the next tweens: a fight starts one with every kill.
    std::size_t kept = 0;
    // Slides live records down in their old order, which decides whose write wins when two tweens
    // share a property. With A done, B live, C done and D live, B moves to 0, D to 1, and the list
    // is cut to 2. Tweens started during the walk are included.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->done) {
            // Blanking lets go of the callbacks and their captures now, and lets record() hand the
            // spare out as it is. Once the spares are full, the record is freed when another is
            // moved over it or by the resize.
            if (spare_.size() < kSpareRecords) {
                *tweens_[i] = Tween{};
                spare_.push_back(std::move(tweens_[i]));
            }
            continue;
        }
        if (kept != i) tweens_[kept] = std::move(tweens_[i]);
        ++kept;
    }
    tweens_.resize(kept);
}

std::unique_ptr<TweenSystem::Tween> TweenSystem::record() {
    if (spare_.empty()) return std::make_unique<Tween>();
    std::unique_ptr<Tween> t = std::move(spare_.back());
    spare_.pop_back();
    return t;
}

}  // namespace engine
