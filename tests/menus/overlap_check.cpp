/*
 * Finds layout faults by comparing the screen rectangles of controls, in pixels. findOverlaps
 * refreshes the layout, records the rectangles that lie above the game, then runs one Walk over
 * the active canvases, so their faults gather in one list. For each parent, check asks gather for
 * the controls standing under it, tests them against the rectangles above, the screen's edges and
 * one another, then calls itself on the controls found to test their children. The rectangles
 * above have to be recorded before the first check.
 */
#include "overlap_check.h"

#include <algorithm>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/control.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"

namespace menus_test {

namespace {

using engine::GameObject;
using engine::ScreenRect;

// One visible graphic is enough. Disabled graphics, those with an alpha of 0.01 or less and labels
// with empty text don't count.
bool draws(GameObject& o) {
    for (auto* g : o.getComponents<engine::Graphic>()) {
        if (!g->enabled() || g->color().a <= 0.01f) continue;
        if (auto* t = dynamic_cast<engine::TextLabel*>(g); t && t->text().empty()) continue;
        return true;
    }
    return false;
}

// An enabled control with no visible graphic still becomes an item, so its touch area is compared
// like a drawn one.
bool takesTouches(GameObject& o) {
    auto* c = o.getComponent<engine::UiControl>();
    return c && c->enabled();
}

struct Item {
    GameObject* object;
    ScreenRect rect;
};

std::string describe(const Item& i) {
    std::ostringstream s;
    s << "'" << i.object->path() << "' [" << i.rect.x << ", " << i.rect.y << ", " << i.rect.width
      << ", " << i.rect.height << "]";
    return s.str();
}

class Walk {
  public:
    Walk(engine::Vec2 screen, const std::vector<std::string>& overlays, float tolerance)
        : screen_(screen), overlays_(overlays), tol_(tolerance) {}

    /// The controls standing under `parent`, looking through objects that draw nothing.
    void gather(GameObject& parent, std::vector<Item>& out, bool clipped) {
        engine::Transform& t = parent.transform();
        for (int i = 0; i < t.childCount(); ++i) {
            GameObject& c = t.child(i).gameObject();
            if (!c.activeSelf() || c.isDestroyed()) continue;
            if (std::find(overlays_.begin(), overlays_.end(), c.name()) != overlays_.end())
                continue;
            auto* rt = c.getComponent<engine::RectTransform>();
            if (!rt) continue;
            // A faded-out group is left out with its whole subtree, so a hidden panel can't clash
            // with what is shown.
            if (c.getComponent<engine::CanvasGroup>() && engine::effectiveGroupAlpha(c) <= 0.01f)
                continue;
            if (draws(c) || takesTouches(c)) {
                ScreenRect r = rt->cachedScreenRect();
                // A rectangle half a pixel or less wide or high is dropped, and the continue below
                // skips its children too.
                if (r.width > 0.5f && r.height > 0.5f) out.push_back({&c, r});
                // A control's own children are checked among themselves.
                continue;
            }
            gather(c, out, clipped || c.getComponent<engine::RectMask>());
        }
    }

