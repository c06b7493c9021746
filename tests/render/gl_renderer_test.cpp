// Draws real frames on the GL context and checks the pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_frame_bridge.h"
#include "support/test_window.h"
#include "test_meshes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

// The pixel positions in the tests below are chosen for a window of this size.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    int r, g, b;
};

// Pixel (x, y) counted from the bottom-left, like UI rectangles.
Rgb pixel(const RgbaImage& image, int x, int y) {
    // Image rows run from the top down, so y is flipped: at a height of 360, y = 0 reads row 359.
    const std::uint8_t* p = image.at(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
}

// A tolerance of 0 demands the exact colour; larger ones allow for rounding, blending or texture
// filtering.
void expectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// One window and one renderer serve the whole suite, since both belong to a single GL context.
// What a test uploads outlives it unless the test releases it.
class GlRendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Log::setStderrEnabled(false);
        WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        // Without a display this gives null and fills whyNot_. The renderer is then not created
        // either, as it needs the window's context.
        window_ = test_support::openTestWindow(config, whyNot_).release();
        if (window_) renderer_ = createGlRenderer().release();
    }
    static void TearDownTestSuite() {
        // Both pointers are null when no window could be opened, and deleting null does nothing.
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        // Skips instead of failing, so the suite also runs on machines without a display. Test
        // bodies can rely on the window being there.
        if (!window_) GTEST_SKIP() << "no display: " << whyNot_;
    }

    // A camera above the origin looking straight down, black background, no light.
    static RenderFrame blankFrame() {
        RenderFrame frame;
        // Moved slightly off the vertical: looking exactly along the world's up axis would leave
        // the camera's roll undefined.
        Vec3 eye{0, 10, -0.001f};
        frame.camera = CameraView::perspective(eye, Quat::lookRotation(Vec3{0, 0, 0} - eye), 60,
                                               0.1f, 50, kWidth, kHeight);
        frame.clearColor = {0, 0, 0, 1};
        return frame;
    }

    static RgbaImage draw(const RenderFrame& frame) {
        renderer_->render(frame);
        // Read before the swap, because the back buffer's contents are undefined afterwards.
        RgbaImage image = renderer_->readPixels();
        window_->swap();
        return image;
    }

    // Raw pointers owned by the suite: the window must outlive the renderer.
    static inline Window* window_ = nullptr;
    static inline Renderer* renderer_ = nullptr;
    static inline std::string whyNot_;
};

TEST_F(GlRendererTest, SolidUiQuadsHaveTheirExactColourShapeAndClip) {
    RenderFrame frame = blankFrame();
    frame.ui.addQuad({{100, 100, 200, 100}, {1, 0, 0, 1}});
    // The last number is the corner radius. With 60 the lower-left arc is centred on (410, 110),
    // and pixel (352, 52) lies about 81 from it, outside the arc. Pixel (351, 150) is beside the
    // straight part of the edge and stays filled.
    frame.ui.addQuad({{350, 50, 200, 200}, {0, 1, 0, 1}, {}, {0, 0, 1, 1}, 60});
    frame.ui.addQuad({{20, 250, 100, 80}, {0, 0, 1, 0.5f}});
    // The clip covers the left half of the quad, x from 400 to 500. Of the two points checked, 450
    // is therefore drawn and 550 is not, though both lie inside the quad.
    frame.ui.addQuad(
        {{400, 280, 200, 60}, {1, 1, 0, 1}, {}, {0, 0, 1, 1}, 0, UiRect{400, 280, 100, 60}});
    RgbaImage image = draw(frame);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    expectNear(pixel(image, 150, 150), {255, 0, 0}, 0, "solid quad");
    // The quad starts at 100, so pixel 100 is its first and 99 must stay black. An offset of one
    // pixel in the projection would show here.
    expectNear(pixel(image, 100, 100), {255, 0, 0}, 0, "bottom-left pixel inside");
    expectNear(pixel(image, 99, 99), {0, 0, 0}, 0, "just outside");
    expectNear(pixel(image, 450, 150), {0, 255, 0}, 0, "rounded panel centre");
    expectNear(pixel(image, 352, 52), {0, 0, 0}, 0, "rounded corner cut away");
    expectNear(pixel(image, 351, 150), {0, 255, 0}, 0, "straight edge kept");
    expectNear(pixel(image, 60, 290), {0, 0, 128}, 2, "half transparent over black");
    expectNear(pixel(image, 450, 300), {255, 255, 0}, 0, "inside the clip");
    expectNear(pixel(image, 550, 300), {0, 0, 0}, 0, "clipped away");
}

