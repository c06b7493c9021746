#include "game/state/persistent_service.h"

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
        e.destroy(self);
        return false;
    }
    e.dontDestroyOnLoad(self);
    return true;
}

}  // namespace game
