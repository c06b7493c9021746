#pragma once
/// Filling a shop panel when its scene starts: one button per model, made from the panel's
/// template and put under its content object, which grows tall enough for the rows.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/i18n/localized_text.h"

namespace game {

/// Makes one button as the panel's template describes it, under `parent`, named `name`. The
/// button's child 0 carries the caption's text binding and child 1 the picture.
using ShopButtonTemplate =
    std::function<engine::GameObject&(engine::Transform& parent, const std::string& name)>;

/// The content's growth for `n` models at `perRow` buttons per row: 50 + ceil(n / perRow)
/// rows of `itemSize`, in single precision as the layout computes it.
float shopContentGrowth(std::size_t n, int perRow, float itemSize);

namespace detail {
/// Sets the caption key on child 0 and the picture on child 1 of a made button.
void dressShopButton(engine::GameObject& button, const engine::LocalizedTextKey& caption,
                     const std::string& icon);
/// Grows the content's height.
void growContent(engine::GameObject& content, float by);
}  // namespace detail

/// Makes the buttons; `give` hands each model to the listener on its button's root.
template <class Model>
void fillShopPanel(engine::GameObject* content, const ShopButtonTemplate& tempButton,
                   const std::string& baseName, std::vector<Model>& models, int perRow,
                   float itemSize, const std::function<void(engine::GameObject&, Model&)>& give) {
    if (!content || !tempButton) return;
    for (std::size_t i = 0; i < models.size(); ++i) {
        engine::GameObject& b = tempButton(content->transform(), baseName + std::to_string(i));
        detail::dressShopButton(b, models[i].description, models[i].icon);
        give(b, models[i]);
    }
    detail::growContent(*content, shopContentGrowth(models.size(), perRow, itemSize));
}

}  // namespace game
