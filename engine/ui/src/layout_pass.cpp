#include "layout_pass.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/control.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui_detail {

namespace {

// State handed down the tree by value, so what a group or mask changes reaches its own subtree and
// not its siblings.
struct Frame {
    Vec2 pivotScreen;  ///< the node's pivot in pixels
    Vec2 scale;        ///< pixels per unit of the node's own space
    Vec2 size;         ///< node size, own units
    Vec2 pivot;
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
    std::optional<ScreenRect> clip;
};

template <class T>
T* enabled(T* c) {
    return c && c->enabled() ? c : nullptr;
}

/// `r` grown about its centre to at least `side` pixels each way.
ScreenRect atLeast(const ScreenRect& r, float side) {
    ScreenRect out = r;
    if (out.width < side) {
        out.x -= (side - out.width) * 0.5f;
        out.width = side;
    }
    if (out.height < side) {
        out.y -= (side - out.height) * 0.5f;
        out.height = side;
    }
    return out;
}

/// Anchored to its parent's four corners with no margin.
bool stretchedOver(const RectTransform& rt) {
    return rt.anchorMin() == Vec2{0, 0} && rt.anchorMax() == Vec2{1, 1} &&
           rt.sizeDelta() == Vec2{0, 0} && rt.anchoredPosition() == Vec2{0, 0};
}

bool visible(GameObject& o) {
    return o.activeSelf() && !o.isDestroyed();
}

/// Size fitters, children first, so an outer fitter sees the grown inner contents.
void fitSizes(RectTransform& rt, Vec2 parentSize) {
    Vec2 own = rt.sizeIn(parentSize);
    for (RectTransform* crt : rt.childRects()) {
        if (crt && visible(crt->gameObject())) fitSizes(*crt, own);
    }
    const UiRoles& roles = rt.roles();
    auto* fitter = enabled(roles.fitter);
    auto* group = enabled(roles.layout);
    // A fitter takes its size from the layout group on the same object and does nothing without
    // one.
    if (!fitter || !group) return;
    Vec2 pref = group->preferredSize(rt);
    Vec2 size = own;
    if (fitter->horizontalFit() == ContentSizeFitter::Fit::PreferredSize) size.x = pref.x;
    if (fitter->verticalFit() == ContentSizeFitter::Fit::PreferredSize) size.y = pref.y;
    // The delta is what remains after the anchors' share: in a parent 300 wide, a wanted width of
    // 200 needs -100 with anchors 0 to 1, but 200 with equal anchors.
    Vec2 span{parentSize.x * (rt.anchorMax().x - rt.anchorMin().x),
              parentSize.y * (rt.anchorMax().y - rt.anchorMin().y)};
    rt.setSizeDelta(size - span);
}

class Pass {
  public:
    Pass(EventSystem& system, std::vector<UiHitEntry>& hits, ui::DrawList* draw,
         GameObject* canvasRoot)
        : system_(system),
          hits_(hits),
          draw_(draw),
          canvasRoot_(canvasRoot),
          rtl_(system.rightToLeft()) {
        const ScreenRect safe = system.safeRect();
        if (safe != ScreenRect{0, 0, system.screenSize().x, system.screenSize().y}) {
            insetScreen_ = safe;
        }
    }

