#pragma once
/// Components attach behaviour to a scene object. The engine calls the lifecycle steps below on
/// the main thread; an exception thrown from one is logged and ends that step only.
///
/// Order: awake (once, when created while active) -> onEnable -> start (once, in the first frame
/// after it is enabled) -> update and lateUpdate each frame -> onDisable -> onDestroy.

#include <string>
#include <string_view>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class Engine;

class Component : public Trackable {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// The engine this component runs in.
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    /// Enables or disables the component, calling onEnable / onDisable when that changes
    /// whether it is active.
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// The component's class name as the code names it (without namespaces).
    std::string typeName() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    /// The base versions mark the component as having no such step, so the frame loop stops
    /// visiting it; an override must not call them.
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    /// A physical contact with `other` has begun (delivered whether or not enabled).
    virtual void onContactBegin(GameObject& other) { (void)other; }

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool activeNotified_ = false;  ///< onEnable delivered without a matching onDisable
    bool destroyed_ = false;
    bool pendingStart_ = false;
    bool noUpdate_ = false;      ///< no per-frame step of its own (learnt on the first call)
    bool noLateUpdate_ = false;  ///< no after-update step of its own
    std::size_t registryIndex_ = 0;
};

/// Game behaviours derive from this; it is a component with the same lifecycle.
class Behaviour : public Component {};

}  // namespace engine
