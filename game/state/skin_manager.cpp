/*
 * Shows a preview of the skin whose index is stored. Both start and the skin buttons end in
 * setSkin, which reads the index back from the preferences, so the button handler has to store it
 * first.
 */
#include "game/state/skin_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"
#include "game/state/change_rotate_obj.h"
#include "game/state/constant.h"

namespace game {

namespace {
constexpr engine::Vec3 kPreviewScale{3, 3, 3};
constexpr engine::Vec3 kPreviewPosition{0, 2, 0};
constexpr float kPreviewTurnDegrees = 30;
}  // namespace

std::string skinTemplatePath(int index) {
    return "Prefabs/Players/Player" + std::to_string(index);
}

void SkinManager::setSkin() {
    int index = engine::PlayerPrefs::getInt(Constant::SharePreferences::SKIN_INDEX,
                                            PrefDefaults::SKIN_INDEX);
    std::string path = skinTemplatePath(index);
    // An index 7 without a template falls back to skin 0 for the preview only; the stored index
    // stays 7.
    if (!engine().hasTemplate(path)) {
        engine::Log::warning("SkinManager: no skin template at '" + path + "'; showing skin 0");
        path = skinTemplatePath(PrefDefaults::SKIN_INDEX);
        // Without the fallback template either, no preview is made and skinPlayer is not
        // reassigned.
        if (!engine().hasTemplate(path)) return;
    }
    engine::GameObject& preview = engine().instantiate(path);
    skinPlayer = preview;
    preview.setName("skinPlayer");
    engine::Transform& t = preview.transform();
    t.setLocalScale(kPreviewScale);
    t.setLocalPosition(kPreviewPosition);
    // About its own vertical axis, on top of the template's rotation.
    t.setLocalRotation(t.localRotation() * engine::Quat::euler(0, kPreviewTurnDegrees, 0));
    preview.addComponent<ChangeRotateObj>();
}

void SkinManager::skinsBtn(int index) {
    engine::PlayerPrefs::setInt(Constant::SharePreferences::SKIN_INDEX, index);
    // There may be no preview to replace, if setSkin found no template before; then only the new
    // one is made.
    if (engine::GameObject* old = engine().find("skinPlayer")) {
        // Renamed at once so the new preview is the only "skinPlayer" to find.
        old->setName("skinPlayerOld");
        engine().destroy(*old);
    }
    setSkin();
}

void SkinManager::backHomePage() {
    engine().loadScene(std::string(Constant::ScenesNames::HOME));
}

}  // namespace game
