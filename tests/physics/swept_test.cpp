// Swept bodies: gravity-free, never-turning continuous spheres that meet only bodies moved by
// their Transforms are moved by the engine's own sweep instead of Bullet. Which bodies take that
// path and which stay Bullet's, the first hit that stops them and its events, what masks let them
// meet, and the Rigidbody's handles (velocity, enabling, removal and reuse, rays) on them; and
// that they stop where Bullet's own sweep stops the same shot.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::CollisionDetection;
using engine::GameObject;
using engine::Vec3;

constexpr std::uint16_t kBulletGroup = 8, kEnemyGroup = 4, kWallGroup = 16;

class SweptTest : public PhysicsFixture {
  protected:
    /// A bullet as a shooter makes one: no gravity, never turning, always swept.
    GameObject& bullet(const std::string& name, Vec3 position, Vec3 velocity) {
        GameObject& o = ball(name, position, velocity);
        o.getComponent<engine::SphereCollider>()->setCollisionGroup(kBulletGroup,
                                                                    kEnemyGroup | kWallGroup);
        auto& rb = *o.getComponent<engine::Rigidbody>();
        rb.setFreezeRotation(true);
        rb.setContinuous(true);
        return o;
    }
    GameObject& enemy(const std::string& name, Vec3 position) {
        GameObject& o = box(name, position);
        auto& collider = *o.getComponent<engine::BoxCollider>();
        collider.setCollisionGroup(kEnemyGroup, kBulletGroup);
        collider.setCrowd(true);
        return o;
    }
    GameObject& wall(const std::string& name, Vec3 position, Vec3 size = {0.2f, 4, 4}) {
        GameObject& o = box(name, position, size);
        o.getComponent<engine::BoxCollider>()->setCollisionGroup(kWallGroup, kBulletGroup);
        return o;
    }
    static engine::Rigidbody& body(GameObject& o) { return *o.getComponent<engine::Rigidbody>(); }
};

TEST_F(SweptTest, OnlyBodiesThatFitTheRuleLeaveBullet) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> change;
        bool swept;
    };
    const Case cases[] = {
        {"as made", [](GameObject&) {}, true},
        {"with gravity", [](GameObject& o) { body(o).setUseGravity(true); }, false},
        {"free to turn", [](GameObject& o) { body(o).setFreezeRotation(false); }, false},
        {"spinning",
         [](GameObject& o) {
             body(o).setAngularVelocity({0, 1, 0});
         },
         false},
        {"discrete",
         [](GameObject& o) { body(o).setCollisionDetection(CollisionDetection::Discrete); }, false},
        {"automatic",
         [](GameObject& o) { body(o).setCollisionDetection(CollisionDetection::Automatic); },
         false},
        {"kinematic", [](GameObject& o) { body(o).setKinematic(true); }, false},
        {"one of a crowd",
         [](GameObject& o) { o.getComponent<engine::SphereCollider>()->setCrowd(true); }, false},
        {"a box, not a sphere",
         [](GameObject& o) {
             o.getComponent<engine::SphereCollider>()->setEnabled(false);
             o.addComponent<engine::BoxCollider>().setCollisionGroup(kBulletGroup, kWallGroup);
         },
         false},
        {"two colliders",
         [](GameObject& o) {
             o.addComponent<engine::SphereCollider>(0.05f).setCollisionGroup(kBulletGroup,
                                                                             kWallGroup);
         },
         false},
        {"meeting its own kind",
         [](GameObject& o) {
             o.getComponent<engine::SphereCollider>()->setCollisionGroup(kBulletGroup,
                                                                         kBulletGroup);
         },
         true},  // alone, it meets no other swept body
    };
    for (const Case& c : cases) {
        GameObject& b = bullet("Bullet", {0, 0, 0}, {0, 0, 0});
        c.change(b);
        engine_.stepFrames(1);
        EXPECT_EQ(physics_.sweptBodyCount(), c.swept ? 1u : 0u) << c.what;
        EXPECT_EQ(physics_.bodyCount(), 1u) << c.what;
        EXPECT_TRUE(physics_.hasBody(b)) << c.what;
        engine_.destroy(b);
        engine_.stepFrames(1);
        EXPECT_EQ(physics_.bodyCount(), 0u) << c.what;
    }
}

