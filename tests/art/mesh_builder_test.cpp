/*
 * Checks the mesh toolkit from single shapes up to merged parts: primitives, placement, mirroring,
 * grounding, faces, recolouring and error reporting. Expected sizes, triangle counts and volumes
 * are worked out independently in tables or by geometry, then compared with what the toolkit
 * returns. Most shape tests pass the mesh through art_test::formProblems for its vertices and
 * triangles, then closedSolidProblems for gaps and outward winding. Volume is the second witness,
 * since a missing face or a flipped part changes the signed sum.
 */
#include "game/art/mesh_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mesh_checks.h"

namespace {

using engine::Color;
using engine::MeshData;
using engine::Quat;
using engine::Vec3;
using game::art::Placement;
using testing::HasSubstr;

constexpr Color kRed{1, 0, 0};
constexpr float kPi = std::numbers::pi_v<float>;

// Compares each axis separately, so a failure shows which component is off.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Area of a regular n-gon of circumradius r.
float ngonArea(int n, float r) {
    // The polygon is n triangles from the centre, each of area r * r * sin(2 pi / n) / 2. For n =
    // 4 and r = 1 that gives 2, so a prism of height 2 holds 4, the volume expected of prism4.
    return 0.5f * static_cast<float>(n) * r * r * std::sin(2 * kPi / static_cast<float>(n));
}

// One row of the shape table. The mesh comes from a function, so the shape is built inside the
// test body and an exception is reported against that case.
struct PrimitiveCase {
    std::string name;
    std::function<MeshData()> make;
    std::size_t triangles;
    Vec3 min, max;
    double volume;  // negative: not checked exactly
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) {
    *os << c.name;
}

class PrimitiveShapes : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveShapes, AreClosedOutwardSolidsWithTheExpectedExtent) {
    const PrimitiveCase& c = GetParam();
    MeshData mesh = c.make();
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
    EXPECT_THAT(art_test::closedSolidProblems(mesh), testing::IsEmpty());
    // Triangles are counted through indices, three each, so the result does not depend on how
    // vertices are shared.
    EXPECT_EQ(mesh.indices.size(), c.triangles * 3);
    game::art::Bounds b = game::art::bounds(mesh);
    expectNear(b.min, c.min);
    expectNear(b.max, c.max);
    // A negative volume in the table marks shapes without an exact figure; those must still
    // enclose a positive volume, which proves the winding.
    if (c.volume >= 0) {
        EXPECT_NEAR(art_test::signedVolume(mesh), c.volume, 1e-4);
    } else {
        EXPECT_GT(art_test::signedVolume(mesh), 0);
    }
    for (const auto& v : mesh.vertices) EXPECT_EQ(v.color, kRed);
}

