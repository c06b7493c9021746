/*
 * Checks the path from a scene of game objects to a RenderFrame, and from there to a null renderer
 * that reports draw calls without making pixels. The direct tests call buildRenderFrame on the
 * fixture's engine and inspect the batches, shadows, camera, light and culling in the result. The
 * system tests install RenderSystem, step whole frames and look at contributors, screenshots and
 * the skipping of unchanged frames. One test needs neither engine nor renderer: it fills a
 * UiDrawList twice and compares storage addresses and values.
 */
#include "engine/render/scene_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/render/scene_components.h"
#include "test_meshes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

// Members are destroyed in reverse order, so the mesh handles go first, then renderer_, and
// engine_ last. Whatever the engine still holds at that point must not use the renderer while it
// is being destroyed.
class SceneRender : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setStderrEnabled(false);
        // The scene builder is empty, so the counts in the tests come only from objects that the
        // tests create themselves.
        engine_.registerScene("Arena", [](Engine&) {});
        engine_.loadScene("Arena");
        cube_ = renderer_->uploadMesh(render_test::cube());
        floor_ = renderer_->uploadMesh(render_test::floor(10, {}));
    }

    // The position is local, so with a parent it is relative to that parent and subject to its
    // scale. A shadow radius of 0 means that the object casts no shadow.
    GameObject& meshObject(const char* name, const MeshHandle& mesh, Vec3 position,
                           float shadow = 0, Transform* parent = nullptr) {
        GameObject& o = engine_.createObject(name, parent);
        o.transform().setLocalPosition(position);
        o.addComponent<MeshRenderer>(mesh, Color{1, 0, 0, 1}, shadow);
        return o;
    }

    // Returns a pointer into frame.meshes, valid only while that frame lives and its list is
    // unchanged. Null means that no instance of the mesh was kept, so callers assert on it before
    // using it.
    static const MeshBatch* batchFor(const RenderFrame& frame, const MeshHandle& mesh) {
        for (const MeshBatch& b : frame.meshes) {
            if (b.mesh == mesh) return &b;
        }
        return nullptr;
    }

    Engine engine_{7};
    std::unique_ptr<Renderer> renderer_ = createNullRenderer();
    MeshHandle cube_, floor_;
};

TEST_F(SceneRender, ActiveMeshRenderersBatchPerMeshWithWorldMatrices) {
    meshObject("Ground", floor_, {0, 0, 0});
    GameObject& parent = meshObject("Enemy", cube_, {2, 0, 3});
    parent.transform().setLocalScale({2, 2, 2});
    meshObject("Hat", cube_, {0, 1, 0}, 0, &parent.transform());
    meshObject("Hidden", cube_, {9, 9, 9}).setActive(false);
    GameObject& under = meshObject("UnderHidden", cube_, {0, 0, 0});
    // This object stays active itself; only its parent is switched off. It must drop out because
    // of an inactive ancestor, unlike "Hidden", which is inactive on its own account.
    under.transform().setParent(&engine_.createObject("Off").transform());
    engine_.find("Off")->setActive(false);
    meshObject("Disabled", cube_, {5, 0, 0}).getComponent<MeshRenderer>()->setEnabled(false);
    GameObject& released = meshObject("Released", cube_, {6, 0, 0});
    // A second upload of the same cube data gets its own handle. If the released mesh were still
    // drawn, it would form a third batch and the size check below would fail.
    MeshHandle other = renderer_->uploadMesh(render_test::cube());
    released.getComponent<MeshRenderer>()->setMesh(other);
    renderer_->releaseMesh(other);

    RenderFrame frame;
    buildRenderFrame(engine_, {}, frame);
    ASSERT_EQ(frame.meshes.size(), 2u);
    const MeshBatch* cubes = batchFor(frame, cube_);
    ASSERT_NE(cubes, nullptr);
    ASSERT_EQ(cubes->instances.size(), 2u);  // the enemy and its hat only
    // Index 1 relies on the enemy coming before its child in the batch. The hat's origin ends up
    // at (2, 0, 3) + 2 * (0, 1, 0) = (2, 2, 3).
    Vec3 hat = cubes->instances[1].model.transformPoint({0, 0, 0});
    EXPECT_NEAR(hat.x, 2, 1e-5f);
    EXPECT_NEAR(hat.y, 2, 1e-5f);  // 1 up at the parent's scale 2
    EXPECT_NEAR(hat.z, 3, 1e-5f);
    EXPECT_EQ(cubes->instances[0].tint, (Color{1, 0, 0, 1}));
    // One draw call per batch, floor and cubes, however many instances each holds; this frame has
    // no shadows or UI.
    EXPECT_EQ(renderer_->render(frame).drawCalls, 2);
}

