#pragma once
/// A one-line message panel reporting the outcome of a shop action: it shows the current
/// language's text of a key, sliding to local Y 0 to show and to Y 500 to hide.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/i18n/localized_text.h"

namespace game {

class ResultDialogPanel : public engine::Behaviour {
  public:
    static constexpr float kShownY = 0;
    static constexpr float kHiddenY = 500;
    static constexpr float kSlideSeconds = 0.5f;

    engine::Ref<engine::LocalizedTextBinding> txtResult;
    /// The dimming layer shown under the dialog while it is up (optional).
    engine::Ref<engine::GameObject> backdrop;

    void showPanel(const engine::LocalizedTextKey& message);
    void hidePanel();
};

}  // namespace game
