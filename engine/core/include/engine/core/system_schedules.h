#pragma once
// Where every engine system runs in the frame: its phases and its order among the systems of
// each phase (lower runs first), in one table that reads in frame order. A system class takes
// its entry as its `kSchedule`; a new system gets a line here.

#include <array>

#include "engine/core/engine.h"

namespace engine::schedules {

// Input: the UI's pointer and key dispatch (which also lays out and hit-tests in Render), then
// the ad network's and the simulated store's events, so they see what the UI did this frame.
inline constexpr SystemSchedule kUiEvents{
    phaseBit(FramePhase::Input) | phaseBit(FramePhase::Render), 200};
inline constexpr SystemSchedule kAdNetwork{phaseBit(FramePhase::Input), 300};
inline constexpr SystemSchedule kSimulatedStore{phaseBit(FramePhase::Input), 310};

// Physics: the rigid bodies step and report their contacts.
inline constexpr SystemSchedule kPhysics{phaseBit(FramePhase::Physics), 100};

// NextFrame: a game system that moves objects before the routines look at them (the enemy
// crowd), then the routines; the routines' end-of-frame waits resume in EndOfFrame.
inline constexpr SystemSchedule kAheadOfRoutines{phaseBit(FramePhase::NextFrame), 50};
inline constexpr SystemSchedule kRoutines{
    phaseBit(FramePhase::NextFrame) | phaseBit(FramePhase::EndOfFrame), 100};

// Timers, then tweens with the particles following them.
inline constexpr SystemSchedule kTimers{phaseBit(FramePhase::Timers), 100};
inline constexpr SystemSchedule kTweens{phaseBit(FramePhase::Tweens), 100};
inline constexpr SystemSchedule kParticles{phaseBit(FramePhase::Tweens), 200};

// Render: audio follows the listener, the UI lays out (kUiEvents), the frame is drawn, and the
// debug lines are drawn over it and cleared at the end of the frame.
inline constexpr SystemSchedule kAudio{phaseBit(FramePhase::Render), 100};
inline constexpr SystemSchedule kRender{phaseBit(FramePhase::Render), 900};
inline constexpr SystemSchedule kDebugLines{
    phaseBit(FramePhase::Render) | phaseBit(FramePhase::EndOfFrame), 950};

// Services with no frame work (localization, lookups, settings, quality levels, the platform).
inline constexpr SystemSchedule kService{0, 0};

namespace detail {
inline constexpr std::array kAll{kUiEvents,        kAdNetwork, kSimulatedStore, kPhysics,
                                 kAheadOfRoutines, kRoutines,  kTimers,         kTweens,
                                 kParticles,       kAudio,     kRender,         kDebugLines};

// Two systems sharing a phase and an order would run in the order they happen to be made.
constexpr bool ordersAreDistinct() {
    for (std::size_t i = 0; i < kAll.size(); ++i) {
        for (std::size_t j = i + 1; j < kAll.size(); ++j) {
            if ((kAll[i].phases & kAll[j].phases) != 0 && kAll[i].order == kAll[j].order) {
                return false;
            }
        }
    }
    return true;
}
static_assert(ordersAreDistinct(), "two systems share a phase and an order");
}  // namespace detail

}  // namespace engine::schedules
