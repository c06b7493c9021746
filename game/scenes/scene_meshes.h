#pragma once
/// The art's meshes uploaded once to the renderer the scenes draw with, shared by the scene
/// builders and the object templates. Without a renderer (bare headless engines) the handles
/// stay empty and the mesh renderers draw nothing.

#include <functional>
#include <map>
#include <string>

#include "engine/render/handles.h"
#include "engine/render/mesh_data.h"

namespace engine {
class Renderer;
}

namespace game {

class SceneMeshes {
  public:
    /// `renderer` may be null; when set it must outlive this object.
    explicit SceneMeshes(engine::Renderer* renderer) : renderer_(renderer) {}

    /// The handle of the mesh named `key`, made by `make` and uploaded on first use.
    engine::MeshHandle get(const std::string& key, const std::function<engine::MeshData()>& make);

  private:
    engine::Renderer* renderer_;
    std::map<std::string, engine::MeshHandle> meshes_;
};

}  // namespace game
