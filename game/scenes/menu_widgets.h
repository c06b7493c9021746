#pragma once
/// Building blocks of the menu scenes: rounded panels, labels bound to text keys, icon buttons.
/// Sizes are canvas units of the 1280 x 720 reference canvas.

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace game::menu {

namespace colors {
inline constexpr engine::Color kBackdrop{0.09f, 0.11f, 0.2f, 1};
inline constexpr engine::Color kPanel{0.15f, 0.17f, 0.29f, 1};
inline constexpr engine::Color kCard{0.22f, 0.25f, 0.4f, 1};
inline constexpr engine::Color kText{1, 1, 1, 1};
inline constexpr engine::Color kGold{1, 0.82f, 0.3f, 1};
inline constexpr engine::Color kGreen{0.3f, 0.76f, 0.45f, 1};
inline constexpr engine::Color kBlue{0.26f, 0.52f, 0.93f, 1};
inline constexpr engine::Color kRed{0.9f, 0.36f, 0.33f, 1};
inline constexpr engine::Color kPurple{0.6f, 0.42f, 0.9f, 1};
inline constexpr engine::Color kOrange{0.98f, 0.6f, 0.22f, 1};
inline constexpr engine::Color kDim{0, 0, 0, 0.6f};
}  // namespace colors

/// Pins the UI object at `anchor` of its parent with this size and offset; its rectangle.
engine::RectTransform& pin(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 size,
                           engine::Vec2 position);
/// A UI object pinned at `anchor` of its parent with this size and offset.
engine::GameObject& pinned(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position);
/// A rounded filled rectangle on the object.
engine::Image& fill(engine::GameObject& o, engine::Color color, float radius);
/// A full-size dimming layer that takes the taps under it; starts inactive.
engine::GameObject& backdrop(engine::Engine& e, const std::string& name, engine::Transform& parent);
/// A right-to-left label over the whole parent; `key` (may be empty) binds its text.
engine::RtlTextLabel& label(engine::Engine& e, const std::string& name, engine::Transform& parent,
                            const std::string& key, float fontSize,
                            engine::TextAlign align = engine::TextAlign::Center);
/// A label at a place of its own.
engine::RtlTextLabel& labelAt(engine::Engine& e, const std::string& name, engine::Transform& parent,
                              engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                              const std::string& key, float fontSize);
/// An icon from assets/icons by file stem, filling the object.
void icon(engine::GameObject& o, const std::string& stem);

struct ButtonLook {
    engine::Color color = colors::kBlue;
    std::string icon;        ///< file stem under assets/icons, or empty
    std::string captionKey;  ///< text key of the caption, or empty
    float fontSize = 26;
    /// Icon above the caption (tall buttons) or beside it (wide ones).
    bool iconAbove = false;
};

/// A button whose child 0 is its caption label and child 1 its icon. `onClick` runs on a tap.
engine::GameObject& button(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                           const ButtonLook& look, std::function<void()> onClick = {});

}  // namespace game::menu
