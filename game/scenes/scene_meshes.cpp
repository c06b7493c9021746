/*
 * Caches uploaded meshes by key, so make runs only when no valid handle is stored under that key.
 */
#include "game/scenes/scene_meshes.h"

#include "engine/render/renderer.h"

namespace game {

engine::MeshHandle SceneMeshes::get(const std::string& key,
                                    const std::function<engine::MeshData()>& make) {
    if (!renderer_) return {};
    auto it = meshes_.find(key);
    // A stored handle that is no longer valid counts as a miss and is replaced below.
    if (it != meshes_.end() && it->second.valid()) return it->second;
    engine::MeshHandle handle = renderer_->uploadMesh(make());
    meshes_[key] = handle;
    return handle;
}

}  // namespace game