TEST_F(GlRendererTest, TexturedQuadsShowTheImageUprightAndTheirUvPart) {
    // 2x2 image, top row red then green, bottom row blue then white.
    std::vector<std::uint8_t> pixels = {255, 0, 0,   255, 0,   255, 0,   255,
                                        0,   0, 255, 255, 255, 255, 255, 255};
    TextureHandle texture = renderer_->uploadRgbaTexture({2, 2, PixelFormat::Rgba8, pixels});
    RenderFrame frame = blankFrame();
    frame.ui.addQuad({{100, 100, 200, 200}, {1, 1, 1, 1}, texture});
    // The uv rectangle is x, y, width, height with y counted from the image's top row, so (0.5, 0)
    // picks the green texel and (0, 0.5) in the next quad the blue one.
    frame.ui.addQuad({{400, 100, 100, 100}, {1, 1, 1, 1}, texture, {0.5f, 0, 0.5f, 0.5f}});
    frame.ui.addQuad({{520, 100, 100, 100}, {0.5f, 0.5f, 0.5f, 1}, texture, {0, 0.5f, 0.5f, 0.5f}});
    RgbaImage image = draw(frame);
    // The probes lie close to texel centres: x = 150 is a quarter of the way across the 200 wide
    // quad, which is u = 0.25. Filtering mixes in next to nothing of the neighbours there, and the
    // tolerance covers the rest.
    expectNear(pixel(image, 150, 250), {255, 0, 0}, 6, "top-left texel");
    expectNear(pixel(image, 250, 250), {0, 255, 0}, 6, "top-right texel");
    expectNear(pixel(image, 150, 150), {0, 0, 255}, 6, "bottom-left texel");
    expectNear(pixel(image, 250, 150), {255, 255, 255}, 6, "bottom-right texel");
    expectNear(pixel(image, 450, 150), {0, 255, 0}, 6, "uv of the green texel");
    expectNear(pixel(image, 570, 150), {0, 0, 128}, 6, "tinted blue texel");
    renderer_->releaseTexture(texture);
}

TEST_F(GlRendererTest, GlyphsUseAtlasCoverageAndFollowItsVersion) {
    // Two coverage values: the left texel is full and the right one empty. The first glyph takes
    // the left half of the atlas and the second the right half.
    std::vector<std::uint8_t> page = {255, 0};
    TextureHandle atlas = renderer_->uploadAlphaTexture({2, 1, PixelFormat::Alpha8, page}, 1);
    RenderFrame frame = blankFrame();
    frame.ui.addGlyphRun(
        {atlas,
         {1, 0.5f, 0, 1},
         {{{200, 200, 40, 40}, {0, 0, 0.5f, 1}}, {{300, 200, 40, 40}, {0.5f, 0, 0.5f, 1}}}});
    RgbaImage image = draw(frame);
    expectNear(pixel(image, 220, 220), {255, 128, 0}, 3, "covered glyph");
    expectNear(pixel(image, 320, 220), {0, 0, 0}, 3, "empty glyph");

    page = {0, 255};
    // The coverage is swapped but the version is still the one uploaded, so the call returns false
    // and the texture keeps its old content. Callers have to raise the version for a change to
    // show.
    EXPECT_FALSE(renderer_->updateAlphaTexture(atlas, {2, 1, PixelFormat::Alpha8, page}, 1));
    image = draw(frame);
    expectNear(pixel(image, 220, 220), {255, 128, 0}, 3, "same version: not re-uploaded");
    EXPECT_TRUE(renderer_->updateAlphaTexture(atlas, {2, 1, PixelFormat::Alpha8, page}, 2));
    image = draw(frame);
    expectNear(pixel(image, 220, 220), {0, 0, 0}, 3, "new version: now empty");
    expectNear(pixel(image, 320, 220), {255, 128, 0}, 3, "new version: now covered");
    renderer_->releaseTexture(atlas);
}

