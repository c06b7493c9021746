/*
 * Steps routines and works out after each step when the next one is due. Each step goes through
 * resume, which passes the outcome to finish, stop or plan; plan records a wait kind with an
 * earliest frame or clock reading, and onPhase tests these. Waiters of a finished routine are
 * queued in ready_ and resumed by drainReady, while those of a stopped one go on next frame. Ended
 * routines are just flagged and stay in entries_ and byOwner_ until compact drops them after a
 * phase.
 */
#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "clock_compare.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace detail {

// Bookkeeping for one started routine, owned jointly by entries_ and byOwner_. Handles, child and
// waiters refer to it weakly, so the links both ways between a parent and its nested routine form
// no ownership cycle.
struct RoutineEntry {
    std::unique_ptr<Routine> routine;
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    std::string name;

    Wait::Kind kind = Wait::Kind::NextFrame;
    std::int64_t dueFrame = 0;  ///< first frame whose phase may resume it
    double dueTime = 0;         ///< seconds waits: clock reading to reach
    bool done = false;
    bool inStep = false;

    std::weak_ptr<RoutineEntry> child;  ///< nested routine started on its behalf
    std::vector<std::weak_ptr<RoutineEntry>> waiters;
};

}  // namespace detail

using detail::RoutineEntry;

bool RoutineHandle::running() const {
    auto e = entry_.lock();
    return e && !e->done;
}

namespace {

std::string describe(const RoutineEntry& e) {
    std::string text = "routine '" + e.name + "'";
    if (Component* c = e.owner.get())
        text += " of " + c->typeName() + " on '" + c->gameObject().name() + "'";
    return text;
}

}  // namespace

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}
RoutineScheduler::~RoutineScheduler() = default;

// Gives the frame that waits are counted from. With a frame count of 5 it is 5 inside a frame and
// 4 between frames, so a next-frame wait planned between frames is due at 5, not 6.
std::int64_t RoutineScheduler::frameIndex() const {
    std::int64_t n = engine_.clock().frameCount();
    return engine_.inFrame() ? n : n - 1;
}

RoutineHandle RoutineScheduler::startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine,
                                             std::string name) {
    if (!routine) throw std::invalid_argument("startRoutine: no routine given for '" + name + "'");
    if (!owner.isActiveAndEnabled()) {
        Log::error("routine '" + name + "' not started: " + owner.typeName() + " on '" +
                   owner.gameObject().name() + "' is not active");
        return {};
    }
    EntryPtr e = add(owner, std::move(routine), std::move(name));
    resume(e);
    // Inside another routine's step the queue is left to the outermost caller, so a waiter is not
    // resumed on top of a running step.
    if (stepDepth_ == 0) drainReady();
    return RoutineHandle(e);
}

RoutineScheduler::EntryPtr RoutineScheduler::add(Behaviour& owner, std::unique_ptr<Routine> routine,
                                                 std::string name) {
    auto e = std::make_shared<RoutineEntry>();
    e->routine = std::move(routine);
    e->owner = Ref<Component>(&owner);
    e->ownerKey = &owner;
    e->name = std::move(name);
    entries_.push_back(e);
    byOwner_[&owner].push_back(e);
    return e;
}

void RoutineScheduler::resume(const EntryPtr& e) {
    if (e->done || e->inStep) return;
    bool more = false;
    bool failed = false;
    e->inStep = true;
    ++stepDepth_;
    try {
        more = e->routine->step();
    } catch (const std::exception& ex) {
        Log::error(describe(*e) + ": " + ex.what());
        failed = true;
    } catch (...) {
        Log::error(describe(*e) + ": unknown exception");
        failed = true;
    }
    --stepDepth_;
    e->inStep = false;
    if (e->done) return;  // stopped from inside its own step
    if (failed) {
        // A failed routine is stopped, not finished: its waiters go on next frame instead of in
        // this step.
        stop(*e);
    } else if (!more) {
        finish(*e);
    } else {
        plan(e, e->routine->current());
    }
}

