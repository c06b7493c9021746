#pragma once
/// A general dialog: a title, a description and up to as many buttons as the scene gives it,
/// each with a caption and an action. It slides to local Y 0 to show and to Y 2000 to hide.
/// Filling (InitDialog) and showing are separate steps.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/i18n/localized_text.h"

namespace engine {
class Button;
class GameObject;
class RtlTextLabel;
}  // namespace engine

namespace game {

class CustomDialog : public engine::Behaviour {
  public:
    static constexpr float kShownY = 0;
    static constexpr float kHiddenY = 2000;
    static constexpr float kSlideSeconds = 0.5f;

    /// One button's caption (already in the display language) and action (may be empty).
    struct ButtonCustomDialog {
        ButtonCustomDialog(std::string txt, std::function<void()> action)
            : action(std::move(action)), txt(std::move(txt)) {}
        std::function<void()> action;
        std::string txt;
    };

    engine::Ref<engine::GameObject> blurBackground;
    engine::Ref<engine::RtlTextLabel> txtTitle;
    engine::Ref<engine::RtlTextLabel> txtDescription;
    std::vector<engine::Ref<engine::Button>> btns;
    bool isForceUseDefualtText = false;
    std::vector<engine::LocalizedTextKey> defualtTextForBtns;
    bool isShow = false;

    /// An empty title or description keeps the text shown before. Each given button is
    /// activated with only its new action (earlier ones are cleared); slots beyond the count
    /// are hidden. A click hides the dialog first, then runs the action, so an action may fill
    /// and show the dialog again. Entries beyond the slots are left out with a warning.
    void InitDialog(const std::string& title, const std::string& description,
                    const std::vector<ButtonCustomDialog>& buttonCustomDialogs);
    void showPanel();
    void hidePanel();
};

}  // namespace game
