/*
 * Lays out sample controls on one panel under a new canvas, using two small helpers: one makes a
 * sized and placed object, the other a label filling its parent. Each control is assembled by hand
 * from child objects and then wired by passing pointers to its parts, so a part has to exist
 * before the control is told about it. Nothing is kept after the build, and no actions are
 * attached to the buttons.
 */
#include "game/scenes/ui_demo_scene.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace game {

using namespace engine;

namespace {

constexpr std::array<std::string_view, 15> kIcons = {
    "back",  "close", "coin",  "exit",  "heart",     "language", "play", "settings",
    "share", "shop",  "skins", "sound", "sound_off", "star",     "video"};

// Anchors and pivot keep their defaults, so `size` and `position` are read against those; parts
// that must follow their parent's size are stretched instead.
GameObject& uiObject(Engine& e, const std::string& name, Transform& parent, Vec2 size,
                     Vec2 position) {
    GameObject& o = e.createObject(name, &parent);
    RectTransform& r = rectTransformOf(o);
    r.setSizeDelta(size);
    r.setAnchoredPosition(position);
    return o;
}

// The label takes its size from the parent, so the parent's own rect decides where the centred
// text lands. `rtl` picks the label class only; the result comes back as the common base, which
// lets callers replace the dark default colour, as the buttons do with white.
TextLabel& label(Engine& e, Transform& parent, const std::string& text, float size, bool rtl) {
    GameObject& o = e.createObject("Label", &parent);
    rectTransformOf(o).stretchToParent();
    TextLabel& t = rtl ? o.addComponent<RtlTextLabel>() : o.addComponent<TextLabel>();
    t.setText(text);
    t.setFontSize(size);
    t.setAlignment(TextAlign::Center);
    t.setColor({0.12f, 0.12f, 0.16f, 1});
    return t;
}

}  // namespace

