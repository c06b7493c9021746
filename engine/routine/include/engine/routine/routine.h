#pragma once
/// Frame-stepped routines: an object whose step() runs it up to its next wait. The scheduler
/// (routine_scheduler.h) calls step() once when the routine is started and again each time the
/// wait named by current() is over. Main thread only.

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

/// An operation this object refuses by design (a routine cannot be rewound).
class NotSupportedError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class Routine;
namespace detail {
struct RoutineEntry;
}

/// Names one started routine. Reads empty once the routine has finished or been stopped.
/// Copyable; holding a handle keeps nothing alive.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    /// True while the routine is still scheduled (not finished, not stopped).
    bool running() const;
    bool empty() const { return !running(); }
    explicit operator bool() const { return running(); }

  private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineEntry> entry) : entry_(std::move(entry)) {}
    std::weak_ptr<detail::RoutineEntry> entry_;
};

/// What a routine waits for before its next step. A value type; routines keep one as a member
/// and return its address from current().
class Wait {
  public:
    enum class Kind {
        NextFrame,        ///< the NextFrame phase of the following frame
        EndOfFrame,       ///< the EndOfFrame phase of this frame (of the next one when asked there)
        Seconds,          ///< game-clock seconds (scaled by timeScale), checked once a frame
        RealtimeSeconds,  ///< unscaled seconds, checked once a frame
        Routine,          ///< another routine finishing (or being stopped)
    };

    static Wait nextFrame() { return Wait(Kind::NextFrame); }
    static Wait endOfFrame() { return Wait(Kind::EndOfFrame); }
    static Wait seconds(float s);
    static Wait realtimeSeconds(float s);
    /// Starts `nested` on the same behaviour when the scheduler sees this wait, and resumes the
    /// waiting routine in the same frame step in which `nested` finishes. Stopping the waiting
    /// routine stops `nested` too.
    static Wait routine(std::unique_ptr<Routine> nested);
    /// Waits for an already started routine (of any behaviour) to finish or be stopped.
    static Wait routine(RoutineHandle running);

    Kind kind() const { return kind_; }
    float duration() const { return seconds_; }
    const RoutineHandle& awaited() const { return awaited_; }
    /// Hands the not-yet-started nested routine over (to the scheduler); null afterwards.
    std::unique_ptr<Routine> takeNested() const;

  private:
    explicit Wait(Kind kind) : kind_(kind) {}
    struct NestedSlot {
        std::unique_ptr<Routine> routine;
    };
    Kind kind_;
    float seconds_ = 0;
    std::shared_ptr<NestedSlot> nested_;  ///< shared so Wait stays copyable; taken once
    RoutineHandle awaited_;
};

/// The routine shape. step() returns true while the routine continues; a step after it has
/// finished returns false and does nothing. current() is the wait the last step asked for;
/// nullptr stands for a one-frame wait.
class Routine {
  public:
    Routine() = default;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    virtual ~Routine() = default;

    virtual bool step() = 0;
    virtual const Wait* current() const { return nullptr; }
    /// Routines cannot be rewound: always throws NotSupportedError.
    void reset();
    /// Nothing to release; present for the shape's sake.
    void dispose() {}
};

}  // namespace engine
