/*
 * Turns queued pointer events into handler calls and runs the layout pass that both hit testing
 * and drawing depend on. A pass walks the active canvases in sort order and refills the hit list,
 * which raycast() reads backwards so that what was laid out last wins. A press looks up its
 * handlers once and keeps them per finger; drags and the release go to those same components,
 * wherever the pointer has moved. Handlers may destroy objects or dispatch again, so targets are
 * held as references and checked before each call.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/data/data_file.h"
#include "engine/i18n/digits.h"
#include "engine/i18n/localization.h"
#include "engine/text/text_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/icon_atlas.h"
#include "layout_pass.h"

namespace engine {

namespace {

// The nearest match wins: components of the object first, then those of each parent. A disabled
// handler is passed over, so the search goes on to its siblings and ancestors.
template <class I>
Component* findHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return c.get();
        }
    }
    return nullptr;
}

// Checks the target at the moment of the call, since an earlier handler may have destroyed or
// disabled it. The cast relies on the target having been found by findHandler() with the same
// interface.
template <class I, class F>
bool deliver(const Ref<Component>& target, F&& fn) {
    Component* c = target.get();
    if (!c || !c->isActiveAndEnabled()) return false;
    guardedLazy([c] { return "UI pointer handler on '" + c->gameObject().name() + "'"; },
                [&] { fn(*dynamic_cast<I*>(c)); });
    return true;
}

GameObject* objectOf(const Ref<Component>& c) {
    Component* p = c.get();
    return p ? &p->gameObject() : nullptr;
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}
EventSystem::~EventSystem() = default;

float EventSystem::referenceScale() const {
    return canvasScaleFor(screen_, {1280, 720}, 0.5f);
}

// Insets are clamped one after the other so that a screen of at least one pixel keeps one on each
// axis: at a width of 1000, left 600 and right 600 become 600 and 399. A NaN or infinite inset
// counts as 0.
ScreenRect EventSystem::safeRect() const {
    auto clamp = [](float v, float hi) {
        return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, hi);
    };
    float left = clamp(safeArea_.left, screen_.x - 1);
    float right = clamp(safeArea_.right, screen_.x - 1 - left);
    float bottom = clamp(safeArea_.bottom, screen_.y - 1);
    float top = clamp(safeArea_.top, screen_.y - 1 - bottom);
    return {left, bottom, screen_.x - left - right, screen_.y - bottom - top};
}

void EventSystem::setDpi(float dpi) {
    // Written as a negation so that NaN, which fails the comparison, is refused too.
    if (!(dpi > 0) || !std::isfinite(dpi)) {
        throw std::invalid_argument(
            "screen density must be a positive number of dots per inch, got " +
            std::to_string(dpi));
    }
    dpi_ = dpi;
}

bool EventSystem::rightToLeft() const {
    const Localization* l = Localization::find(engine_);
    return l && l->currentLanguage().rightToLeft;
}

char32_t EventSystem::digitZero() const {
    const Localization* l = Localization::find(engine_);
    return l ? digitZeroOf(l->currentLanguage()) : U'0';
}

TextEngine& EventSystem::textEngine() {
    if (!text_) text_ = std::make_shared<TextEngine>();
    return *text_;
}

IconAtlas& EventSystem::icons() {
    if (!icons_) icons_ = std::make_shared<IconAtlas>(assetsDirectory() / "icons");
    return *icons_;
}

void EventSystem::registerCanvas(Canvas& c) {
    for (auto& r : canvases_) {
        if (r.get() == &c) return;
    }
    canvases_.emplace_back(c);
}

void EventSystem::unregisterCanvas(Canvas& c) {
    // Also drops references whose canvas is gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

// Lowest order first, so higher canvases are laid out and drawn later. The strict comparison keeps
// equal orders in registration order: 1, 0, 1 comes out as 0, then the two 1s as registered.
void EventSystem::sortCanvases(std::vector<Canvas*>& out) {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    out.clear();
    for (auto& r : canvases_) out.push_back(r.get());
    // A stable insertion sort: a handful of canvases, and no buffer to allocate each frame.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        for (; j > 0 && c->sortOrder() < out[j - 1]->sortOrder(); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

std::vector<Canvas*> EventSystem::canvases() {
    std::vector<Canvas*> out;
    sortCanvases(out);
    return out;
}

void EventSystem::runPass(ui::DrawList* draw) {
    // Hits of the previous pass must go first, or objects no longer laid out could still be found
    // by raycast().
    hits_.clear();
    sortCanvases(passCanvases_);
    for (Canvas* c : passCanvases_) {
        if (!c->isActiveAndEnabled()) continue;
        ui_detail::layoutCanvas(*c, *this, hits_, draw);
    }
}

void EventSystem::updateLayout() {
    runPass(nullptr);
}

const ui::DrawList& EventSystem::buildDrawList() {
    drawList_.clear();
    if (text_) text_->beginFrame();
    runPass(&drawList_);
    // Tested again after the pass because textEngine() creates the engine on first use. The list
    // holds a pointer to the engine's pages, not a copy.
    if (text_) drawList_.atlasPages = &text_->atlasPages();
    return drawList_;
}

GameObject* EventSystem::raycast(Vec2 p) {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        Graphic* g = it->graphic.get();
        if (!g || !it->rect.contains(p)) continue;
        if (it->clip && !it->clip->contains(p)) continue;
        // The state may have changed since the pass; a graphic switched off lets the one below it
        // be hit.
        if (!g->isActiveAndEnabled()) continue;
        return &g->gameObject();
    }
    return nullptr;
}

PointerEventData EventSystem::makeData(int finger, const Press& p, Vec2 pos) const {
    PointerEventData d;
    d.position = pos;
    // Movement since this finger's last recorded position; zero on a press, which sets that
    // position to its own.
    d.delta = pos - p.lastPosition;
    d.pressPosition = p.pressPosition;
    d.finger = finger;
    d.pointerId = finger;
    d.dragging = p.dragging;
    return d;
}

void EventSystem::finishPress(int finger, Press& p, Vec2 pos, bool allowClick) {
    PointerEventData d = makeData(finger, p, pos);
    deliver<PointerUpHandler>(p.up, [&](PointerUpHandler& h) { h.onPointerUp(d); });
    if (allowClick && !p.dragging && p.click) {
        // A click needs the release to lead to the same component as the press. Releasing over a
        // different child of one button still clicks, because both searches climb to that button.
        Component* now = findHandler<PointerClickHandler>(raycast(pos));
        if (now == p.click.get()) {
            deliver<PointerClickHandler>(p.click,
                                         [&](PointerClickHandler& h) { h.onPointerClick(d); });
        }
    }
    if (p.dragging) {
        deliver<EndDragHandler>(p.endDrag, [&](EndDragHandler& h) { h.onEndDrag(d); });
    }
}

GameObject* EventSystem::dispatch(PointerEvent e) {
    // A press and a release hit-test the UI as it is laid out now; a drag goes to the handlers
    // its press found and needs no layout (the joystick drags every frame).
    if (e.phase != PointerPhase::Drag) updateLayout();
    Vec2 pos{e.x, e.y};
    int finger = e.finger;
    auto it = presses_.find(finger);
    switch (e.phase) {
        case PointerPhase::Down: {
            if (it != presses_.end()) {
                // The finger is already down, so its old press ends without a click. It is copied
                // and erased first so that a handler dispatching again does not find it, and the
                // layout is redone because handlers may have changed the UI.
                Press old = it->second;
                presses_.erase(it);
                finishPress(finger, old, pos, false);
                updateLayout();
            }
            Press p;
            GameObject* hit = raycast(pos);
            p.hit = hit;
            p.pressPosition = p.lastPosition = pos;
            p.down = findHandler<PointerDownHandler>(hit);
            p.up = findHandler<PointerUpHandler>(hit);
            p.click = findHandler<PointerClickHandler>(hit);
            p.beginDrag = findHandler<BeginDragHandler>(hit);
            p.drag = findHandler<DragHandler>(hit);
            p.endDrag = findHandler<EndDragHandler>(hit);
            // Stored before the new press's handlers run, so a nested dispatch for this finger
            // finds it.
            presses_[finger] = p;
            PointerEventData d = makeData(finger, p, pos);
            deliver<DragHandler>(p.drag, [&](DragHandler& h) { h.onInitializePotentialDrag(d); });
            deliver<PointerDownHandler>(p.down, [&](PointerDownHandler& h) { h.onPointerDown(d); });
            for (auto* r : {&p.down, &p.click, &p.drag, &p.up}) {
                if (GameObject* o = objectOf(*r)) return o;
            }
            return hit;
        }
        case PointerPhase::Drag: {
            if (it == presses_.end()) return nullptr;
            Press& p = it->second;
            // Positions are floats: a move of exactly the threshold can come out a rounding
            // step short of it, so a thousandth of a pixel is forgiven.
            constexpr float kRoundingSlack = 1e-3f;
            // The threshold grows with the screen: a setting of 10 on a 2560x1440 screen means 20
            // pixels, as referenceScale() is 2 there.
            float threshold = dragThreshold_ * referenceScale();
            Ref<Component> drag = p.drag;
            if (!p.dragging && (pos - p.pressPosition).length() >= threshold - kRoundingSlack) {
                // Set before the handler runs, so onBeginDrag() sees dragging as true and a nested
                // drag does not begin it again.
                p.dragging = true;
                PointerEventData d = makeData(finger, p, pos);
                deliver<BeginDragHandler>(p.beginDrag,
                                          [&](BeginDragHandler& h) { h.onBeginDrag(d); });
            }
            GameObject* target = nullptr;
            auto again = presses_.find(finger);  // a handler may have pressed again
            if (again == presses_.end()) return objectOf(drag);
            Press& q = again->second;
            // The move that crosses the threshold gets here too, so it brings onDrag() right after
            // onBeginDrag().
            if (q.dragging) {
                PointerEventData d = makeData(finger, q, pos);
                deliver<DragHandler>(q.drag, [&](DragHandler& h) { h.onDrag(d); });
                target = objectOf(q.drag);
            }
            q.lastPosition = pos;
            if (!target) target = objectOf(q.down);
            if (!target) target = q.hit.get();
            return target;
        }
        case PointerPhase::Up: {
            if (it == presses_.end()) return nullptr;
            Press p = it->second;
            // Removed before the handlers run, so a new press made by one of them is kept rather
            // than erased.
            presses_.erase(it);
            finishPress(finger, p, pos, true);
            for (auto* r : {&p.up, &p.click, &p.endDrag, &p.down}) {
                if (GameObject* o = objectOf(*r)) return o;
            }
            return p.hit.get();
        }
    }
    return nullptr;
}

void EventSystem::onPhase(FramePhase phase) {
    if (phase == FramePhase::Input) {
        // Events pushed while these are dispatched wait for the next frame; both vectors keep
        // their storage, so a frame's events allocate nothing.
        dispatching_.swap(queue_);
        for (const auto& e : dispatching_) dispatch(e);
        dispatching_.clear();
    } else if (phase == FramePhase::Render) {
        if (drawEachFrame_) {
            buildDrawList();
        } else {
            // Without drawing, the pass still refreshes the layout and the hit list.
            updateLayout();
        }
    }
}

}  // namespace engine
