/*
 * Sizes a canvas to the screen's safe area, keeps it registered with the event system while
 * enabled, and combines group settings up the parent chain. The scale compares the safe area with
 * a reference resolution, and placeOnScreen() applies it and centres the root there. awake() marks
 * the rect as this canvas's root before placing it.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Blends the two axis ratios in log space, so doubling one and halving the other cancel out at
// match 0.5. A 2560x720 screen with a 1280x720 reference has logs 1 and 0, giving 2^0.5, about
// 1.41. A non-positive size gives 1.
float canvasScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * match);
}

EventSystem& Canvas::system() const {
    return engine().system<engine::EventSystem>();
}

Vec2 Canvas::screenSize() const {
    return system().screenSize();
}

Vec2 Canvas::layoutArea() const {
    ScreenRect safe = system().safeRect();
    return {safe.width, safe.height};
}

float Canvas::scaleFactor() const {
    return canvasScaleFor(layoutArea(), referenceResolution_, match_);
}

Vec2 Canvas::size() const {
    return layoutArea() / scaleFactor();
}

void Canvas::placeOnScreen() {
    ScreenRect safe = system().safeRect();
    float s = scaleFactor();
    Vec3 centre{safe.x + safe.width * 0.5f, safe.y + safe.height * 0.5f, 0};
    if (transform().parent()) {
        transform().setPosition(centre);
    } else {
        transform().setLocalPosition(centre);
    }
    transform().setLocalScale({s, s, 1});
}

void Canvas::updateLayout() {
    system().updateLayout();
}

void Canvas::awake() {
    RectTransform& r = rectTransformOf(gameObject());
    r.rootCanvas_ = this;
    r.pivot_ = {0.5f, 0.5f};
    placeOnScreen();
}

void Canvas::onEnable() {
    system().registerCanvas(*this);
}

void Canvas::onDisable() {
    system().unregisterCanvas(*this);
}

// --- group opacity

namespace {
// Visits enabled groups from the object itself up to the root.
template <class F>
void forEachGroup(const GameObject& object, F&& fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (g->enabled()) fn(*g);
        }
    }
}
}  // namespace

float effectiveGroupAlpha(const GameObject& object) {
    float a = 1;
    forEachGroup(object, [&](CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool groupsAllowInteraction(const GameObject& object) {
    bool ok = true;
    forEachGroup(object, [&](CanvasGroup& g) { ok = ok && g.interactable(); });
    return ok;
}

}  // namespace engine
