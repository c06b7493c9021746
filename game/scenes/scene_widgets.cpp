/*
 * Builds the UI pieces that the scene builders assemble: placed objects, panels, labels, buttons,
 * icons, sliders, dropdowns and the canvas itself. The functions stack on each other: a button is
 * a panel with a caption label, a panel is a placed object with a fill, and the placing is left to
 * menu::pinned. They keep no state; each creates its objects through the engine it is given and
 * returns a reference, so that the caller can adjust the result. Callers also rely on the order in
 * which children are created, since some look them up by index.
 */
#include "game/scenes/scene_widgets.h"

#include "engine/i18n/localized_text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/vector_image.h"
#include "game/audio/audio_manager.h"
#include "game/menus/item_template.h"
#include "game/scenes/menu_widgets.h"

namespace game::widgets {

engine::GameObject& place(engine::Engine& e, const std::string& name, engine::Transform& parent,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position) {
    return menu::pinned(e, name, parent, anchor, size, position);
}

engine::GameObject& panel(engine::Engine& e, const std::string& name, engine::Transform& parent,
                          engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                          engine::Color color, float radius) {
    engine::GameObject& o = place(e, name, parent, anchor, size, position);
    menu::fill(o, color, radius);
    return o;
}

// The label gets an object of its own stretched over the parent, with the text centred both ways.
// Callers that want another colour, outline or area change the returned label or its rect
// afterwards.
engine::RtlTextLabel& label(engine::Engine& e, engine::Transform& parent, const std::string& key,
                            float fontSize, const std::string& name, const std::string& text) {
    engine::GameObject& o = e.createObject(name, &parent);
    engine::rectTransformOf(o).stretchToParent();
    auto& l = o.addComponent<engine::RtlTextLabel>();
    l.setFontSize(fontSize);
    l.setAlignment(engine::TextAlign::Center);
    l.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    l.setColor(kTextColor);
    l.setText(text);
    // The binding is added only for a real key. With an empty key the literal text set above
    // stays, and nothing ties the label to the localization.
    if (!key.empty()) o.addComponent<engine::LocalizedTextBinding>(key);
    return l;
}

// Corner radius and caption size follow the height: a button 60 high gets a radius of 18 and a
// 25.2 caption. The caption is child 0 when there is a key; with an empty key no child is made, so
// the caller's own first child becomes child 0.
engine::GameObject& button(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position,
                           const std::string& key, engine::Color color) {
    engine::GameObject& o = panel(e, name, parent, anchor, size, position, color, size.y * 0.3f);
    o.addComponent<engine::Button>();
    if (!key.empty()) label(e, o.transform(), key, size.y * 0.42f, name + "Label");
    return o;
}

// An object without a Button component is returned unchanged. The audio manager is looked up at
// each click rather than captured, so the button may be built before it exists, and a click
// without one is simply silent.
engine::GameObject& withClickSound(engine::GameObject& button) {
    if (auto* b = button.getComponent<engine::Button>()) {
        b->onClick().addListener([] {
            if (AudioManager* audio = AudioManager::Instance()) audio->PlayClick();
        });
    }
    return button;
}

engine::GameObject& icon(engine::Engine& e, const std::string& name, engine::Transform& parent,
                         const std::string& iconName, float inset) {
    engine::GameObject& o = e.createObject(name, &parent);
    engine::RectTransform& r = engine::rectTransformOf(o);
    r.stretchToParent();
    // On a stretched rect the size delta is relative to the parent, so an inset of 10 makes the
    // icon 20 narrower and 20 shorter than the parent.
    r.setSizeDelta({-2 * inset, -2 * inset});
    auto& image = o.addComponent<engine::VectorImage>();
    // The icon must not take the press, or the button it lies on would not get it.
    image.setRaycastTarget(false);
    showIcon(o, iconName);
    return o;
}

// Builds the hierarchy Background, Fill Area with Fill, and Handle Slide Area with Handle, then
// hands the fill and handle rects to the Slider, which needs both to show its value. The handle
// comes last so that it lies over the track and the fill.
engine::Slider& slider(engine::Engine& e, const std::string& name, engine::Transform& parent,
                       engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position, float min,
                       float max, bool wholeNumbers) {
    engine::GameObject& o = place(e, name, parent, anchor, size, position);
    auto& s = o.addComponent<engine::Slider>();
    s.followReadingDirection();
    engine::GameObject& track = e.createObject("Background", &o.transform());
    engine::rectTransformOf(track).stretchToParent();
    auto& trackImage = track.addComponent<engine::Image>();
    trackImage.setColor({0.32f, 0.35f, 0.48f, 1});
    trackImage.setCornerRadius(size.y * 0.5f);
    engine::GameObject& fillArea = e.createObject("Fill Area", &o.transform());
    engine::rectTransformOf(fillArea).stretchToParent();
    engine::GameObject& fill = e.createObject("Fill", &fillArea.transform());
    engine::RectTransform& fillRect = engine::rectTransformOf(fill);
    fillRect.stretchToParent();
    auto& fillImage = fill.addComponent<engine::Image>();
    fillImage.setColor({0.35f, 0.8f, 0.5f, 1});
    fillImage.setCornerRadius(size.y * 0.5f);
    engine::GameObject& handleArea = e.createObject("Handle Slide Area", &o.transform());
    engine::rectTransformOf(handleArea).stretchToParent();
    engine::GameObject& handle = e.createObject("Handle", &handleArea.transform());
    engine::RectTransform& handleRect = engine::rectTransformOf(handle);
    // The handle is larger than the track and its radius is half its side, which makes it a
    // circle: a slider 26 high gets a 41.6 square with a radius of 20.8.
    handleRect.setSizeDelta({size.y * 1.6f, size.y * 1.6f});
    auto& handleImage = handle.addComponent<engine::Image>();
    handleImage.setCornerRadius(size.y * 0.8f);
    s.setFillRect(&fillRect);
    s.setHandleRect(&handleRect);
    s.setMinValue(min);
    s.setMaxValue(max);
    s.setWholeNumbers(wholeNumbers);
    return s;
}

engine::Dropdown& dropdown(engine::Engine& e, const std::string& name, engine::Transform& parent,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position) {
    engine::GameObject& o =
        panel(e, name, parent, anchor, size, position, {0.93f, 0.95f, 1, 1}, 16);
    auto& d = o.addComponent<engine::Dropdown>();
    // The empty key leaves the caption without a localized binding, so its text is the dropdown's
    // to set. The dark colour replaces the label's default white, which would vanish on the pale
    // panel.
    engine::RtlTextLabel& caption = label(e, o.transform(), "", size.y * 0.45f, name + "Caption");
    caption.setColor({0.12f, 0.12f, 0.2f, 1});
    d.setCaption(&caption);
    d.setItemHeight(size.y);
    d.setItemFontSize(size.y * 0.42f);
    return d;
}

// The backdrop is created first and so is child 0 of the canvas, under whatever is added later.
// The skin scene fetches it by that index, so nothing should be created before it.
engine::GameObject& screen(engine::Engine& e, engine::Color backdrop) {
    engine::GameObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<engine::Canvas>();
    engine::GameObject& back = e.createObject("Backdrop", &canvasObj.transform());
    engine::rectTransformOf(back).stretchToParent();
    back.addComponent<engine::Image>().setColor(backdrop);
    return canvasObj;
}

}  // namespace game::widgets
