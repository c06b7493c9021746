/*
 * Drives an ObjectPointerRouter with screen coordinates and checks which game object takes a press
 * and what its handlers hear. The fixture builds a camera and a box with a collider, then steps
 * one frame so that rays can hit the box. Router calls run down, drag, up with the same finger
 * number, and a recording component on the box keeps the order of the handler calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_axes.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/object_pointer.h"
#include "engine/render/scene_components.h"

namespace {

class Turner : public engine::Behaviour, public engine::ObjectPointerHandler {
  public:
    void onObjectPointerDown() override { events.push_back("down"); }
    void onObjectDrag(float mouseX) override {
        events.push_back("drag");
        // Read inside the handler, so the test can tell that the axis already holds this drag's
        // value when the handler runs.
        axisSeen = engine::InputAxes::get("Mouse X");
        lastMouseX = mouseX;
    }
    void onObjectPointerUp() override { events.push_back("up"); }
    std::vector<std::string> events;
    float lastMouseX = 0, axisSeen = 0;
};

class ObjectPointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_.installSystem<engine::PhysicsSystem>();
        auto& cam = engine_.createObject("Camera");
        cam.addComponent<engine::Camera>();
        cam.transform().setPosition({0, 0, -10});  // looking along +Z at the origin
        auto& box = engine_.createObject("Preview");
        box.addComponent<engine::BoxCollider>(engine::Vec3{2, 2, 2});
        turner_ = &box.addComponent<Turner>();
        engine_.stepFrames(1);  // bodies enter the physics world
        router_.setScreenSize(1280, 720);
    }
    engine::Engine engine_;
    engine::ObjectPointerRouter router_{engine_};
    Turner* turner_ = nullptr;
};

TEST_F(ObjectPointerTest, ScreenCentreRayPointsDownTheCameraAxis) {
    auto ray = engine::screenRay(engine_, 640, 360, 1280, 720);
    ASSERT_TRUE(ray);
    EXPECT_NEAR(ray->direction.z, 1, 1e-4);
    EXPECT_NEAR(ray->direction.x, 0, 1e-4);
    auto left = engine::screenRay(engine_, 0, 360, 1280, 720);
    EXPECT_LT(left->direction.x, 0) << "screen left is world -X for a camera facing +Z";
    auto right = engine::screenRay(engine_, 1280, 360, 1280, 720);
    EXPECT_GT(right->direction.x, 0);
}

TEST_F(ObjectPointerTest, PressDragReleaseOnTheObjectReachItsHandlers) {
    EXPECT_EQ(router_.down(0, 640, 360), &turner_->gameObject());
    EXPECT_EQ(router_.drag(0, 660, 360), &turner_->gameObject());
    // The press was at x 640 and the drag at 660, so the axis is 20 pixels times the factor.
    EXPECT_FLOAT_EQ(turner_->lastMouseX, 20 * engine::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(turner_->axisSeen, turner_->lastMouseX);
    EXPECT_EQ(router_.up(0, 660, 360), &turner_->gameObject());
    EXPECT_EQ(turner_->events, (std::vector<std::string>{"down", "drag", "up"}));
    // The axes are static and outlive the fixture; clearing them keeps this drag's value out of
    // later tests.
    engine::InputAxes::clear();
}

// A press that hits nothing leaves the finger without a target, so the drag and release that
// follow return null too.
TEST_F(ObjectPointerTest, PressBesideTheObjectTakesNothing) {
    EXPECT_EQ(router_.down(0, 20, 20), nullptr);
    EXPECT_EQ(router_.drag(0, 40, 20), nullptr);
    EXPECT_EQ(router_.up(0, 40, 20), nullptr);
    EXPECT_TRUE(turner_->events.empty());
}

}  // namespace
