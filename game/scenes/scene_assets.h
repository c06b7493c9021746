#pragma once
/// What the scene builders of one run share: the art's meshes and the generated music, made
/// once and handed to every build of a scene.

#include <memory>

namespace game {

class SceneMeshes;
class MusicLibrary;
struct SoundBank;

struct SceneAssets {
    std::shared_ptr<SceneMeshes> meshes;
    std::shared_ptr<MusicLibrary> music;
    /// The audio manager's clips, made by the first splash scene.
    std::shared_ptr<SoundBank> sounds;
};

}  // namespace game