TEST_F(SceneRender, ShadowsLieOnTheFloorUnderTheirObjectScaledWithIt) {
    GameObject& a = meshObject("A", cube_, {1, 2.5f, -4}, 0.5f);
    a.transform().setLocalScale({3, 1, 2});
    meshObject("B", cube_, {0, 0, 0});  // no shadow radius: no shadow
    SceneRenderSettings settings;
    settings.floorY = -0.25f;
    RenderFrame frame;
    buildRenderFrame(engine_, settings, frame);
    ASSERT_EQ(frame.shadows.size(), 1u);
    // x and z follow the object while y is replaced by floorY, so the object's height of 2.5 has
    // no effect on the shadow.
    EXPECT_EQ(frame.shadows[0].position, (Vec3{1, -0.25f, -4}));
    // The radius 0.5 is multiplied by the x scale 3. The z scale 2 would have given 1.
    EXPECT_FLOAT_EQ(frame.shadows[0].radius, 1.5f);
}

TEST_F(SceneRender, CameraAndLightComeFromTheirObjects) {
    GameObject& cam = engine_.createObject("MainCamera");
    cam.transform().setPosition({0, 10, -10});
    cam.transform().lookAt({0, 0, 0});
    Camera& camera = cam.addComponent<Camera>();
    camera.setFieldOfView(45);
    camera.setClipPlanes(0.5f, 80);
    camera.setClearColor({0.1f, 0.2f, 0.3f, 1});
    GameObject& sun = engine_.createObject("Sun");
    sun.transform().setLocalRotation(Quat::euler(50, -30, 0));
    DirectionalLight& light = sun.addComponent<DirectionalLight>();
    light.setColor({1, 0.9f, 0.8f, 1});
    light.setAmbient({0.3f, 0.3f, 0.4f, 1});

    SceneRenderSettings settings;
    settings.viewportWidth = 800;
    settings.viewportHeight = 400;
    RenderFrame frame;
    buildRenderFrame(engine_, settings, frame);
    // The expected view is built from the same inputs as the scene's camera, so this checks that
    // the values reach the frame, not the projection maths itself.
    CameraView want =
        CameraView::perspective({0, 10, -10}, cam.transform().rotation(), 45, 0.5f, 80, 800, 400);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(frame.camera.view.m[i], want.view.m[i], 1e-5f) << i;
        EXPECT_NEAR(frame.camera.projection.m[i], want.projection.m[i], 1e-5f) << i;
    }
    EXPECT_EQ(frame.camera.viewportWidth, 800);
    EXPECT_EQ(frame.clearColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    // The light's direction is the forward axis of its object, so turning the object is what aims
    // the light.
    Vec3 forward = sun.transform().forward();
    EXPECT_NEAR(frame.light.direction.x, forward.x, 1e-6f);
    EXPECT_NEAR(frame.light.direction.y, forward.y, 1e-6f);
    EXPECT_NEAR(frame.light.direction.z, forward.z, 1e-6f);
    EXPECT_EQ(frame.light.color, (Color{1, 0.9f, 0.8f, 1}));
    EXPECT_EQ(frame.ambient, (Color{0.3f, 0.3f, 0.4f, 1}));

    camera.setEnabled(false);  // a disabled camera is not used
    // A fresh frame is used so that nothing from the first build can carry over. Without an
    // enabled camera the default clear colour stays, yet the viewport size still comes from the
    // settings.
    RenderFrame again;
    buildRenderFrame(engine_, settings, again);
    EXPECT_EQ(again.clearColor, RenderFrame{}.clearColor);
    EXPECT_EQ(again.camera.viewportHeight, 400);
}

