/*
 * Assembles two trees of UI objects, a full-screen video overlay and an edge banner, and returns
 * references to the parts a caller needs later. Both builders start from canvasRoot, hang child
 * objects below it, and either pin each child with overlay::place or stretch it over its parent.
 * Decoration and captions are switched off as raycast targets, so a press on them lands on the
 * backdrop, the close control or the strip behind. No state is kept here between calls.
 */
#include "ad_views.h"

#include "overlay_widgets.h"

#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vector_image.h"

namespace engine::ads {

namespace {

/// Above every canvas the game makes: the ad covers the game as on a phone.
constexpr int kVideoSortOrder = 10000;
// Below the video's 10000, so a video covers a banner that is still up.
constexpr int kBannerSortOrder = 9000;

// Only the root is marked persistent; what the builders add is parented beneath it and lives as
// long as it does.
GameObject& canvasRoot(Engine& engine, const char* name, int sortOrder) {
    GameObject& root = engine.createObject(name);
    root.addComponent<Canvas>().setSortOrder(sortOrder);
    engine.dontDestroyOnLoad(root);
    return root;
}

using overlay::place;

}  // namespace

// The close control only runs `onClose`: nothing here removes the overlay or advances the
// countdown, which is what the returned references are for.
VideoView buildVideoView(Engine& engine, std::function<void()> onClose) {
    GameObject& root = canvasRoot(engine, "AdVideoOverlay", kVideoSortOrder);

    // The backdrop takes every press, so nothing under the video can be touched.
    GameObject& screen = engine.createObject("AdVideoScreen", &root.transform());
    rectTransformOf(screen).stretchToParent();
    screen.addComponent<Image>().setColor({0.04f, 0.05f, 0.08f, 1});

    GameObject& frame = engine.createObject("AdVideoFrame", &screen.transform());
    place(frame, {0.5f, 0.5f}, {760, 428}, {0, 10});
    auto& frameImage = frame.addComponent<Image>();
    frameImage.setColor({0.22f, 0.5f, 0.86f, 1});
    frameImage.setCornerRadius(18);
    frameImage.setRaycastTarget(false);
    GameObject& play = engine.createObject("AdVideoPlay", &frame.transform());
    place(play, {0.5f, 0.5f}, {140, 140}, {0, 0});
    auto& playImage = play.addComponent<VectorImage>();
    playImage.setIcon("ad_play");  // the video's play sign
    playImage.setRaycastTarget(false);
    GameObject& caption = engine.createObject("AdVideoCaption", &screen.transform());
    place(caption, {0.5f, 0}, {760, 60}, {0, 70});
    overlay::caption(caption, "Rewarded video (simulated network)", 30, {0.85f, 0.88f, 0.95f, 1});

    GameObject& countdown = engine.createObject("AdVideoCountdown", &screen.transform());
    place(countdown, {0, 1}, {120, 90}, {90, -70});
    // Starts empty; its text is written later through the returned reference.
    TextLabel& countdownLabel = overlay::caption(countdown, "", 56, {1, 1, 1, 1});

    GameObject& close = engine.createObject("AdVideoCloseButton", &screen.transform());
    place(close, {1, 1}, {96, 96}, {-80, -70});
    auto& closeImage = close.addComponent<Image>();
    closeImage.setColor({1, 1, 1, 0.9f});
    // Half of the 96-unit side, which makes the square a circle.
    closeImage.setCornerRadius(48);
    close.addComponent<Button>().onClick().addListener(std::move(onClose));
    // The back key is tied to the close control, so leaving that way also goes through `onClose`.
    closeOnBack(root, close);
    GameObject& cross = engine.createObject("AdVideoCloseLabel", &close.transform());
    rectTransformOf(cross).stretchToParent();
    overlay::caption(cross, "\xC3\x97", 56, {0.1f, 0.1f, 0.15f, 1});  // the multiplication sign

    return {Ref<GameObject>(root), Ref<TextLabel>(countdownLabel)};
}

Ref<GameObject> buildBannerView(Engine& engine, BannerType type, BannerPosition position) {
    GameObject& root = canvasRoot(engine, "AdBanner", kBannerSortOrder);
    // Any type other than Standard and Large gets the 600 by 500 box.
    Vec2 size = type == BannerType::Standard ? Vec2{640, 100}
                : type == BannerType::Large  ? Vec2{640, 200}
                                             : Vec2{600, 500};
    bool bottom = position == BannerPosition::Bottom;
    GameObject& strip = engine.createObject("AdBannerStrip", &root.transform());
    // The offset is half the strip's height, inward from the edge. A Standard banner at the bottom
    // has anchor y 0 and position +50, so its 100 units start exactly at the screen's edge; at the
    // top it is anchor 1 and -50.
    place(strip, {0.5f, bottom ? 0.0f : 1.0f}, size, {0, bottom ? size.y * 0.5f : -size.y * 0.5f});
    auto& image = strip.addComponent<Image>();
    image.setColor({0.98f, 0.98f, 0.96f, 1});
    image.setCornerRadius(10);
    GameObject& badge = engine.createObject("AdBannerBadge", &strip.transform());
    place(badge, {0, 0.5f}, {64, 40}, {48, 0});
    auto& badgeImage = badge.addComponent<Image>();
    badgeImage.setColor({0.99f, 0.75f, 0.2f, 1});
    badgeImage.setCornerRadius(6);
    badgeImage.setRaycastTarget(false);
    GameObject& badgeText = engine.createObject("AdBannerBadgeLabel", &badge.transform());
    rectTransformOf(badgeText).stretchToParent();
    overlay::caption(badgeText, "Ad", 24, {0.1f, 0.1f, 0.1f, 1});
    GameObject& text = engine.createObject("AdBannerLabel", &strip.transform());
    // Leaves room for the badge, which covers 16 to 80 from the strip's left edge. For a 640-wide
    // strip the label is 480 wide and centred at 350, so it spans 110 to 590.
    place(text, {0.5f, 0.5f}, {size.x - 160, size.y}, {30, 0});
    overlay::caption(text, "Banner (simulated network)", 30, {0.2f, 0.22f, 0.3f, 1});
    return Ref<GameObject>(root);
}

}  // namespace engine::ads