TEST_F(SweptTest, ABodyThatWouldMeetAnotherMovedOneGoesBackToBulletAndKeepsItsMotion) {
    // Two bullets that meet each other cannot both be swept: the second one goes to Bullet and
    // sends the first one there too. A dynamic box that meets a third sends it back the same way.
    GameObject& a = bullet("A", {0, 0, 0}, {6, 0, 0});
    a.getComponent<engine::SphereCollider>()->setCollisionGroup(kBulletGroup, kBulletGroup);
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.sweptBodyCount(), 1u);
    GameObject& b = bullet("B", {0, 0, 5}, {0, 0, 0});
    b.getComponent<engine::SphereCollider>()->setCollisionGroup(kBulletGroup, kBulletGroup);
    GameObject& c = bullet("C", {0, 0, -5}, {0, 0, 6});
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.sweptBodyCount(), 1u) << "only C, which meets neither";
    EXPECT_NEAR(a.transform().position().x, 0.2f, 1e-4f) << "two steps at 0.1 a step";
    EXPECT_NEAR(body(a).velocity().x, 6, 1e-4f);

    GameObject& crate = box("Crate", {0, 0, 20});
    crate.getComponent<engine::BoxCollider>()->setCollisionGroup(kWallGroup, kBulletGroup);
    crate.addComponent<engine::Rigidbody>().setUseGravity(false);
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.sweptBodyCount(), 0u);
    EXPECT_NEAR(c.transform().position().z, -4.8f, 1e-4f);
    EXPECT_NEAR(body(c).velocity().z, 6, 1e-4f);
    EXPECT_EQ(physics_.bodyCount(), 4u);
}

TEST_F(SweptTest, TurningGravityOnSendsItBackToBulletWhereItFalls) {
    GameObject& b = bullet("Bullet", {0, 0, 0}, {1, 0, 0});
    engine_.stepFrames(1);
    ASSERT_EQ(physics_.sweptBodyCount(), 1u);
    body(b).setUseGravity(true);
    engine_.stepFrames(10);
    EXPECT_EQ(physics_.sweptBodyCount(), 0u);
    EXPECT_LT(body(b).velocity().y, -1.0f);
    EXPECT_NEAR(body(b).velocity().x, 1, 1e-4f);
}

TEST_F(SweptTest, ABulletBodySetUpToFitLeavesBulletKeepingItsMotion) {
    GameObject& b = ball("Ball", {0, 0, 0}, {6, 0, 0});
    body(b).setUseGravity(true);
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.sweptBodyCount(), 0u);
    body(b).setVelocity({6, 0, 0});
    body(b).setUseGravity(false);
    body(b).setContinuous(true);
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.sweptBodyCount(), 0u) << "it may still turn";
    body(b).setFreezeRotation(true);
    engine_.stepFrames(1);
    EXPECT_EQ(physics_.sweptBodyCount(), 1u);
    EXPECT_NEAR(b.transform().position().x, 0.3f, 1e-4f);
    EXPECT_NEAR(body(b).velocity().x, 6, 1e-4f);
}

