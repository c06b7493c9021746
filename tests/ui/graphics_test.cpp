// Drawing: the draw list's order, colours, clips and corners; vector images; text labels.

#include <algorithm>
#include <stdexcept>

#include "engine/text/text_engine.h"
#include "ui_test_support.h"

namespace engine::testing {
namespace {

constexpr const char* kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10">)"
    R"(<rect width="10" height="10" fill="#ff0000"/></svg>)";
constexpr const char* kHalfBlueWide =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)"
    R"(<rect width="20" height="10" fill="#0000ff" fill-opacity="0.5"/></svg>)";

TEST(RasterizeSvg, FillsTheRequestedSizeWithStraightRgba) {
    UiBitmap b = rasterizeSvg(kRedSquare, 32, 32);
    ASSERT_EQ(b.width, 32);
    ASSERT_EQ(b.height, 32);
    ASSERT_EQ(b.pixels.size(), 32u * 32u * 4u);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{16, 16}, std::pair{31, 31}}) {
        const std::uint8_t* p = b.at(x, y);
        EXPECT_EQ(p[0], 255);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(RasterizeSvg, UnpremultipliesAndKeepsProportions) {
    // A 2:1 picture in a square: a band across the middle, transparent above and below.
    UiBitmap b = rasterizeSvg(kHalfBlueWide, 40, 40);
    const std::uint8_t* mid = b.at(20, 20);
    EXPECT_EQ(mid[0], 0);
    EXPECT_EQ(mid[1], 0);
    EXPECT_EQ(mid[2], 255);  // not darkened by premultiplication
    EXPECT_NEAR(mid[3], 128, 1);
    EXPECT_EQ(b.at(20, 2)[3], 0);
    EXPECT_EQ(b.at(20, 37)[3], 0);
}

TEST(RasterizeSvg, ErrorsNameTheDocument) {
    try {
        rasterizeSvg("<svg not closed", 8, 8, "icons/coin.svg");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("icons/coin.svg"), std::string::npos);
    }
    EXPECT_THROW(rasterizeSvg(kRedSquare, 0, 8), std::runtime_error);
}

class GraphicsTest : public UiTest {};

TEST_F(GraphicsTest, VectorImageRasterisesAtItsOnScreenSizeAndCaches) {
    ui().setScreenSize({2560, 1440});
    GameObject& o = make("Icon", root(), {50, 50});
    VectorImage& v = o.addComponent<VectorImage>();
    v.setSvg(kRedSquare, "red");
    const ui::DrawList& list = ui().buildDrawList();
    ASSERT_EQ(list.commands.size(), 1u);
    const auto& q = std::get<ui::Quad>(list.commands[0]);
    ASSERT_TRUE(q.bitmap);
    EXPECT_EQ(q.bitmap->width, 100);
    EXPECT_EQ(q.bitmap->height, 100);
    expectRect(q.rect, {1230, 670, 100, 100});
    const std::uint8_t* centre = q.bitmap->at(50, 50);
    EXPECT_EQ(centre[3], 255);
    auto first = q.bitmap;
    ui().buildDrawList();
    EXPECT_EQ(std::get<ui::Quad>(ui().drawList().commands[0]).bitmap, first);  // cached
    EXPECT_EQ(v.rasterize(64, 48)->width, 64);
    EXPECT_EQ(v.rasterize(64, 48), v.rasterize(64, 48));
}

TEST_F(GraphicsTest, VectorImageKeepsAspectInsideItsRect) {
    GameObject& o = make("Wide", root(), {100, 100});
    o.addComponent<VectorImage>().setSvg(kHalfBlueWide);
    const auto& q = std::get<ui::Quad>(ui().buildDrawList().commands.at(0));
    expectRect(q.rect, {590, 335, 100, 50});
    EXPECT_EQ(q.bitmap->width, 100);
    EXPECT_EQ(q.bitmap->height, 50);
}

