#pragma once
/// A stand-in "Home" scene for builds without the real home screen: buttons to the play, skin
/// and settings scenes and to the other-apps panels. Registered only when no "Home" exists.

namespace engine {
class Engine;
}

namespace game {

void registerPlaceholderHome(engine::Engine& engine);

}  // namespace game
