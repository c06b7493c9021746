// Drawing: the draw list's order, colours, clips and corners; vector images; text labels.

#include <algorithm>
#include <stdexcept>

#include "engine/text/text_engine.h"
#include "ui_test_support.h"

namespace engine::testing {
namespace {

// Builds small UI scenes, has the canvas system turn them into a draw list and checks the commands
// that come out. Pictures and icons arrive as quads and labels as glyph runs, in hierarchy order
// and in screen pixels, so the expected numbers are canvas units times the screen's scale. The
// text tests add a second fixture that picks the glyph runs out of a list and measures them.
// Everything is read after buildDrawList, since that is when icons are loaded and labels laid out.
class GraphicsTest : public UiTest {};

// Alpha of a sprite's pixel at (u, v) inside its own rectangle (0..1 each).
int spriteAlpha(const ui::Quad& q, float u, float v) {
    // Turns a place in the sprite into a bitmap pixel through the uv rectangle. Casting cuts off
    // the fraction, so u and v must stay below 1: at exactly 1 the result is the first pixel past
    // the sprite.
    const int x = static_cast<int>((q.uv.x + q.uv.width * u) * static_cast<float>(q.bitmap->width));
    const int y =
        static_cast<int>((q.uv.y + q.uv.height * v) * static_cast<float>(q.bitmap->height));
    // Pixels take four bytes each with alpha last, hence * 4 + 3. The cast widens y before the
    // multiplication, so the index is computed as size_t.
    return q.bitmap->readPixels()[(static_cast<std::size_t>(y) * q.bitmap->width + x) * 4 + 3];
}

TEST_F(GraphicsTest, VectorImageDrawsFromTheAtlasItsScreenSizeNeeds) {
    ui().setScreenSize({2560, 1440});  // canvas scale 2
    GameObject& big = make("Big", root(), {50, 50});
    big.addComponent<VectorImage>().setIcon("coin");
    GameObject& small = make("Small", root(), {20, 20}, {200, 0});
    small.addComponent<VectorImage>().setIcon("coin");
    const ui::DrawList& list = ui().buildDrawList();
    ASSERT_EQ(list.commands.size(), 2u);
    const auto& q = std::get<ui::Quad>(list.commands[0]);
    ASSERT_TRUE(q.bitmap);
    // 50 units at scale 2 are 100 pixels, centred on (1280, 720), so the corner is at (1230, 670).
    expectRect(q.rect, {1230, 670, 100, 100});
    // 100 pixels on screen: the 2x sprite (128 pixels), never a smaller one scaled up.
    EXPECT_NEAR(q.uv.width * static_cast<float>(q.bitmap->width), 128.0f, 1e-3f);
    EXPECT_NEAR(q.uv.height * static_cast<float>(q.bitmap->height), 128.0f, 1e-3f);
    EXPECT_EQ(spriteAlpha(q, 0.5f, 0.5f), 255);  // the coin's middle
    EXPECT_EQ(spriteAlpha(q, 0.01f, 0.01f), 0);  // outside its circle
    const auto& s = std::get<ui::Quad>(list.commands[1]);
    // 20 units become 40 pixels, for which the 64 pixel sprite is enough. The same icon therefore
    // comes from two different bitmaps in one list.
    EXPECT_NEAR(s.uv.width * static_cast<float>(s.bitmap->width), 64.0f, 1e-3f);
    EXPECT_NE(s.bitmap, q.bitmap);
    // Copied before the next build, because q refers into the list and may not survive a rebuild.
    auto first = q.bitmap;
    ui().buildDrawList();
    // The atlas is read once and shared by every draw at that density.
    EXPECT_EQ(std::get<ui::Quad>(ui().drawList().commands[0]).bitmap, first);
    // One atlas for each of the two densities, and the second build added none.
    EXPECT_EQ(ui().icons().loadedCount(), 2);
}

TEST_F(GraphicsTest, VectorImageKeepsItsSquareInsideAWideRect) {
    GameObject& o = make("Wide", root(), {100, 50});
    o.addComponent<VectorImage>().setIcon("star");
    const auto& q = std::get<ui::Quad>(ui().buildDrawList().commands.at(0));
    // The square takes the shorter side, 50, and is centred in the wide rectangle: 640 - 25 = 615
    // and 360 - 25 = 335.
    expectRect(q.rect, {615, 335, 50, 50});
}

TEST_F(GraphicsTest, UnknownIconLogsOnceAndDrawsNothing) {
    std::vector<std::string> lines;
    int id = Log::addSink([&](const LogLine& l) { lines.push_back(l.text); });
    GameObject& o = make("Broken", root(), {100, 100});
    o.addComponent<VectorImage>().setIcon("no_such_icon");
    EXPECT_TRUE(ui().buildDrawList().commands.empty());
    // The second build meets the same unknown name again and must not add another log line.
    ui().buildDrawList();
    Log::removeSink(id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_icon"), std::string::npos);
}

// Five images give three commands: the inactive one and the one with alpha 0 are left out. A1
// comes between A and B because a child is drawn right after its parent, before the parent's next
// sibling.
TEST_F(GraphicsTest, DrawListFollowsHierarchyOrderWithTintsCornersAndAlpha) {
    ui().setScreenSize({2560, 1440});
    GameObject& a = makeImage("A", root(), {100, 100});
    GameObject& a1 = makeImage("A1", a.transform(), {50, 50});
    GameObject& b = makeImage("B", root(), {10, 10}, {300, 0});
    GameObject& hidden = makeImage("Hidden", root(), {10, 10});
    GameObject& clear = makeImage("Clear", root(), {10, 10});
    a.getComponent<Image>()->setColor({1, 0, 0, 1});
    a.getComponent<Image>()->setCornerRadius(12);
    // The tint multiplies the image's own colour, here white, so the result is the plain grey. The
    // parent's red is not passed down.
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
    // B's centre is 300 units right of the middle, or 600 pixels at scale 2, and half of its 20
    // pixels comes off to reach the left edge.
    expectRect(qb.rect, {1280 + 600 - 10, 710, 20, 20});
}

TEST_F(GraphicsTest, ImagePreserveAspectFitsTheSprite) {
    GameObject& o = makeImage("Pic", root(), {200, 100});
    Image& img = *o.getComponent<Image>();
    img.setSprite({.textureId = 3, .width = 50, .height = 100});
    img.setPreserveAspect(true);
    // The sprite could grow 4 times in width but only 1 time in height, so the smaller factor
    // holds: 50 by 100, centred at (640, 360).
    expectRect(std::get<ui::Quad>(ui().buildDrawList().commands.at(0)).rect, {615, 310, 50, 100});
}

class TextLabelTest : public UiTest {
  protected:
    TextLabel& label(const std::string& name, Vec2 size, bool rtl = false) {
        GameObject& o = make(name, root(), size);
        return rtl ? o.addComponent<RtlTextLabel>() : o.addComponent<TextLabel>();
    }
    // The pointers lead into the list passed in, so they must be fetched again after each build.
    static std::vector<const ui::GlyphRun*> runs(const ui::DrawList& list) {
        std::vector<const ui::GlyphRun*> out;
        for (const auto& c : list.commands) {
            if (auto* r = std::get_if<ui::GlyphRun>(&c)) out.push_back(r);
        }
        return out;
    }
    static ScreenRect bounds(const ui::GlyphRun& r) {
        // Starts from an inside-out box that the first glyph replaces. A run without glyphs would
        // leave it that way and give a negative size.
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
    // Two builds and three frames follow a single setText, and the count of 1 shows that the
    // layout is kept between them.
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
    // The label is 400 wide around x 640, so it runs from 440 to 840. The first glyph may start a
    // little inside the edge.
    EXPECT_GE(b.x, 440);  // starts at the left edge (left to right text)
    EXPECT_LT(b.x, 450);
    EXPECT_LE(b.xMax(), 840);
    EXPECT_GT(b.y, 320);  // vertically centred in 320..400
    EXPECT_LT(b.yMax(), 400);
    // The middle of the glyphs is compared loosely, since their height depends on which letters
    // the text has.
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
    // 20 units at scale 2: glyphs are laid out at the size they have on screen, not laid out at 20
    // and enlarged.
    EXPECT_FLOAT_EQ(t.layout()->fontSize, 40);
}

TEST_F(TextLabelTest, RtlLabelReadsEachParagraphByItsFirstStrongCharacter) {
    // Digits alone read right to left (the Persian reading), from the right edge; a paragraph
    // whose first letter is Latin reads left to right even after digits.
    TextLabel& digits = label("Digits", {600, 60}, true);
    digits.setText("123 456");
    TextLabel& latin = label("Latin", {600, 60}, true);
    latin.setText("123 Score");
    latin.transform().setLocalPosition({0, -100, 0});
    TextLabel& mixed = label("Mixed", {600, 120}, true);
    mixed.setText("Score\n\xD8\xA7\xD9\x85\xD8\xAA\xDB\x8C\xD8\xA7\xD8\xB2 12");
    mixed.transform().setLocalPosition({0, -200, 0});
    const ui::DrawList& list = ui().buildDrawList();
    EXPECT_EQ(digits.text(), "123 456");  // as set, before shaping
    ASSERT_TRUE(digits.layout() && latin.layout() && mixed.layout());
    EXPECT_EQ(digits.layout()->direction, TextDirection::RightToLeft);
    EXPECT_EQ(latin.layout()->direction, TextDirection::LeftToRight);
    ASSERT_EQ(mixed.layout()->lines.size(), 2u);
    EXPECT_EQ(mixed.layout()->lines[0].direction, TextDirection::LeftToRight);
    // The line break starts a new paragraph, which gets its own direction, so one label can hold
    // lines that read in opposite ways.
    EXPECT_EQ(mixed.layout()->lines[1].direction, TextDirection::RightToLeft);
    auto rs = runs(list);
    ASSERT_GE(rs.size(), 2u);
    // Runs come in hierarchy order and Digits was created before Latin, so the first run belongs
    // to Digits and the second to Latin.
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
    // The width limit is 200 pixels at this screen size, and the extra half pixel leaves room for
    // rounding in the line widths.
    EXPECT_LE(t.layout()->size.x, 200.5f);
}

}  // namespace
}  // namespace engine::testing
