#pragma once
// Shared pieces of the routine tests: an engine on fixed 1/60 s frames, a host behaviour that can
// run code in its update step, a routine that follows a script of waits and writes down when each
// step ran, and a capture of error log lines.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_scheduler.h"

namespace routine_test {

/// "f3:NextFrame" (frame index and phase), "f3:update" inside per-frame steps, "idle:N" between
/// frames (N frames completed).
inline std::string when(const engine::Engine& e) {
    if (!e.inFrame()) return "idle:" + std::to_string(e.clock().frameCount());
    std::string frame = "f" + std::to_string(e.clock().frameCount()) + ":";
    auto phase = e.currentPhase();
    if (!phase) return frame + "update";
    switch (*phase) {
        case engine::FramePhase::Input:
            return frame + "Input";
        case engine::FramePhase::Physics:
            return frame + "Physics";
        case engine::FramePhase::NextFrame:
            return frame + "NextFrame";
        case engine::FramePhase::Timers:
            return frame + "Timers";
        case engine::FramePhase::Tweens:
            return frame + "Tweens";
        case engine::FramePhase::Render:
            return frame + "Render";
        case engine::FramePhase::EndOfFrame:
            return frame + "EndOfFrame";
    }
    return frame + "?";
}

class Host : public engine::Behaviour {
  public:
    std::function<void()> onUpdate;  ///< every frame
    std::function<void()> once;      ///< the next frame only
    void update() override {
        if (once) {
            auto f = std::move(once);
            once = nullptr;
            f();
        }
        if (onUpdate) onUpdate();
    }
};

/// Steps through `waits`, one per step, recording when each step ran; finishes on the step after
/// the last wait. `onStep(i)` runs inside step i (0-based) if set.
class ScriptRoutine : public engine::Routine {
  public:
    ScriptRoutine(engine::Engine& e, std::vector<std::string>& log, std::vector<engine::Wait> waits)
        : engine_(e), log_(log), waits_(std::move(waits)) {}
    std::function<void(int)> onStep;

    bool step() override {
        if (index_ > waits_.size()) return false;
        log_.push_back(when(engine_));
        if (onStep) onStep(int(index_));
        if (index_ == waits_.size()) {
            ++index_;
            return false;
        }
        current_ = waits_[index_++];
        return true;
    }
    const engine::Wait* current() const override { return &current_; }

  private:
    engine::Engine& engine_;
    std::vector<std::string>& log_;
    std::vector<engine::Wait> waits_;
    std::size_t index_ = 0;
    engine::Wait current_ = engine::Wait::nextFrame();
};

/// Keeps the error lines written while it lives; silences standard error.
class LogCapture {
  public:
    LogCapture() {
        engine::Log::setStderrEnabled(false);
        id_ = engine::Log::addSink([this](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
        });
    }
    ~LogCapture() {
        engine::Log::removeSink(id_);
        engine::Log::setStderrEnabled(true);
    }
    std::vector<std::string> errors;

  private:
    int id_ = 0;
};

class RoutineTest : public ::testing::Test {
  protected:
    LogCapture log_;
    engine::Engine engine_{1};
    engine::RoutineScheduler& scheduler_ = engine_.system<engine::RoutineScheduler>();
    Host& host_ = engine_.createObject("Host").addComponent<Host>();
    std::vector<std::string> steps_;

    std::unique_ptr<ScriptRoutine> script(std::vector<engine::Wait> waits) {
        return std::make_unique<ScriptRoutine>(engine_, steps_, std::move(waits));
    }
    /// Runs `fn` inside the host's update step of the next frame.
    void duringNextUpdate(std::function<void()> fn) { host_.once = std::move(fn); }
};

}  // namespace routine_test