TEST_F(SweptTest, TheFirstHitStopsItAndBothHearTheContactOnce) {
    // Three enemies in a row and a wall behind them, all within one step of the bullet.
    for (float x : {2.0f, 2.6f, 3.2f}) enemy("E" + std::to_string(int(x * 10)), {x, 0, 0});
    wall("Wall", {3.6f, 0, 0});
    GameObject& b = bullet("Bullet", {0.4f, 0, 0}, {120, 0, 0});
    engine_.stepFrames(1);
    ASSERT_EQ(physics_.sweptBodyCount(), 1u);
    EXPECT_EQ(countEvents("Bullet", "E20"), 1);
    EXPECT_EQ(countEvents("E20", "Bullet"), 1);
    EXPECT_EQ(countEvents("Bullet", "E26") + countEvents("Bullet", "E32"), 0);
    EXPECT_EQ(countEvents("Bullet", "Wall"), 0);
    // Touching the first enemy's face (x = 1.5) with the swept sphere (0.08 of its 0.1).
    EXPECT_NEAR(b.transform().position().x, 1.5f - 0.08f, 0.01f);
    // Resting there (the overlap of its full size eased out slowly, as Bullet eases it): it
    // stays in contact, so nothing begins again.
    engine_.stepFrames(3);
    EXPECT_EQ(countEvents("Bullet", "E20"), 1);
    EXPECT_NEAR(b.transform().position().x, 1.5f - 0.08f, 0.02f);
    EXPECT_NEAR(body(b).velocity().x, 0, 0.5f);
}

TEST_F(SweptTest, WhatWalksIntoItWhereItRestsIsMetAndABodyOfTheWorldPushesIt) {
    // Nothing sweeps a body at rest: the plain test where it stands finds what comes to it. A
    // crowd member brought to touching it pushes nothing (it has no speed of its own); a body of
    // the world moved by its Transform pushes it on at its own speed, as it pushes Bullet's.
    for (const bool crowd : {true, false}) {
        events_.clear();
        GameObject& b = bullet("Bullet", {0, 0, 0}, {0, 0, 0});
        GameObject& e = crowd ? enemy("Walker", {3, 0, 0}) : wall("Walker", {3, 0, 0}, {1, 1, 1});
        auto walkTo = [&](float x) {
            e.transform().setPosition({x, 0, 0});
            engine_.stepFrames(1);
        };
        for (float x : {2.0f, 1.0f, 0.7f}) walkTo(x);
        EXPECT_TRUE(events_.empty()) << crowd;
        walkTo(0.601f);  // 0.001 apart: within a small sphere's contact distance
        EXPECT_EQ(countEvents("Bullet", "Walker"), 1) << crowd;
        EXPECT_EQ(countEvents("Walker", "Bullet"), 1) << crowd;
        if (crowd) {
            walkTo(0.601f);
            EXPECT_EQ(countEvents("Bullet", "Walker"), 1) << "still touching";
            for (float x : {1.0f, 0.601f}) walkTo(x);
            EXPECT_EQ(countEvents("Bullet", "Walker"), 2) << "left and came back";
            EXPECT_EQ(b.transform().position().x, 0);
            EXPECT_EQ(body(b).velocity().x, 0);
        } else {
            EXPECT_LT(body(b).velocity().x, -3.0f) << "pushed on at the walker's 5.9 a second";
        }
        engine_.destroy(b);
        engine_.destroy(e);
        engine_.stepFrames(1);
    }
}

TEST_F(SweptTest, ASlowBodyRestsAgainstAWallAsBulletsOwnDoes) {
    // Too slow for the sweep's "moving into it" test (a few hundredths a step): the contact
    // where it stands holds it off, for the swept body and for a twin Bullet moves alike.
    physics_.setGravity({0, 0, 0});
    std::vector<GameObject*> shots;
    for (const float lane : {0.0f, 100.0f}) {
        wall(lane == 0 ? "Wall" : "Twin wall", {1, 0, lane}, {0.2f, 4, 4});
        GameObject& b = bullet(lane == 0 ? "Swept" : "Bullet's", {0, 0, lane}, {1.5f, 0, 0});
        body(b).setUseGravity(lane != 0);
        shots.push_back(&b);
    }
    engine_.stepFrames(120);
    EXPECT_EQ(physics_.sweptBodyCount(), 1u);
    EXPECT_EQ(countEvents("Swept", "Wall"), 1);
    EXPECT_EQ(countEvents("Bullet's", "Twin wall"), 1);
    const float swept = shots[0]->transform().position().x;
    EXPECT_GT(swept, 0.7f);
    EXPECT_LT(swept, 0.9f) << "held off the wall's face";
    EXPECT_NEAR(swept, shots[1]->transform().position().x, 0.01f);
    EXPECT_NEAR(body(*shots[0]).velocity().x, body(*shots[1]).velocity().x, 0.1f);
}

