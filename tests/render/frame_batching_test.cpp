/*
 * Counts draw calls and triangles on the null renderer, so batching is tested without a window or
 * GL. Each test uploads what it needs, fills a RenderFrame and compares the FrameStats that
 * render() returns. Meshes are grouped by handle across the whole frame, while UI quads keep their
 * order and can join only their neighbours. Triangle counts show that nothing was lost or drawn
 * twice while merging.
 */
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "test_meshes.h"

namespace {

using namespace engine;

// Puts count unit-sized instances side by side along x. A count of 0 gives a batch that has a mesh
// but no instances.
MeshBatch batchOf(const MeshHandle& mesh, int count) {
    MeshBatch batch{mesh, {}};
    for (int i = 0; i < count; ++i) {
        batch.instances.push_back(
            {Mat4::trs({float(i), 0, 0}, Quat::identity(), Vec3::one()), Color{}});
    }
    return batch;
}

TEST(FrameBatching, InstancesOfOneMeshAreOneDrawWhateverTheirCount) {
    auto renderer = createNullRenderer();
    MeshHandle cube = renderer->uploadMesh(render_test::cube());
    for (int count : {1, 10, 100, 1000}) {
        RenderFrame frame;
        frame.meshes.push_back(batchOf(cube, count));
        FrameStats stats = renderer->render(frame);
        EXPECT_EQ(stats.drawCalls, 1) << count;
        // A cube has 6 faces of 2 triangles, hence 12 per instance.
        EXPECT_EQ(stats.triangles, 12 * count) << count;
    }
}

TEST(FrameBatching, DrawsArePerMeshKindNotPerBatch) {
    auto renderer = createNullRenderer();
    MeshHandle a = renderer->uploadMesh(render_test::cube());
    MeshHandle b = renderer->uploadMesh(render_test::floor(10, {}));
    RenderFrame frame;
    // The two batches of a add up to 1000 instances although b stands between them, and the empty
    // batch of b adds neither a draw nor a triangle.
    frame.meshes = {batchOf(a, 300), batchOf(b, 1), batchOf(a, 700), batchOf(b, 0)};
    FrameStats stats = renderer->render(frame);
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.triangles, 12 * 1000 + 2);
}

TEST(FrameBatching, ShadowsAndParticlesTakeOneDrawEach) {
    auto renderer = createNullRenderer();
    RenderFrame frame;
    for (int i = 0; i < 1000; ++i) {
        frame.shadows.push_back({{float(i), 0, 0}, 0.5f});
        frame.particles.push_back({{float(i), 1, 0}, 0.1f, {1, 0, 0, 1}});
    }
    frame.shadows.push_back({{0, 0, 0}, 0});    // no radius: not drawn
    frame.particles.push_back({{0, 0, 0}, 0});  // no size: not drawn
    FrameStats stats = renderer->render(frame);
    EXPECT_EQ(stats.drawCalls, 2);
    // A shadow is a quad of 2 triangles and a particle has 12, giving 14000 in all. The two
    // entries with size 0 are missing from the sum.
    EXPECT_EQ(stats.triangles, 1000 * 2 + 1000 * 12);
}

TEST(FrameBatching, EmptyFrameDrawsNothing) {
    auto renderer = createNullRenderer();
    FrameStats stats = renderer->render(RenderFrame{});
    EXPECT_EQ(stats.drawCalls, 0);
    EXPECT_EQ(stats.triangles, 0);
    EXPECT_GE(stats.cpuMilliseconds, 0);
}

struct UiCase {
    const char* name;
    std::vector<int> textures;  // per quad: -1 solid, else which texture
    int expectedDraws;
};

TEST(FrameBatching, UiDrawsSplitOnlyWhereTheTextureChanges) {
    // Solid quads join whichever batch is open. In 0, 0, -1, 1, 1, -1 the first solid goes with
    // texture 0 and the last with texture 1, so there are 2 draws. Alternating textures cannot be
    // sorted together, since later quads must paint over earlier ones.
    const UiCase cases[] = {
        {"solid only", {-1, -1, -1, -1}, 1},
        {"one texture among solids", {-1, 0, -1, 0, -1}, 1},
        {"two textures alternating", {0, 1, 0, 1}, 4},
        {"two textures in runs", {0, 0, -1, 1, 1, -1}, 2},
        {"released texture is skipped", {0, 2, 0}, 1},
    };
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderer = createNullRenderer();
        std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
        std::vector<TextureHandle> textures;
        for (int i = 0; i < 3; ++i) {
            textures.push_back(renderer->uploadRgbaTexture({4, 4, PixelFormat::Rgba8, pixels}));
        }
        // Released before the frame is built, while its handle stays in the list for the case that
        // uses index 2.
        renderer->releaseTexture(textures[2]);
        RenderFrame frame;
        int drawn = 0;
        for (int t : c.textures) {
            UiQuad quad{{10, 10, 50, 50}, {1, 0, 0, 1}};
            if (t >= 0) quad.texture = textures[static_cast<std::size_t>(t)];
            frame.ui.addQuad(quad);
            // Quads with the released texture add no triangles, so they are left out of the
            // expected count. In 0, 2, 0 that leaves 2 quads and 4 triangles.
            if (t != 2) ++drawn;
        }
        FrameStats stats = renderer->render(frame);
        EXPECT_EQ(stats.drawCalls, c.expectedDraws);
        EXPECT_EQ(stats.triangles, 2 * drawn);
    }
}

TEST(FrameBatching, GlyphRunsJoinTheBatchOfTheirAtlas) {
    auto renderer = createNullRenderer();
    std::vector<std::uint8_t> page(8 * 8, 255);
    TextureHandle atlas = renderer->uploadAlphaTexture({8, 8, PixelFormat::Alpha8, page}, 1);
    RenderFrame frame;
    // A solid rounded panel behind the text. Having no texture, it shares the draw of the atlas
    // that follows.
    frame.ui.addQuad({{0, 0, 100, 40}, {0, 0, 0, 1}, {}, {0, 0, 1, 1}, 12});
    GlyphRun run{atlas, {1, 1, 1, 1}, {}};
    for (int i = 0; i < 20; ++i) run.glyphs.push_back({{float(i) * 5, 5, 4, 8}, {0, 0, 1, 1}});
    run.glyphs.push_back({{0, 0, 0, 8}, {0, 0, 1, 1}});  // empty glyph (a space): not drawn
    frame.ui.addGlyphRun(run);
    frame.ui.addGlyphRun({TextureHandle{}, {1, 1, 1, 1}, run.glyphs});  // no atlas: skipped
    FrameStats stats = renderer->render(frame);
    EXPECT_EQ(stats.drawCalls, 1);
    // The panel and 20 visible glyphs make 21 quads of 2 triangles each.
    EXPECT_EQ(stats.triangles, 2 * 21);
}

}  // namespace
