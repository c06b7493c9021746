#pragma once
/// A development scene showing one of each UI control, for trying the renderer and the look
/// (`--scene UiDemo`).

namespace engine {
class Engine;
}

namespace game {

/// Builds the demo under a new canvas in the active scene; the objects are named after the
/// control they show ("DemoButton", "DemoSlider", "DemoDropdown", "DemoScroll", ...).
void buildUiDemoScene(engine::Engine& engine);

}  // namespace game