void RoutineScheduler::plan(const EntryPtr& e, const Wait* wait) {
    const std::int64_t frame = frameIndex();
    const Wait::Kind kind = wait ? wait->kind() : Wait::Kind::NextFrame;
    e->kind = kind;
    // Earliest frame unless changed below, so even a wait of 0 seconds cannot resume in the frame
    // that asked for it.
    e->dueFrame = frame + 1;
    switch (kind) {
        case Wait::Kind::NextFrame:
            break;
        case Wait::Kind::EndOfFrame:
            // Asked before this frame's EndOfFrame phase: resume there; otherwise next frame's.
            if (engine_.inFrame() && lastEndOfFrame_ != frame) e->dueFrame = frame;
            break;
        case Wait::Kind::Seconds:
            e->dueTime = double(engine_.clock().time()) + wait->duration();
            break;
        case Wait::Kind::RealtimeSeconds:
            e->dueTime = double(engine_.clock().unscaledTime()) + wait->duration();
            break;
        case Wait::Kind::Routine: {
            EntryPtr awaited;
            if (auto nested = wait->takeNested()) {
                Component* owner = e->owner.get();
                if (!owner) {
                    stop(*e);
                    return;
                }
                awaited = add(static_cast<Behaviour&>(*owner), std::move(nested), e->name);
                e->child = awaited;
                // Must come before the nested routine's first step: if that step finishes it,
                // finish has to find e among the waiters, or e would wait for good.
                awaited->waiters.push_back(e);
                resume(awaited);
                return;
            }
            RoutineHandle handle = wait->awaited();
            if (handle.running()) {
                awaited = handle.entry_.lock();
                // No child link is set here, so stopping e leaves the awaited routine running.
                awaited->waiters.push_back(e);
            } else {
                e->kind = Wait::Kind::NextFrame;  // nothing left to wait for
            }
            break;
        }
    }
}

// Queues the waiters instead of resuming them, so a chain of nested routines ending together
// unwinds in drainReady's loop and not by recursion.
void RoutineScheduler::finish(RoutineEntry& e) {
    e.done = true;
    ++doneCount_;
    dirtyOwners_.push_back(e.ownerKey);
    for (auto& w : e.waiters) ready_.push_back(w);
    e.waiters.clear();
}

// Ends a routine by flag alone. The call can come from inside the routine's own step, where
// destroying a coroutine frame would pull it from under running code, so the object is kept until
// compact. The flag is set before the recursion into the child, whose waiters include e, so e is
// not rescheduled there.
void RoutineScheduler::stop(RoutineEntry& e) {
    if (e.done) return;
    e.done = true;
    ++doneCount_;
    dirtyOwners_.push_back(e.ownerKey);
    if (auto child = e.child.lock()) stop(*child);
    // Whoever waited for it goes on at the next frame rather than hanging.
    for (auto& weak : e.waiters) {
        if (auto w = weak.lock(); w && !w->done && w->kind == Wait::Kind::Routine) {
            w->kind = Wait::Kind::NextFrame;
            w->dueFrame = frameIndex() + 1;
        }
    }
    e.waiters.clear();
}

void RoutineScheduler::drainReady() {
    while (!ready_.empty()) {
        auto weak = ready_.front();
        ready_.erase(ready_.begin());
        // Tested again on leaving the queue, because a waiter may have been stopped after it was
        // queued.
        if (auto w = weak.lock(); w && !w->done && w->kind == Wait::Kind::Routine) resume(w);
    }
}

void RoutineScheduler::stopRoutine(const RoutineHandle& handle) {
    if (auto e = handle.entry_.lock()) stop(*e);
}

void RoutineScheduler::stopRoutine(const Component& owner, std::string_view name) {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return;
    for (auto& e : it->second) {
        if (!e->done && e->name == name) stop(*e);
    }
}

void RoutineScheduler::stopAllRoutines(const Component& owner) {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return;
    for (auto& e : it->second) stop(*e);
}

std::size_t RoutineScheduler::runningCount() const {
    // An entry raises doneCount_ once, when it ends, and compact resets the count along with the
    // erasure: 5 entries with 2 done give 3.
    return entries_.size() - doneCount_;
}

std::size_t RoutineScheduler::runningCount(const Component& owner) const {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return 0;
    return std::size_t(std::count_if(it->second.begin(), it->second.end(),
                                     [](const EntryPtr& e) { return !e->done; }));
}

