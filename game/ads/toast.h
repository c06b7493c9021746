#pragma once
/// A short confirmation over the screen ("Purchase complete.", a reward, a failure): a message
/// and, when given, a value line (the wallet's new balance). It fades in, stays kShowSeconds
/// and fades out on the unscaled clock, takes no touches and covers nothing for long; a new
/// message replaces the one showing. Any scene can have one: this behaviour on "ToastHost",
/// whose child "Toast" is active while a message shows, with the message label "ToastText"
/// and the value label "ToastValue".

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text_label.h"

namespace game {

class Toast : public engine::Behaviour {
  public:
    static constexpr std::string_view kHostName = "ToastHost";
    static constexpr std::string_view kObjectName = "Toast";
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kShowSeconds = 2.4f;

    /// The shown part (inactive while nothing shows), its opacity and its two labels.
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::TextLabel> message;
    engine::Ref<engine::TextLabel> value;

    /// Shows `text` (and `valueText` on the second line, hidden when empty) from now.
    void show(std::string text, std::string valueText = {});
    /// Shows the current language's text for `key`.
    void showKey(std::string_view key, std::string valueText = {});
    bool isShowing() const { return shownAt_ >= 0; }

    void update() override;

  private:
    void hide();
    float shownAt_ = -1;  ///< unscaled time of the last show, or -1 while hidden
};

/// Builds a toast under `parent` (a canvas root), `y` units above the parent's centre.
Toast& buildToast(engine::Engine& e, engine::Transform& parent, float y);

/// The active scene's toast, or null (a scene without one shows nothing).
Toast* findToast(engine::Engine& e);
/// Shows `key`'s text on the active scene's toast, when it has one.
void toastKey(engine::Engine& e, std::string_view key, std::string valueText = {});

}  // namespace game
