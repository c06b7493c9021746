#pragma once
// Small builders for the simulated services' own overlays (the ad network's video and banner,
// the store's purchase sheet): placing a rect and a centred caption that takes no taps.

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace engine::overlay {

/// Pins the object's rect at `anchor` of its parent with this size and anchored position.
RectTransform& place(GameObject& o, Vec2 anchor, Vec2 size, Vec2 position);
/// A centred caption of `size` points that lets taps through.
TextLabel& caption(GameObject& o, const std::string& text, float size, Color color);

}  // namespace engine::overlay
