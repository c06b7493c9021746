/*
 * Forwards a component's questions to its owner object and turns changes of the enabled flag into
 * engine callbacks. transform() and engine() need an owner, while isActiveAndEnabled() and
 * setEnabled() also work without one.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

Engine& Component::engine() const {
    return owner_->engine();
}

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || destroyed_) return;
    if (enabled) {
        // A component that has not awoken yet only keeps the flag; activating it here would run
        // awake() too early, for instance in the middle of a batch.
        if (awoken_ && owner_->activeInHierarchy()) owner_->engine().activate(*this);
    } else {
        owner_->engine().deactivate(*this);
    }
}

std::string Component::typeName() const {
    return readableTypeName(typeid(*this));
}

std::string readableTypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // When demangling fails the raw type name is used. The cut below turns "engine::Foo" into
    // "Foo".
    std::string full = (status == 0 && demangled) ? demangled.get() : mangled;
    // Drop namespaces, keep the class name.
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

}  // namespace engine