TEST_F(GlRendererTest, UiTexturesAreUploadedAgainAfterALostContext) {
    // The UI's pictures and atlas pages are not copied into the renderer: after a lost context
    // the bridge uploads them again from the UI's own pixels, or from pixels the picture makes
    // again (an icon atlas decoded from its PNG), and the frame looks the same.
    // Two rows, each red on the left and blue on the right.
    const std::vector<std::uint8_t> redBlue = {255, 0, 0, 255, 0, 0, 255, 255,
                                               255, 0, 0, 255, 0, 0, 255, 255};
    // The first round gives the bitmap its pixels; the second gives it a function that produces
    // them on request.
    for (const bool kept : {true, false}) {
        int made = 0;
        auto bitmap = std::make_shared<UiBitmap>();
        bitmap->width = 2;
        bitmap->height = 2;
        if (kept) {
            bitmap->pixels = redBlue;
        } else {
            // One row at a time, as an atlas is decoded in strips.
            bitmap->make = [&](const UiBitmap::RowSink& sink) {
                ++made;
                // A row of two RGBA pixels is 8 bytes. The sink is told which row it gets.
                sink(0, std::span(redBlue).first(8));
                sink(1, std::span(redBlue).last(8));
            };
        }
        // A page of four rows that holds only its first two: glyph coordinates are fractions
        // of the four.
        std::vector<AtlasPage> pages(1);
        pages[0].width = 2;
        pages[0].height = 4;
        // Row 0 is covered on the left and row 1 on the right; rows 2 and 3 have no data yet.
        pages[0].pixels = {255, 0, 0, 255};
        ui::DrawList list;
        // The list holds a pointer to the pages, so they must outlive every translation of it.
        list.atlasPages = &pages;
        ui::Quad quad;
        quad.rect = {100, 100, 200, 100};
        quad.color = {1, 1, 1, 1};
        quad.bitmap = bitmap;
        list.commands.emplace_back(quad);
        auto& glyphs = list.startGlyphRun(0, {0, 1, 0, 1}, std::nullopt).glyphs;
        // Each glyph is one texel, half the width and a quarter of the height. This one is row 0
        // left (255), the next row 1 right (255), and the last row 1 left (0). Taking the
        // fractions of the two rows held, not of four, would pick the wrong texels.
        glyphs.push_back({{400, 100, 40, 40}, {0, 0, 0.5f, 0.25f}});
        glyphs.push_back({{460, 100, 40, 40}, {0.5f, 0.25f, 0.5f, 0.25f}});
        glyphs.push_back({{520, 100, 40, 40}, {0, 0.25f, 0.5f, 0.25f}});
        UiFrameBridge bridge(*renderer_);
        // Translates the list anew for each frame, as a running program would. The bridge is
        // shared by the calls, so textures from an earlier frame can be used again.
        auto drawList = [&] {
            RenderFrame frame = blankFrame();
            bridge.translate(list, frame);
            return draw(frame);
        };
        const RgbaImage before = drawList();
        SCOPED_TRACE(kept ? "kept pixels" : "pixels made for each upload");
        expectNear(pixel(before, 150, 150), {255, 0, 0}, 6, "the picture's red half");
        expectNear(pixel(before, 250, 150), {0, 0, 255}, 6, "the picture's blue half");
        expectNear(pixel(before, 420, 120), {0, 255, 0}, 3, "a covered glyph of the first row");
        expectNear(pixel(before, 480, 120), {0, 255, 0}, 3, "a covered glyph of the second row");
        expectNear(pixel(before, 525, 105), {0, 0, 0}, 3, "an empty glyph of the second row");
        // An unchanged list must draw the same frame again without asking for the pixels again, as
        // the count after it confirms.
        EXPECT_EQ(drawList().pixels, before.pixels);
        EXPECT_EQ(made, kept ? 0 : 1) << "made once for the texture, which then holds them";
        // From here the textures have to be uploaded anew. Kept pixels are still in the bitmap,
        // while made ones need a second call, which brings the count from 1 to 2.
        renderer_->rebuildAfterContextLoss();
        const RgbaImage after = drawList();
        EXPECT_EQ(after.pixels, before.pixels);
        EXPECT_EQ(made, kept ? 0 : 2);
    }
}

