/*
 * Builds each creature in code from simple solids, one function per kind. A function places
 * coloured parts in a MeshBuilder at fixed coordinates, with +Y up and the face towards +Z, and
 * passes the result through grounded, which shifts it to stand on y = 0. The kEnemies table pairs
 * each builder with its main colour, and the public functions read only that table. Nothing is
 * cached, so each enemyMesh call builds the mesh anew.
 */
#include "game/art/enemies.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/art/mesh_builder.h"
#include "game/art/parts.h"

namespace game::art {
namespace {

using engine::Color;
using engine::MeshData;
using engine::Quat;
using engine::Vec3;

constexpr Color kBlack{0.07f, 0.07f, 0.1f};
constexpr Color kWhite{0.97f, 0.97f, 0.97f};

constexpr Color kSpikerRed{0.95f, 0.2f, 0.2f};
constexpr Color kCrawlerGreen{0.15f, 0.5f, 0.22f};
constexpr Color kGhostPurple{0.65f, 0.3f, 0.95f};

// Red ball covered in spikes, with angry eyes.
MeshData spiker() {
    constexpr Color spikeColor{0.55f, 0.05f, 0.12f};
    const Vec3 centre{0, 0.5f, 0};
    MeshBuilder b;
    b.add(icosphere(0.34f, kSpikerRed), {centre});
    // Spikes point along the twelve corners of an icosahedron.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    // The low two bits of `i` pick the signs and i / 4 picks the plane, so each group of four
    // covers the four sign pairs. For i = 5, a = 1 and c = -t, which gives {0, 1, -t}.
    for (int i = 0; i < 12; ++i) {
        float a = (i & 1) ? 1.0f : -1.0f, c = (i & 2) ? t : -t;
        Vec3 corner = i < 4 ? Vec3{a, c, 0} : (i < 8 ? Vec3{0, a, c} : Vec3{c, 0, a});
        Vec3 d = corner.normalized();
        // The ball's radius is 0.34, so a base at 0.3 is sunk into it and leaves no gap. The span
        // of 0.2 equals the cone's height, because along() does not stretch a part.
        b.add(cone(5, 0.07f, 0.2f, spikeColor), along(centre + d * 0.3f, centre + d * 0.5f));
    }
    for (float side : {-1.0f, 1.0f}) {
        b.add(eyeMesh(0.09f, kWhite, kBlack), {{0.13f * side, 0.56f, 0.27f}});
        b.add(box({0.14f, 0.035f, 0.05f}, kBlack),
              {{0.13f * side, 0.68f, 0.3f}, Quat::angleAxis(-18 * side, {0, 0, 1})});
    }
    b.add(box({0.16f, 0.04f, 0.05f}, kBlack), {{0, 0.38f, 0.31f}});
    return grounded(b.take());
}

// Dark green six-legged box creature with eyes on stalks and pale mandibles.
MeshData crawler() {
    constexpr Color belly{0.45f, 0.75f, 0.3f};
    constexpr Color yellow{1.0f, 0.9f, 0.1f};
    constexpr Color bone{0.95f, 0.9f, 0.7f};
    MeshBuilder b;
    b.add(box({0.62f, 0.32f, 0.72f}, belly), {{0, 0.45f, -0.02f}});
    b.add(box({0.66f, 0.1f, 0.76f}, kCrawlerGreen), {{0, 0.64f, -0.02f}});
    for (float z : {-0.25f, 0.0f, 0.25f}) {
        b.add(cone(4, 0.07f, 0.14f, shade(kCrawlerGreen, 0.7f)), {{0, 0.76f, z}});
    }
    b.add(box({0.46f, 0.26f, 0.26f}, kCrawlerGreen), {{0, 0.45f, 0.45f}});
    for (float side : {-1.0f, 1.0f}) {
        b.add(cone(5, 0.04f, 0.18f, bone),
              along({0.12f * side, 0.36f, 0.56f}, {0.06f * side, 0.34f, 0.74f}));
        Vec3 stalkBase{0.12f * side, 0.56f, 0.48f}, eye{0.18f * side, 0.84f, 0.53f};
        b.add(prism(5, 0.025f, distance(stalkBase, eye), kCrawlerGreen), along(stalkBase, eye));
        b.add(eyeMesh(0.07f, yellow, kBlack), {eye});
        for (float z : {-0.28f, 0.0f, 0.28f}) {
            // Hip, knee and foot spread along z by factors 1, 1.1 and 1.25, so the legs splay: a
            // hip at z = 0.28 has its foot at 0.35.
            Vec3 hip{0.3f * side, 0.45f, z}, knee{0.44f * side, 0.62f, z * 1.1f},
                foot{0.48f * side, 0.02f, z * 1.25f};
            for (auto [from, to] : {std::pair{hip, knee}, std::pair{knee, foot}}) {
                // Half a leg width is added to the length, so each segment runs 0.0175 past both
                // ends and the two overlap at the knee.
                b.add(box({0.07f, distance(from, to) + 0.035f, 0.07f}, kCrawlerGreen),
                      along(from, to));
            }
        }
    }
    return grounded(b.take());
}

// Purple jellyfish ghost: a rounded bell over wavy tentacles, big eyes in front.
MeshData ghost() {
    constexpr Color pink{1.0f, 0.5f, 0.85f};
    constexpr Color pupil{0.2f, 0.05f, 0.3f};
    MeshBuilder b;
    const std::array<ProfilePoint, 5> bell{
        {{0.44f, 0.35f}, {0.42f, 0.5f}, {0.36f, 0.72f}, {0.22f, 0.9f}, {0, 0.98f}}};
    b.add(lathe(bell, 10, kGhostPurple));
    b.add(prism(10, 0.46f, 0.06f, pink), {{0, 0.37f, 0}});
    constexpr int kTentacles = 8;
    for (int i = 0; i < kTentacles; ++i) {
        // The half step keeps the spot straight ahead free: the first tentacle is 22.5 degrees
        // from +Z and the next 67.5.
        float a = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / kTentacles;
        Vec3 out{std::sin(a), 0, std::cos(a)};
        // `side` is `out` after a quarter turn about y; the middle shifts 0.06 along it and the
        // tip 0.04 the other way, which makes the wave.
        Vec3 side{out.z, 0, -out.x};
        Vec3 root = out * 0.3f + Vec3{0, 0.36f, 0};
        Vec3 mid = out * 0.34f + side * 0.06f + Vec3{0, 0.2f, 0};
        Vec3 tip = out * 0.3f - side * 0.04f + Vec3{0, 0.05f, 0};
        for (auto [from, to] : {std::pair{root, mid}, std::pair{mid, tip}}) {
            b.add(capsule(6, 0.045f, distance(from, to) + 0.045f, shade(kGhostPurple, 0.8f)),
                  along(from, to));
        }
    }
    b.addMirroredX(eyeMesh(0.1f, kWhite, pupil), {{0.15f, 0.66f, 0.33f}});
    b.add(box({0.12f, 0.05f, 0.05f}, pupil), {{0, 0.5f, 0.41f}});
    for (Vec3 spot :
         {Vec3{0.16f, 0.88f, -0.1f}, Vec3{-0.2f, 0.82f, -0.12f}, Vec3{0, 0.9f, -0.15f}}) {
        b.add(icosphere(0.05f, pink, 0), {spot});
    }
    return grounded(b.take());
}

struct EnemyEntry {
    Color color;
    MeshData (*build)();
};

// A row's position is its kind number, so reordering rows changes which creature an existing
// number means. A new kind needs a row and a larger array size.
constexpr std::array<EnemyEntry, 3> kEnemies{{
    {kSpikerRed, spiker},
    {kCrawlerGreen, crawler},
    {kGhostPurple, ghost},
}};

const EnemyEntry& entry(int kind) {
    return tableEntry(kEnemies, kind, "enemy kind");
}

}  // namespace

int enemyKindCount() {
    return static_cast<int>(kEnemies.size());
}

MeshData enemyMesh(int kind) {
    return entry(kind).build();
}

Color enemyColor(int kind) {
    return entry(kind).color;
}

}  // namespace game::art
