/*
 * Builds the playable characters out of simple shapes and serves them by index. Each builder
 * function stacks parts in a MeshBuilder, standing on y = 0 and facing +Z, and finishes by adding
 * a gun at kRightHand. The table kSkins ties a name key and a colour to each builder, and the
 * public functions reach it through entry(), which checks the index. Because all guns share one
 * hand position and have no rotation, a single muzzle offset serves every skin.
 */
#include "game/art/skins.h"

#include <array>
#include <stdexcept>
#include <string>

#include "game/art/mesh_builder.h"
#include "game/art/parts.h"

namespace game::art {
namespace {

using engine::Color;
using engine::MeshData;
using engine::Quat;
using engine::Vec3;

// Shared palette, bright and slightly warm.
constexpr Color kBlack{0.07f, 0.07f, 0.1f};
constexpr Color kWhite{0.97f, 0.97f, 0.97f};
constexpr Color kSteel{0.4f, 0.42f, 0.48f};
constexpr Color kSilver{0.8f, 0.82f, 0.87f};
constexpr Color kGunmetal{0.25f, 0.26f, 0.31f};
constexpr Color kGold{1.0f, 0.8f, 0.2f};
constexpr Color kCyan{0.3f, 1.0f, 0.95f};
constexpr Color kSkinTone{1.0f, 0.8f, 0.65f};

// Every skin holds its gun at about the same height, so bullets fly at enemy height. The scenes
// show an object's local +X on its right (the camera puts local +X on the screen's right), so a
// character facing +Z holds its gun in the right hand at +X.
constexpr Vec3 kRightHand{0.4f, 0.64f, 0.14f};

// The capsule is longer than the segment by one radius, so it reaches half a radius past both ends
// and sinks into the neighbouring parts instead of leaving a gap at the joint.
void capsuleLimb(MeshBuilder& b, Vec3 from, Vec3 to, float radius, Color color) {
    b.add(capsule(6, radius, distance(from, to) + radius, color), along(from, to));
}

// Like capsuleLimb, but the overshoot is a quarter of the thickness at each end: a 0.12 thick arm
// reaches 0.03 past the shoulder and the hand.
void boxLimb(MeshBuilder& b, Vec3 from, Vec3 to, float thickness, Color color) {
    b.add(box({thickness, distance(from, to) + thickness * 0.5f, thickness}, color),
          along(from, to));
}

// Blue round-bodied robot with a visor and an antenna.
MeshData robot() {
    constexpr Color blue{0.2f, 0.5f, 1.0f};
    MeshBuilder b;
    b.addMirroredX(box({0.18f, 0.08f, 0.26f}, kGunmetal), {{0.15f, 0.04f, 0.03f}});
    // Covers y = 0.08 to 0.42: it starts on top of the 0.08 high foot and ends inside the body,
    // whose underside is near 0.36.
    b.addMirroredX(prism(6, 0.07f, 0.34f, kSilver), {{0.15f, 0.25f, 0}});
    b.add(icosphere(0.38f, blue), {{0, 0.72f, 0}, Quat::identity(), {1, 0.95f, 0.92f}});
    b.add(box({0.26f, 0.18f, 0.06f}, kSilver), {{0, 0.7f, 0.32f}});
    b.add(icosphere(0.04f, {1, 0.25f, 0.25f}, 0), {{0, 0.7f, 0.36f}});
    b.add(prism(6, 0.08f, 0.12f, kSteel), {{0, 1.1f, 0}});
    b.add(box({0.44f, 0.32f, 0.36f}, kSilver), {{0, 1.3f, 0}});
    b.add(box({0.34f, 0.1f, 0.04f}, kCyan), {{0, 1.32f, 0.18f}});
    // The quarter turn about Z lays the prism along X, so it sticks out of the side of the head.
    b.addMirroredX(prism(6, 0.07f, 0.06f, blue),
                   {{0.25f, 1.3f, 0}, Quat::angleAxis(90, {0, 0, 1})});
    b.add(prism(5, 0.02f, 0.22f, kSteel), {{0, 1.57f, 0}});
    b.add(icosphere(0.06f, {1, 0.25f, 0.25f}, 0), {{0, 1.7f, 0}});
    b.addMirroredX(icosphere(0.1f, blue, 0), {{0.38f, 0.88f, 0}});
    // The arms are added one by one rather than mirrored, since the left one hangs down while the
    // right one has to end at the gun.
    capsuleLimb(b, {-0.38f, 0.88f, 0}, {-0.43f, 0.52f, 0.06f}, 0.065f, kSilver);
    capsuleLimb(b, {0.38f, 0.88f, 0}, kRightHand, 0.065f, kSilver);
    b.add(gunMesh(kGunmetal, kCyan), {kRightHand});
    return b.take();
}

// Red boxy knight with a silver helmet, a plume and a shield.
MeshData knight() {
    constexpr Color red{0.9f, 0.15f, 0.15f};
    constexpr Color brown{0.45f, 0.25f, 0.12f};
    MeshBuilder b;
    b.addMirroredX(box({0.2f, 0.12f, 0.28f}, kSteel), {{0.14f, 0.06f, 0.03f}});
    b.addMirroredX(box({0.17f, 0.38f, 0.2f}, kSilver), {{0.14f, 0.3f, 0}});
    b.add(box({0.6f, 0.08f, 0.36f}, brown), {{0, 0.5f, 0}});
    // Reaches z = 0.2 while the belt ends at 0.18. Trim needs such a small overhang, as faces
    // lying in the same plane would flicker.
    b.add(box({0.1f, 0.08f, 0.04f}, kGold), {{0, 0.5f, 0.18f}});
    b.add(box({0.56f, 0.52f, 0.34f}, red), {{0, 0.8f, 0}});
    b.add(box({0.06f, 0.3f, 0.04f}, kGold), {{0, 0.8f, 0.17f}});
    b.add(box({0.24f, 0.06f, 0.04f}, kGold), {{0, 0.86f, 0.17f}});
    b.addMirroredX(box({0.2f, 0.14f, 0.3f}, kSilver), {{0.36f, 1.04f, 0}});
    b.add(box({0.16f, 0.08f, 0.16f}, kSteel), {{0, 1.09f, 0}});
    b.add(box({0.38f, 0.38f, 0.38f}, kSilver), {{0, 1.31f, 0}});
    b.add(box({0.28f, 0.05f, 0.03f}, kBlack), {{0, 1.34f, 0.19f}});
    // The wedge is tallest at -Z, so the plume rises towards the back. Its bottom, 1.64 - 0.14 =
    // 1.5, rests on the top of the helmet.
    b.add(wedge({0.08f, 0.28f, 0.4f}, red), {{0, 1.64f, -0.02f}});
    boxLimb(b, {-0.36f, 1.0f, 0}, {-0.4f, 0.6f, 0.04f}, 0.13f, red);
    boxLimb(b, {0.36f, 1.0f, 0}, kRightHand, 0.13f, red);
    b.add(box({0.06f, 0.44f, 0.34f}, red), {{-0.47f, 0.68f, 0.05f}});
    // Slightly thicker and deeper than the shield (0.075 against 0.06, 0.35 against 0.34), so the
    // band shows on both faces and at the edges.
    b.add(box({0.075f, 0.07f, 0.35f}, kGold), {{-0.47f, 0.72f, 0.05f}});
    b.add(gunMesh(kSteel, kGold), {kRightHand});
    return b.take();
}

// Green tall alien with a big head, dark almond eyes and antennae.
MeshData alien() {
    constexpr Color green{0.35f, 0.9f, 0.3f};
    constexpr Color darkGreen{0.15f, 0.55f, 0.2f};
    constexpr Color violet{0.6f, 0.3f, 0.9f};
    constexpr Color lime{0.85f, 1.0f, 0.3f};
    MeshBuilder b;
    b.addMirroredX(icosphere(0.1f, darkGreen),
                   {{0.12f, 0.05f, 0.05f}, Quat::identity(), {1, 0.5f, 1.5f}});
    // Multiplying x by `side` mirrors the end points themselves, and along() then works out the
    // matching slant for each leg.
    for (float side : {-1.0f, 1.0f}) {
        b.add(prism(6, 0.05f, 0.52f, green),
              along({0.12f * side, 0.04f, 0}, {0.1f * side, 0.56f, 0}));
    }
    const std::array<ProfilePoint, 5> body{
        {{0.14f, 0.5f}, {0.22f, 0.62f}, {0.24f, 0.85f}, {0.17f, 1.1f}, {0.1f, 1.18f}}};
    b.add(lathe(body, 8, green));
    b.add(prism(8, 0.24f, 0.07f, violet), {{0, 0.66f, 0}});
    b.add(prism(6, 0.05f, 0.16f, green), {{0, 1.22f, 0}});
    b.add(icosphere(0.26f, green), {{0, 1.46f, 0}, Quat::identity(), {1.05f, 1.1f, 1}});
    for (float side : {-1.0f, 1.0f}) {
        // Scaling comes before rotation, so the ball is first stretched along X and then tilted.
        // The sign of `side` makes both eyes slope down towards their outer ends.
        b.add(icosphere(0.09f, kBlack), {{0.1f * side, 1.49f, 0.22f},
                                         Quat::angleAxis(-20 * side, {0, 0, 1}),
                                         {1.25f, 0.75f, 0.5f}});
        Vec3 root{0.07f * side, 1.68f, 0}, tip{0.15f * side, 1.8f, -0.02f};
        // The length equals the distance from root to tip, so the stalk ends exactly at the centre
        // of the ball added next.
        b.add(prism(5, 0.015f, distance(root, tip), darkGreen), along(root, tip));
        b.add(icosphere(0.045f, lime, 0), {tip});
    }
    b.add(box({0.08f, 0.02f, 0.02f}, darkGreen), {{0, 1.34f, 0.24f}});
    capsuleLimb(b, {-0.22f, 1.05f, 0}, {-0.36f, 0.62f, 0.05f}, 0.045f, green);
    b.add(icosphere(0.06f, darkGreen, 0), {{-0.36f, 0.6f, 0.05f}});
    capsuleLimb(b, {0.22f, 1.05f, 0}, kRightHand, 0.045f, green);
    b.add(gunMesh(violet, lime), {kRightHand});
    return b.take();
}

// Yellow duck in a sailor hat: round body, orange bill and webbed feet.
MeshData duck() {
    constexpr Color yellow{1.0f, 0.85f, 0.15f};
    constexpr Color orange{1.0f, 0.5f, 0.1f};
    constexpr Color sailor{0.2f, 0.4f, 0.9f};
    MeshBuilder b;
    b.addMirroredX(wedge({0.18f, 0.05f, 0.26f}, orange), {{0.14f, 0.025f, 0.08f}});
    b.addMirroredX(prism(6, 0.04f, 0.3f, orange), {{0.14f, 0.19f, 0}});
    b.add(icosphere(0.42f, yellow), {{0, 0.68f, 0}, Quat::identity(), {1, 0.9f, 1.1f}});
    // along() turns +Y towards its second point, so the cone's apex points up and back. The
    // segment is 0.3 long and the cone 0.28, leaving 0.01 at either end.
    b.add(cone(5, 0.14f, 0.28f, yellow), along({0, 0.8f, -0.36f}, {0, 0.98f, -0.6f}));
    b.addMirroredX(icosphere(0.22f, shade(yellow, 0.85f)),
                   {{0.41f, 0.72f, -0.04f}, Quat::identity(), {0.35f, 0.8f, 1.1f}});
    b.add(icosphere(0.28f, yellow), {{0, 1.32f, 0.04f}});
    b.add(box({0.26f, 0.07f, 0.2f}, orange), {{0, 1.27f, 0.36f}});
    b.add(box({0.22f, 0.05f, 0.16f}, shade(orange, 0.8f)), {{0, 1.21f, 0.34f}});
    b.addMirroredX(eyeMesh(0.07f, kWhite, kBlack), {{0.12f, 1.4f, 0.27f}});
    b.add(prism(8, 0.2f, 0.06f, kWhite), {{0, 1.6f, 0.02f}});
    b.add(prism(8, 0.14f, 0.14f, sailor), {{0, 1.68f, 0.02f}});
    b.add(gunMesh(sailor, kWhite), {kRightHand});
    return b.take();
}

// Purple wizard: cone robe, pointed hat with a star, white beard.
MeshData wizard() {
    constexpr Color purple{0.6f, 0.25f, 0.9f};
    constexpr Color darkPurple{0.35f, 0.12f, 0.55f};
    MeshBuilder b;
    const std::array<ProfilePoint, 4> robe{
        {{0.38f, 0}, {0.34f, 0.2f}, {0.24f, 0.7f}, {0.15f, 1.1f}}};
    b.add(lathe(robe, 8, purple));
    b.add(prism(8, 0.39f, 0.06f, kGold), {{0, 0.03f, 0}});
    b.add(prism(8, 0.25f, 0.05f, kGold), {{0, 0.72f, 0}});
    for (Vec3 star :
         {Vec3{-0.12f, 0.35f, 0.29f}, Vec3{0.1f, 0.5f, 0.26f}, Vec3{-0.05f, 0.95f, 0.19f}}) {
        b.add(icosphere(0.035f, kGold, 0), {star});
    }
    b.add(icosphere(0.16f, kSkinTone), {{0, 1.24f, 0.02f}});
    b.add(icosphere(0.04f, shade(kSkinTone, 0.9f), 0), {{0, 1.23f, 0.18f}});
    b.addMirroredX(icosphere(0.025f, kBlack, 0), {{0.06f, 1.29f, 0.155f}});
    // The second point is the lower one, which turns the cone upside down: wide at the chin, with
    // the apex hanging in front of the robe.
    b.add(cone(6, 0.13f, 0.34f, kWhite), along({0, 1.2f, 0.1f}, {0, 0.86f, 0.17f}));
    b.add(prism(10, 0.3f, 0.035f, darkPurple), {{0, 1.37f, 0}});
    b.add(prism(8, 0.195f, 0.05f, kGold), {{0, 1.41f, 0}});
    Vec3 hatBase{0, 1.385f, 0}, hatTip{0.04f, 1.8f, -0.06f};
    // The cone is as long as the segment, so its apex lands on hatTip, where the gold ball sits.
    // Moving hatTip bends the whole hat along with it.
    b.add(cone(8, 0.19f, distance(hatBase, hatTip), purple), along(hatBase, hatTip));
    b.add(icosphere(0.04f, kGold, 0), {hatTip});
    for (Vec3 hand : {Vec3{-0.34f, 0.66f, 0.1f}, kRightHand}) {
        // The sign of hand.x picks the shoulder on the same side, so an arm never crosses the
        // body.
        Vec3 shoulder{hand.x > 0 ? 0.18f : -0.18f, 1.0f, 0};
        // Running from hand to shoulder puts the cone's base at the hand, which gives a sleeve
        // that widens towards the cuff.
        b.add(cone(6, 0.09f, distance(hand, shoulder), darkPurple), along(hand, shoulder));
        b.add(icosphere(0.05f, kSkinTone, 0), {hand});
    }
    b.add(gunMesh(kGold, darkPurple), {kRightHand});
    return b.take();
}

// Orange tank robot: tracks for legs, a turret head with a visor and a flagged antenna.
MeshData tank() {
    constexpr Color orange{1.0f, 0.55f, 0.1f};
    constexpr Color yellow{1.0f, 0.85f, 0.2f};
    constexpr Color red{1.0f, 0.2f, 0.1f};
    MeshBuilder b;
    b.addMirroredX(box({0.2f, 0.26f, 0.8f}, kGunmetal), {{0.34f, 0.13f, 0}});
    // Three wheels per track. Turned along X and centred at 0.46, each covers x = 0.44 to 0.48 and
    // so sits against the track's outer face at 0.44.
    for (float z : {-0.26f, 0.0f, 0.26f}) {
        b.addMirroredX(prism(8, 0.09f, 0.04f, kSilver),
                       {{0.46f, 0.13f, z}, Quat::angleAxis(90, {0, 0, 1})});
    }
    b.add(box({0.52f, 0.22f, 0.7f}, orange), {{0, 0.35f, 0}});
    b.add(wedge({0.5f, 0.16f, 0.16f}, yellow), {{0, 0.38f, 0.43f}});
    b.add(prism(8, 0.16f, 0.1f, kGunmetal), {{0, 0.51f, 0}});
    b.add(box({0.5f, 0.42f, 0.36f}, orange), {{0, 0.77f, 0}});
    b.add(box({0.51f, 0.06f, 0.37f}, yellow), {{0, 0.66f, 0}});
    boxLimb(b, {-0.3f, 0.9f, 0}, {-0.38f, 0.6f, 0.08f}, 0.12f, kSilver);
    b.add(prism(6, 0.07f, 0.1f, kGunmetal), {{-0.38f, 0.56f, 0.1f}});
    boxLimb(b, {0.3f, 0.9f, 0}, kRightHand, 0.12f, kSilver);
    b.add(prism(8, 0.2f, 0.22f, kSilver), {{0, 1.09f, 0}});
    b.add(icosphere(0.2f, orange), {{0, 1.2f, 0}, Quat::identity(), {1, 0.6f, 1}});
    b.add(box({0.22f, 0.07f, 0.05f}, red), {{0, 1.11f, 0.19f}});
    b.add(prism(4, 0.015f, 0.48f, kBlack), {{0.1f, 1.54f, -0.08f}});
    // The flag spans z = -0.24 to -0.08, so its front edge lies on the antenna's axis and it
    // trails backwards.
    b.add(box({0.02f, 0.1f, 0.16f}, red), {{0.1f, 1.72f, -0.16f}});
    b.add(gunMesh(kGunmetal, yellow), {kRightHand});
    return b.take();
}

// Holds a plain function pointer, so the table stays constexpr and no mesh is built until one is
// asked for.
struct SkinEntry {
    std::string_view nameKey;
    Color color;
    MeshData (*build)();
};

// The position in this table is the public skin index, so reordering entries changes which skin an
// index means. The colours repeat the main colour written in each builder and have to be changed
// together with it.
constexpr std::array<SkinEntry, 6> kSkins{{
    {"skin_robot", {0.2f, 0.5f, 1.0f}, robot},
    {"skin_knight", {0.9f, 0.15f, 0.15f}, knight},
    {"skin_alien", {0.35f, 0.9f, 0.3f}, alien},
    {"skin_duck", {1.0f, 0.85f, 0.15f}, duck},
    {"skin_wizard", {0.6f, 0.25f, 0.9f}, wizard},
    {"skin_tank", {1.0f, 0.55f, 0.1f}, tank},
}};

// The single range check for all lookups: index 6 throws std::out_of_range with "skin index 6 is
// not in 0..5".
const SkinEntry& entry(int index) {
    return tableEntry(kSkins, index, "skin index");
}

}  // namespace

int skinCount() {
    return static_cast<int>(kSkins.size());
}

// Runs the builder on every call and returns a new mesh, so callers that need it often should keep
// the result.
MeshData skinMesh(int index) {
    return entry(index).build();
}

Vec3 skinMuzzleOffset(int index) {
    // Called only for its range check; the offset itself is the same for every skin, (0.4, 0.67,
    // 0.56). A builder that moved or turned its gun would break this.
    entry(index);
    return kRightHand + kGunMuzzleFromGrip;
}

// The view points at a string literal in the table, so it stays valid for the whole run.
std::string_view skinNameKey(int index) {
    return entry(index).nameKey;
}

Color skinColor(int index) {
    return entry(index).color;
}

}  // namespace game::art
