/*
 * Tests the generated prop meshes by running the shared shape checks first and then pinning
 * bounds, area and colours. The bullet and the wall must be closed solids. The floor is an open
 * sheet, so it skips that check and has its triangle area summed instead. The floor test runs once
 * for each listed cell count.
 */
#include "game/art/props.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "game/art/mesh_builder.h"
#include "mesh_checks.h"

namespace {

using engine::Color;
using engine::MeshData;
using engine::Vec3;

// The weights add up to 1, so a grey keeps its own value and the brightness limits below use the
// same scale as the colour channels.
float luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

TEST(Bullet, IsABrightTracerAlongZ) {
    MeshData mesh = game::art::bulletMesh();
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
    EXPECT_THAT(art_test::closedSolidProblems(mesh), testing::IsEmpty());
    game::art::Bounds b = game::art::bounds(mesh);
    Vec3 size = b.size();
    EXPECT_NEAR(size.z, 1.2f, 0.05f);
    EXPECT_LT(size.x, size.z / 2);
    EXPECT_LT(size.y, size.z / 2);
    Vec3 centre = (b.min + b.max) * 0.5f;
    EXPECT_LT(centre.length(), 1e-3f);
    for (const auto& v : mesh.vertices) EXPECT_GT(luminance(v.color), 0.7f);
}

class Floor : public testing::TestWithParam<int> {};

TEST_P(Floor, IsAFlatUnitTileFacingUp) {
    const int cells = GetParam();
    MeshData mesh = game::art::floorMesh(cells);
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
    // Each cell is two triangles of three indices, so 2 cells a side give 2 * 2 * 6 = 24.
    EXPECT_EQ(mesh.indices.size(), static_cast<std::size_t>(cells * cells * 6));
    game::art::Bounds b = game::art::bounds(mesh);
    EXPECT_EQ(b.min, (Vec3{-0.5f, 0, -0.5f}));
    EXPECT_EQ(b.max, (Vec3{0.5f, 0, 0.5f}));
    double area = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        Vec3 p0 = mesh.vertices[mesh.indices[t]].position;
        Vec3 p1 = mesh.vertices[mesh.indices[t + 1]].position;
        Vec3 p2 = mesh.vertices[mesh.indices[t + 2]].position;
        // The cross product's length is twice the triangle's area. With cells = 2, eight triangles
        // of 0.125 add up to 1.
        area += static_cast<double>(cross(p1 - p0, p2 - p0).length()) / 2;
    }
    EXPECT_NEAR(area, 1.0, 1e-4);  // no gaps, no overlaps
    for (const auto& v : mesh.vertices) EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
    if (cells > 1) {
        // Neighbouring squares differ, a soft checker: light but not glaring.
        EXPECT_GE(art_test::colorSet(mesh).size(), 2u);
        // Counts on four vertices for each square, stored square by square, so index 4 opens the
        // second one. A single-cell floor has no such vertex.
        Color first = mesh.vertices[0].color, second = mesh.vertices[4].color;
        EXPECT_NE(first, second);
        EXPECT_LT(std::abs(luminance(first) - luminance(second)), 0.15f);
    }
}

INSTANTIATE_TEST_SUITE_P(Art, Floor, testing::Values(1, 2, 16, 33));

TEST(Floor, RejectsCellCountsOutsideTheRange) {
    for (int cells : {0, -3, 257}) {
        EXPECT_THROW(game::art::floorMesh(cells), std::invalid_argument) << cells;
    }
}

TEST(Wall, IsAUnitCubeWithALighterTop) {
    MeshData mesh = game::art::wallMesh();
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
    EXPECT_THAT(art_test::closedSolidProblems(mesh), testing::IsEmpty());
    game::art::Bounds b = game::art::bounds(mesh);
    EXPECT_EQ(b.min, (Vec3{-0.5f, -0.5f, -0.5f}));
    EXPECT_EQ(b.max, (Vec3{0.5f, 0.5f, 0.5f}));
    // -1 means not seen yet. A top that is never found stays at -1 and fails the last comparison.
    float top = -1, side = -1;
    for (const auto& v : mesh.vertices) {
        if (v.normal.y > 0.9f) top = luminance(v.color);
        if (std::abs(v.normal.y) < 0.1f) {
            // Each side vertex is compared with the one before it, so all four sides must share
            // one brightness.
            if (side >= 0) {
                EXPECT_FLOAT_EQ(luminance(v.color), side);
            }
            side = luminance(v.color);
        }
    }
    EXPECT_GT(top, side + 0.1f);
}

}  // namespace
