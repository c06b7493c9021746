#include "game/state/persistent_service.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

bool keepServiceAlive(engine::Behaviour& service) {
    engine::GameObject& self = service.gameObject();
    engine::Engine& e = service.engine();
    for (const auto& root : e.persistentScene().roots()) {
        if (root.get() == &self || root->isDestroyed() || root->name() != self.name()) continue;
        engine::Log::info("'" + self.name() +
                          "' already survives scene loads; the copy in this scene is removed");
        self.setActive(false);
        // Outside a frame a destroy is immediate, and this runs inside the newcomer's own
        // creation step: let the end of the next frame remove it instead.
        if (e.inFrame()) {
            e.destroy(self);
        } else {
            e.destroy(self, std::numeric_limits<float>::min());
        }
        return false;
    }
    e.dontDestroyOnLoad(self);
    return true;
}

}  // namespace game
