// The scheduling routines of Utils: later, after a condition, after frames, spread over time,
// staggered.

#include <stdexcept>

#include "engine/core/engine.h"
#include "game/routines/utils.h"

namespace game {
namespace {

// Looked up at each use and not stored, so a step reads the clock of the engine that is current at
// that moment.
engine::Clock& clock() {
    return engine::Engine::current().clock();
}

template <class F>
F required(F fn, const char* routine, const char* argument) {
    // An empty function fails here, while the caller that passed it is still on the stack, and not
    // some frames later when the routine would call it.
    if (!fn) {
        throw std::invalid_argument(std::string(routine) + ": '" + argument + "' is required");
    }
    return fn;
}

// Routines that finish once: a step after the end returns false and does nothing.
class OnceRoutine : public engine::Routine {
  public:
    bool step() final {
        if (finished_) return false;
        // Cleared only when run() asks to continue, so run() is not entered again after it has
        // returned false or thrown.
        finished_ = true;  // stays set when a step throws
        if (!run()) return false;
        finished_ = false;
        return true;
    }
    // Null is the answer chosen by waitOneFrame(); otherwise the scheduler gets the wait stored by
    // waitFor().
    const engine::Wait* current() const final { return waitsOneFrame_ ? nullptr : &wait_; }

  protected:
    /// One step; true to continue after the wait set with waitFor / waitOneFrame.
    virtual bool run() = 0;
    void waitFor(engine::Wait w) {
        wait_ = std::move(w);
        // Both setters write this flag, so the latest call decides which wait current() reports.
        waitsOneFrame_ = false;
    }
    void waitOneFrame() { waitsOneFrame_ = true; }

  private:
    bool finished_ = false;
    bool waitsOneFrame_ = false;
    engine::Wait wait_ = engine::Wait::endOfFrame();
};

class DelayedRoutine final : public OnceRoutine {
  public:
    DelayedRoutine(float delay, Utils::Action action) : delay_(delay), action_(std::move(action)) {}

  private:
    bool run() override {
        // The first step only sets the wait and the second runs the action. The second does not
        // look at a clock, so the delay depends on the caller honouring current() between steps.
        if (!waited_) {
            waited_ = true;
            waitFor(engine::Wait::realtimeSeconds(delay_));
            return true;
        }
        action_();
        return false;
    }
    float delay_;
    Utils::Action action_;
    bool waited_ = false;
};

class OverTimeRoutine final : public OnceRoutine {
  public:
    OverTimeRoutine(float duration, std::function<void(float)> onChange, Utils::Action onEnd,
                    bool unscaled)
        : duration_(duration),
          onChange_(std::move(onChange)),
          onEnd_(std::move(onEnd)),
          unscaled_(unscaled) {}

  private:
    bool run() override {
        // The same clock supplies the start time and each later reading, so e does not mix scaled
        // and unscaled time.
        const float now = unscaled_ ? clock().unscaledTime() : clock().time();
        if (!started_) {
            started_ = true;
            t_ = now;
        }
        const float e = now - t_;
        if (e < duration_) {
            // The fraction starts at 0 and stays below 1: with a duration of 2, half a second in
            // gives 0.25. The end is told only through onEnd_, and a duration of zero goes there
            // without calling onChange_.
            if (onChange_) onChange_(e / duration_);
            waitFor(engine::Wait::endOfFrame());
            return true;
        }
        if (onEnd_) onEnd_();
        return false;
    }
    float duration_;
    std::function<void(float)> onChange_;
    Utils::Action onEnd_;
    bool unscaled_;
    bool started_ = false;
    float t_ = 0;
};

class UnscaledWaitRoutine final : public OnceRoutine {
  public:
    explicit UnscaledWaitRoutine(float duration) : duration_(duration) {}

  private:
    bool run() override {
        const float now = clock().unscaledTime();
        if (!started_) {
            started_ = true;
            t_ = now;
        }
        // Compares the clock on each step and waits a frame at a time, so the routine ends on the
        // first step at or after the duration.
        if (now - t_ < duration_) {
            waitOneFrame();
            return true;
        }
        return false;
    }
    float duration_;
    bool started_ = false;
    float t_ = 0;
};

class AfterConditionRoutine final : public OnceRoutine {
  public:
    AfterConditionRoutine(Utils::Action action, std::function<bool()> condition)
        : action_(std::move(action)), condition_(std::move(condition)) {}

  private:
    bool run() override {
        // Tested on the first step too, so a condition that already holds runs the action without
        // any wait.
        if (condition_()) {
            action_();
            return false;
        }
        waitOneFrame();
        return true;
    }
    Utils::Action action_;
    std::function<bool()> condition_;
};

class NextFrameRoutine final : public OnceRoutine {
  public:
    explicit NextFrameRoutine(Utils::Action action) : action_(std::move(action)) {}

