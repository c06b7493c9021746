/*
 * Checks the tween system by starting tweens on objects of a real engine, stepping a fixed number
 * of frames and reading the transforms back. A frame advances the clock by 1/60 s, so a tween of
 * 0.5 s takes 30 frames, and the frame counts in the tests follow from that. Starting a tween
 * changes nothing by itself; values are written and completions run while frames are stepped.
 * Errors caught inside the system are observed through a log sink that the fixture installs for
 * each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_system.h"

using engine::Ease;
using engine::TweenOptions;
using engine::Vec3;

namespace {

// Gives each test its own engine with one object to move, and collects Error lines from the
// process-wide log. The sink captures this, so TearDown must remove it before the members go:
// errors_ is destroyed before engine_, and a line logged in between would otherwise be pushed into
// a dead vector.
class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        sink_ = engine::Log::addSink([this](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) errors_.push_back(l.text);
        });
    }
    void TearDown() override {
        engine::Log::removeSink(sink_);
        engine::Log::setStderrEnabled(true);
    }
    // Must stay declared before the two references below, which are initialised from it.
    engine::Engine engine_{1};
    engine::TweenSystem& tweens_ = engine_.system<engine::TweenSystem>();
    engine::GameObject& panel_ = engine_.createObject("Panel");
    std::vector<std::string> errors_;
    int sink_ = 0;
};

// The fractions are shares of the way, not of the time, and may leave the range 0 to 1: OutBack
// stands at about 1.088 halfway, past its target.
struct EaseCase {
    const char* name;
    Ease ease;
    float quarter, half;  ///< eased fraction at 1/4 and 1/2 of the time
};

class EasingOnFixedFrames : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

// Checks each curve twice: as a bare function, then through a running tween, where the x position
// is 100 times the eased fraction. The tolerance scales alike, 1e-4 on the fraction and 1e-2 on
// the position.
TEST_P(EasingOnFixedFrames, ValuesAtQuarterHalfAndEnd) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(engine::ease(c.ease, 0), 0.0f);
    EXPECT_EQ(engine::ease(c.ease, 1), 1.0f);
    EXPECT_NEAR(engine::ease(c.ease, 0.25f), c.quarter, 1e-4f);

    // From local x = 0 to 100 over one second, started before the first frame at game time 0.
    tweens_.moveLocalX(panel_, 100, 1.0f, {.ease = c.ease});
    engine_.stepFrames(15);
    EXPECT_NEAR(panel_.transform().localPosition().x, 100 * c.quarter, 1e-2f);
    engine_.stepFrames(15);
    EXPECT_NEAR(panel_.transform().localPosition().x, 100 * c.half, 1e-2f);
    engine_.stepFrames(30);
    // Compared exactly, unlike the values on the way, because a finished tween must stand on its
    // target without rounding error.
    EXPECT_EQ(panel_.transform().localPosition().x, 100.0f);
    EXPECT_EQ(tweens_.count(), 0u);
}

// The values follow from the curve formulas: InOutCubic at 1/4 is 4 * 0.25^3 = 0.0625, and OutQuad
// at 1/2 is 1 - 0.5^2 = 0.75. The name becomes part of the test's name, so it must be unique and
// hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryCurve, EasingOnFixedFrames,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.25f, 0.5f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.0625f, 0.25f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.4375f, 0.75f},
                                           EaseCase{"InOutQuad", Ease::InOutQuad, 0.125f, 0.5f},
                                           EaseCase{"InCubic", Ease::InCubic, 0.015625f, 0.125f},
                                           EaseCase{"OutCubic", Ease::OutCubic, 0.578125f, 0.875f},
                                           EaseCase{"InOutCubic", Ease::InOutCubic, 0.0625f, 0.5f},
                                           EaseCase{"OutBack", Ease::OutBack, 0.817417f,
                                                    1.087698f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DefaultCurveIsEaseOutQuadratic) {
    tweens_.moveLocalY(panel_, 500, 1.0f);
    engine_.stepFrames(30);
    // Half of the time gives 1 - 0.5^2 = 0.75 of the way, and 0.75 * 500 = 375; a linear default
    // would give 250.
    EXPECT_NEAR(panel_.transform().localPosition().y, 375.0f, 1e-2f);
}

TEST_F(TweenTest, EndsOnTheExactTargetAndCompletesOnceAfterTheFinalWrite) {
    panel_.transform().setLocalPosition({3, 500, 7});
    int completions = 0;
    float seenAtCompletion = -1;
    // The numbers are picked to expose rounding: in floats, 500 + (0.1 - 500) comes out near
    // 0.100006, so the exact checks below pass only if the target itself is written last.
    tweens_.moveLocalY(panel_, 0.1f, 0.7f, {.onComplete = [&] {
                           ++completions;
                           seenAtCompletion = panel_.transform().localPosition().y;
                       }});
    // The tween needs 42 frames; the rest would reveal a completion that fires again.
    engine_.stepFrames(120);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seenAtCompletion, 0.1f);
    EXPECT_EQ(panel_.transform().localPosition(), (Vec3{3, 0.1f, 7}));
}

TEST_F(TweenTest, ZeroDurationJumpsAtTheFirstTweensPhase) {
    int completions = 0;
    tweens_.scale(panel_, {2, 2, 2}, 0, {.onComplete = [&] { ++completions; }});
    EXPECT_EQ(panel_.transform().localScale(), Vec3::one()) << "nothing happens before a frame";
    engine_.stepFrames(1);
    EXPECT_EQ(panel_.transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, StartedMidFrameWritesItsStartValueInThatFrame) {
    panel_.transform().setLocalPosition({0, 500, 0});
    struct Starter : engine::Behaviour {
        std::function<void()> fn;
        void update() override {
            // Empties fn before calling what it held, so the tween is started in one update only,
            // however many frames follow.
            if (fn) std::exchange(fn, nullptr)();
        }
    };
    auto& starter = panel_.addComponent<Starter>();
    std::vector<float> written;
    starter.fn = [&] { tweens_.value(panel_, 0, 1, 0.5f, [&](float v) { written.push_back(v); }); };
    engine_.stepFrames(1);
    // One write, of the start value: the tween joins the phase of the frame it was started in, but
    // has made no progress yet.
    EXPECT_EQ(written, std::vector<float>{0.0f});
}

TEST_F(TweenTest, SingleAxisMovesComposeAndLeaveTheOtherAxesAlone) {
    panel_.transform().setLocalPosition({0, 0, 9});
    tweens_.moveLocalX(panel_, 10, 1.0f, {.ease = Ease::Linear});
    tweens_.moveLocalY(panel_, 20, 0.5f, {.ease = Ease::Linear});
    // Y ends at exactly this frame while x is halfway. Each tween may write just its own axis; one
    // that wrote back a whole position remembered from its start would undo the other's work or
    // the z of 9.
    engine_.stepFrames(30);
    EXPECT_NEAR(panel_.transform().localPosition().x, 5.0f, 1e-3f);
    EXPECT_EQ(panel_.transform().localPosition().y, 20.0f);
    EXPECT_EQ(panel_.transform().localPosition().z, 9.0f);
}

TEST_F(TweenTest, WorldMoveUnderAMovedParentReachesTheWorldTarget) {
    auto& parent = engine_.createObject("Canvas");
    parent.transform().setPosition({100, 50, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = engine_.createObject("Dialog", &parent.transform());
    // The parent moves during this tween, so the local target changes too: z = 30 is local 15
    // under the parent at z = 0, but (30 - 5) / 2 = 12.5 once it stands at 5. A local target fixed
    // at the start would end at world z = 5 + 2 * 15 = 35.
    tweens_.move(child, {10, 20, 30}, 0.5f);
    tweens_.moveZ(parent, 5, 0.25f);
    engine_.stepFrames(40);
    EXPECT_EQ(parent.transform().position(), (Vec3{100, 50, 5}));
    // The child's own tween ended after the parent's, so it stands where it was sent.
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-3f);
    EXPECT_NEAR(p.y, 20, 1e-3f);
    EXPECT_NEAR(p.z, 30, 1e-3f);
}

TEST_F(TweenTest, RotateReachesTheExactRotation) {
    engine::Quat target = engine::Quat::euler(0, 90, 0);
    tweens_.rotate(panel_, target, 0.5f);
    engine_.stepFrames(15);
    EXPECT_GT(panel_.transform().eulerAngles().y, 10.0f);
    // 35 frames in all, past the 30 that the tween needs, so the exact target is due.
    engine_.stepFrames(20);
    EXPECT_EQ(panel_.transform().rotation(), target);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenBegins) {
    tweens_.moveLocalX(panel_, 10, 0.5f, {.ease = Ease::Linear, .delay = 0.5f});
    panel_.transform().setLocalPosition({4, 0, 0});
    // 29 frames are about 0.483 s, just short of the delay, so the second position set below is
    // the one the tween must start from. A start value read at the call would give 5 at the later
    // check, and one read after the first change would give 7.
    engine_.stepFrames(29);
    EXPECT_EQ(panel_.transform().localPosition().x, 4.0f) << "untouched during the delay";
    panel_.transform().setLocalPosition({6, 0, 0});
    engine_.stepFrames(16);  // begins at 0.5 s from x = 6; at 0.75 s half of the way is done
    EXPECT_NEAR(panel_.transform().localPosition().x, 8.0f, 1e-3f);
    engine_.stepFrames(15);
    EXPECT_EQ(panel_.transform().localPosition().x, 10.0f);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileTheGameClockStands) {
    auto& other = engine_.createObject("Other");
    engine_.clock().setTimeScale(0);
    tweens_.moveLocalX(panel_, 1, 0.5f, {.unscaledTime = true});
    tweens_.moveLocalX(other, 1, 0.5f);
    engine_.stepFrames(60);
    EXPECT_EQ(panel_.transform().localPosition().x, 1.0f);
    EXPECT_EQ(other.transform().localPosition().x, 0.0f);
    // A stopped game clock holds the tween back but does not end it.
    EXPECT_TRUE(tweens_.isTweening(other));
}

TEST_F(TweenTest, FadeReadsTheCurrentValueAndCarriesItToTheTarget) {
    struct Group : engine::Behaviour {
        float alpha = 1;
    };
    auto& group = panel_.addComponent<Group>();
    group.alpha = 0.8f;
    tweens_.fade(
        group, [&] { return group.alpha; }, [&](float a) { group.alpha = a; }, 0, 0.5f,
        {.ease = Ease::Linear});
    engine_.stepFrames(15);
    // Halfway from 0.8 to 0 on a linear curve; a tween that assumed a start of 1 would give 0.5.
    EXPECT_NEAR(group.alpha, 0.4f, 1e-4f);
    engine_.stepFrames(15);
    EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenWithoutItsCompletion) {
    struct Group : engine::Behaviour {
        float alpha = 1;
    };
    auto& other = engine_.createObject("Other");
    auto& group = other.addComponent<Group>();
    int completions = 0;
    // Points into the component, so a getter or setter call after the component is destroyed would
    // touch a dead object. The tween must therefore end with its target.
    float* alpha = &group.alpha;
    tweens_.moveLocalY(panel_, 0, 0.5f, {.onComplete = [&] { ++completions; }});
    tweens_.fade(
        group, [alpha] { return *alpha; }, [alpha](float a) { *alpha = a; }, 0, 0.5f,
        {.onComplete = [&] { ++completions; }});
    engine_.stepFrames(5);
    engine_.destroy(panel_);
    // Destroys the component and not the object holding it: a tween is tied to the exact target it
    // was given.
    engine_.destroy(group);
    engine_.stepFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens_.count(), 0u);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(TweenTest, CancelByIdOrTargetKeepsTheLastValueAndSkipsTheCompletion) {
    auto& other = engine_.createObject("Other");
    int completions = 0;
    auto id = tweens_.moveLocalX(panel_, 10, 1, {.onComplete = [&] { ++completions; }});
    auto keep = tweens_.moveLocalY(panel_, 10, 1, {.onComplete = [&] { ++completions; }});
    tweens_.moveLocalX(other, 10, 1, {.onComplete = [&] { ++completions; }});
    tweens_.scale(other, {3, 3, 3}, 1, {.onComplete = [&] { ++completions; }});
    engine_.stepFrames(30);
    const float x = panel_.transform().localPosition().x;
    EXPECT_TRUE(tweens_.cancel(id));
    EXPECT_FALSE(tweens_.cancel(id));
    // Cancelling by target reports how many tweens it ended, here the move and the scale.
    EXPECT_EQ(tweens_.cancel(other), 2);
    EXPECT_TRUE(tweens_.isRunning(keep));
    engine_.stepFrames(60);
    EXPECT_EQ(panel_.transform().localPosition().x, x);
    EXPECT_EQ(panel_.transform().localPosition().y, 10.0f);
    // All four completions share the counter, so 1 means that just the y move, left running, has
    // completed.
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TwoTweensOfOnePropertyBothRunAndTheLaterOneWins) {
    panel_.transform().setLocalPosition({0, 500, 0});
    tweens_.moveLocalY(panel_, 0, 0.5f);    // show
    // Both have the same length and so write their last values in the same frame; the outcome of
    // 500 depends on the later-started tween writing second.
    tweens_.moveLocalY(panel_, 500, 0.5f);  // hide, started after
    engine_.stepFrames(60);
    EXPECT_EQ(panel_.transform().localPosition().y, 500.0f);
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
    panel_.transform().setLocalPosition({0, 500, 0});
    tweens_.moveLocalY(panel_, 0, 0.5f,
                       {.onComplete = [&] { tweens_.moveLocalY(panel_, 500, 0.5f); }});
    engine_.stepFrames(30);
    EXPECT_EQ(panel_.transform().localPosition().y, 0.0f);
    EXPECT_TRUE(tweens_.isTweening(panel_));
    // One frame more than the 30 that the chained tween lasts, because it does not begin until the
    // frame after the completion.
    engine_.stepFrames(31);
    EXPECT_EQ(panel_.transform().localPosition().y, 500.0f);
}

// A tween started by another's completion begins in the next frame's phase, even one with no
// duration: a chain of steps takes one frame per step.
TEST_F(TweenTest, ATweenStartedByACompletionBeginsInTheNextFrame) {
    // These locals outlive the completion, which matters because the tweens it starts keep
    // references to them and run in later frames.
    std::vector<std::int64_t> writes;
    int jumped = 0;
    auto frame = [&] { return engine_.clock().frameCount(); };
    std::int64_t completedAt = -1;
    tweens_.moveLocalX(panel_, 1, 0.1f, {.onComplete = [&] {
                           completedAt = frame();
                           tweens_.scale(panel_, {2, 2, 2}, 0, {.onComplete = [&] { ++jumped; }});
                           tweens_.value(panel_, 0, 1, 0.5f,
                                         [&](float) { writes.push_back(frame()); });
                       }});
    while (completedAt < 0 && frame() < 60) engine_.stepFrames(1);
    // The loop above gives up after 60 frames; without a recorded completion the checks below
    // would mean nothing.
    ASSERT_GE(completedAt, 0);
    EXPECT_EQ(jumped, 0);
    EXPECT_EQ(panel_.transform().localScale(), Vec3::one());
    EXPECT_TRUE(writes.empty());
    engine_.stepFrames(1);
    EXPECT_EQ(jumped, 1);
    EXPECT_EQ(panel_.transform().localScale(), (Vec3{2, 2, 2}));
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), completedAt + 1);
}

// By its completion a tween has ended: asked from there, it is no longer running.
TEST_F(TweenTest, ACompletionSeesItsOwnTweenEnded) {
    // Declared ahead of the call because the completion reads it by reference. It is assigned when
    // moveLocalY returns, in time because completions wait for a stepped frame.
    engine::TweenId id{};
    int completions = 0;
    // These start out opposite to the expected answers, as does the count of 99, so a value that
    // the completion failed to store makes the test fail.
    bool running = true, tweening = true;
    std::size_t count = 99;
    id = tweens_.moveLocalY(panel_, 1, 0.1f, {.onComplete = [&] {
                                ++completions;
                                running = tweens_.isRunning(id);
                                tweening = tweens_.isTweening(panel_);
                                count = tweens_.count();
                            }});
    EXPECT_TRUE(tweens_.isRunning(id));
    engine_.stepFrames(30);
    ASSERT_EQ(completions, 1);
    EXPECT_FALSE(running);
    EXPECT_FALSE(tweening);
    EXPECT_EQ(count, 0u);
}

TEST_F(TweenTest, ThrowingCompletionOrSetterIsLoggedAndEndsOnlyItsTween) {
    // With the default curve the value is about 0.31 after one frame and 0.56 after two, so this
    // throws in the second frame. The completion below throws at the end of its six frames, which
    // fixes the order of the two errors.
    tweens_.value(panel_, 0, 1, 0.1f, [](float v) {
        if (v > 0.5f) throw std::runtime_error("label gone");
    });
    tweens_.moveLocalX(panel_, 1, 0.1f,
                       {.onComplete = [] { throw std::runtime_error("no panel"); }});
    tweens_.moveLocalY(panel_, 1, 0.2f);
    engine_.stepFrames(30);
    EXPECT_EQ(panel_.transform().localPosition(), (Vec3{1, 1, 0}));
    // Exactly two: a setter that was called again after throwing would log another line for each
    // remaining frame.
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[0], "tween on 'Panel': label gone");
    EXPECT_EQ(errors_[1], "tween on 'Panel' completion: no panel");
}

}  // namespace
