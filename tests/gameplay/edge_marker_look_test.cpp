// The off-screen marker's look, one object drawing a ring and its dot, against the ring with a
// dot child it stands for: the same commands, bit for bit, on any screen.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/offscreen_markers.h"

namespace gameplay_test {
namespace {

using engine::GameObject;
using engine::Vec2;

constexpr float kSize = game::OffscreenMarkers::kMarkerSize;
constexpr engine::Color kRing{1, 1, 1, 0.95f};
constexpr engine::Color kDot{0.95f, 0.2f, 0.15f, 1};

/// A marker as the markers' layer is laid out: stretched over the canvas, markers at a pixel
/// position under it.
struct Scene {
    // Screen size and safe area are set before the canvas exists. Each scene owns its engine, so
    // the two markers being compared share no canvas, layout or hit list.
    explicit Scene(Vec2 screen, engine::SafeAreaInsets insets) {
        auto& ui = engine.system<engine::EventSystem>();
        ui.setScreenSize(screen);
        ui.setSafeArea(insets);
        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        layer = &engine.createObject("Layer", &canvas.transform());
        engine::rectTransformOf(*layer).stretchToParent();
    }
    // Anchored to the layer's centre with a fixed size, so stretching the layer does not stretch
    // the marker. The tests then place it through its transform.
    GameObject& marker(const std::string& name) {
        GameObject& m = engine.createObject(name, &layer->transform());
        engine::RectTransform& r = engine::rectTransformOf(m);
        r.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r.setSizeDelta({kSize, kSize});
        return m;
    }
    // Keeps only the quads, in draw order, and drops other kinds of command. The order matters
    // because the caller compares the two lists index by index, ring before dot.
    std::vector<engine::ui::Quad> draw() {
        std::vector<engine::ui::Quad> quads;
        for (const auto& c : engine.system<engine::EventSystem>().buildDrawList().commands) {
            if (const auto* q = std::get_if<engine::ui::Quad>(&c)) quads.push_back(*q);
        }
        return quads;
    }
    engine::Engine engine;
    GameObject* layer = nullptr;
};

TEST(EdgeMarkerLook, DrawsWhatARingWithADotChildDraws) {
    engine::Log::setStderrEnabled(false);
    struct Case {
        const char* name;
        Vec2 screen;
        engine::SafeAreaInsets insets;
        Vec2 at;  // pixels
    };
    // The last three cases share a cutout of 80 pixels on the left and move the marker further
    // into it: centres at x 75, 64 and 20. They cover a clipped ring, a clipped dot and a marker
    // with nothing left outside the cutout.
    const Case cases[] = {
        {"reference screen", {1280, 720}, {}, {640.3f, 22}},
        {"wide phone, scaled canvas", {2400, 1080}, {}, {37.1f, 1041.7f}},
        {"tablet", {1024, 768}, {}, {1001.9f, 400.2f}},
        {"ring across the cutout's edge", {2400, 1080}, {80, 0, 0, 0}, {75, 540}},
        {"dot beyond the cutout's edge", {2400, 1080}, {80, 0, 0, 0}, {64, 540}},
        {"wholly in the cutout", {2400, 1080}, {80, 0, 0, 0}, {20, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene two(c.screen, c.insets), one(c.screen, c.insets);
        // The ring with a dot child.
        GameObject& ringObject = two.marker("Ring");
        auto& ring = ringObject.addComponent<engine::Image>();
        ring.setColor(kRing);
        ring.setCornerRadius(kSize * 0.5f);
        ring.setRaycastTarget(false);
        GameObject& dotObject = two.engine.createObject("Dot", &ringObject.transform());
        engine::RectTransform& d = engine::rectTransformOf(dotObject);
        d.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // Eight units smaller than the ring and centred on it, which leaves a band 4 units wide on
        // every side. The radius below is half of this size, so the dot stays a full circle.
        d.setSizeDelta({kSize - 8, kSize - 8});
        auto& dot = dotObject.addComponent<engine::Image>();
        dot.setColor(kDot);
        dot.setCornerRadius((kSize - 8) * 0.5f);
        dot.setRaycastTarget(false);
        // The one object.
        GameObject& markerObject = one.marker("Marker");
        auto& look = markerObject.addComponent<game::EdgeMarkerImage>();
        look.setColor(kRing);
        look.setCornerRadius(kSize * 0.5f);
        look.setRaycastTarget(false);
        // The dot's colour, size and radius repeat the child's values above; if one of them
        // changes, the other must change with it or the lists no longer match.
        look.dotColor = kDot;
        look.dotSize = kSize - 8;
        look.dotRadius = (kSize - 8) * 0.5f;

        // Both scenes build a draw list once before the markers are placed, and that result is
        // dropped. The lists compared below come from the second build, after the move.
        two.draw();
        one.draw();
        ringObject.transform().setPosition({c.at.x, c.at.y, 0});
        markerObject.transform().setPosition({c.at.x, c.at.y, 0});
        const std::vector<engine::ui::Quad> want = two.draw(), got = one.draw();
        // Stops here on a mismatch, since the loop indexes `got` by the length of `want` and would
        // read past a shorter list.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            // Exact equality, not a tolerance: a rounding difference in how the dot's rectangle is
            // derived from the ring's must show up here.
            EXPECT_EQ(got[i].rect, want[i].rect);
            EXPECT_EQ(got[i].color, want[i].color);
            EXPECT_EQ(got[i].cornerRadius, want[i].cornerRadius);
            EXPECT_EQ(got[i].clip, want[i].clip);
            EXPECT_EQ(got[i].uv, want[i].uv);
            EXPECT_EQ(got[i].textureId, want[i].textureId);
            EXPECT_EQ(got[i].bitmap, want[i].bitmap);
        }
        // The look has its raycast target turned off, so a marker lying over the controls must not
        // appear among the things a touch can hit.
        EXPECT_TRUE(one.engine.system<engine::EventSystem>().hitList().empty());
    }
    engine::Log::setStderrEnabled(true);
}

}  // namespace
}  // namespace gameplay_test