TEST_F(GlRendererTest, APictureWhosePixelsCannotBeMadeIsLeftOutAndLoggedOnce) {
    std::vector<std::string> warnings;
    // Collects warnings by reference, so it is removed again before the vector goes out of scope.
    const int sink = Log::addSink([&](const LogLine& l) {
        if (l.level == LogLevel::Warning) warnings.push_back(l.text);
    });
    auto bitmap = std::make_shared<UiBitmap>();
    bitmap->width = 2;
    bitmap->height = 1;
    int tries = 0;
    bitmap->make = [&](const UiBitmap::RowSink& sink) {
        ++tries;
        // Some pixels arrive before the failure, so the picture must be dropped even though its
        // upload had begun.
        sink(0, std::vector<std::uint8_t>(8, 255));  // a first row, then the data ends
        throw std::runtime_error("cannot read PNG 'gone.png': truncated");
    };
    ui::DrawList list;
    ui::Quad quad;
    quad.rect = {100, 100, 200, 100};
    quad.color = {1, 1, 1, 1};
    quad.bitmap = bitmap;
    list.commands.emplace_back(quad);
    UiFrameBridge bridge(*renderer_);
    RgbaImage shots[2];
    // Two frames with the same bridge: it has to remember the failure, or it would try again and
    // warn in each frame.
    for (RgbaImage& shot : shots) {
        RenderFrame frame = blankFrame();
        bridge.translate(list, frame);
        shot = draw(frame);
    }
    Log::removeSink(sink);
    EXPECT_EQ(tries, 1);
    // Equal to an empty frame in every pixel, so the quad is left out altogether and not drawn in
    // plain white.
    EXPECT_EQ(shots[1].pixels, draw(blankFrame()).pixels);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("gone.png"), std::string::npos) << warnings[0];
}

TEST_F(GlRendererTest, MeshesAreLitTintedAndShadowsDarkenTheFloor) {
    MeshHandle floor = renderer_->uploadMesh(render_test::floor(20, {0.2f, 0.8f, 0.2f, 1}));
    MeshHandle cube = renderer_->uploadMesh(render_test::cube());
    RenderFrame frame = blankFrame();
    // The light points straight down at half strength and the ambient adds the other half. The
    // floor's 0.2 and 0.8 thus come out at full value, 51 and 204 of 255.
    frame.light = {{0, -1, 0}, {0.5f, 0.5f, 0.5f, 1}};
    frame.ambient = {0.5f, 0.5f, 0.5f, 1};
    frame.meshes.push_back({floor, {{Mat4::identity(), Color{}}}});
    // Raised by half its height so that it stands on the floor. Its top face is then centred on
    // (3, 1, 0), the point projected below.
    frame.meshes.push_back(
        {cube, {{Mat4::trs({3, 0.5f, 0}, Quat::identity(), Vec3::one()), Color{1, 0, 0, 1}}}});
    RgbaImage plain = draw(frame);
    // Straight down at the floor: the light and the ambient's sky share add up to full colour.
    Rgb floorCentre = pixel(plain, kWidth / 2, kHeight / 2);
    expectNear(floorCentre, {51, 204, 51}, 3, "lit floor");
    // The cube's top, white tinted red, seen from above.
    CameraView& cam = frame.camera;
    Vec3 top{3, 1, 0};
    Mat4 vp = cam.projection * cam.view;
    Vec3 ndc = vp.transformPoint(top);
    // Maps -1..1 to pixels: an x of 0 gives 0.5 * 640 = 320.
    int cx = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
    int cy = static_cast<int>((ndc.y * 0.5f + 0.5f) * kHeight);
    expectNear(pixel(plain, cx, cy), {255, 0, 0}, 3, "tinted cube top");

    // Placed at the origin, which the camera looks at, so its darkest part falls on the centre of
    // the screen.
    frame.shadows.push_back({{0, 0, 0}, 2});
    RgbaImage shadowed = draw(frame);
    Rgb dark = pixel(shadowed, kWidth / 2, kHeight / 2);
    EXPECT_LT(dark.g, floorCentre.g - 60) << "shadow centre darkens the floor";
    Rgb edge = pixel(shadowed, kWidth - 5, kHeight / 2);
    // A tolerance of 0 means the shadow may not change even one colour level outside its reach.
    expectNear(edge, pixel(plain, kWidth - 5, kHeight / 2), 0, "far from the shadow");
    renderer_->releaseMesh(floor);
    renderer_->releaseMesh(cube);
}

