/*
 * Builds the player skins and enemy kinds by index and checks them as finished models: solid form,
 * size, footing, repeatability, colours and muzzle position. allCharacters flattens both index
 * ranges into one list, so the parameterised tests run once per model, while the plain tests loop
 * over indices to compare models with each other. Form and colour checks come from art_test, whose
 * problem lists must come back empty. Colours are compared either as packed 24-bit values, for
 * membership in a mesh's colour set, or by distance, for being clearly apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/art/enemies.h"
#include "game/art/mesh_builder.h"
#include "game/art/skins.h"
#include "mesh_checks.h"

namespace {

using engine::Color;
using engine::MeshData;
using engine::Vec3;
using testing::HasSubstr;

// The index counts within its own table, so skin 0 and enemy 0 are different models and isSkin
// decides which table is asked.
struct Character {
    std::string name;
    int index;
    bool isSkin;
    // Asks the art code again on each call instead of keeping a mesh, which gives the
    // repeatability test two results to compare.
    MeshData mesh() const {
        return isSkin ? game::art::skinMesh(index) : game::art::enemyMesh(index);
    }
};

// GoogleTest finds this overload by argument lookup and prints the name in failures instead of the
// raw bytes of the struct.
void PrintTo(const Character& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Character> allCharacters() {
    std::vector<Character> out;
    for (int i = 0; i < game::art::skinCount(); ++i)
        out.push_back({"skin" + std::to_string(i), i, true});
    for (int k = 0; k < game::art::enemyKindCount(); ++k) {
        out.push_back({"enemy" + std::to_string(k), k, false});
    }
    return out;
}

// Must round and pack exactly as art_test::colorSet does, or the membership test fails for a
// colour that is present. Alpha is dropped. For example {1, 0.5, 0} becomes 255, 128, 0, packed as
// 0xFF8000.
unsigned packed(Color c) {
    auto q = [](float v) { return static_cast<unsigned>(std::lround(v * 255)); };
    return q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

// Straight-line distance over red, green and blue, ignoring alpha. Against the 0.25 limit used
// below, a difference of 0.2 in one channel is too little, but 0.2 in two channels gives about
// 0.28 and passes.
float colorDistance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

class Characters : public testing::TestWithParam<Character> {};

TEST_P(Characters, AreSoundOutwardSolids) {
    MeshData mesh = GetParam().mesh();
    EXPECT_THAT(art_test::formProblems(mesh), testing::IsEmpty());
    EXPECT_THAT(art_test::closedSolidProblems(mesh), testing::IsEmpty());
}

TEST_P(Characters, StandOnTheGroundAtTheirSize) {
    const Character& c = GetParam();
    game::art::Bounds b = game::art::bounds(c.mesh());
    Vec3 size = b.size();
    EXPECT_NEAR(b.min.y, 0, 1e-3f);
    EXPECT_GE(size.x, 0.75f);
    EXPECT_LE(size.x, 1.15f);
    EXPECT_LE(size.z, 1.4f);
    // Centred over the origin, so it turns on the spot.
    EXPECT_LT(std::abs(b.min.x + b.max.x) / 2, 0.1f);
    // The midpoint of the extent may sit further off along Z than along X: -0.5 to 0.8 has its
    // middle at 0.15 and still passes.
    EXPECT_LT(std::abs(b.min.z + b.max.z) / 2, 0.2f);
    // The two height ranges do not overlap, so the tallest enemy allowed stays 0.45 below the
    // shortest skin.
    if (c.isSkin) {
        EXPECT_GE(size.y, 1.65f);
        EXPECT_LE(size.y, 1.95f);
    } else {
        EXPECT_GE(size.y, 0.7f);
        EXPECT_LE(size.y, 1.2f);
    }
}

TEST_P(Characters, AreBuiltTheSameEveryTime) {
    MeshData a = GetParam().mesh(), b = GetParam().mesh();
    // Stops the test on a mismatch, because the loop below indexes both meshes by the size of the
    // first.
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(a.indices, b.indices);
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_EQ(a.vertices[i].position, b.vertices[i].position);
    }
}

TEST_P(Characters, UseTheirMainColour) {
    const Character& c = GetParam();
    Color main = c.isSkin ? game::art::skinColor(c.index) : game::art::enemyColor(c.index);
    // The declared main colour has to occur on at least one vertex after rounding to 8 bits; a
    // near shade does not count.
    EXPECT_THAT(art_test::colorSet(c.mesh()), testing::Contains(packed(main)));
}

INSTANTIATE_TEST_SUITE_P(Art, Characters, testing::ValuesIn(allCharacters()),
                         [](const testing::TestParamInfo<Character>& info) {
                             // The name becomes part of the test name, so it must be unique and
                             // free of spaces and punctuation.
                             return info.param.name;
                         });

// These minimums also keep the index loops in the other tests from passing without having checked
// a model.
TEST(Skins, ThereAreAtLeastSixAndThreeEnemyKinds) {
    EXPECT_GE(game::art::skinCount(), 6);
    EXPECT_GE(game::art::enemyKindCount(), 3);
}

TEST(Skins, GunMuzzleIsTheFrontmostPointAndFacesForward) {
    for (int i = 0; i < game::art::skinCount(); ++i) {
        SCOPED_TRACE("skin " + std::to_string(i));
        MeshData mesh = game::art::skinMesh(i);
        game::art::Bounds b = game::art::bounds(mesh);
        Vec3 muzzle = game::art::skinMuzzleOffset(i);
        EXPECT_GT(muzzle.z, 0.3f);
        EXPECT_GT(muzzle.x, 0) << "facing +Z, the right hand is on +X as the scenes show it";
        // Together with the face search below, this ties the separately stored offset to the
        // geometry: no part of the skin may reach more than 0.02 past it.
        EXPECT_NEAR(muzzle.z, b.max.z, 0.02f);
        EXPECT_GT(muzzle.x, b.min.x);
        EXPECT_LT(muzzle.x, b.max.x);
        // The barrel's end is a face looking along +Z right at the muzzle.
        bool found = false;
        for (const auto& v : mesh.vertices) {
            // A normal.z above 0.99 allows about 8 degrees of tilt. The vertex must also lie
            // within 0.07 of the muzzle and in its plane, so other forward faces of the body do
            // not match.
            if (v.normal.z > 0.99f && distance(v.position, muzzle) < 0.07f &&
                std::abs(v.position.z - muzzle.z) < 1e-3f) {
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no forward face at the muzzle";
    }
}

// Bullets leave at muzzle height; each enemy kind must be tall enough to be hit there.
TEST(Skins, MuzzleHeightMeetsEveryEnemyKind) {
    for (int k = 0; k < game::art::enemyKindCount(); ++k) {
        game::art::Bounds e = game::art::bounds(game::art::enemyMesh(k));
        for (int i = 0; i < game::art::skinCount(); ++i) {
            // The lowest enemy limits how high a gun may be held: one standing 0.7 tall needs the
            // muzzle between 0.1 and 0.6.
            float y = game::art::skinMuzzleOffset(i).y;
            EXPECT_GT(y, e.min.y + 0.1f) << "skin " << i << " enemy " << k;
            EXPECT_LT(y, e.max.y - 0.1f) << "skin " << i << " enemy " << k;
        }
    }
}

TEST(Skins, DifferFromEachOtherInColours) {
    // Each mesh is built once here rather than once per pair. The sets are sorted and free of
    // duplicates, so comparing the vectors compares the sets.
    std::vector<std::vector<unsigned>> sets;
    for (int i = 0; i < game::art::skinCount(); ++i)
        sets.push_back(art_test::colorSet(game::art::skinMesh(i)));
    for (int i = 0; i < game::art::skinCount(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a skin with itself; six skins
        // give 15 pairs.
        for (int j = i + 1; j < game::art::skinCount(); ++j) {
            SCOPED_TRACE("skins " + std::to_string(i) + " and " + std::to_string(j));
            EXPECT_NE(sets[static_cast<std::size_t>(i)], sets[static_cast<std::size_t>(j)]);
            EXPECT_GT(colorDistance(game::art::skinColor(i), game::art::skinColor(j)), 0.25f);
        }
    }
}

TEST(Enemies, KindsHaveDistinctColours) {
    for (int i = 0; i < game::art::enemyKindCount(); ++i) {
        for (int j = i + 1; j < game::art::enemyKindCount(); ++j) {
            EXPECT_GT(colorDistance(game::art::enemyColor(i), game::art::enemyColor(j)), 0.25f);
            EXPECT_NE(art_test::colorSet(game::art::enemyMesh(i)),
                      art_test::colorSet(game::art::enemyMesh(j)));
        }
    }
}

TEST(Skins, NameKeysAreDistinct) {
    std::set<std::string> keys;
    for (int i = 0; i < game::art::skinCount(); ++i) {
        std::string key(game::art::skinNameKey(i));
        EXPECT_THAT(key, testing::StartsWith("skin_"));
        // The prefix alone is five characters, so something must follow it.
        EXPECT_GT(key.size(), 5u);
        keys.insert(key);
    }
    // The set swallows duplicates, so a repeated key leaves it smaller than the skin count.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(game::art::skinCount()));
}

TEST(Art, IndexesOutsideTheTablesThrowNamingTheIndex) {
    struct Case {
        std::string name;
        std::function<void(int)> call;
        int count;
    };
    const std::vector<Case> cases{
        {"skinMesh", [](int i) { game::art::skinMesh(i); }, game::art::skinCount()},
        {"skinMuzzleOffset", [](int i) { game::art::skinMuzzleOffset(i); }, game::art::skinCount()},
        {"skinNameKey", [](int i) { game::art::skinNameKey(i); }, game::art::skinCount()},
        {"skinColor", [](int i) { game::art::skinColor(i); }, game::art::skinCount()},
        {"enemyMesh", [](int i) { game::art::enemyMesh(i); }, game::art::enemyKindCount()},
        {"enemyColor", [](int i) { game::art::enemyColor(i); }, game::art::enemyKindCount()},
    };
    for (const Case& c : cases) {
        // Tries the values just outside both ends and one further out; with a count of 6 these are
        // -1, 6 and 13.
        for (int bad : {-1, c.count, c.count + 7}) {
            SCOPED_TRACE(c.name + "(" + std::to_string(bad) + ")");
            // Caught by hand because the message is inspected too. An exception of another type
            // escapes to GoogleTest and fails the test.
            try {
                c.call(bad);
                ADD_FAILURE() << "no exception";
            } catch (const std::out_of_range& e) {
                EXPECT_THAT(e.what(), HasSubstr(std::to_string(bad)));
            }
        }
        // The first and last valid indices must still work, which catches a bounds check that is
        // one too strict.
        EXPECT_NO_THROW(c.call(0));
        EXPECT_NO_THROW(c.call(c.count - 1));
    }
}

}  // namespace
