#pragma once
/// "Is this component a T?" for a system that hears of every component going away: a
/// dynamic_cast that fails compares type names as strings, so each concrete class is cast once
/// and remembered by its type_info.

#include <typeinfo>
#include <unordered_map>

#include "engine/core/component.h"

namespace engine {

template <class T>
class ComponentKind {
  public:
    /// The component as a T, or null when it is not one.
    T* as(Component& c) {
        auto [it, fresh] = known_.try_emplace(&typeid(c), false);
        if (fresh) it->second = dynamic_cast<T*>(&c) != nullptr;
        return it->second ? static_cast<T*>(&c) : nullptr;
    }

  private:
    // Keyed by address: a class whose type_info is repeated in two libraries gets two entries,
    // each answered by its own cast.
    std::unordered_map<const std::type_info*, bool> known_;
};

}  // namespace engine
