/*
 * Visits a scene's objects depth first, each parent before its children.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Scene::~Scene() = default;

namespace {
bool visit(GameObject& o, const std::function<bool(GameObject&)>& fn) {
    // A false result skips this object's children only; its siblings are still visited, since
    // visit itself returns true either way.
    if (!fn(o)) return true;
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) visit(t.child(i).gameObject(), fn);
    return true;
}
}  // namespace

void Scene::forEachObject(const std::function<bool(GameObject&)>& fn) const {
    // Index loop: a visitor may add roots.
    for (std::size_t i = 0; i < roots_.size(); ++i) visit(*roots_[i], fn);
}

}  // namespace engine
