/*
 * Builds the gun and the eye that character meshes reuse, each collected in a MeshBuilder and
 * returned with take(). Gun parts are laid out around the grip at the origin.
 */
#include "game/art/parts.h"

namespace game::art {

using engine::Color;
using engine::MeshData;
using engine::Quat;

MeshData gunMesh(Color body, Color trim) {
    const Quat alongZ = Quat::angleAxis(90, {1, 0, 0});
    const float tip = kGunMuzzleFromGrip.z;
    const float y = kGunMuzzleFromGrip.y;
    MeshBuilder gun;
    gun.add(box({0.1f, 0.1f, 0.16f}, shade(body, 0.7f)), {{0, -0.04f, -0.01f}});  // grip and hand
    gun.add(box({0.12f, 0.13f, 0.3f}, body), {{0, y, 0.11f}});                    // receiver
    // With the tip at z = 0.42 the 0.16 long barrel covers 0.26 to 0.42, starting exactly where
    // the receiver ends.
    gun.add(prism(6, 0.04f, 0.16f, trim), {{0, y, tip - 0.08f}, alongZ});         // barrel
    gun.add(prism(6, 0.055f, 0.03f, shade(trim, 0.6f)), {{0, y, tip - 0.015f}, alongZ});  // muzzle
    gun.add(box({0.04f, 0.05f, 0.1f}, trim), {{0, y + 0.085f, 0.08f}});                   // sight
    return gun.take();
}

MeshData eyeMesh(float radius, Color white, Color pupil) {
    MeshBuilder eye;
    eye.add(icosphere(radius, white, 0));
    eye.add(icosphere(radius * 0.5f, pupil, 0),
            {{0, 0, radius * 0.62f}, Quat::identity(), {1, 1, 0.6f}});
    return eye.take();
}

}  // namespace game::art
