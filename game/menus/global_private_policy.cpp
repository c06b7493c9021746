/*
 * Holds back a set of scene objects until the stored policy acceptance exists. start shows the
 * dialog and hides the objects; acceptPrivatePolicy stores the consent, undoes both and tells the
 * listeners. gateApplies is static, so other screens can ask for the state without having a gate
 * object.
 */
#include "game/menus/global_private_policy.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_hub.h"
#include "game/menus/animation_panel.h"
#include "game/menus/link_checks.h"
#include "game/state/app_constants.h"
#include "game/state/share_prefrences.h"

namespace game {

bool GlobalPrivatePolicy::gateApplies() {
    return AppConstants::IsForceShowPrivatePolicy && !SharePrefrences::AcceptPrivatePolicy();
}

void GlobalPrivatePolicy::start() {
    if (!gateApplies()) return;
    if (AnimationPanel* dialog = animationDialog.get()) dialog->showPanel();
    hideObjects();
}

void GlobalPrivatePolicy::hideObjects() {
    for (auto& o : gameObjectsMustHide) {
        if (engine::GameObject* g = o.get()) g->setActive(false);
    }
}

void GlobalPrivatePolicy::showObjects() {
    for (auto& o : gameObjectsMustHide) {
        if (engine::GameObject* g = o.get()) g->setActive(true);
    }
}

void GlobalPrivatePolicy::acceptPrivatePolicy() {
    // This must be read before the next line stores the acceptance, or it would always be false
    // and no listener would run.
    bool first = !SharePrefrences::AcceptPrivatePolicy();
    SharePrefrences::AcceptPrivatePolicy(true);
    if (AnimationPanel* dialog = animationDialog.get()) dialog->hidePanel();
    showObjects();
    // Listeners run last, when the consent is stored and the objects are back, so one that asks
    // gateApplies gets false.
    if (first) onAccepted_.invoke();
}

void GlobalPrivatePolicy::openPrivatePolicyLink() {
    if (!isHttpsUrl(urlPrivatePolicy)) {
        engine::Log::warning("GlobalPrivatePolicy: policy address refused, not https: '" +
                             urlPrivatePolicy + "'");
        return;
    }
    engine::platformServices(engine()).openUrl(urlPrivatePolicy);
}

// Neither branch stores an acceptance, so the gate still applies at the next scene start.
void GlobalPrivatePolicy::forceExit() {
    engine::PlatformServices& services = engine::platformServices(engine());
    if (services.isAndroid()) {
        services.sendToBackground();
    } else {
        services.quit();
    }
}

}  // namespace game