// Triangle counts are written as sums. An n-sided prism has two triangles per side and two caps of
// n - 2, so six sides give 12 + 8 = 20; a cone has one per side and a single cap, 8 + 6 = 14. A
// capsule whose height is twice its radius has no straight middle, which saves one band: 6 * 6
// instead of 6 * 8. Each icosphere level splits a triangle into four, taking 20 to 80.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, PrimitiveShapes,
    testing::Values(
        PrimitiveCase{"box",
                      [] {
                          // Three different sizes show up any swapped axes. Six faces of two
                          // triangles make 12, and the extents are half of each size because the
                          // box is centred.
                          return game::art::box({1, 2, 3}, kRed);
                      },
                      12,
                      {-0.5f, -1, -1.5f},
                      {0.5f, 1, 1.5f},
                      6.0},
        PrimitiveCase{"wedge",
                      [] {
                          // A wedge is half of its bounding box, so 2 * 1 * 1 gives volume 1. Two
                          // triangular ends and three four-sided faces make 2 + 6 = 8 triangles.
                          return game::art::wedge({2, 1, 1}, kRed);
                      },
                      8,
                      {-1, -0.5f, -0.5f},
                      {1, 0.5f, 0.5f},
                      1.0},
        // A 4-sided prism starts with a corner on +Z, so it is a square turned 45 degrees.
        PrimitiveCase{"prism4",
                      [] { return game::art::prism(4, 1, 2, kRed); },
                      4 * 2 + 2 * 2,
                      {-1, -1, -1},
                      {1, 1, 1},
                      4.0},
        PrimitiveCase{"prism6",
                      [] { return game::art::prism(6, 0.5f, 1, kRed); },
                      6 * 2 + 4 * 2,
                      {-0.5f * std::sin(kPi / 3), -0.5f, -0.5f},
                      {0.5f * std::sin(kPi / 3), 0.5f, 0.5f},
                      ngonArea(6, 0.5f)},
        PrimitiveCase{"cone8",
                      [] { return game::art::cone(8, 1, 3, kRed); },
                      8 + 6,
                      {-1, -1.5f, -1},
                      {1, 1.5f, 1},
                      ngonArea(8, 1) * 3 / 3.0},
        PrimitiveCase{"capsule",
                      [] { return game::art::capsule(6, 0.5f, 2, kRed); },
                      6 * 8,
                      {-0.5f * std::sin(kPi / 3), -1, -0.5f},
                      {0.5f * std::sin(kPi / 3), 1, 0.5f},
                      -1},
        PrimitiveCase{"capsuleAllRound",
                      [] { return game::art::capsule(6, 0.5f, 1, kRed); },
                      6 * 6,
                      {-0.5f * std::sin(kPi / 3), -0.5f, -0.5f},
                      {0.5f * std::sin(kPi / 3), 0.5f, 0.5f},
                      -1},
        PrimitiveCase{"icosahedron",
                      [] { return game::art::icosphere(1, kRed, 0); },
                      20,
                      {-0.8507f, -0.8507f, -0.8507f},
                      {0.8507f, 0.8507f, 0.8507f},
                      2.5362},
        PrimitiveCase{"icosphere1",
                      [] { return game::art::icosphere(2, kRed, 1); },
                      80,
                      {-2, -2, -2},
                      {2, 2, 2},
                      -1},
        PrimitiveCase{"latheWithCaps",
                      [] {
                          // Three profile points make two bands of five sides, 20 triangles, and
                          // both ends have a radius, so two five-cornered caps add 6. The widest
                          // ring has radius 1 with a corner on +Z, so with an odd number of sides
                          // the far side reaches only cos(144 degrees), about -0.81.
                          std::vector<game::art::ProfilePoint> p{{1, 0}, {0.5f, 1}, {0.5f, 2}};
                          return game::art::lathe(p, 5, kRed);
                      },
                      5 * 2 * 2 + 3 * 2,
                      {-std::sin(2 * kPi / 5), 0, std::cos(4 * kPi / 5)},
                      {std::sin(2 * kPi / 5), 2, 1},
                      -1}),
    [](const testing::TestParamInfo<PrimitiveCase>& info) { return info.param.name; });

TEST(Icosphere, Level1CornersLieOnTheSphere) {
    MeshData mesh = game::art::icosphere(0.7f, kRed, 1);
    // Corners added by subdivision have to be pushed out to the radius. Left at the middle of an
    // icosahedron edge they would sit at about 0.6 rather than 0.7.
    for (const auto& v : mesh.vertices) EXPECT_NEAR(v.position.length(), 0.7f, 1e-5f);
}