TEST_F(GraphicsTest, BrokenVectorImageLogsOnceAndDrawsNothing) {
    std::vector<std::string> lines;
    int id = Log::addSink([&](const LogLine& l) { lines.push_back(l.text); });
    GameObject& o = make("Broken", root(), {100, 100});
    o.addComponent<VectorImage>().setSvg("<nope", "broken.svg");
    EXPECT_TRUE(ui().buildDrawList().commands.empty());
    ui().buildDrawList();
    Log::removeSink(id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.svg"), std::string::npos);
}

TEST_F(GraphicsTest, DrawListFollowsHierarchyOrderWithTintsCornersAndAlpha) {
    ui().setScreenSize({2560, 1440});
    GameObject& a = makeImage("A", root(), {100, 100});
    GameObject& a1 = makeImage("A1", a.transform(), {50, 50});
    GameObject& b = makeImage("B", root(), {10, 10}, {300, 0});
    GameObject& hidden = makeImage("Hidden", root(), {10, 10});
    GameObject& clear = makeImage("Clear", root(), {10, 10});
    a.getComponent<Image>()->setColor({1, 0, 0, 1});
    a.getComponent<Image>()->setCornerRadius(12);
    a1.getComponent<Image>()->setStateTint({0.5f, 0.5f, 0.5f, 1});
    b.getComponent<Image>()->setSprite({.textureId = 7});
    hidden.setActive(false);
    clear.getComponent<Image>()->setColor({1, 1, 1, 0});
    const ui::DrawList& list = ui().buildDrawList();
    ASSERT_EQ(list.commands.size(), 3u);
    const auto& qa = std::get<ui::Quad>(list.commands[0]);
    const auto& qa1 = std::get<ui::Quad>(list.commands[1]);
    const auto& qb = std::get<ui::Quad>(list.commands[2]);
    EXPECT_EQ(qa.color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(qa.cornerRadius, 24);  // canvas units times the scale
    EXPECT_FALSE(qa.clip);
    EXPECT_EQ(qa1.color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(qb.textureId, 7u);
    expectRect(qb.rect, {1280 + 600 - 10, 710, 20, 20});
}

TEST_F(GraphicsTest, ImagePreserveAspectFitsTheSprite) {
    GameObject& o = makeImage("Pic", root(), {200, 100});
    Image& img = *o.getComponent<Image>();
    img.setSprite({.textureId = 3, .width = 50, .height = 100});
    img.setPreserveAspect(true);
    expectRect(std::get<ui::Quad>(ui().buildDrawList().commands.at(0)).rect, {615, 310, 50, 100});
}

class TextLabelTest : public UiTest {
  protected:
    TextLabel& label(const std::string& name, Vec2 size, bool rtl = false) {
        GameObject& o = make(name, root(), size);
        return rtl ? o.addComponent<RtlTextLabel>() : o.addComponent<TextLabel>();
    }
    static std::vector<const ui::GlyphRun*> runs(const ui::DrawList& list) {
        std::vector<const ui::GlyphRun*> out;
        for (const auto& c : list.commands) {
            if (auto* r = std::get_if<ui::GlyphRun>(&c)) out.push_back(r);
        }
        return out;
    }
    static ScreenRect bounds(const ui::GlyphRun& r) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& g : r.glyphs) {
            x0 = std::min(x0, g.rect.x);
            y0 = std::min(y0, g.rect.y);
            x1 = std::max(x1, g.rect.xMax());
            y1 = std::max(y1, g.rect.yMax());
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

TEST_F(TextLabelTest, UnchangedLabelIsLaidOutOnce) {
    TextLabel& t = label("BulletText", {300, 60});
    t.setText("13");
    ui().buildDrawList();
    ui().buildDrawList();
    engine_.stepFrames(3);
    EXPECT_EQ(t.layoutCount(), 1);
    ASSERT_EQ(runs(ui().drawList()).size(), 1u);
    t.setText("14");
    engine_.stepFrames(1);
    EXPECT_EQ(t.layoutCount(), 2);
    EXPECT_EQ(t.text(), "14");
    // Moving the label moves its glyphs without laying it out again.
    ScreenRect before = bounds(*runs(ui().drawList())[0]);
    t.transform().setLocalPosition({100, 0, 0});
    ui().buildDrawList();
    EXPECT_EQ(t.layoutCount(), 2);
    ScreenRect after = bounds(*runs(ui().drawList())[0]);
    EXPECT_FLOAT_EQ(after.x - before.x, 100);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

TEST_F(TextLabelTest, GlyphsSitInsideTheRectAndUseTheAtlas) {
    TextLabel& t = label("Score", {400, 80});
    t.setText("Score : 12");
    t.setFontSize(32);
    t.setColor({0, 1, 0, 1});
    const ui::DrawList& list = ui().buildDrawList();
    auto rs = runs(list);
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0]->color, (Color{0, 1, 0, 1}));
    ASSERT_NE(list.atlasPages, nullptr);
    ASSERT_LT(static_cast<std::size_t>(rs[0]->atlasPage), list.atlasPages->size());
    ScreenRect b = bounds(*rs[0]);
    EXPECT_GE(b.x, 440);  // starts at the left edge (left to right text)
    EXPECT_LT(b.x, 450);
    EXPECT_LE(b.xMax(), 840);
    EXPECT_GT(b.y, 320);  // vertically centred in 320..400
    EXPECT_LT(b.yMax(), 400);
    EXPECT_NEAR((b.y + b.yMax()) / 2, 360, 8);
    for (const auto& g : rs[0]->glyphs) {
        EXPECT_GT(g.uv.width, 0);
        EXPECT_LE(g.uv.x + g.uv.width, 1);
    }
}

TEST_F(TextLabelTest, LaysOutAtOnScreenPixelSize) {
    ui().setScreenSize({2560, 1440});
    TextLabel& t = label("Big", {300, 60});
    t.setText("7");
    t.setFontSize(20);
    ui().buildDrawList();
    ASSERT_TRUE(t.layout());
    EXPECT_FLOAT_EQ(t.layout()->fontSize, 40);
}

TEST_F(TextLabelTest, RtlLabelRunsRightToLeftFromTheRightEdge) {
    TextLabel& rtl = label("Rtl", {600, 60}, true);
    rtl.setText("123 Score");  // begins with no right-to-left letter at all
    TextLabel& ltr = label("Ltr", {600, 60});
    ltr.setText("123 Score");
    ltr.transform().setLocalPosition({0, -100, 0});
    const ui::DrawList& list = ui().buildDrawList();
    EXPECT_EQ(rtl.text(), "123 Score");  // as set, before shaping
    ASSERT_TRUE(rtl.layout());
    EXPECT_EQ(rtl.layout()->direction, TextDirection::RightToLeft);
    EXPECT_EQ(ltr.layout()->direction, TextDirection::LeftToRight);
    auto rs = runs(list);
    ASSERT_EQ(rs.size(), 2u);
    ScreenRect r = bounds(*rs[0]), l = bounds(*rs[1]);
    EXPECT_GT(r.xMax(), 930);  // the label spans x 340..940
    EXPECT_LT(l.x, 350);
}

TEST_F(TextLabelTest, PersianTextShapesAndWraps) {
    TextLabel& t = label("Desc", {200, 300}, true);
    t.setText("برای ادامه بازی یک قلب استفاده کنید یا یک ویدیو ببینید");
    t.setFontSize(24);
    ui().buildDrawList();
    ASSERT_TRUE(t.layout());
    EXPECT_GT(t.layout()->lines.size(), 1u);
    EXPECT_LE(t.layout()->size.x, 200.5f);
}

}  // namespace
}  // namespace engine::testing
