#include "engine/core/random.h"

#include <sstream>

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns without advancing the generator.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the distance between two ints can exceed INT_MAX.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                    static_cast<std::int64_t>(minInclusive));
    // Rejection sampling keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    // limit is a multiple of span; for a span of 10 the remainder is 5, so the top six values are
    // redrawn.
    do {
        draw = gen_();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(draw % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    // 24 random bits over [0, 2^24] inclusive gives both ends.
    std::uint64_t draw = gen_() % ((1u << 24) + 1);
    float f = static_cast<float>(draw) / static_cast<float>(1u << 24);
    return minInclusive + (maxInclusive - minInclusive) * f;
}

std::uint64_t Random::stateDigest() const {
    // The standard text form of the engine holds its whole state; FNV-1a folds it.
    std::ostringstream text;
    text << gen_;
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text.str()) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace engine
