#pragma once
/// Tabbed panels: choosing a category cross-fades from the panel shown to the chosen one over
/// 0.5 s. Each fade-out's completion deactivates the panel it faded unless that panel has been
/// chosen again since, so the panel chosen last is the one left shown however fast the tabs are
/// tapped. Also the back-to-home action of a menu scene.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}

namespace game {

class PanelManagment : public engine::Behaviour {
  public:
    static constexpr float kFadeSeconds = 0.5f;

    engine::Ref<engine::GameObject> firstShowPanel;

    void start() override;
    void categorySelected(engine::GameObject& panelIndex);
    void backToHomePage();

    engine::GameObject* lastSelected() const { return lastSelectedPanel.get(); }
    /// The panel chosen most recently (recorded at once, unlike lastSelectedPanel).
    engine::GameObject* chosen() const { return chosen_.get(); }

  private:
    struct Shown {
        engine::Ref<engine::GameObject> panel;
        std::uint64_t fade = 0;  ///< the panel's running fade, 0 when none
    };
    Shown& entry(engine::GameObject& panel);
    void fade(engine::GameObject& panel, float to);
    void fadedOut(engine::GameObject* panel);

    engine::Ref<engine::GameObject> lastSelectedPanel;
    engine::Ref<engine::GameObject> chosen_;
    /// Panels this behaviour has activated and not yet deactivated.
    std::vector<Shown> shown_;
};

}  // namespace game