struct PlacementCase {
    std::string name;
    Placement placement;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class PlacedParts : public testing::TestWithParam<PlacementCase> {};

// A wedge has no symmetry, so a wrong normal transform or winding after a mirror shows.
TEST_P(PlacedParts, KeepNormalsTrueAndFacesOutward) {
    const Placement& p = GetParam().placement;
    // The wedge holds half of 0.4 * 0.6 * 1.0, which is 0.12, before it is placed.
    MeshData base = game::art::wedge({0.4f, 0.6f, 1.0f}, kRed);
    MeshData moved = game::art::placed(base, p);
    EXPECT_THAT(art_test::formProblems(moved), testing::IsEmpty());
    EXPECT_THAT(art_test::closedSolidProblems(moved), testing::IsEmpty());
    // Volume grows by the product of the scales: 3 * 0.5 * 1 turns 0.12 into 0.18. The absolute
    // value is taken because a mirrored part must have its winding turned back and so keep a
    // positive volume.
    double det = std::abs(static_cast<double>(p.scale.x * p.scale.y * p.scale.z));
    EXPECT_NEAR(art_test::signedVolume(moved), art_test::signedVolume(base) * det, 1e-4);
    ASSERT_EQ(moved.vertices.size(), base.vertices.size());
    for (std::size_t i = 0; i < base.vertices.size(); ++i) {
        // The order matters: scale first, then rotate, then move. Vertices must also keep their
        // order, since they are compared index by index.
        Vec3 expected =
            p.rotation.normalized().rotate(scale(base.vertices[i].position, p.scale)) + p.position;
        expectNear(moved.vertices[i].position, expected);
    }
}

// One or three negative scales mirror the part and call for reversed winding. Two negatives amount
// to a half turn, where reversing would turn the faces inward. Omitted fields keep the defaults of
// Placement.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, PlacedParts,
    testing::Values(PlacementCase{"identity", {}}, PlacementCase{"translated", {{1, 2, 3}}},
                    PlacementCase{"rotated", {{}, Quat::euler(30, 45, 60)}},
                    PlacementCase{"stretched", {{}, Quat::angleAxis(20, {1, 1, 0}), {3, 0.5f, 1}}},
                    PlacementCase{"mirroredX", {{0.5f, 0, 0}, Quat::identity(), {-1, 1, 1}}},
                    PlacementCase{"mirroredAll", {{}, Quat::euler(0, 90, 0), {-1, -2, -0.5f}}},
                    PlacementCase{"mirroredTwice", {{}, Quat::identity(), {-1, -1, 1}}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(Placed, RotationTurnsNormalsWithTheFaces) {
    MeshData mesh =
        game::art::placed(game::art::box({1, 1, 1}, kRed), {{}, Quat::angleAxis(90, {0, 1, 0})});
    // The face that pointed +Z now points +X.
    int plusX = 0;
    for (const auto& v : mesh.vertices) {
        // Position is checked along with the normal, so turning one without the other fails.
        if (v.normal.x > 0.999f) {
            ++plusX;
            EXPECT_NEAR(v.position.x, 0.5f, 1e-5f);
        }
    }
    // Each box face has four vertices of its own, so exactly four may point along +X.
    EXPECT_EQ(plusX, 4);
}

TEST(Placed, RejectsAZeroScale) {
    // A zero on one axis would flatten the box to no volume and leave the normals without an
    // inverse scale.
    EXPECT_THROW(game::art::placed(game::art::box({1, 1, 1}, kRed), {{}, {}, {1, 0, 1}}),
                 std::invalid_argument);
}

TEST(MeshBuilder, MergesPartsWithShiftedIndicesAndTheirOwnColours) {
    constexpr Color blue{0, 0, 1};
    game::art::MeshBuilder b;
    b.add(game::art::box({1, 1, 1}, kRed));
    b.add(game::art::box({1, 1, 1}, blue), {{5, 0, 0}});
    MeshData mesh = b.take();
    // A box has 24 vertices and 36 indices, four and six per face, so merging two gives 48 and 72
    // with no vertices shared between parts.
    ASSERT_EQ(mesh.vertices.size(), 48u);
    ASSERT_EQ(mesh.indices.size(), 72u);
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
    EXPECT_THAT(art_test::closedSolidProblems(mesh), testing::IsEmpty());
    // The second box owns indices 36 to 71, and they must be shifted by the 24 vertices already
    // present; unshifted they would draw the red box again.
    for (std::size_t i = 36; i < 72; ++i) {
        ASSERT_GE(mesh.indices[i], 24u);
        const auto& v = mesh.vertices[mesh.indices[i]];
        EXPECT_EQ(v.color, blue);
        EXPECT_NEAR(v.position.x, 5, 0.51f);
    }
    EXPECT_NEAR(art_test::signedVolume(mesh), 2.0, 1e-4);
}

TEST(MeshBuilder, MirroredPairIsTheReflectionAcrossX) {
    game::art::MeshBuilder b;
    MeshData part = game::art::wedge({0.2f, 0.3f, 0.5f}, kRed);
    // Uneven scale and a turn about all three axes are used so that a mirror that only negates the
    // position cannot pass.
    b.addMirroredX(part, {{0.6f, 0.1f, 0.2f}, Quat::euler(10, 40, 25), {1, 2, 1}});
    MeshData mesh = b.take();
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
    EXPECT_THAT(art_test::closedSolidProblems(mesh), testing::IsEmpty());
    const std::size_t half = part.vertices.size();
    ASSERT_EQ(mesh.vertices.size(), half * 2);
    for (std::size_t i = 0; i < half; ++i) {
        // The first half holds the part as placed and the second half its reflection, in the same
        // vertex order, which is what lets i and half + i be compared.
        Vec3 a = mesh.vertices[i].position, m = mesh.vertices[half + i].position;
        expectNear(m, {-a.x, a.y, a.z});
        Vec3 na = mesh.vertices[i].normal, nm = mesh.vertices[half + i].normal;
        expectNear(nm, {-na.x, na.y, na.z});
    }
}

TEST(Along, StandsAPartOnTheSegment) {
    struct Case {
        Vec3 from, to;
    };
    // Covers straight up, straight down, sideways and a slanted segment. Straight down is the
    // special case: it is opposite to the part's +Y, so a cross product gives no turning axis.
    for (const Case& c : {Case{{0, 0, 0}, {0, 2, 0}}, Case{{1, 3, 0}, {1, 1, 0}},
                          Case{{0, 0, 0}, {2, 0, 0}}, Case{{-1, 0.5f, 2}, {0.5f, 1.5f, -1}}}) {
        // The cone is made as long as the segment, 3.5 for the slanted one, because its tip can
        // only reach the end point at that height.
        float length = distance(c.from, c.to);
        MeshData rod = game::art::placed(game::art::cone(6, 0.1f, length, kRed),
                                         game::art::along(c.from, c.to));
        // The cone's apex (its +Y end) lands on `to`; its base centre on `from`.
        Vec3 apex{}, baseSum{};
        int baseCount = 0;
        float best = -1;
        for (const auto& v : rod.vertices) {
            float d = distance(v.position, c.from);
            // The tip is the vertex furthest from the start, since the rim is only 0.1 away and
            // every segment is at least 2 long.
            if (d > best) best = d, apex = v.position;
            // Rim vertices lie one radius, 0.1, from the start; the extra 0.0001 absorbs rounding.
            // They are spaced evenly, so their average is the base centre.
            if (d <= 0.1001f) baseSum += v.position, ++baseCount;
        }
        expectNear(apex, c.to);
        ASSERT_GT(baseCount, 0);
        expectNear(baseSum / static_cast<float>(baseCount), c.from);
    }
}

TEST(Grounded, PutsTheLowestPointOnTheGround) {
    // The sphere is centred at y = -7 with radius 0.5, so its lowest point of -7.5 must rise to 0
    // and its top to 1. The sideways position stays, leaving the smallest x at 3 - 0.5.
    MeshData mesh =
        game::art::grounded(game::art::placed(game::art::icosphere(0.5f, kRed), {{3, -7, 2}}));
    game::art::Bounds b = game::art::bounds(mesh);
    EXPECT_FLOAT_EQ(b.min.y, 0);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
    EXPECT_NEAR(b.min.x, 2.5f, 1e-5f);
}

TEST(AddFace, DropsRepeatedCornersAndFansTheRest) {
    MeshData mesh;
    // The first corner is repeated both next to itself and at the end, so five points reduce to
    // three corners and one triangle. They run anticlockwise seen from +Z, which sets the normal.
    std::vector<Vec3> pinched{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    game::art::addFace(mesh, pinched, kRed);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.indices.size(), 3u);
    expectNear(mesh.vertices[0].normal, {0, 0, 1});

    std::vector<Vec3> pentagon;
    for (int i = 0; i < 5; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 5;
        pentagon.push_back({std::cos(a), std::sin(a), 2});
    }
    // Adds to the same mesh, so the counts continue: 3 + 5 vertices, and a fan of three triangles
    // brings 9 more indices. Only the form is checked, as two loose faces enclose nothing.
    game::art::addFace(mesh, pentagon, kRed);
    EXPECT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 3u + 9u);
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
}

TEST(Toolkit, RejectsShapesThatCannotBeBuilt) {
    // Each message is a fragment that must appear in the error text, so a shape refused for a
    // different reason fails the case.
    struct Case {
        std::string name;
        std::function<void()> call;
        std::string message;
    };
    std::vector<Vec3> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // Three points but only two distinct ones, so the face has to be refused after repeats are
    // dropped.
    std::vector<Vec3> two{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    std::vector<game::art::ProfilePoint> onePoint{{1, 0}};
    std::vector<game::art::ProfilePoint> negative{{1, 0}, {-1, 1}};
    // A valid profile, which leaves the side count of 2 as the only thing wrong in its case.
    std::vector<game::art::ProfilePoint> fine{{1, 0}, {1, 1}};
    const std::vector<Case> cases{
        {"collinear face",
         [&] {
             MeshData m;
             game::art::addFace(m, line, kRed);
         },
         "no area"},
        {"two corners",
         [&] {
             MeshData m;
             game::art::addFace(m, two, kRed);
         },
         "three distinct"},
        {"lathe one point", [&] { game::art::lathe(onePoint, 6, kRed); }, "at least 2 points"},
        {"lathe negative", [&] { game::art::lathe(negative, 6, kRed); }, "negative"},
        {"lathe two sides", [&] { game::art::lathe(fine, 2, kRed); }, "sides must be at least 3"},
        {"prism zero radius", [] { game::art::prism(6, 0, 1, kRed); }, "prism: radius"},
        {"cone zero height", [] { game::art::cone(6, 1, 0, kRed); }, "cone: height"},
        {"capsule too short", [] { game::art::capsule(6, 1, 1, kRed); }, "twice the radius"},
        {"box flat",
         [] {
             game::art::box({1, 0, 1}, kRed);
         },
         "box: size.y"},
        {"wedge negative",
         [] {
             game::art::wedge({1, 1, -1}, kRed);
         },
         "wedge: size.z"},
        {"icosphere level", [] { game::art::icosphere(1, kRed, 9); }, "level must be in 0..4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Catching by hand gives access to the message; only std::invalid_argument is accepted
        // here.
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(RecolorFacing, ChangesOnlyFacesTurnedThatWay) {
    constexpr Color top{0, 1, 0};
    MeshData mesh = game::art::box({1, 1, 1}, kRed);
    // The side faces are at right angles to the direction and the bottom is opposite to it, so
    // only the four corners of the top can pass the 0.9 limit.
    game::art::recolorFacing(mesh, {0, 2, 0}, 0.9f, top);
    int recoloured = 0;
    for (const auto& v : mesh.vertices) {
        if (v.color == top) {
            ++recoloured;
            EXPECT_GT(v.normal.y, 0.99f);
        } else {
            EXPECT_EQ(v.color, kRed);
        }
    }
    EXPECT_EQ(recoloured, 4);
}

// Below 1 the factor multiplies, so 0.4 * 0.5 = 0.2. Above 1 the excess moves each channel towards
// white, so at 1.5 red goes from 0.4 to 0.4 + 0.6 * 0.5 = 0.7. Factors of 3 and -1 must stop at 1
// and 0, and alpha is left alone.
TEST(Shade, DarkensTowardsBlackAndLightensTowardsWhite) {
    Color c{0.4f, 0.8f, 0.2f, 0.5f};
    Color dark = game::art::shade(c, 0.5f);
    EXPECT_FLOAT_EQ(dark.r, 0.2f);
    EXPECT_FLOAT_EQ(dark.g, 0.4f);
    EXPECT_FLOAT_EQ(dark.a, 0.5f);
    Color light = game::art::shade(c, 1.5f);
    EXPECT_FLOAT_EQ(light.r, 0.7f);
    EXPECT_FLOAT_EQ(light.g, 0.9f);
    EXPECT_FLOAT_EQ(light.a, 0.5f);
    EXPECT_EQ(game::art::shade(c, 1), c);
    Color clamped = game::art::shade(c, 3);
    EXPECT_FLOAT_EQ(clamped.g, 1);
    EXPECT_FLOAT_EQ(game::art::shade(c, -1).r, 0);
}

TEST(Bounds, IsZeroForAnEmptyMesh) {
    // With no vertices there is nothing to measure, so both corners must be zero and not the
    // extreme start values of a minimum search.
    game::art::Bounds b = game::art::bounds(MeshData{});
    EXPECT_EQ(b.min, Vec3{});
    EXPECT_EQ(b.max, Vec3{});
}

}  // namespace
