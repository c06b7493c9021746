#pragma once
/// Tweens: move, scale, rotate or a float value carried to a target over a duration, run in
/// FramePhase::Tweens. A tween reads its start value when it begins (after its delay), writes
/// an eased value every frame and the exact target value at the end, then calls its completion
/// action once (guarded: an exception is logged). A tween whose object (or bound component) is
/// destroyed ends silently, without its completion. Two tweens of the same property of the same
/// object both run and the one written last in a frame wins; cancel the old one first to
/// replace it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system_schedules.h"
#include "engine/tween/easing.h"

namespace engine {

/// Names one tween; 0 names none.
using TweenId = std::uint64_t;

struct TweenOptions {
    Ease ease = Ease::OutQuad;
    /// Seconds before the tween begins (on the tween's clock).
    float delay = 0;
    /// Run on the unscaled clock instead of the game clock.
    bool unscaledTime = false;
    /// Called once after the final value is written.
    std::function<void()> onComplete;
};

/// What a tween belongs to: an object, or one of its components. The tween ends quietly when
/// that is destroyed (a component's tween also when only the component is).
class TweenTarget {
  public:
    TweenTarget(GameObject& object) : object_(object) {}
    TweenTarget(Component& component) : object_(component.gameObject()), component_(&component) {}
    GameObject& object() const { return object_; }
    Component* component() const { return component_; }

  private:
    GameObject& object_;
    Component* component_ = nullptr;
};

class TweenSystem : public EngineSystem {
  public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    static constexpr SystemSchedule kSchedule = schedules::kTweens;

    // Local position: all axes, or one axis leaving the others as they stand each frame.
    TweenId moveLocal(GameObject& target, Vec3 to, float duration, TweenOptions options = {});
    TweenId moveLocalX(GameObject& target, float to, float duration, TweenOptions options = {});
    TweenId moveLocalY(GameObject& target, float to, float duration, TweenOptions options = {});
    // World position, likewise.
    TweenId move(GameObject& target, Vec3 to, float duration, TweenOptions options = {});
    TweenId moveZ(GameObject& target, float to, float duration, TweenOptions options = {});
    /// Local scale.
    TweenId scale(GameObject& target, Vec3 to, float duration, TweenOptions options = {});
    /// Rotation, by normalised interpolation; overshooting curves are clamped.
    TweenId rotate(GameObject& target, Quat to, float duration, TweenOptions options = {});

    /// A float from `from` to `to` handed to `set` each frame; the tween belongs to `target`.
    TweenId value(TweenTarget target, float from, float to, float duration,
                  std::function<void(float)> set, TweenOptions options = {});
    /// A float property carried from its current value (read by `get` when the tween begins)
    /// to `to`, e.g. a group's opacity.
    TweenId fade(TweenTarget target, std::function<float()> get, std::function<void(float)> set,
                 float to, float duration, TweenOptions options = {});

    /// Ends the tween without its completion; false if it had already ended.
    bool cancel(TweenId id);
    /// Ends every tween of the object (and of its components); returns how many.
    int cancel(const GameObject& target);
    bool isTweening(const GameObject& target) const;
    bool isRunning(TweenId id) const;
    std::size_t count() const;

    void onPhase(FramePhase phase) override;

  private:
    struct Tween;
    TweenId add(std::unique_ptr<Tween> t, TweenTarget target, float duration, TweenOptions options);
    TweenId axisMove(GameObject& target, bool world, int axis, float to, float duration,
                     TweenOptions options);
    float now(const Tween& t) const;
    bool advance(Tween& t);
    /// A blank record: a finished one kept from earlier, else a new one.
    std::unique_ptr<Tween> record();

    Engine& engine_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> spare_;  ///< finished records, blank
    static constexpr std::size_t kSpareRecords = 64;
    TweenId nextId_ = 1;
};

}  // namespace engine
