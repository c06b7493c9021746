#pragma once
/// List items made from a template: the scene gives each list a function that makes one item
/// of the template's shape (its children and controls), since a scene object cannot be copied
/// as such; the list then carries the template's values over to the new item.

#include <functional>
#include <string>

#include "engine/core/game_object.h"

namespace game {

/// Makes one item named `name` under `parent`, with the template's children and controls.
using ItemFactory =
    std::function<engine::GameObject&(engine::Transform& parent, const std::string& name)>;

/// Puts the icon named `icon` (its SVG source's file name without ".svg") on the object's
/// vector image, if it has one.
void showIcon(engine::GameObject& object, const std::string& icon);
/// Gives `to`'s vector image the picture of `from`'s (both must have one; else nothing).
void copyIcon(const engine::GameObject& from, engine::GameObject& to);

/// The object's child at `position`, or null.
engine::GameObject* childAt(const engine::GameObject& object, int position);

}  // namespace game