TEST_F(SweptTest, OfAWallAndAnEnemyOnItsPathTheNearerIsMet) {
    struct Case {
        float wallX, enemyX;
        const char* met;
        float stopX;  ///< where the bullet's centre stops: the near face less the swept radius
    };
    const Case cases[] = {
        {2.0f, 3.0f, "Wall", 1.9f - 0.08f},
        {3.5f, 2.5f, "Enemy", 2.0f - 0.08f},
        {1.2f, 1.8f, "Wall", 1.1f - 0.08f},
    };
    for (const Case& c : cases) {
        events_.clear();
        GameObject& w = wall("Wall", {c.wallX, 0, 0});
        GameObject& e = enemy("Enemy", {c.enemyX, 0, 0});
        GameObject& b = bullet("Bullet", {0, 0, 0}, {150, 0, 0});  // 2.5 a step
        engine_.stepFrames(1);
        const std::string other = std::string(c.met) == "Wall" ? "Enemy" : "Wall";
        EXPECT_EQ(countEvents("Bullet", c.met), 1) << c.met << " " << c.wallX;
        EXPECT_EQ(countEvents(c.met, "Bullet"), 1) << c.met << " " << c.wallX;
        EXPECT_EQ(countEvents("Bullet", other), 0) << c.met << " " << c.wallX;
        EXPECT_NEAR(b.transform().position().x, c.stopX, 0.01f) << c.met << " " << c.wallX;
        for (GameObject* o : {&w, &e, &b}) engine_.destroy(*o);
        engine_.stepFrames(1);
    }
}

TEST_F(SweptTest, BothMasksDecideWhatItMeetsAndWhatItPassesThrough) {
    struct Case {
        std::uint16_t bulletMask, enemyMask, wallMask;
        const char* met;  ///< "" when it meets neither and flies on
    };
    const Case cases[] = {
        {kEnemyGroup | kWallGroup, kBulletGroup, kBulletGroup, "Enemy"},
        {kWallGroup, kBulletGroup, kBulletGroup, "Wall"},
        {kEnemyGroup | kWallGroup, 0, kBulletGroup, "Wall"},
        {kEnemyGroup, kBulletGroup, kBulletGroup, "Enemy"},
        {kEnemyGroup, 0, kBulletGroup, ""},
        {kEnemyGroup | kWallGroup, 0, 0, ""},
    };
    for (const Case& c : cases) {
        events_.clear();
        GameObject& e = enemy("Enemy", {2, 0, 0});
        e.getComponent<engine::BoxCollider>()->setCollisionGroup(kEnemyGroup, c.enemyMask);
        GameObject& w = wall("Wall", {4, 0, 0});
        w.getComponent<engine::BoxCollider>()->setCollisionGroup(kWallGroup, c.wallMask);
        GameObject& b = bullet("Bullet", {0, 0, 0}, {60, 0, 0});
        b.getComponent<engine::SphereCollider>()->setCollisionGroup(kBulletGroup, c.bulletMask);
        engine_.stepFrames(10);  // 10 units: through both when nothing stops it
        const std::string what = std::to_string(c.bulletMask) + "/" + std::to_string(c.enemyMask) +
                                 "/" + std::to_string(c.wallMask);
        EXPECT_EQ(physics_.sweptBodyCount(), 1u) << what;
        for (const char* name : {"Enemy", "Wall"}) {
            const int expected = std::string(c.met) == name ? 1 : 0;
            EXPECT_EQ(countEvents("Bullet", name), expected) << what << " " << name;
            EXPECT_EQ(countEvents(name, "Bullet"), expected) << what << " " << name;
        }
        if (std::string(c.met).empty()) {
            EXPECT_GT(b.transform().position().x, 9.0f) << what;
        }
        for (GameObject* o : {&w, &e, &b}) engine_.destroy(*o);
        engine_.stepFrames(1);
    }
}

