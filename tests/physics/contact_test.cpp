// Contact begin: who hears it, when, how often, and which pairs are skipped.

#include <gtest/gtest.h>

#include <stdexcept>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Vec3;

// Places unit boxes by hand, steps the engine frame by frame and checks the shared events_ list
// that the fixture's ContactRecorder fills. A touching pair adds two entries, one heard by each
// side, so counts are taken per direction with countEvents. Small components defined between the
// tests destroy, disable or throw inside the callback, which shows what happens to the pairs still
// waiting in the same step. Creation order matters in those tests, because object ids decide which
// pair is delivered first.
class ContactTest : public PhysicsFixture {};

TEST_F(ContactTest, KinematicBoxMovedIntoAnotherBeginsOnceOnBothSidesUntilItSeparates) {
    GameObject& mover = box("Mover", {0, 0, 0});
    box("Target", {3, 0, 0});
    // One frame per move, so each position gets its own physics step and a contact can be tied to
    // the move that caused it.
    auto moveTo = [&](float x) {
        mover.transform().setPosition({x, 0, 0});
        engine_.stepFrames(1);
    };
    // Target's near face is at 3 - 0.5 = 2.5. At x = 1.8 the mover's face is at 2.3, which leaves
    // the 0.2 gap.
    for (float x : {0.5f, 1.0f, 1.5f, 1.8f}) moveTo(x);
    EXPECT_TRUE(events_.empty()) << "a gap of 0.2 is no contact";

    // The mover's face is now at 2.6, 0.1 inside Target. The recorder read stepCount during the
    // callback, and no step has run since, so the current count must equal the recorded one.
    moveTo(2.1f);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0], (ContactEvent{"Mover", "Target", physics_.stepCount()}));
    EXPECT_EQ(events_[1], (ContactEvent{"Target", "Mover", physics_.stepCount()}));

    for (float x : {2.2f, 2.5f, 3.0f, 2.4f}) moveTo(x);
    EXPECT_EQ(events_.size(), 2u) << "staying in touch begins nothing new";

    // Separation is silent, so the count stays at 2. It still has to be noticed by a step, or the
    // return to 2.3 would count as the old contact going on.
    moveTo(0.5f);
    moveTo(1.5f);
    EXPECT_EQ(events_.size(), 2u);
    moveTo(2.3f);
    EXPECT_EQ(countEvents("Mover", "Target"), 2);
    EXPECT_EQ(countEvents("Target", "Mover"), 2);
}

TEST_F(ContactTest, DisabledColliderTakesNoPartUntilEnabledAgain) {
    box("A", {0, 0, 0});
    GameObject& b = box("B", {0.5f, 0, 0});
    b.getComponent<engine::BoxCollider>()->setEnabled(false);
    engine_.stepFrames(5);
    EXPECT_TRUE(events_.empty());
    // With its only collider disabled, B has no body at all, rather than a body that is filtered
    // out of contacts.
    EXPECT_FALSE(physics_.hasBody(b));

    b.getComponent<engine::BoxCollider>()->setEnabled(true);
    engine_.stepFrames(2);
    EXPECT_EQ(countEvents("A", "B"), 1);
    EXPECT_EQ(countEvents("B", "A"), 1);

    // Disabled while touching: gone at once, and touching again later is a new contact.
    b.getComponent<engine::BoxCollider>()->setEnabled(false);
    // Checked before any step: disabling removes the body immediately, whereas enabling needs a
    // step to build it again.
    EXPECT_FALSE(physics_.hasBody(b));
    engine_.stepFrames(3);
    b.getComponent<engine::BoxCollider>()->setEnabled(true);
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("A", "B"), 2);
}

// Same overlap as the disabled collider test, but switched off through the whole object. B is
// deactivated before the first step, so the contact at reactivation is its first.
TEST_F(ContactTest, DeactivatedObjectTakesNoPart) {
    box("A", {0, 0, 0});
    GameObject& b = box("B", {0.5f, 0, 0});
    b.setActive(false);
    engine_.stepFrames(3);
    EXPECT_TRUE(events_.empty());
    b.setActive(true);
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("B", "A"), 1);
}

// One pair of collision settings and whether the two boxes should touch; `what` is printed when a
// case fails.
struct FilterCase {
    const char* what;
    std::uint16_t groupA, maskA, groupB, maskB;
    bool meet;
};

