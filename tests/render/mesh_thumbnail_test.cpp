// A mesh's thumbnail is drawn on the CPU: the model fills the square inside its margin in its
// own lit colours, on a transparent background, and two models give two pictures.
#include <gtest/gtest.h>

#include "engine/render/mesh_thumbnail.h"

namespace {

/// An axis-aligned box with one colour, flat shaded (each face its own vertices).
engine::MeshData box(engine::Vec3 half, engine::Color color) {
    engine::MeshData m;
    const engine::Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                     {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const engine::Vec3& n : normals) {
        engine::Vec3 u = n.x != 0 ? engine::Vec3{0, 1, 0} : engine::Vec3{1, 0, 0};
        engine::Vec3 v = engine::cross(n, u);
        auto corner = [&](float a, float b) {
            engine::Vec3 p = n + u * a + v * b;
            return engine::Vec3{p.x * half.x, p.y * half.y, p.z * half.z};
        };
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
            m.vertices.push_back({corner(a, b), n, color});
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
    }
    return m;
}

int alphaAt(const engine::UiBitmap& b, int x, int y) {
    return b.at(x, y)[3];
}

TEST(MeshThumbnail, TheModelFillsTheSquareInItsColoursOnATransparentGround) {
    auto pic = engine::renderThumbnail(box({0.3f, 1, 0.3f}, {0.9f, 0.2f, 0.2f, 1}), {64});
    ASSERT_EQ(pic->width, 64);
    ASSERT_EQ(pic->height, 64);
    EXPECT_EQ(alphaAt(*pic, 32, 32), 255) << "the model at the centre";
    EXPECT_EQ(alphaAt(*pic, 1, 1), 0) << "the ground is clear";
    EXPECT_EQ(alphaAt(*pic, 32, 1), 0) << "inside the margin";
    EXPECT_GT(alphaAt(*pic, 32, 8), 0) << "a tall model reaches the margin";
    const std::uint8_t* c = pic->at(32, 32);
    EXPECT_GT(c[0], 2 * c[1]) << "red stays red under the light";
}

TEST(MeshThumbnail, TwoModelsGiveTwoPicturesAndAnEmptyMeshNone) {
    auto red = engine::renderThumbnail(box({0.5f, 0.5f, 0.5f}, {0.9f, 0.2f, 0.2f, 1}), {32});
    auto blue = engine::renderThumbnail(box({0.5f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.9f, 1}), {32});
    EXPECT_NE(red->pixels, blue->pixels);
    auto none = engine::renderThumbnail({}, {32});
    for (std::size_t i = 3; i < none->pixels.size(); i += 4) ASSERT_EQ(none->pixels[i], 0);
}

}  // namespace
