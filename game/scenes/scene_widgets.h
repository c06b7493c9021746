#pragma once
/// Small builders for the skin, settings and other-apps controls: rounded panels, buttons with a
/// caption, labels, icons, sliders and dropdowns, placed by anchor, size and position.

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"

namespace game::widgets {

inline constexpr engine::Color kPanelColor{0.13f, 0.15f, 0.24f, 0.94f};
inline constexpr engine::Color kButtonColor{0.3f, 0.62f, 0.98f, 1};
inline constexpr engine::Color kTextColor{1, 1, 1, 1};
inline constexpr engine::Color kBackdropColor{0.09f, 0.11f, 0.2f, 1};

/// An object under `parent` pinned at `anchor` with this size and anchored position.
engine::GameObject& place(engine::Engine& e, const std::string& name, engine::Transform& parent,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position);
/// A rounded panel.
engine::GameObject& panel(engine::Engine& e, const std::string& name, engine::Transform& parent,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                          engine::Color color = kPanelColor, float radius = 24);
/// A right-to-left capable label stretched over `parent`, showing the text of `key` (or the
/// literal `text` when the key is empty).
engine::RtlTextLabel& label(engine::Engine& e, engine::Transform& parent, const std::string& key,
                            float fontSize, const std::string& name = "Label",
                            const std::string& text = "");
/// A rounded button with a caption of `key` (empty: none).
engine::GameObject& button(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                           const std::string& key, engine::Color color = kButtonColor);
/// Makes the button play the audio manager's click when tapped (before its other listeners
/// added later). Returns the button's object.
engine::GameObject& withClickSound(engine::GameObject& button);
/// An icon by name (its SVG source under assets/icons) stretched over `parent`, inset by `inset`.
engine::GameObject& icon(engine::Engine& e, const std::string& name, engine::Transform& parent,
                         const std::string& iconName, float inset = 0);
/// A slider from `min` to `max` with a track, a fill and a handle.
engine::Slider& slider(engine::Engine& e, const std::string& name, engine::Transform& parent,
                       engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position, float min,
                       float max, bool wholeNumbers);
/// A dropdown with a caption label.
engine::Dropdown& dropdown(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position);
/// The full-screen canvas with a backdrop; returns the canvas object.
engine::GameObject& screen(engine::Engine& e, engine::Color backdrop = kBackdropColor);

}  // namespace game::widgets