TEST_F(SweptTest, DisabledItStaysWhereItWasAndEnabledAgainFliesOnAtItsSpeed) {
    GameObject& b = bullet("Bullet", {0, 0, 0}, {30, 0, 0});  // half a unit a step
    wall("Wall", {6, 0, 0});
    engine_.stepFrames(2);
    auto& collider = *b.getComponent<engine::SphereCollider>();
    collider.setEnabled(false);
    engine_.stepFrames(20);
    EXPECT_FALSE(physics_.hasBody(b));
    EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-4f);
    EXPECT_TRUE(events_.empty());
    collider.setEnabled(true);
    engine_.stepFrames(2);
    EXPECT_EQ(physics_.sweptBodyCount(), 1u);
    EXPECT_NEAR(b.transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body(b).velocity().x, 30, 1e-4f);
    engine_.stepFrames(12);
    EXPECT_EQ(countEvents("Bullet", "Wall"), 1);
    EXPECT_LT(b.transform().position().x, 5.9f);
}

TEST_F(SweptTest, AVelocitySetInFlightAndAMoveOfItsTransformTakeEffectAtOnce) {
    GameObject& b = bullet("Bullet", {0, 0, 0}, {60, 0, 0});
    wall("East", {10, 0, 0});
    wall("South", {3, 0, -6}, {4, 4, 0.2f});
    wall("North", {-20, 0, 6}, {4, 4, 0.2f});
    engine_.stepFrames(3);
    EXPECT_NEAR(b.transform().position().x, 3.0f, 1e-4f);
    body(b).setVelocity({0, 0, -60});
    engine_.stepFrames(10);
    EXPECT_EQ(countEvents("Bullet", "South"), 1);
    EXPECT_EQ(countEvents("Bullet", "East"), 0);
    EXPECT_NEAR(b.transform().position().z, -5.9f + 0.08f, 0.03f);
    // Moved by its Transform: it goes on from there.
    b.transform().setPosition({-20, 0, 0});
    body(b).setVelocity({0, 0, 60});
    engine_.stepFrames(10);
    EXPECT_EQ(countEvents("Bullet", "North"), 1);
    EXPECT_EQ(physics_.transformsRead(), 0u) << "its own moves are not read back";
}

/// Destroys its object when it meets anything, as the game's bullets do.
class DieOnContact : public engine::Component {
  public:
    void onContactBegin(GameObject&) override { engine().destroy(gameObject()); }
};

