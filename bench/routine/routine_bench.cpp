// Cost of one frame with many running routines (goal: 10,000 within 1 ms).

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/routine/coroutine.h"
#include "engine/routine/routine_scheduler.h"

namespace {

// Measures engine frames while many routines run that do nothing but count their steps. The
// routines are either objects of this class, which keep returning true with the same wait, or
// coroutines that yield forever. Neither kind ends by itself, so the load stays constant through
// the timed loop. A second benchmark times stopping and restarting named coroutines.
class Counter : public engine::Routine {
  public:
    Counter(long& steps, engine::Wait wait) : steps_(steps), wait_(std::move(wait)) {}
    bool step() override {
        ++steps_;
        return true;
    }
    // Points into the routine itself, so the pointer is valid only while the routine exists.
    const engine::Wait* current() const override { return &wait_; }

  private:
    long& steps_;
    engine::Wait wait_;
};

// The coroutine keeps the reference, not the number, so the caller's counter must exist for as
// long as the coroutine can be resumed.
engine::Coroutine counting(long& steps) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

enum class Kind { NextFrame, EndOfFrame, Coroutine };

// 10,000 routines spread over 100 behaviours, all stepped in every frame.
void frameWithRoutines(benchmark::State& state, Kind kind) {
    const int count = int(state.range(0));
    engine::Engine engine(1);
    std::vector<engine::Behaviour*> owners;
    for (int i = 0; i < 100; ++i) {
        owners.push_back(&engine.createObject("Owner").addComponent<engine::Behaviour>());
    }
    long steps = 0;
    for (int i = 0; i < count; ++i) {
        // Deals the routines out in turn: with 10,000 of them each behaviour gets 100, and number
        // 250 goes to owner 50.
        engine::Behaviour& owner = *owners[std::size_t(i) % owners.size()];
        switch (kind) {
            case Kind::NextFrame:
                engine::startRoutine(owner,
                                     std::make_unique<Counter>(steps, engine::Wait::nextFrame()));
                break;
            case Kind::EndOfFrame:
                engine::startRoutine(owner,
                                     std::make_unique<Counter>(steps, engine::Wait::endOfFrame()));
                break;
            case Kind::Coroutine:
                engine::startRoutine(owner, counting(steps));
                break;
        }
    }
    // One untimed frame, so that one-off work after the start stays out of the figures.
    engine.stepFrames(1);
    for (auto _ : state) {
        engine.frame(engine::Engine::kFixedDelta);
    }
    benchmark::DoNotOptimize(steps);
    state.counters["routines"] = count;
    // Counts one item per routine and frame, which makes the reported rate routines per second.
    state.SetItemsProcessed(state.iterations() * count);
}

void stopAndStart(benchmark::State& state) {
    // The joystick pattern: stop a named routine and start it again, many behaviours at once.
    engine::Engine engine(1);
    std::vector<engine::Behaviour*> owners;
    for (int i = 0; i < 1000; ++i) {
        owners.push_back(&engine.createObject("JoyStick").addComponent<engine::Behaviour>());
    }
    long steps = 0;
    for (auto _ : state) {
        for (auto* o : owners) {
            // The first pass finds nothing to stop. Later ones must end the earlier coroutine
            // here, because it never finishes by itself.
            engine::stopRoutine(*o, "PlayerMove");
            engine::startRoutine(*o, counting(steps), "PlayerMove");
        }
        // Lies inside the timed loop, so a result covers 1,000 restarts plus one whole frame.
        engine.frame(engine::Engine::kFixedDelta);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

// The second argument only names the case in the report; the third is passed on as the kind.
BENCHMARK_CAPTURE(frameWithRoutines, next_frame, Kind::NextFrame)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameWithRoutines, end_of_frame, Kind::EndOfFrame)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frameWithRoutines, coroutine, Kind::Coroutine)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(stopAndStart)->Unit(benchmark::kMicrosecond);