class FilterTest : public PhysicsFixture, public ::testing::WithParamInterface<FilterCase> {};

// The game's kinds: player 1, enemy 2, bullet 4, wall 8.
constexpr std::uint16_t kPlayer = 1, kEnemy = 2, kBullet = 4, kWall = 8;
// Both (groupA & maskB) and (groupB & maskA) must be non-zero. In "one side only" the enemy's mask
// 4 includes the bullet's group 4, but the bullet's mask 8 does not include the enemy's group 2,
// so they pass through each other. Two enemies give 2 & 5 = 0 and never pair.
const FilterCase kFilterCases[] = {
    {"defaults", 1, engine::kAllCollisionGroups, 1, engine::kAllCollisionGroups, true},
    {"enemy-enemy", kEnemy, kPlayer | kBullet, kEnemy, kPlayer | kBullet, false},
    {"enemy-player", kEnemy, kPlayer | kBullet, kPlayer, kEnemy | kWall, true},
    {"enemy-bullet", kEnemy, kPlayer | kBullet, kBullet, kEnemy | kWall, true},
    {"bullet-wall", kBullet, kEnemy | kWall, kWall, kBullet | kPlayer, true},
    {"bullet-player", kBullet, kEnemy | kWall, kPlayer, kEnemy | kWall, false},
    {"one side only", kEnemy, kBullet, kBullet, kWall, false},
    {"empty mask", 1, 0, 1, engine::kAllCollisionGroups, false},
};

