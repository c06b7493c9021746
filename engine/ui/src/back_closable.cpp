#include "engine/ui/back_closable.h"

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/key_input.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_automation.h"

namespace engine {

namespace {

int canvasOrder(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (const Canvas* c = t->gameObject().getComponent<Canvas>()) return c->sortOrder();
    }
    return 0;
}

}  // namespace

bool BackClosable::isShowing() const {
    if (!isActiveAndEnabled()) return false;
    GameObject& o = gameObject();
    if (!o.getComponent<RectTransform>()) return true;
    ScreenRect r = rectTransformOf(o).screenRect();
    Vec2 screen = engine().system<EventSystem>().screenSize();
    return r.width > 0 && r.height > 0 && r.xMax() > 0 && r.x < screen.x && r.yMax() > 0 &&
           r.y < screen.y;
}

bool BackClosable::close() {
    if (GameObject* button = closeButton.get()) {
        if (clickButton(*button)) return true;
    }
    if (onBack) {
        onBack();
        return true;
    }
    return false;
}

BackClosable& closeOnBack(GameObject& panel, GameObject& closeButton) {
    auto& c = panel.addComponent<BackClosable>();
    c.closeButton = closeButton;
    return c;
}

bool dispatchBack(Engine& engine) {
    // The layout is brought up to date first, as for a tap: what shows is what back closes.
    engine.system<EventSystem>().updateLayout();
    std::vector<Ref<BackClosable>> showing;
    std::vector<int> orders;
    engine.forEachObject([&](GameObject& o) {
        if (o.isDestroyed() || !o.activeInHierarchy()) return true;
        if (auto* c = o.getComponent<BackClosable>(); c && c->isShowing()) {
            showing.emplace_back(*c);
            orders.push_back(canvasOrder(o));
        }
        return true;
    });
    // The topmost decides: a higher canvas order, then later in scene order. What lies under
    // it is never closed by a back meant for it, even when it cannot close now.
    std::size_t top = showing.size();
    for (std::size_t i = 0; i < showing.size(); ++i) {
        if (top == showing.size() || orders[i] >= orders[top]) top = i;
    }
    if (top == showing.size()) return dispatchKey(engine, KeyEvent{"Escape", true});
    BackClosable* c = showing[top].get();
    if (!c) return true;
    // Named first: closing may load another scene, which frees the panel at once.
    const std::string name = c->gameObject().name();
    Log::info(c->close() ? "back: closed " + name : "back: " + name + " cannot close now");
    return true;
}

}  // namespace engine
