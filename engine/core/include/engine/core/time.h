#pragma once
/// The frame clocks. Game time is scaled by timeScale; unscaled time is not. Both are constant
/// within a frame and are read as 32-bit floats like the game code expects.

#include <cstdint>

namespace engine {

class Clock {
  public:
    float time() const { return static_cast<float>(time_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float deltaTime() const { return static_cast<float>(delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    /// Frames completed since start (0 during the first frame).
    std::int64_t frameCount() const { return frames_; }

    /// Advances both clocks by one frame of `unscaledDt` seconds.
    void advance(double unscaledDt) {
        unscaledDelta_ = unscaledDt;
        delta_ = unscaledDt * timeScale_;
        unscaledTime_ += unscaledDt;
        time_ += delta_;
    }
    void endFrame() { ++frames_; }

  private:
    double time_ = 0, unscaledTime_ = 0, delta_ = 0, unscaledDelta_ = 0;
    float timeScale_ = 1;
    std::int64_t frames_ = 0;
};

}  // namespace engine
