#pragma once
/// The heart balance: one encrypted decimal under "Exilar" (a missing value reads as 0). Every
/// change reads the stored value, changes it and writes it back in one durable transaction;
/// nothing is cached, so every HeartManager sees the last write at once. Main thread only.

#include "engine/core/component.h"

namespace game {

class HeartManager : public engine::Behaviour {
  public:
    /// Throws engine::CryptoError or std::invalid_argument for an unreadable value.
    int getAllHeart();
    void addHeart(int numberOfExilir);
    /// One heart fewer, below zero too (the game-over panel checks that one is there).
    void decreaceOneHeart();

  private:
    void store(int value);
};

}  // namespace game