TEST_F(GlRendererTest, ScaledOrMultisampledScenesFillTheWindowAndTheUiStaysSharp) {
    MeshHandle floor = renderer_->uploadMesh(render_test::floor(20, {0.2f, 0.8f, 0.2f, 1}));
    MeshHandle cube = renderer_->uploadMesh(render_test::cube());
    RenderFrame frame = blankFrame();
    frame.light = {{0, -1, 0}, {0.5f, 0.5f, 0.5f, 1}};
    frame.ambient = {0.5f, 0.5f, 0.5f, 1};
    frame.meshes.push_back({floor, {{Mat4::identity(), Color{}}}});
    // Turned by 27 degrees so that its edges run across the pixel grid. Edges along the grid would
    // give multisampling little to blend.
    frame.meshes.push_back(
        {cube,
         {{Mat4::trs({1.3f, 0.5f, 0.4f}, Quat::euler(0, 27, 0), Vec3::one() * 2.5f),
           Color{1, 0, 0, 1}}}});
    // Odd position and size: at half resolution these edges would fall between pixels, so a UI
    // drawn into the scaled scene would blur here.
    frame.ui.addQuad({{101, 101, 61, 41}, {0, 0, 1, 1}});
    // Pixels of the cube's outline: neither the floor's green nor the cube's red.
    auto blended = [](const RgbaImage& image) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y) {
            // Starts at 200 to leave out the UI quad, which ends before x = 162.
            for (int x = 200; x < kWidth; ++x) {
                Rgb p = pixel(image, x, y);
                // The floor's green of 204 is above the range and the red cube's green of 0 below
                // it, so neither counts. A mix of both falls in between.
                n += p.r > 40 && p.r < 215 && p.g > 40 && p.g < 170;
            }
        }
        return n;
    };
    RgbaImage full = draw(frame);
    frame.resolutionScale = 0.5f;
    RgbaImage half = draw(frame);
    // Back to full size, so that the third image differs from the first by multisampling alone.
    frame.resolutionScale = 1;
    frame.msaaSamples = 4;
    RgbaImage smooth = draw(frame);
    for (const RgbaImage* image : {&full, &half, &smooth}) {
        ASSERT_EQ(image->width, kWidth);
        ASSERT_EQ(image->height, kHeight);
        expectNear(pixel(*image, kWidth - 20, kHeight / 2), {51, 204, 51}, 3, "floor");
        expectNear(pixel(*image, 130, 120), {0, 0, 255}, 0, "UI quad");
        expectNear(pixel(*image, 101, 101), {0, 0, 255}, 0, "UI quad's first pixel");
        expectNear(pixel(*image, 100, 100), {51, 204, 51}, 3, "just outside the UI quad");
    }
    EXPECT_EQ(blended(full), 0) << "without multisampling every pixel is floor or cube";
    EXPECT_GT(blended(smooth), 20) << "multisampling blends the outline";
    int differ = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 200; x < kWidth; ++x) {
            Rgb a = pixel(full, x, y), b = pixel(half, x, y);
            // The comparison yields 0 or 1, so this counts pixels that differ clearly in red and
            // green together, not the size of the differences.
            differ += std::abs(a.r - b.r) + std::abs(a.g - b.g) > 30;
        }
    }
    EXPECT_GT(differ, 20) << "the half-size scene is stretched: its outline is coarser";
    renderer_->releaseMesh(floor);
    renderer_->releaseMesh(cube);
}

