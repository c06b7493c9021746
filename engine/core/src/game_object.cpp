/*
 * Keeps an object's name, tag, active flag and component list in step with the engine. A rename or
 * retag is reported while the old string is still stored; an activation is reported afterwards,
 * and only if the object's state in the hierarchy flipped. Scene, activity and path are worked out
 * by climbing the transforms' parent links. When a tree is refilled, a cursor hands its components
 * back in order until one does not match.
 */
#include "engine/core/game_object.h"

#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), id_(engine.nextObjectId_++), transform_(*this), name_(std::move(name)) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // A pass over a crowd reads each transform's version, parent, position, rotation and scale:
    // one cache line, when the transform starts one and they lie in its first 64 bytes.
    static_assert(offsetof(GameObject, transform_) % 64 == 0);
    static_assert(offsetof(Transform, parent_) < offsetof(Transform, children_) &&
                  offsetof(Transform, children_) <= 64);
    static_assert(offsetof(Transform, version_) < offsetof(Transform, parent_) &&
                  offsetof(Transform, localScale_) < offsetof(Transform, parent_));
#pragma GCC diagnostic pop
}

GameObject::~GameObject() = default;

detail::KindTable& GameObject::kinds() const {
    return engine_.kinds_;
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->transform_.parent_) o = &o->transform_.parent_->gameObject();
    // Only the topmost object's scene_ counts, so the result is null when that root stands in no
    // scene.
    return o->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent_) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

void GameObject::setName(std::string name) {
    if (name == name_) return;
    engine_.rename(*this, name_, name);
    name_ = std::move(name);
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    engine_.retag(*this, tag_, tag);
    tag_ = std::move(tag);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Sampled on both sides of the change: under an inactive parent both answers are false, and
    // the engine is not called.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was != now) engine_.hierarchyActiveChanged(*this, now);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // Taken before the move empties the pointer; the component itself stays at the same address.
    Component& c = *component;
    components_.push_back(std::move(component));
    reattach(c);
}

void GameObject::reattach(Component& c) {
    c.owner_ = this;
    engine_.componentAttached(c);
}

Component* GameObject::reusableSlot(const std::type_info& type) {
    if (refillComponent_ < components_.size()) {
        Component* c = components_[refillComponent_].get();
        // The exact type must match, in the original order. With A and C stored, a request for A
        // returns slot 0, then a request for B meets C and ends the refill.
        if (typeid(*c) == type) {
            ++refillComponent_;
            return c;
        }
    }
    // The builder asks for something the earlier life did not have: the rest is made new and
    // the engine throws this tree away once the builder is done.
    engine_.refillFailed_ = true;
    refilling_ = false;
    return nullptr;
}

Trackable::Identity GameObject::takeIdentity(Component& c) {
    return c.takeIdentity();
}

void GameObject::giveIdentity(Component& c, Trackable::Identity identity) {
    c.adoptIdentity(std::move(identity));
}

void GameObject::dropRefillSlot() {
    // The cursor already stands past the slot last handed out, hence the minus one; at least one
    // slot must have been handed out before this call.
    components_.erase(components_.begin() + static_cast<std::ptrdiff_t>(refillComponent_ - 1));
    --refillComponent_;
    engine_.refillFailed_ = true;
    refilling_ = false;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent_; t; t = t->parent_) {
        p.insert(0, 1, '/');
        p.insert(0, t->gameObject().name());
    }
    return p;
}

}  // namespace engine
