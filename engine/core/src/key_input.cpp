/*
 * Offers a key event to enabled handlers on active objects in two passes: it first collects them,
 * then calls them in order until one returns true.
 */
#include "engine/core/key_input.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

bool dispatchKey(Engine& engine, const KeyEvent& e) {
    // Collected first: a handler may create or destroy objects while it runs.
    std::vector<Ref<Component>> handlers;
    engine.forEachObject([&](GameObject& o) {
        if (o.isDestroyed() || !o.activeInHierarchy()) return true;
        for (const auto& c : o.components()) {
            if (c->enabled() && dynamic_cast<KeyHandler*>(c.get())) handlers.emplace_back(c.get());
        }
        return true;
    });
    for (Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        // An earlier handler may have destroyed or disabled this one since it was collected.
        if (!c || !c->isActiveAndEnabled()) continue;
        if (dynamic_cast<KeyHandler*>(c)->onKey(e)) return true;
    }
    return false;
}

}  // namespace engine