bool RoutineScheduler::isRunning(const Component& owner, std::string_view name) const {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const EntryPtr& e) { return !e->done && e->name == name; });
}

void RoutineScheduler::onPhase(FramePhase phase) {
    if (phase != FramePhase::NextFrame && phase != FramePhase::EndOfFrame) return;
    const std::int64_t frame = frameIndex();
    const bool endOfFrame = phase == FramePhase::EndOfFrame;
    if (endOfFrame) lastEndOfFrame_ = frame;
    const float time = engine_.clock().time();
    const float unscaled = engine_.clock().unscaledTime();
    iterating_ = true;
    // Routines started during the walk are appended and seen by it when already due.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.done || e.dueFrame > frame) continue;
        bool due = false;
        switch (e.kind) {
            case Wait::Kind::NextFrame:
                due = !endOfFrame;
                break;
            case Wait::Kind::EndOfFrame:
                due = endOfFrame;
                break;
            case Wait::Kind::Seconds:
                // A 0.5 s wait asked at 10 s has dueTime 10.5; the slack there is about 0.0000115,
                // so a reading of 10.49999 already counts.
                due = !endOfFrame && detail::reached(time, e.dueTime);
                break;
            case Wait::Kind::RealtimeSeconds:
                due = !endOfFrame && detail::reached(unscaled, e.dueTime);
                break;
            // Not resumed by this walk: the awaited routine's end either queues it in ready_ or
            // turns it into a NextFrame wait.
            case Wait::Kind::Routine:
                break;
        }
        if (!due) continue;
        // A copy, because the step may start routines, and growth of entries_ would leave resume
        // with a dangling reference to the element.
        EntryPtr keep = entries_[i];
        resume(keep);
        drainReady();
    }
    iterating_ = false;
    compact();
}

void RoutineScheduler::compact() {
    // Erasing during a walk would shift entries under its index, and erasing during a step could
    // destroy the routine being run.
    if (doneCount_ == 0 || iterating_ || stepDepth_ > 0) return;
    std::erase_if(entries_, [](const EntryPtr& e) { return e->done; });
    std::sort(dirtyOwners_.begin(), dirtyOwners_.end());
    // An owner is listed once for each routine that ended. The addresses serve as keys and are not
    // dereferenced, so destroyed owners may be among them.
    dirtyOwners_.erase(std::unique(dirtyOwners_.begin(), dirtyOwners_.end()), dirtyOwners_.end());
    for (const Component* key : dirtyOwners_) {
        auto it = byOwner_.find(key);
        if (it == byOwner_.end()) continue;
        std::erase_if(it->second, [](const EntryPtr& e) { return e->done; });
        if (it->second.empty()) byOwner_.erase(it);
    }
    dirtyOwners_.clear();
    doneCount_ = 0;
}

// Routines stopped here do not go on when the component is enabled again; they have to be started
// anew.
void RoutineScheduler::onComponentDeactivated(Component& c) {
    stopAllRoutines(c);
}

void RoutineScheduler::onComponentDestroyed(Component& c) {
    stopAllRoutines(c);
}

RoutineHandle startRoutine(Behaviour& owner, std::unique_ptr<Routine> routine, std::string name) {
    return owner.engine().system<engine::RoutineScheduler>().startRoutine(owner, std::move(routine),
                                                                          std::move(name));
}

RoutineHandle startRoutine(Behaviour& owner, Coroutine routine, std::string name) {
    // Moved to the heap because the scheduler owns routines through a Routine pointer.
    return startRoutine(owner, std::make_unique<Coroutine>(std::move(routine)), std::move(name));
}

void stopRoutine(Behaviour& owner, const RoutineHandle& handle) {
    owner.engine().system<engine::RoutineScheduler>().stopRoutine(handle);
}

void stopRoutine(Behaviour& owner, std::string_view name) {
    owner.engine().system<engine::RoutineScheduler>().stopRoutine(owner, name);
}

void stopAllRoutines(Behaviour& owner) {
    owner.engine().system<engine::RoutineScheduler>().stopAllRoutines(owner);
}

}  // namespace engine
