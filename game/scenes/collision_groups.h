#pragma once
/// Collision groups of the play scene's kinds. Each kind has its own bit and meets only the
/// kinds it must: enemies never test against each other, so thousands of them stay cheap.

#include <cstdint>

namespace game::groups {

inline constexpr std::uint16_t kPlayer = 1 << 0;
inline constexpr std::uint16_t kSkin = 1 << 1;
inline constexpr std::uint16_t kEnemy = 1 << 2;
inline constexpr std::uint16_t kBullet = 1 << 3;
inline constexpr std::uint16_t kWall = 1 << 4;

inline constexpr std::uint16_t kEnemyMask = kPlayer | kSkin | kBullet;
inline constexpr std::uint16_t kPlayerMask = kEnemy | kWall;
inline constexpr std::uint16_t kSkinMask = kEnemy | kWall;
inline constexpr std::uint16_t kBulletMask = kEnemy | kWall;
inline constexpr std::uint16_t kWallMask = kBullet | kPlayer;

}  // namespace game::groups
