#pragma once
/// The skin scene's preview and choice: shows the stored skin large and turnable, stores a
/// chosen skin at once (the next game wears it) and goes back home. A stored skin with no
/// template previews skin 0.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class SkinManager : public engine::Behaviour {
  public:
    /// The preview made last; its object is named "skinPlayer".
    engine::Ref<engine::GameObject> skinPlayer;

    void start() override { setSkin(); }
    /// Bound to the skin buttons, each passing its own index.
    void skinsBtn(int index);
    /// Bound to the back button: loads "Home".
    void backHomePage();

  private:
    void setSkin();
};

/// "Prefabs/Players/Player" + index.
std::string skinTemplatePath(int index);

}  // namespace game
