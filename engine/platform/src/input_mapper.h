#pragma once
// Turns SDL's mouse, touch, key and window events into one InputFrame per pump: y flipped to
// point up, touch fingers numbered from 0, drags coalesced, the "Mouse X" axis summed.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/platform/input.h"

namespace engine::platform_detail {

class InputMapper {
  public:
    /// Sizes for this pump: the window in SDL's units and the drawable in pixels.
    void setSizes(WindowSize window, WindowSize drawable);
    void handle(const SDL_Event& event, InputFrame& out);
    bool resizeSeen() const { return resizeSeen_; }
    void clearResize() { resizeSeen_ = false; }

  private:
    struct Touch {
        SDL_FingerID id;
        int finger;
    };

    void push(InputFrame& out, PointerPhase phase, int finger, float x, float y);
    void mouse(const SDL_Event& event, InputFrame& out);
    void touch(const SDL_Event& event, InputFrame& out);
    int primaryFinger() const;
    int freeFinger() const;
    const Touch* findTouch(SDL_FingerID id) const;

    float scaleX_ = 1, scaleY_ = 1;
    WindowSize drawable_{1, 1};
    bool mouseDown_ = false;
    std::vector<Touch> touches_;
    bool resizeSeen_ = false;
};

}  // namespace engine::platform_detail