TEST_F(GlRendererTest, ThousandInstancesCostTheSameDrawCallsAsTen) {
    MeshHandle cube = renderer_->uploadMesh(render_test::cube({0.9f, 0.6f, 0.1f, 1}));
    auto frameWith = [&](int count) {
        RenderFrame frame = blankFrame();
        frame.ambient = {1, 1, 1, 1};
        MeshBatch batch{cube, {}};
        for (int i = 0; i < count; ++i) {
            // Lays the cubes out in rows of 40, spaced 0.4 apart: number 41 lands at x = -7.6, z =
            // -4.6. A thousand of them fill 25 rows.
            Vec3 p{float(i % 40) * 0.4f - 8, 0, float(i / 40) * 0.4f - 5};
            batch.instances.push_back({Mat4::trs(p, Quat::identity(), Vec3::one() * 0.2f), {}});
            frame.shadows.push_back({p, 0.2f});
        }
        frame.meshes.push_back(batch);
        return frame;
    };
    auto covered = [](const RgbaImage& image) {
        int n = 0;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            // Any colour above black counts. The white ambient keeps the cubes bright, and their
            // shadows add nothing on a black background.
            n += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2] > 0 ? 1 : 0;
        }
        return n;
    };
    RenderFrame ten = frameWith(10), thousand = frameWith(1000);
    // Calls render directly because draw() drops the statistics. The order of reading the pixels
    // first and swapping afterwards is the same.
    FrameStats tenStats = renderer_->render(ten);
    int tenPixels = covered(renderer_->readPixels());
    window_->swap();
    FrameStats thousandStats = renderer_->render(thousand);
    int thousandPixels = covered(renderer_->readPixels());
    window_->swap();
    // One call for all the cubes and one for all the shadows, however many there are.
    EXPECT_EQ(tenStats.drawCalls, 2);
    EXPECT_EQ(thousandStats.drawCalls, tenStats.drawCalls);
    // 12 triangles for each cube and 2 for each shadow, 14,000 together. The equal number of draw
    // calls is therefore not reached by leaving instances out.
    EXPECT_EQ(thousandStats.triangles, 1000 * 12 + 1000 * 2);
    EXPECT_GT(thousandPixels, tenPixels * 20) << "every instance is drawn";
    renderer_->releaseMesh(cube);
}

TEST_F(GlRendererTest, ParticleBurstShowsOnScreen) {
    ParticleSystem particles({}, 3);
    particles.burst({0, 0.5f, 0}, {1, 0, 1, 1}, 80);
    // Lets the burst spread before it is drawn.
    particles.update(0.1f);
    RenderFrame frame = blankFrame();
    frame.ambient = {1, 1, 1, 1};
    particles.appendTo(frame.particles);
    RgbaImage image = draw(frame);
    int magenta = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // Tests for strong red and blue with little green, since particles need not come out in
        // their exact colour.
        if (image.pixels[i] > 150 && image.pixels[i + 1] < 40 && image.pixels[i + 2] > 150) {
            ++magenta;
        }
    }
    EXPECT_GT(magenta, 200);
}

