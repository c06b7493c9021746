/*
 * Keeps delayed and repeating calls for behaviours and runs them when onPhase is given the Timers
 * phase. Both ways of scheduling go through add, which stores a first due time and a period, 0
 * marking a one-shot. Cancelling only sets a flag and onPhase erases flagged entries after its
 * walk, so a callback may cancel or add timers while the list is being walked. The free functions
 * at the end forward to the TimerSystem of the owner's engine.
 */
#include "engine/routine/timer_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "clock_compare.h"
#include "engine/core/game_object.h"
#include "engine/core/guard.h"

namespace engine {

TimerSystem::TimerSystem(Engine& engine) : engine_(engine) {}

void TimerSystem::invokeRepeating(Behaviour& owner, std::string name, std::function<void()> fn,
                                  float delaySeconds, float periodSeconds) {
    // The negated >= also refuses a NaN period. Zero must not get through, since a timer with
    // period 0 runs once.
    if (!(periodSeconds >= 0.00001f)) {
        throw std::invalid_argument("invokeRepeating '" + name + "' on '" +
                                    owner.gameObject().name() +
                                    "': the period must be at least 0.00001 s");
    }
    add(owner, std::move(name), std::move(fn), delaySeconds, periodSeconds);
}

void TimerSystem::invoke(Behaviour& owner, std::string name, std::function<void()> fn,
                         float delaySeconds) {
    add(owner, std::move(name), std::move(fn), delaySeconds, 0);
}

void TimerSystem::add(Behaviour& owner, std::string name, std::function<void()> fn, float delay,
                      double period) {
    if (!fn) throw std::invalid_argument("invoke '" + name + "': no function given");
    auto t = std::make_unique<Timer>();
    t->owner = Ref<Component>(&owner);
    // The plain address serves for comparison; the Ref tells onPhase whether the owner still
    // exists.
    t->ownerKey = &owner;
    t->name = std::move(name);
    t->fn = std::move(fn);
    // A negative delay puts the due time in the past: delay -1 with period 0.5 is already owed
    // three calls, for -1, -0.5 and 0 seconds from now.
    t->firstDue = double(engine_.clock().time()) + (std::isnan(delay) ? 0.0 : double(delay));
    t->period = period;
    timers_.push_back(std::move(t));
}

void TimerSystem::cancelInvoke(const Component& owner, std::string_view name) {
    for (auto& t : timers_) {
        if (t->ownerKey == &owner && t->name == name) t->cancelled = true;
    }
}

void TimerSystem::cancelInvoke(const Component& owner) {
    for (auto& t : timers_) {
        if (t->ownerKey == &owner) t->cancelled = true;
    }
}

// A cancelled timer can stay listed until the next Timers phase ends, so the flag has to be tested
// here.
bool TimerSystem::isInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return !t->cancelled && t->ownerKey == &owner && t->name == name;
    });
}

bool TimerSystem::isInvoking(const Component& owner) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return !t->cancelled && t->ownerKey == &owner; });
}

std::size_t TimerSystem::count() const {
    return std::size_t(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; }));
}

void TimerSystem::onPhase(FramePhase phase) {
    if (phase != FramePhase::Timers) return;
    const float now = engine_.clock().time();
    // Timers added by a call during this walk wait for the next frame's phase.
    const std::size_t n = timers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A callback that adds a timer may reallocate the vector, but the Timer itself stays where
        // it is on the heap.
        Timer* t = timers_[i].get();
        // Runs once for each period that has passed, so a long frame catches up. Multiplying from
        // firstDue keeps rounding from piling up: firstDue 2, period 0.5 and three calls made give
        // 3.5 as the next due time.
        while (!t->cancelled && detail::reached(now, t->firstDue + double(t->fired) * t->period)) {
            Component* owner = t->owner.get();
            if (!owner) {
                t->cancelled = true;
                break;
            }
            ++t->fired;
            // Must come before the call: a one-shot's due time never moves, so this ends the loop,
            // and the callback can schedule the same name again.
            if (t->period == 0) t->cancelled = true;
            guardedLazy(
                [&] {
                    return "timer '" + t->name + "' of " + owner->typeName() + " on '" +
                           owner->gameObject().name() + "'";
                },
                t->fn);
        }
    }
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

void TimerSystem::onComponentDestroyed(Component& c) {
    cancelInvoke(c);
}

void invokeRepeating(Behaviour& owner, std::string name, std::function<void()> fn,
                     float delaySeconds, float periodSeconds) {
    owner.engine().system<engine::TimerSystem>().invokeRepeating(
        owner, std::move(name), std::move(fn), delaySeconds, periodSeconds);
}

void invoke(Behaviour& owner, std::string name, std::function<void()> fn, float delaySeconds) {
    owner.engine().system<engine::TimerSystem>().invoke(owner, std::move(name), std::move(fn),
                                                        delaySeconds);
}

void cancelInvoke(Behaviour& owner, std::string_view name) {
    owner.engine().system<engine::TimerSystem>().cancelInvoke(owner, name);
}

void cancelInvoke(Behaviour& owner) {
    owner.engine().system<engine::TimerSystem>().cancelInvoke(owner);
}

bool isInvoking(Behaviour& owner, std::string_view name) {
    return owner.engine().system<engine::TimerSystem>().isInvoking(owner, name);
}

}  // namespace engine
