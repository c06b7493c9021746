/*
 * Keeps the pause flag, the engine's time scale and the overlay in step. pause() and resume()
 * change all three together and return at once when the state already matches, so buttons, keys
 * and focus loss can call them repeatedly. Escape takes the innermost layer first: open settings
 * close, otherwise the pause toggles.
 */
#include "game/gameplay/pause_menu.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/gameplay/joy_stick.h"
#include "game/state/constant.h"

namespace game {

void PauseMenu::awake() {
    engine().clock().setTimeScale(1);
    if (engine::GameObject* o = overlay.get()) o->setActive(false);
    if (engine::GameObject* o = settings.get()) o->setActive(false);
}

void PauseMenu::onDestroy() {
    engine().clock().setTimeScale(1);
}

bool PauseMenu::onKey(const engine::KeyEvent& e) {
    if (e.key != "Escape") return false;
    // The release is claimed too but changes nothing, so a press and its release toggle once.
    if (!e.down) return true;
    if (settingsShown()) {
        closeSettings();
    } else {
        paused_ ? resume() : pause();
    }
    return true;
}

void PauseMenu::pause() {
    if (paused_) return;
    paused_ = true;
    if (JoyStick* joy = joyStick.get(); joy && joy->clicked) joy->release();
    engine().clock().setTimeScale(0);
    if (engine::GameObject* o = overlay.get()) o->setActive(true);
    engine::Log::info("game paused");
}

void PauseMenu::resume() {
    if (!paused_) return;
    paused_ = false;
    // Settings left active here would make the next Escape close them instead of pausing.
    closeSettings();
    engine().clock().setTimeScale(1);
    if (engine::GameObject* o = overlay.get()) o->setActive(false);
    engine::Log::info("game resumed");
}

void PauseMenu::gotoHome() {
    engine().clock().setTimeScale(1);
    engine().loadScene(std::string(Constant::ScenesNames::HOME));
}

void PauseMenu::gotoSettings() {
    engine::GameObject* o = settings.get();
    // Settings open only from a pause, which keeps them off the running game.
    if (!paused_ || !o) return;
    o->setActive(true);
}

void PauseMenu::closeSettings() {
    if (engine::GameObject* o = settings.get()) o->setActive(false);
}

bool PauseMenu::settingsShown() const {
    const engine::GameObject* o = settings.get();
    return o && o->activeSelf();
}

PauseMenu* findPauseMenu(engine::Engine& engine) {
    return engine.findObjectOfType<PauseMenu>();
}

void pauseOnFocusLoss(engine::Engine& engine) {
    if (PauseMenu* menu = findPauseMenu(engine)) menu->pause();
}

}  // namespace game
