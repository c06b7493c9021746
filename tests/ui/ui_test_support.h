/*
 * The engine is built together with its canvas object, then the constructor adds the Canvas
 * component, so a test can make objects under root() straight away. Pointer helpers call dispatch
 * directly and their effect can be checked without stepping a frame. Coordinates are screen pixels
 * with y going up from the bottom; sizes and offsets passed to make are in canvas units, equal to
 * pixels while the canvas scale is 1.
 */
#pragma once
// A headless engine with the UI system and one canvas on a 1280 x 720 screen, and helpers to
// make UI objects and send pointer events.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace engine::testing {

inline void expectRect(const ScreenRect& actual, const ScreenRect& expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.width, expected.width, tol);
    EXPECT_NEAR(actual.height, expected.height, tol);
}

class UiTest : public ::testing::Test {
  protected:
    UiTest() : canvasObject_(engine_.createObject("Canvas")) {
        Log::setStderrEnabled(false);
        canvas_ = &canvasObject_.addComponent<Canvas>();
    }
    // The setting is not tied to this fixture's engine, so it is switched back on for whatever
    // runs next in the process.
    ~UiTest() override { Log::setStderrEnabled(true); }

    EventSystem& ui() { return engine_.system<engine::EventSystem>(); }
    Transform& root() { return canvasObject_.transform(); }

    /// A UI object of `size` at anchoredPosition `pos` with the given anchors and pivot.
    GameObject& make(const std::string& name, Transform& parent, Vec2 size, Vec2 pos = {},
                     Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f},
                     Vec2 pivot = {0.5f, 0.5f}) {
        GameObject& o = engine_.createObject(name, &parent);
        RectTransform& r = rectTransformOf(o);
        r.setAnchors(anchorMin, anchorMax);
        r.setPivot(pivot);
        r.setSizeDelta(size);
        r.setAnchoredPosition(pos);
        return o;
    }
    GameObject& makeImage(const std::string& name, Transform& parent, Vec2 size, Vec2 pos = {}) {
        GameObject& o = make(name, parent, size, pos);
        o.addComponent<Image>();
        return o;
    }
    GameObject& makeButton(const std::string& name, Transform& parent, Vec2 size, Vec2 pos,
                           int& clicks) {
        GameObject& o = makeImage(name, parent, size, pos);
        // The counter is captured by reference and has to be alive whenever the button can be
        // clicked.
        o.addComponent<Button>().onClick().addListener([&clicks] { ++clicks; });
        return o;
    }

    GameObject* down(float x, float y, int finger = 0) {
        return ui().dispatch({PointerPhase::Down, finger, x, y});
    }
    GameObject* drag(float x, float y, int finger = 0) {
        return ui().dispatch({PointerPhase::Drag, finger, x, y});
    }
    GameObject* up(float x, float y, int finger = 0) {
        return ui().dispatch({PointerPhase::Up, finger, x, y});
    }
    GameObject* tap(float x, float y) {
        down(x, y);
        return up(x, y);
    }
    ScreenRect screenRectOf(GameObject& o) { return rectTransformOf(o).screenRect(); }

    // Declared before canvasObject_, because members are initialised in this order and that one is
    // made from the engine.
    Engine engine_;
    GameObject& canvasObject_;
    Canvas* canvas_ = nullptr;
};

}  // namespace engine::testing
