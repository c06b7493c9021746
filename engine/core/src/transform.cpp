/*
 * Places an object in the tree and converts between its local space and the world. A parent owns
 * its children through their game objects, while a root is owned by its scene, so reparenting
 * moves that ownership from one holder to the other. It also carries the version forward and, on
 * request, restores the world pose under the new parent.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

Transform::Transform(GameObject& owner) : owner_(owner) {}

Transform::~Transform() = default;

Vec3 Transform::parentedPosition() const {
    // Needs a parent: the pointer is followed unchecked.
    return parent_->transformPoint(localPosition_);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotation, then translation; the inverse below undoes them in the opposite order.
    return position() + rotation().rotate(scale(lossyScale(), local));
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().conjugate().rotate(world - position());
    // An axis scaled to zero has lost its coordinate, so it comes back as 0 rather than infinity.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 dir = worldTarget - position();
    if (dot(dir, dir) < 1e-12f) return;  // closer than 1e-6: no direction to face
    setRotation(Quat::lookRotation(dir, up));
}

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Transform& Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("child index " + std::to_string(index) + " of '" + owner_.name() +
                                "' (has " + std::to_string(childCount()) + ")");
    }
    return children_[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    for (auto& c : children_) {
        if (c->isDestroyed() || c->name() != head) continue;
        if (slash == std::string_view::npos) return &c->transform();
        // A failed branch does not end the search: for "Arm/Hand", a first Arm without a Hand is
        // passed over and the next Arm is tried.
        if (Transform* t = c->transform().find(nameOrPath.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::siblingIndex() const {
    if (!parent_) return owner_.scene_ ? owner_.scene_->rootIndex(owner_) : -1;
    const auto& list = parent_->children_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &owner_) return static_cast<int>(i);
    }
    return -1;
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) {
        if (owner_.scene_) owner_.scene_->moveRoot(owner_, index);
        return;
    }
    auto& list = parent_->children_;
    int from = siblingIndex();
    if (from < 0) return;
    // The index is the place after the move. Moving A to 2 in A, B, C first leaves B, C, then
    // inserts at the end: B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto item = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(item));
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as its own child; setParent relies on that to refuse
    // an object as its own parent.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) {
        throw std::invalid_argument("cannot parent '" + owner_.name() + "' under its own child");
    }
    Scene* scene = owner_.scene();
    // World values and activity must be read while the old parent chain is still linked.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scl = lossyScale();
    const std::uint64_t oldVersion = worldVersion();
    bool wasActive = owner_.activeInHierarchy();

    if (!parent && !scene) return;  // a pooled instance's child has no scene to stand in
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& from = parent_->children_;
        auto it =
            std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &owner_; });
        if (it == from.end()) return;
        // Ownership is taken out before the erase, which would otherwise destroy this very object.
        self = std::move(*it);
        from.erase(it);
    } else {
        if (!scene) return;
        self = scene->takeRoot(owner_);
        if (!self) return;
    }

    parent_ = parent;
    if (parent) {
        // A child finds its scene through its root, so its own pointer is cleared; addRoot sets it
        // again.
        owner_.scene_ = nullptr;
        parent->children_.push_back(std::move(self));
    } else {
        scene->addRoot(std::move(self));
    }
    // Past the old world version, whatever the new parent chain sums to, so no reader can take
    // the new pose for one it saw before.
    const std::uint64_t chain = parent_ ? parent_->worldVersion() : 0;
    // With an old world version of 10, an own version of 3 and a new chain of 4, this gives 7, and
    // 7 + 4 = 11 passes 10. If the chain is already 20, the plain step to 4 is enough, and the
    // test keeps the unsigned subtraction from wrapping.
    version_ = std::max(version_ + 1, oldVersion + 1 > chain ? oldVersion + 1 - chain : 0);
    // Otherwise the local values stay as they are and the world pose follows from the new parent.
    if (keepWorld) {
        setPosition(pos);
        setRotation(rot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        // Divided axis by axis: a world scale of 6 under a parent scale of 2 becomes a local 3,
        // and a parent scale of 0 gives 0.
        setLocalScale({div(scl.x, ps.x), div(scl.y, ps.y), div(scl.z, ps.z)});
    }
    bool nowActive = owner_.activeInHierarchy();
    // Told last, once links, version and pose are all in place.
    if (wasActive != nowActive) owner_.engine().hierarchyActiveChanged(owner_, nowActive);
}

}  // namespace engine