void buildUiDemoScene(Engine& e) {
    GameObject& canvasObj = e.createObject("DemoCanvas");
    canvasObj.addComponent<Canvas>();
    Transform& root = canvasObj.transform();

    GameObject& panel = uiObject(e, "DemoPanel", root, {1160, 640}, {0, 0});
    Image& bg = panel.addComponent<Image>();
    bg.setColor({0.93f, 0.95f, 1, 1});
    bg.setCornerRadius(24);
    // The group is on the panel, the parent of all the controls, so the slight transparency covers
    // them together.
    panel.addComponent<CanvasGroup>().setAlpha(0.97f);
    Transform& p = panel.transform();

    GameObject& title = uiObject(e, "DemoTitle", p, {700, 70}, {0, 260});
    title.addComponent<RtlTextLabel>().setText("نمونهٔ رابط کاربری ۱۲۳");
    title.getComponent<RtlTextLabel>()->setFontSize(40);
    title.getComponent<RtlTextLabel>()->setColor({0.1f, 0.1f, 0.2f, 1});

    GameObject& icon = uiObject(e, "DemoVectorImage", p, {120, 120}, {-460, 220});
    icon.addComponent<VectorImage>().setIcon("star");
    // The game's icons in two rows at a small size.
    for (std::size_t i = 0; i < kIcons.size(); ++i) {
        // Eight icons to a row: 15 names give a row of eight and one of seven. Icon 10 ("skins")
        // gets column 2, row 1 and so lands at (-418, -284). The 56-unit step leaves 8 units
        // between icons of 48.
        const std::size_t column = i % 8, row = i / 8;
        const Vec2 at{-530.0f + static_cast<float>(column) * 56.0f,
                      -228.0f - static_cast<float>(row) * 56.0f};
        GameObject& o = uiObject(e, "DemoIcon_" + std::string(kIcons[i]), p, {48, 48}, at);
        o.addComponent<VectorImage>().setIcon(std::string(kIcons[i]));
    }

    GameObject& button = uiObject(e, "DemoButton", p, {260, 80}, {-380, 80});
    Image& bimg = button.addComponent<Image>();
    bimg.setColor({0.25f, 0.55f, 0.95f, 1});
    bimg.setCornerRadius(20);
    button.addComponent<Button>();
    label(e, button.transform(), "Play", 32, false).setColor({1, 1, 1, 1});

    // Slider: track, fill area with fill, handle area with handle.
    GameObject& slider = uiObject(e, "DemoSlider", p, {400, 40}, {-300, -40});
    Slider& s = slider.addComponent<Slider>();
    GameObject& track = e.createObject("Background", &slider.transform());
    rectTransformOf(track).stretchToParent();
    Image& trackImg = track.addComponent<Image>();
    trackImg.setColor({0.8f, 0.82f, 0.88f, 1});
    trackImg.setCornerRadius(12);
    // Made after the background and before the handle area: later siblings show over earlier ones,
    // so the fill covers the track and the handle covers both.
    GameObject& fillArea = e.createObject("Fill Area", &slider.transform());
    rectTransformOf(fillArea).stretchToParent();
    GameObject& fill = e.createObject("Fill", &fillArea.transform());
    RectTransform& fillRt = rectTransformOf(fill);
    fillRt.stretchToParent();
    Image& fillImg = fill.addComponent<Image>();
    fillImg.setColor({0.3f, 0.75f, 0.45f, 1});
    fillImg.setCornerRadius(12);
    GameObject& handleArea = e.createObject("Handle Slide Area", &slider.transform());
    rectTransformOf(handleArea).stretchToParent();
    GameObject& handle = e.createObject("Handle", &handleArea.transform());
    RectTransform& handleRt = rectTransformOf(handle);
    handleRt.setSizeDelta({44, 44});
    Image& handleImg = handle.addComponent<Image>();
    // Half of the 44-unit side, which turns the square into a circle.
    handleImg.setCornerRadius(22);
    // Both parts are assigned before the value, so the slider already has them when 0.6 is set.
    s.setFillRect(&fillRt);
    s.setHandleRect(&handleRt);
    s.setValue(0.6f);

    GameObject& dropdown = uiObject(e, "DemoDropdown", p, {320, 64}, {-340, -160});
    Image& dimg = dropdown.addComponent<Image>();
    dimg.setCornerRadius(14);
    Dropdown& dd = dropdown.addComponent<Dropdown>();
    // Starts empty and right-to-left to suit the Persian options; the dropdown gets it as its
    // caption before the options are added.
    TextLabel& caption = label(e, dropdown.transform(), "", 28, true);
    dd.setCaption(&caption);
    dd.setRightToLeft(true);
    dd.addOptions({"کم", "متوسط", "زیاد"});

    // A scroll view with a grid that grows with its items.
    GameObject& scroll = uiObject(e, "DemoScroll", p, {560, 440}, {250, -40});
    Image& simg = scroll.addComponent<Image>();
    simg.setColor({0.85f, 0.88f, 0.95f, 1});
    simg.setCornerRadius(16);
    ScrollRect& sr = scroll.addComponent<ScrollRect>();
    sr.setHorizontal(false);
    GameObject& content = e.createObject("Content", &scroll.transform());
    RectTransform& crt = rectTransformOf(content);
    // Anchored along the parent's whole top edge with the pivot at the top, so the content keeps
    // the scroll view's width and extra height extends downwards. The zero size delta means no
    // width is added.
    crt.setAnchors({0, 1}, {1, 1});
    crt.setPivot({0.5f, 1});
    crt.setSizeDelta({0, 0});
    crt.setAnchoredPosition({0, 0});
    GridLayoutGroup& grid = content.addComponent<GridLayoutGroup>();
    // Of the 560 units of width, padding leaves 536: four cells with three gaps take 516, a fifth
    // would not fit. Twenty items then need five rows, 5 x 120 + 4 x 12 + 24 = 672 units, more
    // than the 440 visible, so there is something to scroll.
    grid.setCellSize({120, 120});
    grid.setSpacing({12, 12});
    grid.setPadding({12, 12, 12, 12});
    grid.setChildAlignment(TextAnchor::UpperCenter);
    content.addComponent<ContentSizeFitter>().setVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    sr.setContent(&crt);
    for (int i = 0; i < 20; ++i) {
        GameObject& item = e.createObject("Item" + std::to_string(i), &content.transform());
        rectTransformOf(item);
        Image& img = item.addComponent<Image>();
        // Red climbs from 0.40 to 0.67 over ten items and then starts again, so items 3 and 13
        // share 0.49.
        img.setColor({0.4f + 0.03f * static_cast<float>(i % 10), 0.5f, 0.9f, 1});
        img.setCornerRadius(12);
        item.addComponent<Button>();
        label(e, item.transform(), std::to_string(i + 1), 30, false).setColor({1, 1, 1, 1});
    }
}

}  // namespace game
