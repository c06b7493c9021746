/*
 * Fills a reusable dialog with texts and buttons, and slides it in and out. InitDialog rebinds the
 * scene's button slots to the caller's entries but shows nothing, so callers follow it with
 * showPanel. A click comes back through the listener bound there, which calls hidePanel and then
 * the caller's action.
 */
#include "game/menus/custom_dialog.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/audio/audio_manager.h"

namespace game {

void CustomDialog::InitDialog(const std::string& title, const std::string& description,
                              const std::vector<ButtonCustomDialog>& buttonCustomDialogs) {
    if (!title.empty()) {
        if (engine::RtlTextLabel* t = txtTitle.get()) t->setText(title);
    }
    if (!description.empty()) {
        if (engine::RtlTextLabel* d = txtDescription.get()) d->setText(description);
    }
    if (buttonCustomDialogs.size() > btns.size()) {
        engine::Log::warning("CustomDialog: " + std::to_string(buttonCustomDialogs.size()) +
                             " buttons given for " + std::to_string(btns.size()) +
                             " slots; the extra ones are left out");
    }
    // The loop runs over the slots, not the entries, so leftovers from an earlier filling are
    // dealt with too. With three slots and two entries, slots 0 and 1 are bound and slot 2 is
    // switched off.
    for (std::size_t i = 0; i < btns.size(); ++i) {
        engine::Button* button = btns[i].get();
        if (!button) continue;
        // Clearing comes before the count check, so a slot about to be hidden also drops its old
        // action.
        button->onClick().removeAllListeners();
        if (i >= buttonCustomDialogs.size()) {
            button->gameObject().setActive(false);
            continue;
        }
        button->gameObject().setActive(true);
        const ButtonCustomDialog& given = buttonCustomDialogs[i];
        // The action is copied into the listener because the caller's vector may be gone by the
        // time of a click. The dialog is held as a Ref and looked up again then, so a click after
        // its destruction skips hidePanel but still runs the action.
        button->onClick().addListener(
            [self = engine::Ref<CustomDialog>(this), action = given.action] {
                if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
                if (CustomDialog* d = self.get()) d->hidePanel();
                if (action) action();
            });
        engine::Transform& t = button->transform();
        if (t.childCount() == 0) continue;
        engine::GameObject& caption = t.child(0).gameObject();
        // Default captions apply per slot: with the flag set and two default keys, a third button
        // still gets the caller's text.
        if (isForceUseDefualtText && i < defualtTextForBtns.size()) {
            if (auto* binding = caption.getComponent<engine::LocalizedTextBinding>()) {
                binding->setKey(defualtTextForBtns[i]);
            }
        } else if (auto* label = caption.getComponent<engine::RtlTextLabel>()) {
            // A caller's caption replaces a default one for good.
            if (auto* binding = caption.getComponent<engine::LocalizedTextBinding>()) {
                binding->setKey(std::string());
            }
            label->setText(given.txt);
        }
    }
}

void CustomDialog::showPanel() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayDialogWantChallange();
    // The flag flips as the slide begins, so it tells which way the dialog is heading, not where
    // it is.
    isShow = true;
    if (engine::GameObject* b = blurBackground.get()) b->setActive(true);
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kShownY, kSlideSeconds);
}

void CustomDialog::hidePanel() {
    isShow = false;
    if (engine::GameObject* b = blurBackground.get()) b->setActive(false);
    engine().system<engine::TweenSystem>().moveLocalY(gameObject(), kHiddenY, kSlideSeconds);
}

}  // namespace game
