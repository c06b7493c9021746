/*
 * Checks the synthesised sound effects and the two composed music loops by measuring their
 * samples, since no reference recordings are compared. Effects are made by slot name, decoded to
 * floats and reduced to peak, RMS and a finiteness flag, which are then held to fixed bounds.
 * Variants and role functions are compared sample by sample with the slot they stand for, so
 * rendering has to be deterministic. The music loops are rendered in full and also checked at the
 * seam and for how strongly their level pulses. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/audio/generated_sounds.h"
#include "game/music/composed_music.h"

namespace {

struct Stats {
    float peak = 0;
    double rms = 0;
    bool finite = true;
};

// Channels are measured together, as the decoded samples are interleaved. A NaN never reaches
// peak, because std::max keeps its first argument when the comparison is false, so finite has to
// be tracked separately.
Stats stats(const engine::AudioClip& clip) {
    Stats s;
    double sum = 0;
    const std::vector<float> samples = clip.decoded();
    for (float x : samples) {
        if (!std::isfinite(x)) s.finite = false;
        s.peak = std::max(s.peak, std::fabs(x));
        sum += double(x) * x;
    }
    // An empty clip gives an RMS of 0 instead of dividing zero by zero.
    s.rms = samples.empty() ? 0 : std::sqrt(sum / samples.size());
    return s;
}

TEST(GeneratedSounds, EverySlotHasAnAudibleCleanClip) {
    std::set<std::string_view> seen;
    for (std::string_view slot : game::kSoundSlots) {
        if (slot == "menuMusic") continue;  // the music library's loop: checked below
        EXPECT_TRUE(seen.insert(slot).second) << "duplicate slot " << slot;
        engine::AudioClip clip = game::makeSound(slot);
        // Fatal, because front() and back() below are undefined on an empty vector.
        ASSERT_FALSE(clip.empty()) << slot;
        EXPECT_EQ(clip.name(), slot);
        EXPECT_TRUE(clip.is16Bit()) << slot;
        EXPECT_GE(clip.length(), 0.04f) << slot;
        EXPECT_LE(clip.length(), 2.0f) << slot;
        Stats s = stats(clip);
        EXPECT_TRUE(s.finite) << slot;
        // The peak window keeps each effect clearly audible while leaving headroom below full
        // scale for mixing.
        EXPECT_GT(s.peak, 0.5f) << slot;
        EXPECT_LE(s.peak, 0.9f) << slot;
        EXPECT_GT(s.rms, 0.02) << slot;
        // Effects start and end quietly: no click at either edge.
        EXPECT_LT(std::fabs(clip.decoded().front()), 0.05f) << slot;
        EXPECT_LT(std::fabs(clip.decoded().back()), 0.01f) << slot;
    }
    // Pins the number of slots without menuMusic, so adding or removing a slot means updating this
    // count.
    EXPECT_EQ(seen.size(), 17u);
}

TEST(GeneratedSounds, RoleFunctionsMatchTheirSlots) {
    struct Case {
        engine::AudioClip (*make)(int);
        std::string_view slot;
    };
    const Case cases[] = {{game::click, "click"},     {game::dialog, "DialogWantChallange"},
                          {game::buyCoin, "buyCoin"}, {game::notification, "notification"},
                          {game::win, "winGame"},     {game::lose, "loseGame"}};
    for (const Case& c : cases) {
        // Both sides use variant 1, so a role function that ignored its argument would fail
        // wherever variant 1 differs from its fixed choice.
        engine::AudioClip a = c.make(1), b = game::makeSound(c.slot, 1);
        ASSERT_EQ(a.frameCount(), b.frameCount()) << c.slot;
        EXPECT_TRUE(std::ranges::equal(a.pcm16(), b.pcm16())) << c.slot;
    }
}

TEST(GeneratedSounds, VariantsDifferAndRepeat) {
    for (std::string_view slot : {"click", "UnoAlarm", "ChangeTurn", "DropCard"}) {
        auto variants = game::makeSoundVariants(slot, 3);
        ASSERT_EQ(variants.size(), 3u);
        auto same = [](const engine::AudioClip& x, const engine::AudioClip& y) {
            return x.frameCount() == y.frameCount() && std::ranges::equal(x.pcm16(), y.pcm16());
        };
        EXPECT_FALSE(same(variants[0], variants[1])) << slot;
        EXPECT_FALSE(same(variants[1], variants[2])) << slot;
        // Index i of the variants must equal makeSound(slot, i), so a caller may cache the list or
        // make one variant directly.
        EXPECT_TRUE(same(variants[2], game::makeSound(slot, 2))) << slot;
        // A negative variant number is valid input and must not throw.
        EXPECT_NO_THROW(game::makeSound(slot, -7));
    }
}

TEST(GeneratedSounds, ExplosionIsALoudDecayingBurst) {
    for (int variant : {0, 1, 2}) {
        engine::AudioClip clip = game::explosion(variant);
        EXPECT_GE(clip.length(), 0.8f);
        EXPECT_LE(clip.length(), 1.3f);
        Stats s = stats(clip);
        EXPECT_GT(s.peak, 0.8f);
        const std::vector<float> sm = clip.decoded();
        // Head and tail cover the same number of samples, so their sums compare like averages:
        // 44100 samples give 4410 at each end.
        std::size_t tenth = sm.size() / 10;
        double head = 0, tail = 0;
        for (std::size_t i = 0; i < tenth; ++i) {
            head += std::fabs(sm[i]);
            tail += std::fabs(sm[sm.size() - 1 - i]);
        }
        EXPECT_GT(head, 10 * tail) << variant;
    }
}

TEST(GeneratedSounds, UnknownSlotIsAnErrorNamingIt) {
    try {
        game::makeSound("PlayBoom");
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        // The whole message is compared, so its wording and the quoted slot name are part of the
        // contract.
        EXPECT_STREQ(e.what(), "generated sounds: no sound slot \"PlayBoom\"");
    }
}

// The loop seam: the last frames lead smoothly into the first ones.
double seamJump(const engine::AudioClip& clip) {
    // Needs interleaved stereo with at least one frame; on an empty clip size() - 2 would wrap
    // around.
    const std::vector<float> s = clip.decoded();
    double jump = 0;
    for (int ch = 0; ch < 2; ++ch) {
        // Compares like with like: with 1000 samples, s[0] is set against s[998] and s[1] against
        // s[999].
        jump = std::max(jump, double(std::fabs(s[ch] - s[s.size() - 2 + ch])));
    }
    return jump;
}

TEST(GeneratedSounds, TheMenuMusicSlotIsNotRenderedOnTheCallersThread) {
    // Rendering the loop takes far longer than a frame; only the music library's worker does.
    try {
        game::makeSound("menuMusic");
        FAIL() << "the menu music slot rendered a clip";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("music library"), std::string::npos) << e.what();
    }
}

TEST(GeneratedSounds, MusicLoopsAreStereoSeamlessAndOfTheirLength) {
    struct Case {
        const char* name;
        engine::AudioClip clip;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"menuMusic", game::menuMusic(), 16, 30},
        {"gameMusic", game::gameMusic(), 16, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.clip.name(), c.name);
        EXPECT_EQ(c.clip.channels(), 2) << c.name;
        EXPECT_GE(c.clip.length(), c.minSeconds) << c.name;
        EXPECT_LE(c.clip.length(), c.maxSeconds) << c.name;
        Stats s = stats(c.clip);
        EXPECT_TRUE(s.finite);
        EXPECT_LE(s.peak, 0.8f) << c.name;
        EXPECT_GT(s.rms, 0.05) << c.name;
        EXPECT_LT(seamJump(c.clip), 0.1) << c.name;
    }
}

TEST(GeneratedSounds, GameMusicDrivesHarderThanMenuMusic) {
    // More energy in short-term level changes (drums) than the calm menu loop.
    auto pulse = [](const engine::AudioClip& clip) {
        const std::vector<float> s = clip.decoded();
        // 2205 / 44100 is 0.05 s; each window spans twice as many floats because left and right
        // alternate.
        const std::size_t window = 2205;  // 50 ms frames of stereo at 44.1 kHz
        std::vector<double> levels;
        // A partial window at the end is dropped, so every level averages the same number of
        // samples.
        for (std::size_t at = 0; at + window * 2 <= s.size(); at += window * 2) {
            double sum = 0;
            for (std::size_t i = 0; i < window * 2; ++i) sum += std::fabs(s[at + i]);
            levels.push_back(sum / (window * 2));
        }
        double change = 0, mean = 0;
        for (std::size_t i = 1; i < levels.size(); ++i)
            change += std::fabs(levels[i] - levels[i - 1]);
        for (double l : levels) mean += l;
        // Here mean holds the sum of the levels, so the ratio does not depend on volume. Levels
        // 0.1, 0.3, 0.1 change by 0.4 over a sum of 0.5 and give 0.8; doubling them all gives 0.8
        // again.
        return change / mean;
    };
    EXPECT_GT(pulse(game::gameMusic()), 1.5 * pulse(game::menuMusic()));
}

}  // namespace
