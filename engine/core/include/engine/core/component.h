#pragma once
/// Components attach behaviour to a scene object. The engine calls the lifecycle steps below on
/// the main thread; an exception thrown from one is logged and ends that step only.
///
/// Order: awake (once, when created while active) -> onEnable -> start (once, in the first frame
/// after it is enabled) -> update and lateUpdate each frame -> onDisable -> onDestroy.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class Component;

/// A class's name as the code names it, without namespaces.
std::string readableTypeName(const std::type_info& type);

/// Which per-frame steps a component has; the frame loop visits a component only for these.
enum class FrameSteps : std::uint8_t { None = 0, Update = 1, LateUpdate = 2, Both = 3 };

/// The per-frame steps of T, read off its class when it is made: T has a step when it (or a
/// base between it and Component) declares its own update() or lateUpdate(). A class may
/// also state them outright with `static constexpr FrameSteps kFrameSteps`.
template <class T>
constexpr FrameSteps frameStepsOf() {
    if constexpr (requires { T::kFrameSteps; }) {
        return T::kFrameSteps;
    } else {
        constexpr bool update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
        constexpr bool late = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
        return FrameSteps((update ? 1 : 0) | (late ? 2 : 0));
    }
}

class Component : public Trackable {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    /// The engine this component runs in.
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    FrameSteps frameSteps() const { return frameSteps_; }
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
    /// Per-frame steps. The base versions do nothing, so an override may call them; whether
    /// the frame loop visits a component is fixed when it is made (frameStepsOf).
    virtual void update() {}
    virtual void lateUpdate() {}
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
    FrameSteps frameSteps_ = FrameSteps::None;  ///< set by GameObject::addComponent
    std::size_t updateIndex_ = 0;               ///< place in the engine's update list
    std::size_t lateUpdateIndex_ = 0;           ///< place in the engine's late-update list
};

/// Game behaviours derive from this; it is a component with the same lifecycle.
class Behaviour : public Component {};

}  // namespace engine