TEST_F(GlRendererTest, ScreenshotIsAPngOfTheWindowSize) {
    RenderFrame frame = blankFrame();
    frame.clearColor = {0.2f, 0.4f, 0.6f, 1};
    // Marks the bottom-left corner. An image saved upside down would show it at the top.
    frame.ui.addQuad({{0, 0, 10, 10}, {1, 1, 1, 1}});
    renderer_->render(frame);
    const pondrel_test::TempFolder folder("pondrel-shot");
    std::string path = (folder.path() / "shot.png").string();
    writePng(path, renderer_->readPixels());
    window_->swap();
    RgbaImage shot = readPng(path);
    std::filesystem::remove(path);
    WindowSize size = window_->size();
    EXPECT_EQ(shot.width, size.width);
    EXPECT_EQ(shot.height, size.height);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    expectNear(pixel(shot, 300, 300), {51, 102, 153}, 1, "clear colour");
    expectNear(pixel(shot, 5, 5), {255, 255, 255}, 0, "bottom-left quad lands bottom-left");
    EXPECT_EQ(shot.at(0, 0)[3], 255);
}

// A frame with a lit cube and a UI quad: every program but the shadows' draws in it.
RenderFrame cubeAndQuad(Renderer& renderer) {
    RenderFrame frame;
    frame.camera =
        CameraView::perspective({0, 0, -3}, Quat::identity(), 60, 0.1f, 10, kWidth, kHeight);
    frame.clearColor = {0, 0, 0, 1};
    // The mesh is uploaded to the renderer passed in, so the frame may only be drawn with that
    // one.
    frame.meshes.push_back(
        {renderer.uploadMesh(render_test::cube()), {{Mat4::identity(), Color{}}}});
    frame.ui.addQuad({{10, 10, 50, 50}, {0, 0, 1, 1}, {}, {0, 0, 1, 1}, 10});
    return frame;
}

std::vector<char> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    // The temporary stream closes with the statement, so the file is complete for the next reader.
    // Truncating matters when the new bytes are fewer than the old.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Linked programs are kept in the cache file and taken from it by the next renderer, which then
// leaves the file alone; a damaged or foreign file only costs a compile and is replaced.
TEST_F(GlRendererTest, ProgramCacheIsKeptReusedAndADamagedOneIsReplaced) {
    const pondrel_test::TempFolder folder("pondrel-program-cache");
    const auto& dir = folder.path();
    // The "cache" directory does not exist yet, so the renderer has to create it.
    const auto file = dir / "cache" / "gl-programs.bin";
    auto drawWith = [&](const std::filesystem::path& cache) {
        // Each call has a renderer of its own that ends with the call, so the cache file is what
        // carries programs from one call to the next.
        auto renderer = createGlRenderer({cache});
        renderer->render(cubeAndQuad(*renderer));
        RgbaImage image = renderer->readPixels();
        window_->swap();
        return image;
    };
    // An empty path means no cache. This image of freshly compiled programs is the reference for
    // the others.
    const RgbaImage compiled = drawWith({});
    const RgbaImage first = drawWith(file);
    ASSERT_TRUE(std::filesystem::exists(file)) << "programs kept after the first start";
    const std::vector<char> kept = fileBytes(file);
    ASSERT_GT(kept.size(), 64u);
    const auto keptAt = std::filesystem::last_write_time(file);
    const RgbaImage cached = drawWith(file);
    // The unchanged time shows that the cached programs were accepted, as rejecting them would
    // have rewritten the file.
    EXPECT_EQ(std::filesystem::last_write_time(file), keptAt)
        << "a start from the cache writes no file";
    for (const RgbaImage* image : {&first, &cached}) {
        EXPECT_EQ(image->pixels, compiled.pixels) << "programs from the cache draw alike";
    }

    struct Damage {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<char> foreign = kept;
    // Flips one bit and keeps the length, so the file can only be rejected for what it says and
    // not for its size.
    foreign[12] ^= 0x20;  // a letter of the driver's name
    const Damage damages[] = {
        {"garbage", std::vector<char>(4096, '\x5a')},
        {"truncated", std::vector<char>(kept.begin(), kept.begin() + long(kept.size() / 2))},
        {"another driver", foreign},
        {"empty", {}},
    };
    for (const Damage& d : damages) {
        writeBytes(file, d.bytes);
        // Every damaged file gets two starts: this one must draw correctly and replace it, the
        // second must accept the replacement and leave its time alone.
        EXPECT_EQ(drawWith(file).pixels, compiled.pixels) << d.what;
        const auto rewrittenAt = std::filesystem::last_write_time(file);
        EXPECT_GT(fileBytes(file).size(), 64u) << d.what << ": replaced by a whole cache";
        drawWith(file);
        EXPECT_EQ(std::filesystem::last_write_time(file), rewrittenAt)
            << d.what << ": the replacement is used";
    }
    std::filesystem::remove_all(dir);
}

TEST_F(GlRendererTest, AProgramCacheThatCannotBeWrittenIsAWarningOnly) {
    const pondrel_test::TempFolder folder("pondrel-program-cache-blocked");
    const auto& dir = folder.path();
    // An ordinary file stands where the cache path needs a directory, so creating it fails
    // whatever the user's permissions are.
    writeBytes(dir / "file", {'x'});
    std::vector<std::string> warnings;
    int sink = Log::addSink([&](const LogLine& l) {
        if (l.level == LogLevel::Warning) warnings.push_back(l.text);
    });
    auto renderer = createGlRenderer({dir / "file" / "cache" / "gl-programs.bin"});
    // Removed right after creation, so the warning has to come while the renderer is being
    // created, not at the first frame.
    Log::removeSink(sink);
    renderer->render(cubeAndQuad(*renderer));
    // (35, 35) is the centre of the quad, which starts at 10 and is 50 wide, well away from its
    // rounded corners.
    expectNear(pixel(renderer->readPixels(), 35, 35), {0, 0, 255}, 0, "UI quad");
    window_->swap();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("program cache"), std::string::npos) << warnings[0];
    std::filesystem::remove_all(dir);
}