TEST_F(SweptTest, APooledBodyDestroyedOnItsContactComesBackAfreshAtItsNextInstance) {
    // Each shot dies on its first contact and goes back to its template's pool; the next one is
    // the same storage again and must carry nothing of the last life: its own place, speed and
    // contacts, swept again.
    constexpr const char* kShot = "Prefabs/SweptShot";
    engine_.registerTemplate(
        kShot,
        [this](GameObject& root) {
            root.addComponent<engine::SphereCollider>(0.1f).setCollisionGroup(
                kBulletGroup, kEnemyGroup | kWallGroup);
            auto& rb = root.addComponent<engine::Rigidbody>();
            rb.setUseGravity(false);
            rb.setFreezeRotation(true);
            rb.setContinuous(true);
            root.addComponent<ContactRecorder>(events_);
            root.addComponent<DieOnContact>();
        },
        engine::Pooling::Pooled);
    wall("East", {5, 0, 0}, {0.2f, 4, 20});
    wall("West", {-5, 0, 0}, {0.2f, 4, 20});
    for (int round = 0; round < 4; ++round) {
        events_.clear();
        const bool east = round % 2 == 0;
        EXPECT_EQ(engine_.pooledCount(kShot), round == 0 ? 0u : 1u) << round;
        GameObject& b = engine_.instantiate(kShot, {0, 0, float(round)});
        const std::string self = b.name();
        b.getComponent<engine::Rigidbody>()->setVelocity({east ? 90.0f : -90.0f, 0, 0});
        engine_.stepFrames(1);
        EXPECT_EQ(physics_.sweptBodyCount(), 1u) << round;
        EXPECT_NEAR(b.transform().position().x, east ? 1.5f : -1.5f, 1e-4f) << round;
        EXPECT_NEAR(b.transform().position().z, float(round), 1e-6f) << round;
        engine_.stepFrames(4);  // it dies on the wall: b is not to be used after this
        EXPECT_EQ(countEvents(self, east ? "East" : "West"), 1) << round;
        EXPECT_EQ(countEvents(self, east ? "West" : "East"), 0) << round;
        EXPECT_EQ(physics_.sweptBodyCount(), 0u) << round;
        EXPECT_EQ(physics_.bodyCount(), 2u) << round;
    }
    EXPECT_EQ(engine_.pooledCount(kShot), 1u);
}

TEST_F(SweptTest, RaysSeeSweptBodiesByTheirGroup) {
    bullet("Bullet", {3, 0, 0}, {0, 0, 0});
    wall("Wall", {6, 0, 0});
    engine_.stepFrames(1);
    auto hit = physics_.raycast({0, 0, 0}, {1, 0, 0}, 20);
    ASSERT_TRUE(hit && hit->object);
    EXPECT_EQ(hit->object->name(), "Bullet");
    EXPECT_NEAR(hit->distance, 2.9f, 1e-3f);
    hit = physics_.raycast({0, 0, 0}, {1, 0, 0}, 20, kWallGroup);
    ASSERT_TRUE(hit && hit->object);
    EXPECT_EQ(hit->object->name(), "Wall");
    EXPECT_FALSE(physics_.raycast({0, 0, 0}, {1, 0, 0}, 2.8f));
}