  private:
    bool run() override {
        // The first step just asks for the end-of-frame wait; the action belongs to the step after
        // it.
        if (!waited_) {
            waited_ = true;
            waitFor(engine::Wait::endOfFrame());
            return true;
        }
        action_();
        return false;
    }
    Utils::Action action_;
    bool waited_ = false;
};

class AfterFramesRoutine final : public OnceRoutine {
  public:
    AfterFramesRoutine(Utils::Action action, std::int32_t frameCount)
        : action_(std::move(action)), frameCount_(frameCount) {}

  private:
    bool run() override {
        if (!started_) {
            started_ = true;
            i_ = 0;
        } else {
            ++i_;
        }
        // The first step counts as 0, so a frameCount of 3 gives i_ = 0, 1, 2, 3 and runs the
        // action on the fourth step, after three waits. Zero or a negative count runs it on the
        // first step.
        if (i_ >= frameCount_) {
            action_();
            return false;
        }
        waitFor(engine::Wait::endOfFrame());
        return true;
    }
    Utils::Action action_;
    std::int32_t frameCount_;
    std::int32_t i_ = 0;
    bool started_ = false;
};

}  // namespace

// Named (not in the anonymous namespace) so Utils can let it reach the shared counter.
class SpliteCardsRoutine final : public engine::Routine {
  public:
    SpliteCardsRoutine(float delay, Utils::Action action, Utils::Action endSplit)
        : delay_(delay), action_(std::move(action)), endSplit_(std::move(endSplit)) {}

    bool step() override {
        // Reached on the second step, once the wait is over. The state changes before the
        // callbacks run, so a throw from one of them does not make a later step repeat the action
        // or lower the count twice.
        if (state_ == State::Waiting) {
            state_ = State::Finished;
            // Lowered before action_ runs, so the count holds only the routines still waiting,
            // even if action_ throws.
            --Utils::countOfWaitingForDoAction;
            if (action_) action_();
            // The count is read again after action_, which may have started further routines. Only
            // a routine that finds it at zero calls endSplit_, and it calls its own copy.
            if (Utils::countOfWaitingForDoAction == 0 && endSplit_) endSplit_();
            return false;
        }
        if (state_ == State::Finished) return false;
        state_ = State::Waiting;
        // The count is shared by all routines of this class, and that makes the stagger: three
        // started together with a delay of 0.1 wait 0.1, 0.2 and 0.3 seconds. One started while
        // two are waiting also gets three times its delay.
        const std::int32_t n = ++Utils::countOfWaitingForDoAction;
        wait_ = engine::Wait::seconds(delay_ * float(n));
        return true;
    }
    const engine::Wait* current() const override { return &wait_; }

  private:
    enum class State { NotStarted, Waiting, Finished };
    float delay_;
    Utils::Action action_;
    Utils::Action endSplit_;
    State state_ = State::NotStarted;
    engine::Wait wait_ = engine::Wait::nextFrame();
};

Utils::Routine Utils::DoDelayed(float delay, Action action) {
    return std::make_unique<DelayedRoutine>(delay,
                                            required(std::move(action), "DoDelayed", "action"));
}

Utils::Routine Utils::DoOverTime(float duration, std::function<void(float)> onChange, Action onEnd,
                                 bool /*smooth*/) {
    // Both callbacks may be empty, as run() tests them before calling. The false selects the
    // scaled clock.
    return std::make_unique<OverTimeRoutine>(duration, std::move(onChange), std::move(onEnd),
                                             false);
}

Utils::Routine Utils::DoOverUnscaledTime(float duration, std::function<void(float)> onChange,
                                         Action onEnd, bool /*smooth*/) {
    return std::make_unique<OverTimeRoutine>(duration, std::move(onChange), std::move(onEnd), true);
}

Utils::Routine Utils::WaitForSecondsUnscaled(float duration) {
    return std::make_unique<UnscaledWaitRoutine>(duration);
}

Utils::Routine Utils::DoAfterCondition(Action action, std::function<bool()> condition) {
    // Both functions are required because run() calls them without a test.
    return std::make_unique<AfterConditionRoutine>(
        required(std::move(action), "DoAfterCondition", "action"),
        required(std::move(condition), "DoAfterCondition", "condition"));
}

Utils::Routine Utils::DoNextFrame(Action action) {
    return std::make_unique<NextFrameRoutine>(required(std::move(action), "DoNextFrame", "action"));
}

Utils::Routine Utils::DoAfterFrames(Action action, std::int32_t frameCount) {
    return std::make_unique<AfterFramesRoutine>(
        required(std::move(action), "DoAfterFrames", "action"), frameCount);
}

Utils::Routine Utils::SpliteCards(float delay, Action action, Action endSplit) {
    // Neither callback goes through required(): step() skips an empty one and still keeps the
    // shared count.
    return std::make_unique<SpliteCardsRoutine>(delay, std::move(action), std::move(endSplit));
}

}  // namespace game