TEST_F(SceneRender, RenderSystemDrawsEachFrameWithContributorsAndScreenshots) {
    meshObject("Enemy", cube_, {0, 0, 0}, 0.5f);
    auto& system = engine_.installSystem<RenderSystem>(engine_, *renderer_);
    int contributed = 0;
    system.addContributor([&](RenderFrame& frame) {
        ++contributed;
        frame.ui.addQuad({{0, 0, 10, 10}, {1, 1, 1, 1}});
    });
    // A contributor that throws must cost neither the frame nor the work of the one registered
    // before it: the counter and the draw calls below still reach 3.
    system.addContributor([](RenderFrame&) { throw std::runtime_error("broken overlay"); });
    engine_.stepFrames(3);
    EXPECT_EQ(contributed, 3);
    EXPECT_EQ(system.lastStats().drawCalls, 3);              // cubes, shadows, UI
    EXPECT_EQ(system.lastFrame().ui.commands().size(), 1u);  // cleared between frames

    // The null renderer has no pixels: the screenshot reports the failure, the frame goes on.
    std::string result = "not called";
    const pondrel_test::TempFolder folder("pondrel-never");
    // The request waits for the next frame, and the callback receives the error text, which has to
    // name the file.
    system.requestScreenshot((folder.path() / "never.png").string(),
                             [&](const std::string& error) { result = error; });
    engine_.stepFrames(1);
    EXPECT_NE(result.find("never.png"), std::string::npos) << result;
    // Resetting the text makes a second call visible, should the request outlive its frame.
    result = "not called";
    engine_.stepFrames(1);
    EXPECT_EQ(result, "not called");  // one request, one shot
}

TEST_F(SceneRender, UnchangedFramesAreLeftOutAndEachKindOfChangeIsDrawn) {
    GameObject& enemy = meshObject("Enemy", cube_, {0, 0, 0}, 0.5f);
    SceneRenderSettings settings;
    settings.skipUnchangedFrames = true;
    auto& system = engine_.installSystem<RenderSystem>(engine_, *renderer_, settings);
    std::string label = "score 1";
    bool uploaded = false;
    // Contributors have to run even on frames that end up skipped, since a changed label shows
    // only in what this one adds.
    system.addContributor([&](RenderFrame& frame) {
        // The glyph's width is the label's length, so going from "score 1" to "score 12" changes
        // it from 7 to 8 and makes the two frames differ.
        frame.ui.startGlyphRun({}, {1, 1, 1, 1}, {})
            .glyphs.push_back({{0, 0, float(label.size()), 10}, {}});
        frame.texturesChanged = uploaded;
    });
    engine_.stepFrames(1);
    EXPECT_TRUE(system.drewLastFrame());  // the first frame is always drawn
    engine_.stepFrames(5);
    EXPECT_FALSE(system.drewLastFrame());
    EXPECT_EQ(system.framesDrawn(), 1);
    EXPECT_EQ(system.framesSkipped(), 5);
    // The statistics remain those of the last drawn frame; the five skipped ones do not reset
    // them.
    EXPECT_EQ(system.lastStats().drawCalls, 2);  // what is on screen: cubes, shadows
    EXPECT_EQ(system.lastFrame().ui.commands().size(), 1u);

    // Each change is drawn once, and the frames after it are left out again.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const pondrel_test::TempFolder shotFolder("pondrel-render-changes");
    std::string shot = (shotFolder.path() / "never.png").string();
    // The changes build on each other, so their order matters: once the enemy is inactive, moving
    // or tinting it would no longer alter the picture. Those entries therefore come first.
    const Change changes[] = {
        {"an object moves",
         [&] {
             enemy.transform().setPosition({0, 0, 1});
         }},
        {"a tint changes",
         [&] {
             enemy.getComponent<MeshRenderer>()->setTint({0, 1, 0, 1});
         }},
        {"an object goes", [&] { enemy.setActive(false); }},
        {"a text changes", [&] { label = "score 12"; }},
        {"a texture is uploaded", [&] { uploaded = true; }},
        {"the viewport changes", [&] { system.setViewport(640, 480); }},
        {"the window asks", [&] { system.redrawNextFrame(); }},
        {"a screenshot is asked for", [&] { system.requestScreenshot(shot); }},
    };
    for (const Change& change : changes) {
        change.make();
        engine_.stepFrames(1);
        EXPECT_TRUE(system.drewLastFrame()) << change.what;
        // The contributor copies this flag into every frame, so leaving it true would force the
        // next frame to be drawn as well. Going back to false does not count as a change.
        uploaded = false;
        engine_.stepFrames(1);
        EXPECT_FALSE(system.drewLastFrame()) << change.what;
    }
    // The first frame plus one for each of the 8 changes gives 9.
    EXPECT_EQ(system.framesDrawn(), 1 + std::ssize(changes));
}