TEST_P(FilterTest, PairMeetsOnlyWhenEachGroupIsInTheOthersMask) {
    const FilterCase& c = GetParam();
    // Groups are set before the first step, so the very first contact search already uses them.
    // The boxes are 0.5 apart and overlap, which leaves the filter as the only thing that can keep
    // them from meeting.
    box("A", {0, 0, 0}).getComponent<engine::Collider>()->setCollisionGroup(c.groupA, c.maskA);
    box("B", {0.5f, 0, 0}).getComponent<engine::Collider>()->setCollisionGroup(c.groupB, c.maskB);
    engine_.stepFrames(2);
    EXPECT_EQ(countEvents("A", "B"), c.meet ? 1 : 0) << c.what;
    EXPECT_EQ(countEvents("B", "A"), c.meet ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilterTest, ::testing::ValuesIn(kFilterCases));

TEST_F(ContactTest, DestroyedObjectLosesItsBodyAndMeetsNothing) {
    box("A", {0, 0, 0});
    GameObject& b = box("B", {5, 0, 0});
    engine_.stepFrames(1);
    ASSERT_EQ(physics_.bodyCount(), 2u);

    // The count is read with no step in between. C is then created over A to show that contacts go
    // on working after a body has been removed.
    engine_.destroy(b);  // outside a frame: at once
    EXPECT_EQ(physics_.bodyCount(), 1u);
    box("C", {0.5f, 0, 0});
    engine_.stepFrames(3);
    EXPECT_EQ(countEvents("A", "C"), 1);
    EXPECT_EQ(countEvents("A", "B"), 0);
}

/// Destroys its own object on its first contact, like a bullet that meets a wall.
class DestroySelfOnContact : public engine::Component {
  public:
    // Called inside a step, so the object is marked for destruction while its contacts are still
    // being delivered.
    void onContactBegin(GameObject&) override { engine().destroy(gameObject()); }
};

/// Disables its object's collider on contact, like an enemy that explodes.
class DisableColliderOnContact : public engine::Component {
  public:
    // Unlike destroying, this leaves the object alive and takes only its body out of the world.
    void onContactBegin(GameObject&) override {
        gameObject().getComponent<engine::Collider>()->setEnabled(false);
    }
};

TEST_F(ContactTest, PairsOfAnObjectDestroyedInAnEarlierCallbackAreSkipped) {
    // X touches Y and Z in the same step; ids put (X, Y) first.
    GameObject& x = box("X", {0, 0, 0});
    // Added after the recorder that box() attaches, so X has already logged Y when it destroys
    // itself.
    x.addComponent<DestroySelfOnContact>();
    box("Y", {0.6f, 0, 0});
    // Y and Z are 1.2 apart and one unit wide, so they do not touch each other. X's two pairs are
    // the only ones in this step.
    box("Z", {-0.6f, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("X", "Y"), 1);
    EXPECT_EQ(countEvents("Y", "X"), 1) << "both sides of a delivered pair hear it";
    EXPECT_EQ(countEvents("Z", "X"), 0);
    EXPECT_EQ(countEvents("X", "Z"), 0);
    EXPECT_EQ(physics_.bodyCount(), 2u);
    // Two more steps show that the skipped pair (X, Z) is dropped for good and not delivered
    // later.
    engine_.stepFrames(2);
    EXPECT_EQ(events_.size(), 2u);
}

TEST_F(ContactTest, ColliderDisabledInACallbackEndsTheObjectsOtherPairs) {
    GameObject& enemy = box("Enemy", {0, 0, 0});
    enemy.addComponent<DisableColliderOnContact>();
    box("Bullet1", {0.6f, 0, 0});
    box("Bullet2", {-0.6f, 0, 0});
    engine_.stepFrames(3);
    EXPECT_EQ(countEvents("Enemy", "Bullet1"), 1);
    // The pair being delivered is finished even though Enemy's collider was disabled halfway
    // through it. The pair with Bullet2 had not started, so neither side hears it.
    EXPECT_EQ(countEvents("Bullet1", "Enemy"), 1);
    EXPECT_EQ(countEvents("Enemy", "Bullet2"), 0);
    EXPECT_EQ(countEvents("Bullet2", "Enemy"), 0);
    EXPECT_FALSE(physics_.hasBody(enemy));
}

TEST_F(ContactTest, PairsAreDeliveredInTheOrderOfObjectIds) {
    // Objects made A, B, C (ascending ids), colliders added in reverse so Bullet meets them in
    // the opposite order.
    GameObject& a = engine_.createObject("A");
    GameObject& b = engine_.createObject("B");
    GameObject& c = engine_.createObject("C");
    b.transform().setPosition({0.5f, 0, 0});
    // C is 0.25 across and 0.5 up from both A and B, so all three boxes overlap and three pairs
    // begin in one step.
    c.transform().setPosition({0.25f, 0.5f, 0});
    for (GameObject* o : {&c, &b, &a}) {
        o->addComponent<engine::BoxCollider>();
        o->addComponent<ContactRecorder>(events_);
    }
    engine_.stepFrames(1);
    // The step number is dropped, leaving only who heard whom, in order.
    std::vector<std::pair<std::string, std::string>> got;
    for (auto& e : events_) got.emplace_back(e.self, e.other);
    // Pairs are sorted by the lower id and then the higher one, and within a pair the lower id
    // hears first.
    std::vector<std::pair<std::string, std::string>> want{{"A", "B"}, {"B", "A"}, {"A", "C"},
                                                          {"C", "A"}, {"B", "C"}, {"C", "B"}};
    EXPECT_EQ(got, want);
}

class Throws : public engine::Component {
  public:
    void onContactBegin(GameObject&) override { throw std::runtime_error("boom"); }
};

TEST_F(ContactTest, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> errors;
    // The sink captures a local vector, so it is removed before the first ASSERT, which could
    // leave the test early.
    int sink = engine::Log::addSink([&](const engine::LogLine& l) {
        if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    });
    GameObject& a = engine_.createObject("A");
    a.addComponent<engine::BoxCollider>();
    // Placed ahead of the recorder on the same object: A's entry proves that the exception stops
    // neither the later components of A nor the callbacks of B.
    a.addComponent<Throws>();
    a.addComponent<ContactRecorder>(events_);
    box("B", {0.5f, 0, 0});
    engine_.stepFrames(1);
    engine::Log::removeSink(sink);
    EXPECT_EQ(countEvents("A", "B"), 1);
    EXPECT_EQ(countEvents("B", "A"), 1);
    ASSERT_EQ(errors.size(), 1u);
    // The message carries the component's class name, so renaming Throws means changing this text
    // too.
    EXPECT_NE(errors[0].find("Throws.onContactBegin on 'A'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(ContactTest, ContactIsDeliveredToDisabledComponentsToo) {
    GameObject& a = box("A", {0, 0, 0});
    // setEnabled(false) on the listening component does not mute it; compare the collider, whose
    // disabling ends contacts.
    a.getComponent<ContactRecorder>()->setEnabled(false);
    box("B", {0.5f, 0, 0});
    engine_.stepFrames(1);
    EXPECT_EQ(countEvents("A", "B"), 1);
}

}  // namespace
}  // namespace physics_test
