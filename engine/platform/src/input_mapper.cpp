/*
 * Translates SDL events into entries of the caller's InputFrame. handle() sorts events by type and
 * passes pointer events to mouse() or touch(), which convert positions to drawable pixels and hand
 * them to push(). The held mouse button and the list of live touches persist between pumps and
 * share one set of finger numbers, so a press from either source is followed to its release.
 * setSizes must run before events are handled, because both conversions depend on its results.
 */
#include "input_mapper.h"

#include <algorithm>

namespace engine::platform_detail {

// The scales are drawable pixels per window unit: a 1280-wide window with a 2560-wide drawable
// gives 2. An empty window falls back to 1 rather than dividing by zero, and the drawable is kept
// at 1 pixel or more.
void InputMapper::setSizes(WindowSize window, WindowSize drawable) {
    drawable_ = {std::max(drawable.width, 1), std::max(drawable.height, 1)};
    scaleX_ = window.width > 0 ? static_cast<float>(drawable_.width) / window.width : 1.0f;
    scaleY_ = window.height > 0 ? static_cast<float>(drawable_.height) / window.height : 1.0f;
}

// A drag overwrites the previous entry only when that entry is a drag of the same finger. Drags of
// fingers 0, 1, 0 therefore stay three entries, and a Down or Up is never merged, so the order of
// events holds.
void InputMapper::push(InputFrame& out, PointerPhase phase, int finger, float x, float y) {
    if (phase == PointerPhase::Drag && !out.pointers.empty()) {
        PointerEvent& last = out.pointers.back();
        if (last.phase == PointerPhase::Drag && last.finger == finger) {
            last.x = x;
            last.y = y;
            return;
        }
    }
    out.pointers.push_back({phase, finger, x, y});
}

// The finger that drives `mouseX`: 0 while the mouse is held, otherwise the lowest number still
// down, or -1 with none. If fingers 0 and 1 are down and 0 lifts, 1 takes over.
int InputMapper::primaryFinger() const {
    if (mouseDown_) return 0;
    int best = -1;
    for (const Touch& t : touches_) {
        if (best < 0 || t.finger < best) best = t.finger;
    }
    return best;
}

// Lowest number not in use, so gaps are filled: with 0 and 2 held, the next touch gets 1.
int InputMapper::freeFinger() const {
    for (int f = 0;; ++f) {
        bool used =
            (f == 0 && mouseDown_) || std::any_of(touches_.begin(), touches_.end(),
                                                  [f](const Touch& t) { return t.finger == f; });
        if (!used) return f;
    }
}

// The result points into `touches_`, so it must not be used after the list is added to or erased
// from.
const InputMapper::Touch* InputMapper::findTouch(SDL_FingerID id) const {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

void InputMapper::mouse(const SDL_Event& event, InputFrame& out) {
    // Mouse pixels are integers counted from the top; use the pixel's centre, counted from the
    // bottom.
    auto toX = [this](int x) { return (static_cast<float>(x) + 0.5f) * scaleX_; };
    // With a drawable 720 high and a scale of 1, the top row y = 0 becomes 719.5 and the bottom
    // row y = 719 becomes 0.5.
    auto toY = [this](int y) {
        return static_cast<float>(drawable_.height) - (static_cast<float>(y) + 0.5f) * scaleY_;
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches; touch() handles the originals, so taking
            // these too would count each touch twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return;
            // Finger 0 is the mouse's; a touch that holds it keeps it.
            if (mouseDown_ || std::any_of(touches_.begin(), touches_.end(),
                                          [](const Touch& t) { return t.finger == 0; }))
                return;
            mouseDown_ = true;
            push(out, PointerPhase::Down, 0, toX(event.button.x), toY(event.button.y));
            break;
        // An Up needs an accepted Down: a click refused because a touch held finger 0 produces no
        // stray release.
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return;
            mouseDown_ = false;
            push(out, PointerPhase::Up, 0, toX(event.button.x), toY(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Movement without the button held is dropped, so hovering yields neither a drag nor
            // axis motion.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            push(out, PointerPhase::Drag, 0, toX(event.motion.x), toY(event.motion.y));
            // Summed apart from the pointer list, so the axis keeps the motion of drags that
            // push() merged.
            out.mouseX += static_cast<float>(event.motion.xrel) * scaleX_ * kMouseAxisPerPixel;
            break;
        default:
            break;
    }
}

void InputMapper::touch(const SDL_Event& event, InputFrame& out) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // made up from the mouse, which we already see
    // SDL gives touch positions as fractions of the window, with y from the top: y = 0.25 on a
    // drawable 1000 high becomes 750.
    float x = f.x * static_cast<float>(drawable_.width);
    float y = (1.0f - f.y) * static_cast<float>(drawable_.height);
    const Touch* known = findTouch(f.fingerId);
    switch (event.type) {
        case SDL_FINGERDOWN:
            if (known) return;
            // The number is chosen before the touch joins the list. With the mouse held, the first
            // touch becomes finger 1.
            touches_.push_back({f.fingerId, freeFinger()});
            push(out, PointerPhase::Down, touches_.back().finger, x, y);
            break;
        case SDL_FINGERMOTION:
            if (!known) return;
            // One finger alone feeds the axis; otherwise two fingers moving together would double
            // it.
            if (known->finger == primaryFinger()) {
                out.mouseX += f.dx * static_cast<float>(drawable_.width) * kMouseAxisPerPixel;
            }
            push(out, PointerPhase::Drag, known->finger, x, y);
            break;
        case SDL_FINGERUP: {
            if (!known) return;
            // Copied before the erase, which leaves `known` pointing at a removed or shifted
            // element.
            int finger = known->finger;
            std::erase_if(touches_, [&](const Touch& t) { return t.id == f.fingerId; });
            push(out, PointerPhase::Up, finger, x, y);
            break;
        }
        default:
            break;
    }
}

void InputMapper::handle(const SDL_Event& event, InputFrame& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            mouse(event, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            touch(event, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is ignored, so a held key gives one down and one up.
            if (event.key.repeat) break;
            bool down = event.type == SDL_KEYDOWN;
            SDL_Keycode sym = event.key.keysym.sym;
            // Counted on the press; the release is swallowed as well, so neither key shows up in
            // `keys`.
            if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
                if (down) ++out.backPresses;
                break;
            }
            const char* name = SDL_GetKeyName(sym);
            // SDL returns an empty name for keys it cannot name; those are left out.
            if (name && *name) out.keys.push_back({name, down});
            break;
        }
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.appEvents.push_back(AppEvent::WillEnterBackground);
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            out.appEvents.push_back(AppEvent::DidEnterBackground);
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            out.appEvents.push_back(AppEvent::WillEnterForeground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.appEvents.push_back(AppEvent::DidEnterForeground);
            break;
        case SDL_APP_LOWMEMORY:
            out.appEvents.push_back(AppEvent::LowMemory);
            break;
        case SDL_APP_TERMINATING:
            out.appEvents.push_back(AppEvent::Terminating);
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The GL context and everything in it is gone (a phone in the background).
            out.appEvents.push_back(AppEvent::ContextLost);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
            // Kept in the mapper rather than in the frame, so it stays set across pumps until
            // clearResize().
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resizeSeen_ = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focusLost = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) out.exposed = true;
            break;
        default:
            break;
    }
}

}  // namespace engine::platform_detail
