#pragma once
/// What the scene builders of one run share: the art's meshes and the generated music, made
/// once and handed to every build of a scene.

#include <memory>

namespace game {

class SceneMeshes;
class MusicLibrary;

struct SceneAssets {
    std::shared_ptr<SceneMeshes> meshes;
    std::shared_ptr<MusicLibrary> music;
};

}  // namespace game
