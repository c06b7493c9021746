#pragma once
/// The coin balance: one encrypted decimal under "Coin" (a missing value reads as 10). Every
/// change reads the stored value, changes it and writes it back in one durable transaction
/// (a power cut never loses an acknowledged change); nothing is cached. Sits on the
/// persistent scene object named "CoinManager", which it keeps alive across scene loads (a
/// second "CoinManager" made by a later scene is destroyed before it acts). Main thread only.

#include <string>

#include "engine/core/component.h"

namespace game {

class CoinManager : public engine::Behaviour {
  public:
    void awake() override;

    /// The balance as decrypted text. Throws engine::CryptoError for a value that does not
    /// decrypt.
    std::string getAllCoin();
    /// The stored balance as a number: the one reader every change of the balance uses.
    /// Throws engine::CryptoError or std::invalid_argument for a value that does not decrypt
    /// or is not a whole number.
    static int storedBalance();
    /// Adds to the balance; an unreadable balance throws before anything is stored.
    void increaseCoin(int numberOfIncreaseCoin);
    /// Subtracts from the balance, below zero too (the caller checks that it suffices).
    void decrieaseCoin(int numberOfIncreaseCoin);

  private:
    void store(int value);
};

}  // namespace game
