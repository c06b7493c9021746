#include "engine/platform/frame_pacer.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {

FramePacer::FramePacer(int refreshHz, bool vsyncGranted)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
          1.0 / ((refreshHz >= 1 && refreshHz <= 480) ? refreshHz : 60)))),
      vsync_(vsyncGranted),
      judged_(!vsyncGranted) {}

FramePacer::Clock::time_point FramePacer::passEnded(Clock::time_point now, bool swapped) {
    if (swapped && !judged_) {
        if (haveSwap_) {
            ++swapsTimed_;
            if (now - lastSwap_ < period_ / 2) ++fastSwaps_;
            if (fastSwaps_ > kFastSwapsAllowed) {
                vsync_ = false;
                judged_ = true;
                Log::info(
                    "window: vsync was granted but swaps do not wait for the display; "
                    "frames are paced by the clock");
            } else if (swapsTimed_ >= kSwapsJudged) {
                judged_ = true;
            }
        }
        lastSwap_ = now;
        haveSwap_ = true;
    }
    if (!started_ || (swapped && vsync_)) {
        // The swap waited for the display: the next pass may start at once, and a pass with
        // nothing to swap waits a period from here.
        started_ = true;
        next_ = now + period_;
        return now;
    }
    // A pass that overran starts the next one at once rather than bunching passes to catch up.
    Clock::time_point at = std::max(next_, now);
    next_ = at + period_;
    return at;
}

}  // namespace engine
