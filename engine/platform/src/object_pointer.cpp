/*
 * Lets objects in the 3D scene be pressed and dragged. down() casts a ray from the camera through
 * the pointer and ties the finger to the object it hits; drag() and up() then go to that object,
 * whatever lies under the pointer by then. held_ links the three calls, so a finger whose down()
 * hit nothing gets null from the other two.
 */
#include "engine/platform/object_pointer.h"

#include "engine/core/guard.h"
#include "engine/core/input_axes.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/input.h"
#include "engine/render/render_frame.h"
#include "engine/render/scene_components.h"

namespace engine {

std::optional<ScreenRay> screenRay(const Engine& engine, float x, float y, float screenWidth,
                                   float screenHeight) {
    // The first active object with an enabled camera wins; once it is found, the first check
    // passes over the rest.
    const Camera* camera = nullptr;
    engine.forEachObject([&](GameObject& o) {
        if (camera || !o.activeInHierarchy()) return false;
        if (auto* c = o.getComponent<Camera>(); c && c->enabled()) camera = c;
        return !camera;
    });
    if (!camera || screenWidth <= 0 || screenHeight <= 0) return std::nullopt;
    const Transform& t = camera->transform();
    CameraView view = CameraView::perspective(
        t.position(), t.rotation(), camera->fieldOfView(), camera->nearClip(), camera->farClip(),
        static_cast<int>(screenWidth), static_cast<int>(screenHeight));
    Mat4 inverse = (view.projection * view.view).inverse();
    // Maps pixels to the range -1 to 1: on an 800-wide screen, x = 600 gives 0.5.
    float nx = x / screenWidth * 2 - 1;
    float ny = y / screenHeight * 2 - 1;
    // The same screen point on the near and far planes, taken back to world space; the ray starts
    // on the near plane and runs towards the far one.
    Vec3 nearPoint = inverse.transformPoint({nx, ny, -1});
    Vec3 farPoint = inverse.transformPoint({nx, ny, 1});
    return ScreenRay{nearPoint, (farPoint - nearPoint).normalized()};
}

template <class F>
void ObjectPointerRouter::deliver(GameObject& o, F&& fn) {
    for (auto& c : o.components()) {
        if (auto* h = dynamic_cast<ObjectPointerHandler*>(c.get())) {
            guardedLazy([&] { return c->typeName() + " pointer on '" + o.name() + "'"; },
                        [&] { fn(*h); });
        }
    }
}

GameObject* ObjectPointerRouter::down(int finger, float x, float y) {
    if (held_.count(finger)) return nullptr;
    auto* physics = engine_.findSystem<engine::PhysicsSystem>();
    auto ray = screenRay(engine_, x, y, width_, height_);
    if (!physics || !ray) return nullptr;
    auto hit = physics->raycast(ray->origin, ray->direction, 10000.0f);
    if (!hit || !hit->object) return nullptr;
    GameObject& o = *hit->object;
    // Held through a Ref, which drag() and up() check for null, as the object may be destroyed
    // while the finger is down.
    held_[finger] = {Ref<GameObject>(o), x};
    deliver(o, [](ObjectPointerHandler& h) { h.onObjectPointerDown(); });
    return &o;
}

GameObject* ObjectPointerRouter::drag(int finger, float x, float) {
    auto it = held_.find(finger);
    if (it == held_.end()) return nullptr;
    GameObject* o = it->second.object.get();
    // Measured from the previous call, not from the press: x going 100, 110, 125 gives 10 and then
    // 15 pixels.
    float mouseX = (x - it->second.lastX) * kMouseAxisPerPixel;
    it->second.lastX = x;
    if (!o) return nullptr;
    // Set before delivery, so a handler that reads the axis sees the same value as its argument.
    InputAxes::set("Mouse X", mouseX);
    deliver(*o, [mouseX](ObjectPointerHandler& h) { h.onObjectDrag(mouseX); });
    return o;
}

GameObject* ObjectPointerRouter::up(int finger, float, float) {
    auto it = held_.find(finger);
    if (it == held_.end()) return nullptr;
    GameObject* o = it->second.object.get();
    // Released before delivery, so the finger is already free while the handlers run.
    held_.erase(it);
    if (o) deliver(*o, [](ObjectPointerHandler& h) { h.onObjectPointerUp(); });
    return o;
}

}  // namespace engine