// The desktop GL 3.3 core fallback builds the same shaders in their 330 form.
TEST(GlRendererDesktop, FallbackContextDrawsTheSameUi) {
    // Opens its own window outside the shared fixture, because it needs a different kind of
    // context.
    WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    // Skips GL ES so that the desktop context is used even where ES is available.
    config.tryEs = false;
    std::string whyNot;
    auto window = test_support::openTestWindow(config, whyNot);
    if (!window) GTEST_SKIP() << "no display: " << whyNot;
    EXPECT_EQ(window->contextInfo().api, GlApi::Desktop);
    auto renderer = createGlRenderer();
    MeshHandle cube = renderer->uploadMesh(render_test::cube());
    RenderFrame frame;
    frame.camera =
        CameraView::perspective({0, 0, -3}, Quat::identity(), 60, 0.1f, 10, kWidth, kHeight);
    frame.clearColor = {0, 0, 0, 1};
    frame.meshes.push_back({cube, {{Mat4::identity(), Color{}}}});
    frame.ui.addQuad({{10, 10, 50, 50}, {0, 0, 1, 1}, {}, {0, 0, 1, 1}, 10});
    FrameStats stats = renderer->render(frame);
    RgbaImage image = renderer->readPixels();
    // One call for the cube and one for the UI quad.
    EXPECT_EQ(stats.drawCalls, 2);
    expectNear(pixel(image, 35, 35), {0, 0, 255}, 0, "UI quad");
    Rgb centre = pixel(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r + centre.g + centre.b, 100) << "the cube is drawn";
    // Ends this renderer before the next ones start on the same window, whose context stays alive
    // throughout.
    renderer.reset();

    // The same with its programs kept and then taken from the cache.
    const pondrel_test::TempFolder folder("pondrel-desktop-programs");
    const auto cache = folder.path() / "programs.bin";
    std::filesystem::remove(cache);
    // The first start finds no file and compiles; the second loads what the first one kept. Both
    // must match the earlier image in every pixel.
    for (int start = 0; start < 2; ++start) {
        auto again = createGlRenderer({cache});
        again->render(cubeAndQuad(*again));
        EXPECT_EQ(again->readPixels().pixels, image.pixels) << "start " << start;
    }
    std::filesystem::remove(cache);
}

}  // namespace
