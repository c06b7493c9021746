#pragma once
/// A scene showing one of each UI control, for trying the renderer and the look.

namespace engine {
class Engine;
namespace ui {

/// Builds the demo under a new canvas in the active scene and returns nothing; the objects are
/// named after the control they show ("DemoButton", "DemoSlider", "DemoDropdown",
/// "DemoScroll", ...).
void buildDemoScene(Engine& engine);

}  // namespace ui
}  // namespace engine