    void visit(GameObject& o, RectTransform& rt, const Frame& f, bool fullBleed = false) {
        // Groups on this object.
        Frame me = f;
        const UiRoles& roles = rt.roles();
        for (CanvasGroup* g : roles.groups) {
            if (!g->enabled()) continue;
            me.alpha *= g->alpha();
            me.blocks = me.blocks && g->blocksRaycasts();
            me.interactable = me.interactable && g->interactable();
        }
        ScreenRect screen = screenOf(me, rt);
        rt.setCachedScreenRect(screen);
        // A backdrop stretched over its canvas is painted under the screen's cutouts too; what
        // it holds stays in the safe area.
        const ScreenRect painted =
            fullBleed ? ScreenRect{0, 0, system_.screenSize().x, system_.screenSize().y} : screen;

        for (UiControl* ctl : roles.controls) {
            ctl->setInterfaceRightToLeft(rtl_);
            if (ctl->enabled()) ctl->refreshLook(me.interactable);
        }
        // A control smaller than a finger is hit a little beyond what is drawn of it.
        const ScreenRect hit =
            roles.controls.empty() ? painted : atLeast(screen, system_.minTouchTargetPixels());
        for (Graphic* g : roles.graphics) {
            if (!g->enabled()) continue;
            if (g->raycastTarget() && me.blocks) hits_.push_back({g, hit, me.clip, true});
            if (draw_ && me.alpha > 0 && onScreen(painted, me.clip)) {
                GraphicDrawContext ctx{painted,  me.alpha,       me.scale.x, me.clip,
                                       &system_, me.pivotScreen, me.scale};
                guardedLazy([&o] { return "UI draw of '" + o.name() + "'"; },
                            [&] { g->draw(ctx, *draw_); });
            }
        }

        if (auto* group = enabled(roles.layout)) {
            group->setInterfaceRightToLeft(rtl_);
            group->arrange(rt);
        }

        Frame childFrame = me;
        childFrame.size = me.size;
        childFrame.pivot = rt.pivot();
        if (enabled(roles.mask)) {
            childFrame.clip = me.clip ? me.clip->intersect(screen) : screen;
        }
        for (RectTransform* crt : rt.childRects()) {
            if (!crt) continue;  // not a UI object: its subtree is not drawn
            GameObject& c = crt->gameObject();
            if (!visible(c)) continue;
            crt->followParentSize(me.size, childFrame.pivot);
            crt->applyReadingDirection(rtl_);
            Frame cf = childFrame;
            Vec3 local = c.transform().localPosition();
            Vec3 ls = c.transform().localScale();
            cf.pivotScreen = {me.pivotScreen.x + me.scale.x * local.x,
                              me.pivotScreen.y + me.scale.y * local.y};
            cf.scale = {me.scale.x * ls.x, me.scale.y * ls.y};
            cf.size = crt->sizeIn(me.size);
            cf.pivot = crt->pivot();
            // Backdrops (objects that cover the whole canvas) paint under the screen's cutouts;
            // everything else is cut off at the safe area, so a control never reaches into a
            // cutout, not even a panel waiting just off the screen.
            const bool coversCanvas = &o == canvasRoot_ || fullBleed;
            const bool bleeds = coversCanvas && stretchedOver(*crt);
            if (coversCanvas && !bleeds && insetScreen_) {
                cf.clip = cf.clip ? cf.clip->intersect(*insetScreen_) : *insetScreen_;
            }
            visit(c, *crt, cf, bleeds);
        }
    }

  private:
    static ScreenRect screenOf(const Frame& f, const RectTransform& rt) {
        Vec2 p = rt.pivot();
        ScreenRect r{f.pivotScreen.x - p.x * f.size.x * f.scale.x,
                     f.pivotScreen.y - p.y * f.size.y * f.scale.y, f.size.x * f.scale.x,
                     f.size.y * f.scale.y};
        // A negative scale yields a negative width, which would defeat the overlap and hit tests:
        // x 100 with width -40 becomes x 60 with width 40.
        if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
        if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
        return r;
    }
    static bool onScreen(const ScreenRect& r, const std::optional<ScreenRect>& clip) {
        if (!clip) return true;
        return r.x <= clip->xMax() && r.xMax() >= clip->x && r.y <= clip->yMax() &&
               r.yMax() >= clip->y;
    }

    EventSystem& system_;
    std::vector<UiHitEntry>& hits_;
    ui::DrawList* draw_;
    GameObject* canvasRoot_;
    /// The safe area, when the screen has insets.
    std::optional<ScreenRect> insetScreen_;
    bool rtl_;  ///< the interface reads right to left
};

}  // namespace

void layoutCanvas(Canvas& canvas, EventSystem& system, std::vector<UiHitEntry>& hits,
                  ui::DrawList* draw) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy() || root.isDestroyed()) return;
    canvas.placeOnScreen();
    RectTransform& rt = rectTransformOf(root);
    Vec2 size = canvas.size();
    if (system.hasSizeFitters()) {
        for (RectTransform* crt : rt.childRects()) {
            if (crt && visible(crt->gameObject())) fitSizes(*crt, size);
        }
    }
    Transform& t = root.transform();
    Vec3 pos = t.position();
    float s = canvas.scaleFactor();
    Frame f;
    f.pivotScreen = {pos.x, pos.y};
    f.scale = {s, s};
    f.size = size;
    f.pivot = rt.pivot();
    Pass(system, hits, draw, &root).visit(root, rt, f);
}

}  // namespace engine::ui_detail
