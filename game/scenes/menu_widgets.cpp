/*
 * Assembles the small pieces that menu screens are made of: pinned rectangles, filled faces,
 * labels, icons and complete buttons. pinned creates an object and places it through pin; labelAt
 * and button start from pinned, and button adds its face with fill and its picture with icon.
 * Labels and icons are not raycast targets, so a tap on them goes to the face behind.
 */
#include "game/scenes/menu_widgets.h"

#include "engine/i18n/localized_text.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vector_image.h"

namespace game::menu {

// Both anchors are the same point, so the size delta is the object's real size whatever the parent
// measures. The pivot is left alone: with a centred one, a 66-unit button at {1, 1} with offset
// -54 lies 21 to 87 units in from the right edge.
engine::RectTransform& pin(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 size,
                           engine::Vec2 position) {
    engine::RectTransform& r = engine::rectTransformOf(o);
    r.setAnchors(anchor, anchor);
    r.setSizeDelta(size);
    r.setAnchoredPosition(position);
    return r;
}

engine::GameObject& pinned(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position) {
    engine::GameObject& o = e.createObject(name, &parent);
    pin(o, anchor, size, position);
    return o;
}

engine::Image& fill(engine::GameObject& o, engine::Color color, float radius) {
    auto& image = o.addComponent<engine::Image>();
    image.setColor(color);
    image.setCornerRadius(radius);
    return image;
}

engine::GameObject& backdrop(engine::Engine& e, const std::string& name,
                             engine::Transform& parent) {
    engine::GameObject& o = e.createObject(name, &parent);
    engine::rectTransformOf(o).stretchToParent();
    // This image stays a raycast target, unlike labels and icons, which is how the layer catches
    // taps.
    fill(o, colors::kDim, 0);
    o.setActive(false);
    return o;
}

engine::RtlTextLabel& label(engine::Engine& e, const std::string& name, engine::Transform& parent,
                            const std::string& key, float fontSize, engine::TextAlign align) {
    engine::GameObject& o = e.createObject(name, &parent);
    engine::rectTransformOf(o).stretchToParent();
    auto& text = o.addComponent<engine::RtlTextLabel>();
    text.setFontSize(fontSize);
    text.setAlignment(align);
    text.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    text.setColor(colors::kText);
    text.setRaycastTarget(false);
    // With an empty key no binding is added, and the caller sets the text through the returned
    // label.
    if (!key.empty()) o.addComponent<engine::LocalizedTextBinding>(key);
    return text;
}

engine::RtlTextLabel& labelAt(engine::Engine& e, const std::string& name, engine::Transform& parent,
                              engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                              const std::string& key, float fontSize) {
    engine::GameObject& o = pinned(e, name, parent, anchor, size, position);
    auto& text = o.addComponent<engine::RtlTextLabel>();
    text.setFontSize(fontSize);
    text.setAlignment(engine::TextAlign::Center);
    text.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    text.setColor(colors::kText);
    text.setRaycastTarget(false);
    if (!key.empty()) o.addComponent<engine::LocalizedTextBinding>(key);
    return text;
}

void icon(engine::GameObject& o, const std::string& stem) {
    auto& image = o.addComponent<engine::VectorImage>();
    image.setRaycastTarget(false);
    image.setIcon(stem);  // one missing from the atlases is logged where it is drawn
}

engine::GameObject& button(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                           const ButtonLook& look, std::function<void()> onClick) {
    engine::GameObject& o = pinned(e, name, parent, anchor, size, position);
    // The radius follows the shorter side: a 270 x 66 button gets about 18 units.
    fill(o, look.color, std::min(size.x, size.y) * 0.28f);
    auto& b = o.addComponent<engine::Button>();
    // Calling an empty std::function throws, so one is never registered.
    if (onClick) b.onClick().addListener(std::move(onClick));

    const float pad = 10;
    // Zero when there is no icon. A 66-unit button gets 46; a 100-unit one stops at the cap of 56.
    const float iconSize = look.icon.empty() ? 0 : std::min(size.y - 2 * pad, 56.0f);
    engine::GameObject& caption = e.createObject(name + "Label", &o.transform());
    engine::RectTransform& cr = engine::rectTransformOf(caption);
    cr.stretchToParent();
    if (look.iconAbove && iconSize > 0) {
        // Icon in the upper part, caption below it.
        cr.setAnchors({0, 0}, {1, 1});
        // Shortening by iconSize + pad and moving down by half of that keeps the caption's bottom
        // edge on the button's. At 130 units high with a 56-unit icon, the caption has the lower
        // 64.
        cr.setSizeDelta({-2 * pad, -(iconSize + pad)});
        cr.setAnchoredPosition({0, -(iconSize + pad) * 0.5f});
    } else if (iconSize > 0) {
        // Icon at the reading start (the left, mirrored under a right-to-left language),
        // caption beside it.
        cr.setSizeDelta({-(iconSize + 3 * pad), -pad});
        // On a 270 x 66 button the icon covers 10 to 56 from the left. The caption is 270 - 76 =
        // 194 wide, and the shift of 28 puts it at 66 to 260, leaving 10 units on either side.
        cr.setAnchoredPosition({(iconSize + pad) * 0.5f, 0});
        cr.followReadingDirection();
    } else {
        cr.setSizeDelta({-2 * pad, -pad});
    }
    auto& text = caption.addComponent<engine::RtlTextLabel>();
    text.setFontSize(look.fontSize);
    text.setAlignment(engine::TextAlign::Center);
    text.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    text.setColor(colors::kText);
    text.setRaycastTarget(false);
    text.setBold(true);
    if (!look.captionKey.empty())
        caption.addComponent<engine::LocalizedTextBinding>(look.captionKey);

    // Created even without an icon, then with zero size, so child 1 exists on each button.
    engine::GameObject& pic = e.createObject(name + "Icon", &o.transform());
    engine::RectTransform& pr = engine::rectTransformOf(pic);
    if (look.iconAbove) {
        pr.setAnchors({0.5f, 1}, {0.5f, 1});
        pr.setAnchoredPosition({0, -pad - iconSize * 0.5f});
    } else {
        pr.setAnchors({0, 0.5f}, {0, 0.5f});
        // On a square button under the cap this is the centre: 10 + 23 = 33 for 66 units.
        pr.setAnchoredPosition({pad + iconSize * 0.5f, 0});
        pr.followReadingDirection();
    }
    pr.setSizeDelta({iconSize, iconSize});
    if (!look.icon.empty()) icon(pic, look.icon);
    return o;
}

}  // namespace game::menu
