/*
 * Counts down the starts of its scene in the preferences and slides the rating prompt in when the
 * count reaches 1. A stored -1 switches the prompt off for good. All three answers go through
 * answered(), then differ in what they store or open.
 */
#include "game/menus/comment_on_store_panel.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform_hub.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/menus/global_private_policy.h"
#include "game/menus/link_checks.h"
#include "game/state/share_prefrences.h"

namespace game {

void CommentOnStorePanel::start() {
    // Not before the privacy policy is accepted: only home starts after that count.
    if (GlobalPrivatePolicy::gateApplies()) return;
    int n = SharePrefrences::ShowCommentOnStore();
    engine::Log::info("numberOfWaiting " + std::to_string(n));
    if (n == -1) return;
    // A stored 3 becomes 2, then 1, and the third start shows the prompt. The count is reset as it
    // shows, so leaving without an answer still begins a new wait.
    if (n == 1) {
        showPanel();
        SharePrefrences::ShowCommentOnStore(AppConstants::MyStatics::defualtNumberOfWaiting);
    } else {
        SharePrefrences::ShowCommentOnStore(n - 1);
    }
}

void CommentOnStorePanel::showPanel() {
    if (engine::GameObject* b = backdrop.get()) b->setActive(true);
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kShownY, kSlideSeconds);
}

void CommentOnStorePanel::hidePanel() {
    if (engine::GameObject* b = backdrop.get()) b->setActive(false);
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kHiddenY, kSlideSeconds);
}

void CommentOnStorePanel::answered() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
    hidePanel();
}

// The countdown is left alone, so the prompt comes round again after a yes.
void CommentOnStorePanel::yes() {
    answered();
    std::string link = marketLink(packageName);
    // An empty link means the package id was refused; the prompt has already slid away by then.
    if (link.empty()) {
        engine::Log::warning("CommentOnStorePanel: package id '" + packageName +
                             "' refused: only letters, digits, '_' and '.'");
        return;
    }
    engine::platformServices(engine()).openUrl(link);
}

void CommentOnStorePanel::neverShowAgain() {
    answered();
    SharePrefrences::ShowCommentOnStore(-1);
}

void CommentOnStorePanel::notNow() {
    answered();
    SharePrefrences::ShowCommentOnStore(AppConstants::MyStatics::defualtNumberOfWaiting);
}

}  // namespace game
