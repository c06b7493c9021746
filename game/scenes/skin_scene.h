#pragma once
/// The skin scene ("SkinManager"): a large turnable preview of the stored skin, a panel with
/// a button per skin ("SkinPanel", slid away and back by "SkinPanelToggle") and a way back home.

namespace engine {
class Engine;
}

namespace game {

class SceneMeshes;

void buildSkinScene(engine::Engine& engine, SceneMeshes& meshes);

}  // namespace game
