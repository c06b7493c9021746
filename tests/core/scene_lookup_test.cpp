// The per-frame lookups: an answer is reused within a frame but never names an object that has
// since gone inactive or away; outside a frame, and in the next one, every lookup is fresh.

#include "engine/core/scene_lookup.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::SceneLookup;

// Drives lookups from inside a running frame: inFrame() stores a callback and steps one frame, and
// the hook added in the constructor calls it during the Timers phase with the engine's own lookup.
class SceneLookupTest : public ::testing::Test {
  protected:
    // The hook is added once and reads inFrame_ each time it fires, so the callbacks of a test
    // share it; while inFrame_ is null it does nothing.
    SceneLookupTest() {
        engine::Log::setStderrEnabled(false);
        engine_.addPhaseHook(engine::FramePhase::Timers, [this] {
            if (inFrame_) inFrame_(lookup());
        });
    }
    ~SceneLookupTest() override { engine::Log::setStderrEnabled(true); }

    SceneLookup& lookup() { return engine_.system<SceneLookup>(); }
    /// Runs `fn` inside one frame.
    void inFrame(std::function<void(SceneLookup&)> fn) {
        inFrame_ = std::move(fn);
        engine_.stepFrames(1);
        // The callbacks capture test locals by reference, so the slot is cleared to keep a later
        // frame from running an old one again.
        inFrame_ = nullptr;
    }

    Engine engine_{5};
    std::function<void(SceneLookup&)> inFrame_;
};

TEST_F(SceneLookupTest, TaggedWithinAFrameIsNullOnceTheOneFoundIsDeactivatedOrDestroyed) {
    GameObject& player = engine_.createObject("Hero");
    player.setTag("Player");
    inFrame([&](SceneLookup& l) {
        EXPECT_EQ(l.tagged("Player"), &player);
        player.setActive(false);
        EXPECT_EQ(l.tagged("Player"), nullptr) << "deactivated in this frame";
    });
    player.setActive(true);
    inFrame([&](SceneLookup& l) {
        EXPECT_EQ(l.tagged("Player"), &player) << "the next frame looks again";
        // This object was the answer just above, so an answer kept for the frame has to be checked
        // again before it is returned.
        engine_.destroy(player);
        EXPECT_EQ(l.tagged("Player"), nullptr) << "destroyed in this frame";
    });
    inFrame([&](SceneLookup& l) { EXPECT_EQ(l.tagged("Player"), nullptr); });
}

TEST_F(SceneLookupTest, TaggedFindsANewOneInTheNextFrameAndAtOnceOutsideAFrame) {
    GameObject& first = engine_.createObject("First");
    first.setTag("Player");
    inFrame([&](SceneLookup& l) { EXPECT_EQ(l.tagged("Player"), &first); });
    // first keeps its tag but is inactive, so the next frame must pass over it to reach second.
    first.setActive(false);
    GameObject& second = engine_.createObject("Second");
    second.setTag("Player");
    inFrame([&](SceneLookup& l) { EXPECT_EQ(l.tagged("Player"), &second); });
    // Outside a frame nothing is kept.
    second.setActive(false);
    EXPECT_EQ(lookup().tagged("Player"), nullptr);
    first.setActive(true);
    EXPECT_EQ(lookup().tagged("Player"), &first);
    EXPECT_EQ(lookup().tagged("Nobody"), nullptr);
}

TEST_F(SceneLookupTest, NamedLooksAgainWhenTheOneFoundIsRenamedDeactivatedOrDestroyed) {
    GameObject& a = engine_.createObject("Label");
    GameObject& b = engine_.createObject("Label");
    inFrame([&](SceneLookup& l) {
        EXPECT_EQ(l.named("Label"), &a);
        a.setName("Other");
        EXPECT_EQ(l.named("Label"), &b);
        // Both objects carry the name again, so b is switched off before the next lookup to leave
        // a as the sole valid answer.
        a.setName("Label");
        b.setActive(false);
        EXPECT_EQ(l.named("Label"), &a);
        engine_.destroy(a);
        // a is destroyed and b is still inactive, so no candidate is left.
        EXPECT_EQ(l.named("Label"), nullptr);
    });
}

}  // namespace
