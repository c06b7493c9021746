/*
 * Makes the player untouchable by enemies for a short while and puts everything back afterwards.
 * begin() saves the collision masks and the visible renderers, strips the enemy group and pushes
 * near enemies away. From then on update() blinks the saved renderers by the game clock until the
 * end time, when end() restores both lists. The lists are filled only between begin() and end().
 */
#include "game/gameplay/continue_grace.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/render/scene_components.h"
#include "game/gameplay/enemy.h"

namespace game {

void ContinueGrace::begin() {
    engine::GameObject* p = player.get();
    if (!p) return;
    // A restart has to restore first: otherwise the stripped masks would be saved as the
    // originals, and renderers in the hidden half of a blink would be skipped below and stay
    // hidden.
    if (active()) end();
    startedAt_ = engine().clock().time();
    endsAt_ = startedAt_ + kSeconds;
    for (engine::Collider* c : p->getComponentsInChildren<engine::Collider>(true)) {
        masks_.emplace_back(engine::Ref<engine::Collider>(c), c->collisionMask());
        c->setCollisionGroup(c->collisionGroup(),
                             static_cast<std::uint16_t>(c->collisionMask() & ~enemyGroup));
    }
    for (engine::MeshRenderer* r : p->getComponentsInChildren<engine::MeshRenderer>(true)) {
        // Renderers already off are left out, so the blink never reveals them.
        if (r->enabled()) blinking_.emplace_back(r);
    }
    setBack();
}

void ContinueGrace::setBack() {
    engine::Vec3 at = player->transform().position();
    for (engine::GameObject* o : engine().findAllWithTag("Enemy")) {
        Enemy* enemy = o->getComponent<Enemy>();
        if (!enemy || enemy->exploded()) continue;
        engine::Vec3 pos = o->transform().position();
        float dx = pos.x - at.x, dz = pos.z - at.z;
        float d = std::sqrt(dx * dx + dz * dz);
        if (d >= kNearDistance) continue;
        // One standing on the player has no line of its own: it goes back along +x.
        if (d < 1e-4f) {
            dx = 1;
            dz = 0;
            d = 1;
        }
        // Scales the offset to the set-back distance: an enemy 3 units away along x gets k = 6 / 3
        // = 2 and lands 6 away, its height unchanged.
        float k = kSetBackDistance / d;
        o->transform().setPosition({at.x + dx * k, pos.y, at.z + dz * k});
    }
}

void ContinueGrace::update() {
    if (!active()) return;
    float now = engine().clock().time();
    if (now >= endsAt_) {
        end();
        return;
    }
    // Fraction of the current blink: 0.05 s in gives 0.3 (shown), 0.1 s gives 0.6 (hidden).
    float phase = std::fmod((now - startedAt_) * kBlinkHz, 1.0f);
    setShown(phase < 0.5f);
}

void ContinueGrace::end() {
    endsAt_ = -1;
    for (auto& [collider, mask] : masks_) {
        if (engine::Collider* c = collider.get()) c->setCollisionGroup(c->collisionGroup(), mask);
    }
    masks_.clear();
    setShown(true);
    blinking_.clear();
}

void ContinueGrace::onDestroy() {
    masks_.clear();
    blinking_.clear();
}

void ContinueGrace::setShown(bool shown) {
    for (auto& r : blinking_) {
        if (engine::MeshRenderer* m = r.get()) m->setEnabled(shown);
    }
}

}  // namespace game