TEST_F(SweptTest, ItStopsWhereBulletStopsTheSameShotOnFacesEdgesAndCorners) {
    // The same shot twice, far apart: once by a swept bullet and once by a twin that Bullet
    // moves (it asks for gravity, in a world without any). Both must touch on the same step, at
    // nearly the same place, and go on at nearly the same velocity.
    physics_.setGravity({0, 0, 0});
    struct Shot {
        const char* what;
        Vec3 from;
        Vec3 velocity;
        float turnDeg;  ///< the target box turned about y
        bool crowd;
    };
    const Shot shots[] = {
        {"face", {0, 0, 0.1f}, {70, 0, 0}, 0, false},
        {"face, crowd", {0, 0, 0.1f}, {70, 0, 0}, 0, true},
        {"slanted face", {0, 0, -2.2f}, {60, 0, 35}, 0, true},
        {"edge", {0, 0, 0}, {70, 0, 0}, 45, true},
        {"edge, off centre", {0, 0, 0.2f}, {70, 0, 0}, 45, false},
        {"near a corner", {0, 0.52f, 0.53f}, {70, 0, 0}, 0, true},
        {"grazing", {0, 0, 0.57f}, {70, 0, 0}, 0, true},
        {"turned face", {0, 0.1f, 0.3f}, {50, 0, -5}, 30, true},
    };
    for (const Shot& s : shots) {
        events_.clear();
        std::vector<GameObject*> made;
        for (const float lane : {0.0f, 100.0f}) {
            GameObject& t = box(lane == 0 ? "Target" : "Twin target", {5, 0, lane});
            auto& collider = *t.getComponent<engine::BoxCollider>();
            collider.setCollisionGroup(kEnemyGroup, kBulletGroup);
            collider.setCrowd(s.crowd);
            t.transform().setRotation(engine::Quat::euler(0, s.turnDeg, 0));
            GameObject& b =
                bullet(lane == 0 ? "Swept" : "Bullet's", s.from + Vec3{0, 0, lane}, s.velocity);
            body(b).setUseGravity(lane != 0);
            made.insert(made.end(), {&t, &b});
        }
        int sweptStep = -1, bulletStep = -1;
        for (int i = 0; i < 20; ++i) {
            engine_.stepFrames(1);
            if (sweptStep < 0 && countEvents("Swept", "Target") > 0) sweptStep = i;
            if (bulletStep < 0 && countEvents("Bullet's", "Twin target") > 0) bulletStep = i;
            if (sweptStep >= 0 || bulletStep >= 0) break;
        }
        EXPECT_EQ(physics_.sweptBodyCount(), 1u) << s.what;
        ASSERT_GE(sweptStep, 0) << s.what << ", Bullet's twin at step " << bulletStep;
        EXPECT_EQ(sweptStep, bulletStep) << s.what;
        EXPECT_EQ(countEvents("Target", "Swept"), 1) << s.what;
        const Vec3 swept = made[1]->transform().position();
        const Vec3 twin = made[3]->transform().position() - Vec3{0, 0, 100};
        EXPECT_NEAR(swept.x, twin.x, 0.01f) << s.what;
        EXPECT_NEAR(swept.y, twin.y, 0.01f) << s.what;
        EXPECT_NEAR(swept.z, twin.z, 0.01f) << s.what;
        const Vec3 v = body(*made[1]).velocity(), w = body(*made[3]).velocity();
        EXPECT_NEAR((v - w).length(), 0, 0.05f * s.velocity.length()) << s.what;
        for (GameObject* o : made) engine_.destroy(*o);
        engine_.stepFrames(1);
    }
}

TEST_F(SweptTest, APaddleMovedByItsTransformCarriesItAlongAsItCarriesABulletBody) {
    // A kinematic paddle (a body of the world that its Transform moves) walks into a swept bullet
    // and into a twin that Bullet moves: both are stopped against its moving face and carried.
    physics_.setGravity({0, 0, 0});
    std::vector<GameObject*> paddles, shots;
    for (const float lane : {0.0f, 100.0f}) {
        GameObject& p = wall(lane == 0 ? "Paddle" : "Twin paddle", {0, 0, lane}, {1, 1, 1});
        p.addComponent<engine::Rigidbody>().setKinematic(true);
        paddles.push_back(&p);
        GameObject& b = bullet(lane == 0 ? "Swept" : "Bullet's", {2, 0, lane}, {-12, 0, 0});
        body(b).setUseGravity(lane != 0);
        shots.push_back(&b);
    }
    for (int i = 0; i < 30; ++i) {
        for (GameObject* p : paddles) p->transform().translate({0.1f, 0, 0});  // 6 a second
        engine_.stepFrames(1);
    }
    EXPECT_EQ(physics_.sweptBodyCount(), 1u);
    EXPECT_EQ(countEvents("Swept", "Paddle"), 1);
    EXPECT_EQ(countEvents("Bullet's", "Twin paddle"), 1);
    const float swept = shots[0]->transform().position().x;
    const float twin = shots[1]->transform().position().x;
    EXPECT_GT(swept, paddles[0]->transform().position().x + 0.5f) << "in front of the paddle";
    EXPECT_NEAR(swept, twin, 0.02f);
    EXPECT_NEAR(body(*shots[0]).velocity().x, body(*shots[1]).velocity().x, 0.5f);
    EXPECT_GT(body(*shots[0]).velocity().x, 3.0f) << "carried at about the paddle's speed";
}

}  // namespace
}  // namespace physics_test
