#pragma once
/// Applies the stored language and graphics quality whenever its scene starts. A stored
/// position that names no entry falls back to the default (language 0, quality 1) with one
/// log line.

#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace game {

class GameConfig : public engine::Behaviour {
  public:
    void start() override;
};

/// The stored language position when the engine's language list has it, else 0 (logged).
int storedLanguagePosition(engine::Engine& engine);
/// The stored quality level when the engine's quality list has it, else 1 (logged).
int storedQualityLevel(engine::Engine& engine);

}  // namespace game
