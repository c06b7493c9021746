#pragma once
/// Paces the window loop to the display: a pass whose frame was swapped with a working vsync
/// has waited for the display already; any other pass (a frame left out, a swap that did not
/// wait) waits here until a display period has gone since the last one. Vsync that the driver
/// granted but that does not wait (a virtual display) is found from the swaps' timing and then
/// paced by the clock as if there were none. Plain logic on given times, so it can be tested.

#include <chrono>

namespace engine {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    /// `refreshHz` outside 1..480 counts as 60.
    FramePacer(int refreshHz, bool vsyncGranted);

    /// Ends a pass at `now`; `swapped` is whether it showed a new frame. Returns the time the
    /// next pass should start at (`now` when it may start at once).
    Clock::time_point passEnded(Clock::time_point now, bool swapped);

    /// Whether swaps are taken to wait for the display.
    bool vsyncTrusted() const { return vsync_; }
    Clock::duration period() const { return period_; }

    /// Swaps timed before vsync is judged, and how many of them may come in under half a
    /// period while it is still trusted.
    static constexpr int kSwapsJudged = 60;
    static constexpr int kFastSwapsAllowed = 10;

  private:
    Clock::duration period_;
    bool vsync_;
    bool judged_ = false;
    bool started_ = false;
    Clock::time_point next_{};
    Clock::time_point lastSwap_{};
    bool haveSwap_ = false;
    int swapsTimed_ = 0;
    int fastSwaps_ = 0;
};

}  // namespace engine
