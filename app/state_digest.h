#pragma once
// A digest of the game's state at one frame, in parts (player, enemies, bullets, score, level,
// the random generator, ...), so that a replay can tell where two runs parted and in what.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/json.h"

namespace pondrel {

struct StateDigest {
    std::string scene;
    std::uint64_t player = 0;   ///< position, facing, ammunition and activity of "Player"
    std::uint64_t enemies = 0;  ///< every "Enemy": position, facing, alive
    std::uint64_t bullets = 0;  ///< every "Bullet": position
    std::uint64_t objects = 0;  ///< names and activity of every object (menus, panels)
    std::uint64_t wallet = 0;   ///< the stored coin and heart balances
    std::uint64_t random = 0;   ///< the random generator's state
    std::uint64_t clock = 0;    ///< frame count, game and unscaled time, time scale
    int score = 0;
    int level = 0;

    static StateDigest of(engine::Engine& engine);

    engine::Json toJson() const;
    /// Throws std::runtime_error naming the missing or mistyped field.
    static StateDigest fromJson(const engine::Json& j);
    /// The names of the parts that differ from `other` ("score 12 != 13", "enemies").
    std::vector<std::string> differences(const StateDigest& other) const;
    bool operator==(const StateDigest&) const = default;
};

}  // namespace pondrel
