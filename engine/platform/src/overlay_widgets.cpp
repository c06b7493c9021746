#include "overlay_widgets.h"

namespace engine::overlay {

RectTransform& place(GameObject& o, Vec2 anchor, Vec2 size, Vec2 position) {
    RectTransform& r = rectTransformOf(o);
    // With both anchors at one point, the size delta is the rect's full size, whatever the
    // parent's size.
    r.setAnchors(anchor, anchor);
    r.setSizeDelta(size);
    r.setAnchoredPosition(position);
    return r;
}

TextLabel& caption(GameObject& o, const std::string& text, float size, Color color) {
    auto& l = o.addComponent<TextLabel>();
    l.setText(text);
    l.setFontSize(size);
    l.setAlignment(TextAlign::Center);
    l.setVerticalAlignment(TextVerticalAlign::Middle);
    l.setColor(color);
    l.setRaycastTarget(false);
    // The store's and the ad network's own screens: not the game's interface, so product ids
    // and countdowns keep the digits they are written in.
    l.setDigits(LabelDigits::AsWritten);
    return l;
}

}  // namespace engine::overlay
