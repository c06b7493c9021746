// Layout and hit-testing of a scroll view holding 200 items in a grid (goal: under 1 ms a
// frame), and the same with the draw list built.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;

// Sets up a canvas with a scroll view over 200 buttons and times different parts of the UI work on
// it: layout with hit tests, a tap, the draw list and a whole engine frame. Each benchmark builds
// its own scene before its loop, and the constructor ends with a layout pass, so the first
// measured step starts from placed items. Labels are optional, which keeps text out of the layout
// and tap figures. The two pointers come from the engine member and must not be used after it is
// gone.
struct GridScene {
    Engine engine;
    EventSystem* ui = nullptr;
    ScrollRect* scroll = nullptr;

    explicit GridScene(bool labels) {
        Log::setStderrEnabled(false);
        ui = &engine.system<engine::EventSystem>();
        ui->setScreenSize({1920, 1080});
        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& view = engine.createObject("Scroll", &canvas.transform());
        RectTransform& vr = rectTransformOf(view);
        vr.setSizeDelta({900, 600});
        view.addComponent<Image>();
        scroll = &view.addComponent<ScrollRect>();
        scroll->setHorizontal(false);
        GameObject& content = engine.createObject("Content", &view.transform());
        RectTransform& cr = rectTransformOf(content);
        // The anchors span the view's top edge and the pivot sits on it, so the content takes the
        // view's width and grows downwards.
        cr.setAnchors({0, 1}, {1, 1});
        cr.setPivot({0.5f, 1});
        cr.setSizeDelta({0, 0});
        cr.setAnchoredPosition({0, 0});
        auto& grid = content.addComponent<GridLayoutGroup>();
        // The view's 900 less padding leaves 880: five columns need 840 and six would need 1010.
        // Filled by width, 200 items make 40 rows with a height of 5210, far more than the 600
        // visible, so there is plenty to scroll.
        grid.setCellSize({160, 120});
        grid.setSpacing({10, 10});
        grid.setPadding({10, 10, 10, 10});
        grid.setChildAlignment(TextAnchor::UpperCenter);
        // Takes the height from the grid; without it the content would keep the zero height set
        // above.
        content.addComponent<ContentSizeFitter>().setVerticalFit(
            ContentSizeFitter::Fit::PreferredSize);
        scroll->setContent(&cr);
        for (int i = 0; i < 200; ++i) {
            GameObject& item =
                engine.createObject("Item" + std::to_string(i), &content.transform());
            rectTransformOf(item);
            Image& img = item.addComponent<Image>();
            img.setCornerRadius(12);
            item.addComponent<Button>();
            if (labels) {
                GameObject& l = engine.createObject("Label", &item.transform());
                rectTransformOf(l).stretchToParent();
                // The number makes each text different, so the labels cannot all share one text
                // layout.
                l.addComponent<RtlTextLabel>().setText("مورد " + std::to_string(i));
            }
        }
        ui->updateLayout();
    }
};

void BM_LayoutAndHitTest200(benchmark::State& state) {
    GridScene s(false);
    float y = 0;
    for (auto _ : state) {
        // Scroll a little each frame so positions really change.
        s.scroll->setNormalizedPosition({0, 0.5f + 0.4f * std::sin(y)});
        // The sine keeps the position between 0.1 and 0.9, clear of both ends, and this step moves
        // it by at most about 0.004 per pass.
        y += 0.01f;
        s.ui->updateLayout();
        benchmark::DoNotOptimize(s.ui->raycast({960, 540}));
        benchmark::DoNotOptimize(s.ui->raycast({700, 300}));
    }
}
BENCHMARK(BM_LayoutAndHitTest200)->Unit(benchmark::kMicrosecond);

void BM_TapThroughEventSystem200(benchmark::State& state) {
    GridScene s(false);
    for (auto _ : state) {
        // Down and up use the same point, so no movement turns the tap into a drag.
        s.ui->dispatch({PointerPhase::Down, 0, 960, 540});
        s.ui->dispatch({PointerPhase::Up, 0, 960, 540});
    }
}
BENCHMARK(BM_TapThroughEventSystem200)->Unit(benchmark::kMicrosecond);

void BM_DrawList200WithLabels(benchmark::State& state) {
    GridScene s(true);
    s.ui->buildDrawList();  // first layout of every label and glyph
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.ui->buildDrawList().commands.size());
    }
}
BENCHMARK(BM_DrawList200WithLabels)->Unit(benchmark::kMicrosecond);

void BM_FrameWithScrollInertia200(benchmark::State& state) {
    GridScene s(true);
    for (auto _ : state) {
        // Set again before each frame, so every pass starts at the same speed however much the
        // last one slowed the view.
        s.scroll->setVelocity({0, 300});
        s.engine.frame(Engine::kFixedDelta);
    }
}
BENCHMARK(BM_FrameWithScrollInertia200)->Unit(benchmark::kMicrosecond);

}  // namespace
