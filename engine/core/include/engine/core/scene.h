#pragma once
/// A loaded scene: a name and its root objects in order. The engine keeps the active scene and a
/// persistent one that holds the objects marked to survive scene loads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Engine;

class Scene {
  public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// Visits every object depth-first in scene order; return false from `fn` to skip children.
    void forEachObject(const std::function<bool(GameObject&)>& fn) const;

  private:
    friend class Engine;
    friend class Transform;
    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

/// Builds a scene's objects when it is loaded.
using SceneBuilder = std::function<void(Engine&)>;
/// Builds one instance of an object template under the given root object.
using TemplateBuilder = std::function<void(GameObject& root)>;

}  // namespace engine
