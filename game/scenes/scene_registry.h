#pragma once
/// Every scene of the game, registered on the engine under the names of
/// Constant::ScenesNames, with the object templates the scenes instantiate. Adding a scene is a
/// builder file and one line in the table of scene_registry.cpp.

#include <memory>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {
class Renderer;
}

namespace game {

struct SoundBank;

/// Development scenes, reachable with --scene.
struct DevScenesNames {
    static constexpr std::string_view UI_DEMO = "UiDemo";
};

/// Registers every scene and template. `renderer`, when given, receives the art's meshes; it
/// must outlive the engine's scenes. `sounds`, when given, is the audio objects' bank (e.g. one
/// already being synthesised, makeSoundBankInBackground); else the first splash makes one.
void registerScenes(engine::Engine& engine, engine::Renderer* renderer = nullptr,
                    std::shared_ptr<SoundBank> sounds = nullptr);

}  // namespace game