    void check(GameObject& parent, bool clipped) {
        std::vector<Item> items;
        gather(parent, items, clipped);
        // A control drawn over every control before it (a dimming layer) covers them: what
        // lies beneath is compared with nothing above it.
        std::vector<int> layer(items.size(), 0);
        // The layer rises by one at an item that holds the on-screen items before it, and only
        // items of equal layer are compared below. With buttons A and B side by side, a
        // full-screen dimmer D and a dialog E inside it, the layers are 0, 0, 1, 1: A is never
        // compared with E, while D and E are compared and pass because D holds E.
        for (std::size_t c = 1; c < items.size(); ++c) {
            bool covers = true;
            for (std::size_t a = 0; a < c && covers; ++a) {
                covers = !onScreen(items[a].rect) || holds(items[c].rect, items[a].rect);
            }
            layer[c] = layer[c - 1] + (covers ? 1 : 0);
        }
        for (std::size_t a = 0; a < items.size(); ++a) {
            const ScreenRect& r = items[a].rect;
            if (!onScreen(r)) continue;
            for (const Item& top : above) {
                // The object above may itself sit on a walked canvas; it and its own parts don't
                // run under it.
                if (isDescendant(*items[a].object, *top.object)) continue;
                if (overlapping(r, top.rect) && !holds(r, top.rect)) {
                    faults.push_back({describe(items[a]) + " runs under " + describe(top)});
                }
            }
            bool masked = clipped || insideMask(*items[a].object);
            if (!masked && (r.x < -tol_ || r.y < -tol_ || r.xMax() > screen_.x + tol_ ||
                            r.yMax() > screen_.y + tol_)) {
                faults.push_back({describe(items[a]) + " is not wholly on screen"});
            }
            for (std::size_t b = a + 1; b < items.size(); ++b) {
                if (layer[b] != layer[a]) continue;
                const ScreenRect& q = items[b].rect;
                float w = std::min(r.xMax(), q.xMax()) - std::max(r.x, q.x);
                float h = std::min(r.yMax(), q.yMax()) - std::max(r.y, q.y);
                // With a tolerance of 1, spans 0..100 and 99..199 share 1 pixel and pass, while
                // 0..100 and 98..198 share 2 and go on to the next test. Rectangles standing apart
                // give a negative size.
                if (w <= tol_ || h <= tol_) continue;
                if (holds(r, q) || holds(q, r)) continue;
                faults.push_back({describe(items[a]) + " overlaps " + describe(items[b])});
            }
        }
        for (const Item& i : items) {
            // A slider's or a dropdown's parts lie over each other by design.
            if (i.object->getComponent<engine::Slider>() ||
                i.object->getComponent<engine::Dropdown>())
                continue;
            check(*i.object,
                  clipped || insideMask(*i.object) || i.object->getComponent<engine::RectMask>());
        }
    }

    std::vector<OverlapFault> faults;
    std::vector<Item> above;

  private:
    bool overlapping(const ScreenRect& r, const ScreenRect& q) const {
        float w = std::min(r.xMax(), q.xMax()) - std::max(r.x, q.x);
        float h = std::min(r.yMax(), q.yMax()) - std::max(r.y, q.y);
        return w > tol_ && h > tol_;
    }
    // The climb starts at the object itself, so an object counts as its own descendant.
    static bool isDescendant(GameObject& o, GameObject& of) {
        for (engine::Transform* t = &o.transform(); t; t = t->parent()) {
            if (&t->gameObject() == &of) return true;
        }
        return false;
    }
    // No tolerance applies here: a panel at x = -200 with width 200 ends at 0 and is off screen,
    // so its overhang is not reported.
    bool onScreen(const ScreenRect& r) const {
        return r.xMax() > 0 && r.x < screen_.x && r.yMax() > 0 && r.y < screen_.y;
    }
    // The tolerance widens the outer rectangle on each side, so rounding doesn't stop a backdrop
    // from holding its contents.
    bool holds(const ScreenRect& outer, const ScreenRect& inner) const {
        return inner.x >= outer.x - tol_ && inner.y >= outer.y - tol_ &&
               inner.xMax() <= outer.xMax() + tol_ && inner.yMax() <= outer.yMax() + tol_;
    }
    // The search starts at the parent, because an object's own mask bounds its children and
    // doesn't excuse the object itself.
    static bool insideMask(GameObject& o) {
        for (engine::Transform* t = o.transform().parent(); t; t = t->parent()) {
            if (t->gameObject().getComponent<engine::RectMask>()) return true;
        }
        return false;
    }

    engine::Vec2 screen_;
    // Held by reference, so the caller's list has to outlive the walk.
    const std::vector<std::string>& overlays_;
    float tol_;
};

}  // namespace

std::vector<OverlapFault> findOverlaps(engine::Engine& e, const std::vector<std::string>& overlays,
                                       const std::vector<std::string>& above, float tolerance) {
    auto& ui = e.system<engine::EventSystem>();
    // The walk reads cached rectangles, so the layout has to be brought up to date first.
    ui.updateLayout();
    Walk walk(ui.screenSize(), overlays, tolerance);
    for (const std::string& name : above) {
        GameObject* o = e.find(name);
        auto* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
        // A name that isn't found, or whose object is inactive, is passed over without a fault.
        if (o && rt && o->activeInHierarchy()) walk.above.push_back({o, rt->cachedScreenRect()});
    }
    for (engine::Canvas* c : ui.canvases()) {
        GameObject& root = c->gameObject();
        if (!root.activeInHierarchy() || root.isDestroyed()) continue;
        walk.check(root, false);
    }
    return walk.faults;
}

}  // namespace menus_test