TEST(UiDrawListStorage, AFrameLikeTheLastReusesTheGlyphStorage) {
    UiDrawList list;
    auto fill = [&list] {
        list.clear();
        list.addQuad({{0, 0, 4, 4}, {1, 1, 1, 1}});
        for (int run = 0; run < 3; ++run) {
            GlyphRun& r = list.startGlyphRun({}, {1, 1, 1, 1}, UiRect{0, 0, 9, 9});
            for (int g = 0; g < 20; ++g) r.glyphs.push_back({{float(g), 0, 1, 1}, {}});
        }
    };
    fill();
    std::vector<const GlyphQuad*> storage;
    for (const UiCommand& c : list.commands()) {
        if (auto* r = std::get_if<GlyphRun>(&c)) storage.push_back(r->glyphs.data());
    }
    // The copy is taken before the refill and owns its glyphs, so refilling the list cannot alter
    // it.
    UiDrawList copy = list;
    fill();
    std::vector<const GlyphQuad*> again;
    for (const UiCommand& c : list.commands()) {
        if (auto* r = std::get_if<GlyphRun>(&c)) again.push_back(r->glyphs.data());
    }
    // The runs may swap buffers among themselves on the refill, so only the set of addresses is
    // compared, not their order.
    std::sort(storage.begin(), storage.end());
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, storage);
    EXPECT_TRUE(copy == list);  // same values, whatever storage holds them
    list.startGlyphRun({}, {1, 0, 0, 1}, std::nullopt);
    EXPECT_FALSE(copy == list);
}

}  // namespace

namespace engine {
namespace {

TEST_F(SceneRender, InstancesOutOfTheCameraViewAreLeftOut) {
    GameObject& cam = engine_.createObject("MainCamera");
    cam.transform().setPosition({0, 0, -10});  // looking along +Z
    cam.addComponent<Camera>().setClipPlanes(0.3f, 100);
    meshObject("Ahead", cube_, {0, 0, 0});
    meshObject("Behind", cube_, {0, 0, -20});
    meshObject("FarLeft", cube_, {-80, 0, 0});
    meshObject("BeyondFarPlane", cube_, {0, 0, 200});
    // The view's half-width 10 units ahead is about 10.3: this centre is out, its sphere is in.
    meshObject("AtTheEdge", cube_, {-11, 0, 0});
    // A unit cube's sphere has a radius of about 0.87. The side plane leans about 46 degrees, so a
    // centre at -11 lies roughly 0.5 outside it and is kept, while one at -13 lies roughly 1.9
    // outside and is dropped.
    meshObject("JustOutside", cube_, {-13, 0, 0});
    GameObject& big = meshObject("Floor", cube_, {0, -1, -60});  // far behind, but huge
    // The centre is 50 units behind the camera, but the scaled cube's sphere has a radius of at
    // least 70, so it reaches past the near plane at 0.3 and the instance is kept.
    big.transform().setLocalScale({100, 1, 100});

    RenderFrame frame;
    buildRenderFrame(engine_, SceneRenderSettings{}, frame);
    const MeshBatch* batch = batchFor(frame, cube_);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->instances.size(), 3u) << "ahead, the edge whose sphere reaches in, the floor";
}

}  // namespace
}  // namespace engine
