#pragma once
/// A scene object: name, tag, active flag, transform and components. Owned by its parent or, at
/// the root, by its scene; others hold Ref<GameObject>.

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_kind.h"
#include "engine/core/object_index.h"
#include "engine/core/object_storage.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class Scene;
struct TemplateEntry;

/// Made only by its engine (`Engine::createObject`), in the engine's ObjectStorage: its slot is
/// aligned to a cache line, and so is its transform, whose pose, version and parent fill that
/// line (what a pass over a crowd reads).
class alignas(64) GameObject final : public Trackable {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    /// Storage from the engine's ObjectStorage, in the lane of a root object or of a child.
    static void* operator new(std::size_t bytes, ObjectStorage& storage, ObjectStorage::Lane lane) {
        return storage.allocate(bytes, lane);
    }
    /// Gives the slot back when the constructor throws.
    static void operator delete(void* slot, ObjectStorage&, ObjectStorage::Lane) noexcept {
        ObjectStorage::release(slot);
    }
    /// Gives the slot back to the storage it came from (its chunk names it).
    static void operator delete(void* slot) noexcept { ObjectStorage::release(slot); }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    std::uint64_t id() const { return id_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    /// Activates or deactivates the object; its components get onEnable / onDisable (and awake
    /// on first activation) as their active state changes.
    void setActive(bool active);
    /// Marked for destruction; destroyed at the end of the frame (or later with a delay).
    bool isDestroyed() const { return pendingDestroy_; }

    /// Adds a component; it is awoken at once when the object is active (or at the end of the
    /// scene build / instantiation that creates it).
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        // A pooled instance built again: the component of its earlier life is made afresh in
        // its own storage.
        if (refilling_) {
            if (Component* old = reusableSlot(typeid(T)))
                return renew(*static_cast<T*>(old), std::forward<Args>(args)...);
        }
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        static_cast<Component&>(ref).frameSteps_ = frameStepsOf<T>();
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_) {
            if (auto* t = componentAs<T>(*c); t && !c->destroyed_) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = componentAs<T>(*c); t && !c->destroyed_) out.push_back(t);
        }
        return out;
    }
    /// This object first, then its descendants depth-first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (int i = 0; i < transform_.childCount(); ++i) {
            if (T* t = transform_.child(i).gameObject().getComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().getComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Path from the scene root, "Canvas/HUD/BulletText".
    std::string path() const;

  private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    friend class Scene;

    void attach(std::unique_ptr<Component> component);
    /// The component as a T, or null: for a component class, from the engine's table of
    /// answers (a failed dynamic_cast compares class names); an interface is cast.
    template <class T>
    T* componentAs(Component& c) const {
        if constexpr (std::is_base_of_v<Component, T>) {
            return kinds().is(c, typeid(T), &detail::castsTo<T>) ? static_cast<T*>(&c) : nullptr;
        } else {
            return dynamic_cast<T*>(&c);
        }
    }
    detail::KindTable& kinds() const;
    /// While refilling: the next component of the earlier life when it is a `type`; otherwise
    /// null, and the refill has failed (the rest is added as new).
    Component* reusableSlot(const std::type_info& type);
    /// Replaces `old` (the component in slot refillComponent_ - 1) with a T made from `args` in
    /// the same storage, keeping its handle token.
    template <class T, class... Args>
    T& renew(T& old, Args&&... args) {
        std::unique_ptr<Component>& holder = components_[refillComponent_ - 1];
        Component* storage = holder.release();
        Trackable::Identity identity = takeIdentity(*storage);
        std::destroy_at(&old);
        T* fresh = nullptr;
        try {
            fresh = std::construct_at(&old, std::forward<Args>(args)...);
        } catch (...) {
            ::operator delete(static_cast<void*>(&old));
            dropRefillSlot();
            throw;
        }
        holder.reset(fresh);
        Component& c = *fresh;
        giveIdentity(c, std::move(identity));
        c.frameSteps_ = frameStepsOf<T>();
        reattach(c);
        return *fresh;
    }
    static Trackable::Identity takeIdentity(Component& c);
    static void giveIdentity(Component& c, Trackable::Identity identity);
    /// The refill's last slot lost its component (its constructor threw).
    void dropRefillSlot();
    /// Hands a component already in components_ to the engine, as attach does.
    void reattach(Component& c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_) {
            if (auto* t = componentAs<T>(*c); t && !c->destroyed_) out.push_back(t);
        }
        for (int i = 0; i < transform_.childCount(); ++i)
            transform_.child(i).gameObject().collectInChildren<T>(out, includeInactive);
    }

    // The fields before the transform fill the first line after Trackable's, so that the
    // transform starts the second (checked in the constructor).
    Engine& engine_;
    std::uint64_t id_;
    std::size_t tagSlot_ = ObjectIndex::kNotListed;   ///< place in the engine's tag index
    std::size_t nameSlot_ = ObjectIndex::kNotListed;  ///< place in the engine's name index
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    Scene* scene_ = nullptr;  ///< set on roots; children ask their root
    static constexpr std::size_t kNoRootSlot = static_cast<std::size_t>(-1);
    std::size_t rootSlot_ = kNoRootSlot;  ///< a root's place in its scene's list
    /// The template pool a root instance goes back to when it is destroyed; null when not pooled.
    TemplateEntry* pool_ = nullptr;
    /// Being built again by its template's builder: children and components of the earlier
    /// life are handed out in order from these cursors.
    bool refilling_ = false;
    std::size_t refillChild_ = 0;
    std::size_t refillComponent_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
