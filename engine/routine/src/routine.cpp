/*
 * Builds Wait values, each factory filling just the field its kind needs, and hands a nested
 * routine over once.
 */
#include "engine/routine/routine.h"

namespace engine {

Wait Wait::seconds(float s) {
    Wait w(Kind::Seconds);
    w.seconds_ = s;
    return w;
}

Wait Wait::realtimeSeconds(float s) {
    Wait w(Kind::RealtimeSeconds);
    w.seconds_ = s;
    return w;
}

Wait Wait::routine(std::unique_ptr<Routine> nested) {
    Wait w(Kind::Routine);
    w.nested_ = std::make_shared<NestedSlot>();
    w.nested_->routine = std::move(nested);
    return w;
}

Wait Wait::routine(RoutineHandle running) {
    Wait w(Kind::Routine);
    w.awaited_ = std::move(running);
    return w;
}

std::unique_ptr<Routine> Wait::takeNested() const {
    if (!nested_) return nullptr;
    // Moving out leaves the shared slot null, so a second call, even through a copy of this Wait,
    // returns null.
    return std::move(nested_->routine);
}

void Routine::reset() {
    throw NotSupportedError("a routine cannot be reset; build a new one instead");
}

}  // namespace engine
