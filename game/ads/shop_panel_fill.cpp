/*
 * Holds the parts of fillShopPanel that do not depend on the model type: the height formula, the
 * dressing of one button and the stretching of the content.
 */
#include "game/ads/shop_panel_fill.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vector_image.h"

namespace game {

float shopContentGrowth(std::size_t n, int perRow, float itemSize) {
    // A partly filled row counts as a whole one: 5 models at 4 per row and size 150 give
    // ceil(1.25) = 2 rows, so 350. No models still give 50.
    float rows = std::ceil(static_cast<float>(n) * (1.0f / static_cast<float>(perRow)));
    return 50.0f + rows * itemSize;
}

namespace detail {

void dressShopButton(engine::GameObject& button, const engine::LocalizedTextKey& caption,
                     const std::string& icon) {
    engine::Transform& t = button.transform();
    // Children are found by position; where a child or its component is absent, that part is left
    // undressed and nothing fails.
    if (t.childCount() > 0) {
        if (auto* b = t.child(0).gameObject().getComponent<engine::LocalizedTextBinding>()) {
            b->setKey(caption);
        }
    }
    if (t.childCount() > 1 && !icon.empty()) {
        if (auto* image = t.child(1).gameObject().getComponent<engine::VectorImage>()) {
            image->setIcon(icon);  // one missing from the atlases is logged where it is drawn
        }
    }
}

void growContent(engine::GameObject& content, float by) {
    engine::RectTransform& r = engine::rectTransformOf(content);
    engine::Vec2 size = r.sizeDelta();
    r.setSizeDelta({size.x, size.y + by});
}

}  // namespace detail
}  // namespace game
