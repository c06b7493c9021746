#pragma once
/// Runs routines on behalf of behaviours. A routine's first step runs inside the start call;
/// later steps run when its wait is over: one-frame and seconds waits in FramePhase::NextFrame,
/// end-of-frame waits in FramePhase::EndOfFrame (asked for during EndOfFrame, they resume at the
/// end of the next frame). All routines of a behaviour stop when it is disabled, its object is
/// deactivated, or it is destroyed. A step that throws is logged and ends that routine only.
/// Main thread only; routines may start and stop routines from inside their steps.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"
#include "engine/routine/coroutine.h"
#include "engine/routine/routine.h"

namespace engine {

class RoutineScheduler : public EngineSystem {
  public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler() override;
    static constexpr SystemSchedule kSchedule = schedules::kRoutines;

    /// Starts `routine` on `owner` and runs its first step now. Returns an empty handle when the
    /// routine finished in that step, or when `owner` is not active and enabled (refused with an
    /// error log line). Throws std::invalid_argument for a null routine.
    RoutineHandle startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine,
                               std::string name = "");
    /// Stopping calls nothing further on the routine; a stopped routine is never stepped again.
    void stopRoutine(const RoutineHandle& handle);
    /// Stops every routine of `owner` started under `name`.
    void stopRoutine(const Component& owner, std::string_view name);
    void stopAllRoutines(const Component& owner);

    /// Routines still scheduled (nested ones count on their own).
    std::size_t runningCount() const;
    std::size_t runningCount(const Component& owner) const;
    bool isRunning(const Component& owner, std::string_view name) const;

    void onPhase(FramePhase phase) override;
    void onComponentDeactivated(Component& c) override;
    void onComponentDestroyed(Component& c) override;

  private:
    using EntryPtr = std::shared_ptr<detail::RoutineEntry>;

    EntryPtr add(Behaviour& owner, std::unique_ptr<Routine> routine, std::string name);
    void resume(const EntryPtr& e);
    void plan(const EntryPtr& e, const Wait* wait);
    void finish(detail::RoutineEntry& e);
    void stop(detail::RoutineEntry& e);
    void drainReady();
    void compact();
    std::int64_t frameIndex() const;

    Engine& engine_;
    std::vector<EntryPtr> entries_;  ///< in start order; finished ones leave at compaction
    std::unordered_map<const Component*, std::vector<EntryPtr>> byOwner_;
    std::vector<const Component*> dirtyOwners_;  ///< owners with finished entries to drop
    std::vector<std::weak_ptr<detail::RoutineEntry>> ready_;  ///< waiters whose routine finished
    std::size_t doneCount_ = 0;
    int stepDepth_ = 0;                 ///< steps on the stack (routines starting routines)
    bool iterating_ = false;            ///< a phase walks entries_; no compaction meanwhile
    std::int64_t lastEndOfFrame_ = -1;  ///< frame whose EndOfFrame phase has begun
};

/// Convenience through the behaviour's engine (see RoutineScheduler).
RoutineHandle startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine,
                           std::string name = "");
RoutineHandle startRoutine(Behaviour& owner, Coroutine routine, std::string name = "");
void stopRoutine(Behaviour& owner, const RoutineHandle& handle);
void stopRoutine(Behaviour& owner, std::string_view name);
void stopAllRoutines(Behaviour& owner);

}  // namespace engine
