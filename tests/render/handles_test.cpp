/*
 * Exercises the rules for mesh and texture handles against the null renderer, so uploads, releases
 * and drawing are checked through return values, exceptions and the draw call count. Handles are
 * plain copies whose validity follows the renderer's state: a release or the renderer's end turns
 * outstanding copies invalid. Later tests cover the input checks made when meshes, textures, rows
 * and atlas pages are handed over. Each test builds its own renderer, so no handle carries over
 * between tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "test_meshes.h"

namespace {

using namespace engine;

TEST(RendererHandles, MeshHandleIsValidUntilReleased) {
    auto renderer = createNullRenderer();
    MeshHandle none;
    EXPECT_FALSE(none.valid());
    EXPECT_FALSE(none.issued());

    MeshHandle cube = renderer->uploadMesh(render_test::cube());
    MeshHandle copy = cube;
    EXPECT_TRUE(cube.valid());
    EXPECT_TRUE(copy == cube);
    renderer->releaseMesh(cube);
    // Only `cube` was passed to the release, yet `copy` turns invalid too, so validity can't be a
    // flag kept inside one handle. `issued()` stays true, which tells a released handle from one
    // that was never assigned.
    EXPECT_FALSE(cube.valid());
    EXPECT_FALSE(copy.valid());
    EXPECT_TRUE(copy.issued());
    renderer->releaseMesh(cube);  // a second release does nothing
}

TEST(RendererHandles, ReusedSlotDoesNotRevivePreviousHandle) {
    auto renderer = createNullRenderer();
    MeshHandle first = renderer->uploadMesh(render_test::cube());
    renderer->releaseMesh(first);
    MeshHandle second = renderer->uploadMesh(render_test::cube());
    EXPECT_FALSE(first.valid());
    EXPECT_TRUE(second.valid());
    EXPECT_FALSE(first == second);

    // The stale handle must not release or draw the new mesh in its slot.
    renderer->releaseMesh(first);
    EXPECT_TRUE(second.valid());
    // A frame may still hold a stale handle. Its instance is skipped, giving 0 draw calls, even
    // though `second` is alive.
    RenderFrame frame;
    frame.meshes.push_back({first, {{Mat4::identity(), Color{}}}});
    EXPECT_EQ(renderer->render(frame).drawCalls, 0);
}

TEST(RendererHandles, HandlesReadInvalidOnceTheRendererIsGone) {
    auto renderer = createNullRenderer();
    MeshHandle mesh = renderer->uploadMesh(render_test::cube());
    std::uint8_t pixel[4] = {1, 2, 3, 4};
    TextureHandle texture = renderer->uploadRgbaTexture({1, 1, PixelFormat::Rgba8, pixel});
    ASSERT_TRUE(mesh.valid());
    ASSERT_TRUE(texture.valid());
    // The handles outlive the renderer here, so `valid()` must give an answer without relying on
    // the renderer object still existing.
    renderer.reset();
    EXPECT_FALSE(mesh.valid());
    EXPECT_FALSE(texture.valid());
}

TEST(RendererHandles, HandleFromAnotherRendererIsNotDrawn) {
    auto a = createNullRenderer();
    auto b = createNullRenderer();
    MeshHandle fromA = a->uploadMesh(render_test::cube());
    // Without this upload `b` would have no mesh to confuse with `fromA`, and the zero draw calls
    // below would prove little.
    b->uploadMesh(render_test::cube());  // same slot number in b
    RenderFrame frame;
    frame.meshes.push_back({fromA, {{Mat4::identity(), Color{}}}});
    EXPECT_EQ(b->render(frame).drawCalls, 0);
    // The same frame draws once in `a`, so the zero from `b` comes from the handle's owner and not
    // from a badly built frame.
    EXPECT_EQ(a->render(frame).drawCalls, 1);
    b->releaseMesh(fromA);
    EXPECT_TRUE(fromA.valid());
}

struct BadMeshCase {
    const char* name;
    MeshData mesh;
    const char* messagePart;
};

TEST(RendererHandles, MalformedMeshesAreRejectedWithTheFault) {
    MeshData outOfRange = render_test::cube();
    // With 24 vertices the valid indices are 0 to 23, so 24 is the first value out of range. The
    // message must name both the position, 7, and the value.
    outOfRange.indices[7] = 24;
    MeshData notTriangles = render_test::cube();
    // Dropping one of the 36 indices leaves 35, that is 11 whole triangles and two indices over.
    notTriangles.indices.pop_back();
    const BadMeshCase cases[] = {
        {"index out of range", outOfRange, "index 7 is 24 but there are only 24 vertices"},
        {"index count", notTriangles, "index count 35 is not a multiple of three"},
    };
    auto renderer = createNullRenderer();
    for (const BadMeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            renderer->uploadMesh(c.mesh);
            // Reached only when the upload accepts the bad mesh; without it a missing exception
            // would pass silently.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

TEST(RendererHandles, TexturePixelsMustMatchTheSize) {
    auto renderer = createNullRenderer();
    // These 16 bytes fit 2x2 at four bytes per pixel and also 4x4 at one byte per pixel. A 3x2
    // RGBA image would need 24.
    std::vector<std::uint8_t> pixels(2 * 2 * 4);
    EXPECT_NO_THROW(renderer->uploadRgbaTexture({2, 2, PixelFormat::Rgba8, pixels}));
    EXPECT_THROW(renderer->uploadRgbaTexture({3, 2, PixelFormat::Rgba8, pixels}),
                 std::invalid_argument);
    EXPECT_THROW(renderer->uploadRgbaTexture({0, 0, PixelFormat::Rgba8, {}}),
                 std::invalid_argument);
    // The byte count is right for 4x4 Alpha8, so the RGBA upload must refuse it for its format
    // alone; the alpha upload below takes the same view.
    EXPECT_THROW(renderer->uploadRgbaTexture({4, 4, PixelFormat::Alpha8, pixels}),
                 std::invalid_argument);
    EXPECT_NO_THROW(renderer->uploadAlphaTexture({4, 4, PixelFormat::Alpha8, pixels}, 1));
}

TEST(RendererHandles, RowsWrittenIntoATextureMustFitIt) {
    auto renderer = createNullRenderer();
    EXPECT_THROW(renderer->createRgbaTexture(0, 4), std::invalid_argument);
    // The texture has three rows. Two rows starting at row 1 end exactly at 1 + 2 = 3 and fit,
    // while starting at row 2 they would end at 4.
    const TextureHandle texture = renderer->createRgbaTexture(2, 3);
    ASSERT_TRUE(texture.valid());
    // The 16 bytes also match the 1x4 case, so that one fails on width and not on byte count. The
    // `page` case likewise has matching width and height, leaving the format as the only mismatch.
    const std::vector<std::uint8_t> two(2 * 2 * 4, 255);
    const std::vector<std::uint8_t> alpha(2 * 2, 255);
    const TextureHandle page = renderer->uploadAlphaTexture({2, 2, PixelFormat::Alpha8, alpha}, 1);
    struct Case {
        TextureHandle target;
        int firstRow;
        PixelView rows;
        bool fits;
    };
    const Case cases[] = {
        {texture, 0, {2, 2, PixelFormat::Rgba8, two}, true},
        {texture, 1, {2, 2, PixelFormat::Rgba8, two}, true},
        {texture, 2, {2, 2, PixelFormat::Rgba8, two}, false},   // past the last row
        {texture, -1, {2, 2, PixelFormat::Rgba8, two}, false},  // before the first
        {texture, 0, {1, 4, PixelFormat::Rgba8, two}, false},   // another width
        {texture, 0, {2, 2, PixelFormat::Rgba8, std::span(two).first(8)}, false},  // too few bytes
        {page, 0, {2, 2, PixelFormat::Rgba8, two}, false},  // not an RGBA texture
        {TextureHandle{}, 0, {2, 2, PixelFormat::Rgba8, two}, false},
    };
    for (const Case& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW(renderer->writeRgbaRows(c.target, c.firstRow, c.rows)) << c.firstRow;
        } else {
            EXPECT_THROW(renderer->writeRgbaRows(c.target, c.firstRow, c.rows),
                         std::invalid_argument)
                << c.firstRow << " " << c.rows.width << "x" << c.rows.height;
        }
    }
}

TEST(RendererHandles, AtlasPageIsReuploadedOnlyWhenItsVersionChanges) {
    auto renderer = createNullRenderer();
    std::vector<std::uint8_t> page(16 * 16, 0);
    std::vector<std::uint8_t> bigger(32 * 16, 0);
    TextureHandle atlas = renderer->uploadAlphaTexture({16, 16, PixelFormat::Alpha8, page}, 3);
    // The version equals the one given at upload, so the call returns false. Version 4 then
    // uploads once, and repeating it returns false again.
    EXPECT_FALSE(renderer->updateAlphaTexture(atlas, {16, 16, PixelFormat::Alpha8, page}, 3));
    EXPECT_TRUE(renderer->updateAlphaTexture(atlas, {16, 16, PixelFormat::Alpha8, page}, 4));
    EXPECT_FALSE(renderer->updateAlphaTexture(atlas, {16, 16, PixelFormat::Alpha8, page}, 4));
    // The page may grow from 16x16 to 32x16 under a new version, and the caller's handle stays
    // usable.
    EXPECT_TRUE(renderer->updateAlphaTexture(atlas, {32, 16, PixelFormat::Alpha8, bigger}, 5));
    EXPECT_TRUE(atlas.valid());

    std::uint8_t rgba[4] = {};
    TextureHandle icon = renderer->uploadRgbaTexture({1, 1, PixelFormat::Rgba8, rgba});
    // Version 9 is new to both handles below, so neither call can end early as already up to date:
    // a texture of another format and a released one must throw.
    EXPECT_THROW(renderer->updateAlphaTexture(icon, {16, 16, PixelFormat::Alpha8, page}, 9),
                 std::invalid_argument);
    renderer->releaseTexture(atlas);
    EXPECT_THROW(renderer->updateAlphaTexture(atlas, {16, 16, PixelFormat::Alpha8, page}, 9),
                 std::invalid_argument);
}

}  // namespace
