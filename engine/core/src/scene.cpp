#include "engine/core/scene.h"

#include <algorithm>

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
    // The range reads the list by place as it goes: a visitor may add roots.
    for (const auto& root : roots()) visit(*root, fn);
}

void Scene::addRoot(std::unique_ptr<GameObject> object) {
    object->rootSlot_ = roots_.size();
    object->scene_ = this;
    roots_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::takeRoot(GameObject& object) {
    std::size_t slot = object.rootSlot_;
    if (slot >= roots_.size() || roots_[slot].get() != &object) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(roots_[slot]);
    object.rootSlot_ = GameObject::kNoRootSlot;
    if (slot + 1 == roots_.size()) {
        // The last ones leave at once, with the empty places before them.
        roots_.pop_back();
        while (!roots_.empty() && !roots_.back()) {
            roots_.pop_back();
            --holes_;
        }
    } else {
        ++holes_;
        // Closed up once the empty places are a quarter of the list: each root's renumbering
        // is paid for by the departures before it.
        if (holes_ > 64 && holes_ * 4 > roots_.size()) closeUp();
    }
    return taken;
}

void Scene::closeUp() {
    if (holes_ == 0) return;
    std::erase(roots_, nullptr);
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->rootSlot_ = i;
    holes_ = 0;
}

int Scene::rootIndex(const GameObject& object) const {
    const std::size_t slot = object.rootSlot_;
    if (slot >= roots_.size() || roots_[slot].get() != &object) return -1;
    auto empty = std::count(roots_.begin(), roots_.begin() + std::ptrdiff_t(slot), nullptr);
    return static_cast<int>(slot) - static_cast<int>(empty);
}

void Scene::moveRoot(GameObject& object, int index) {
    closeUp();
    const int from = rootIndex(object);
    if (from < 0) return;
    const int to = std::clamp(index, 0, static_cast<int>(roots_.size()) - 1);
    auto first = roots_.begin() + std::min(from, to);
    auto last = roots_.begin() + std::max(from, to) + 1;
    // One step of the roots between the two places, towards where the moved one was.
    if (from < to) {
        std::rotate(first, first + 1, last);
    } else {
        std::rotate(first, last - 1, last);
    }
    for (auto it = first; it != last; ++it) (*it)->rootSlot_ = std::size_t(it - roots_.begin());
}

}  // namespace engine
