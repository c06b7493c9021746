#pragma once
/// Pointer presses and drags on 3D objects: a press that meets no UI control casts a ray from
/// the camera through the pointer into the physics world; the object hit receives the press,
/// its drags (with the "Mouse X" axis) and the release, on every component that implements
/// ObjectPointerHandler. The skin preview turns this way.

#include <map>
#include <optional>

#include "engine/core/engine.h"
#include "engine/platform/input.h"

namespace engine {

class ObjectPointerHandler {
  public:
    virtual ~ObjectPointerHandler() = default;
    virtual void onObjectPointerDown() {}
    /// `mouseX`: the horizontal motion axis of this drag step.
    virtual void onObjectDrag(float mouseX) { (void)mouseX; }
    virtual void onObjectPointerUp() {}
};

/// The ray through a screen point (pixels, origin bottom-left) of the first enabled camera.
struct ScreenRay {
    Vec3 origin;
    Vec3 direction;
};
std::optional<ScreenRay> screenRay(const Engine& engine, float x, float y, float screenWidth,
                                   float screenHeight);

class ObjectPointerRouter {
  public:
    explicit ObjectPointerRouter(Engine& engine) : engine_(engine) {}
    void setScreenSize(float width, float height) {
        width_ = width;
        height_ = height;
    }
    /// A press: returns the object hit (which now holds this finger), or null.
    GameObject* down(int finger, float x, float y);
    /// A drag of a finger that holds an object; returns that object or null.
    GameObject* drag(int finger, float x, float y);
    GameObject* up(int finger, float x, float y);
    bool holds(int finger) const { return held_.count(finger) != 0; }

  private:
    struct Held {
        Ref<GameObject> object;
        float lastX = 0;
    };
    template <class F>
    void deliver(GameObject& o, F&& fn);

    Engine& engine_;
    float width_ = 1280, height_ = 720;
    std::map<int, Held> held_;
};

}  // namespace engine
