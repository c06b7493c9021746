#pragma once
/// The one seedable random generator, so a seeded headless run repeats exactly. The draws are
/// computed here (not by <random>'s distributions) so they are the same on every platform.

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed) {
        seed_ = seed;
        gen_.seed(seed);
    }
    std::uint64_t seed() const { return seed_; }

    /// An int in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    std::uint32_t nextU32() { return static_cast<std::uint32_t>(gen_()); }
    /// A 64-bit digest of the generator's whole state (two generators that will draw the same
    /// numbers from here on have the same digest); for replays' state checks.
    std::uint64_t stateDigest() const;

  private:
    std::uint64_t seed_ = 1;
    std::mt19937_64 gen_;
};

}  // namespace engine
