#pragma once
// Reaching scene objects and behaviours that the play scene must hold; a missing one is a
// set-up error of the scene, reported by an exception that names what is missing.

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_lookup.h"

namespace game::detail {

inline engine::GameObject& requireObject(engine::Engine& engine, std::string_view name) {
    engine::GameObject* o = engine.system<engine::SceneLookup>().named(name);
    if (!o) throw engine::EngineError("no scene object named '" + std::string(name) + "'");
    return *o;
}

template <class T>
T& requireComponent(engine::GameObject& object, std::string_view type) {
    T* c = object.getComponent<T>();
    if (!c) {
        throw engine::EngineError("scene object '" + object.name() + "' has no " +
                                  std::string(type));
    }
    return *c;
}

}  // namespace game::detail
