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

struct Frame {
    Vec2 pivotScreen;  ///< the node's pivot in pixels
    Vec2 scale;        ///< pixels per unit of the node's own space
    Vec2 size;         ///< node size, own units
    Vec2 pivot;
    float alpha = 1;
    bool blocks = true;
    std::optional<ScreenRect> clip;
};

template <class T>
T* enabledComponent(GameObject& o) {
    T* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

bool visible(GameObject& o) {
    return o.activeSelf() && !o.isDestroyed();
}

/// Size fitters, children first, so an outer fitter sees the grown inner contents.
void fitSizes(RectTransform& rt, Vec2 parentSize) {
    GameObject& o = rt.gameObject();
    Vec2 own = rt.sizeIn(parentSize);
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& c = t.child(i).gameObject();
        if (!visible(c)) continue;
        if (auto* crt = c.getComponent<RectTransform>()) fitSizes(*crt, own);
    }
    auto* fitter = enabledComponent<ContentSizeFitter>(o);
    auto* group = enabledComponent<LayoutGroup>(o);
    if (!fitter || !group) return;
    Vec2 pref = group->preferredSize(rt);
    Vec2 size = own;
    if (fitter->horizontalFit() == ContentSizeFitter::Fit::PreferredSize) size.x = pref.x;
    if (fitter->verticalFit() == ContentSizeFitter::Fit::PreferredSize) size.y = pref.y;
    Vec2 span{parentSize.x * (rt.anchorMax().x - rt.anchorMin().x),
              parentSize.y * (rt.anchorMax().y - rt.anchorMin().y)};
    rt.setSizeDelta(size - span);
}

class Pass {
  public:
    Pass(EventSystem& system, std::vector<UiHitEntry>& hits, ui::DrawList* draw)
        : system_(system), hits_(hits), draw_(draw) {}

    void visit(GameObject& o, RectTransform& rt, const Frame& f) {
        // Groups on this object.
        Frame me = f;
        for (CanvasGroup* g : o.getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            me.alpha *= g->alpha();
            me.blocks = me.blocks && g->blocksRaycasts();
        }
        ScreenRect screen = screenOf(me, rt);
        rt.setCachedScreenRect(screen);

        for (auto& c : o.components()) {
            Component* comp = c.get();
            if (!comp->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(comp)) {
                if (g->raycastTarget() && me.blocks) hits_.push_back({g, screen, me.clip, true});
                if (draw_ && me.alpha > 0 && onScreen(screen, me.clip)) {
                    GraphicDrawContext ctx{screen, me.alpha, me.scale.x, me.clip, &system_};
                    guarded("UI draw of '" + o.name() + "'", [&] { g->draw(ctx, *draw_); });
                }
            } else if (auto* ctl = dynamic_cast<UiControl*>(comp)) {
                ctl->refreshLook();
            }
        }

        if (auto* group = enabledComponent<LayoutGroup>(o)) group->arrange(rt);

        Frame childFrame = me;
        childFrame.size = me.size;
        childFrame.pivot = rt.pivot();
        if (enabledComponent<RectMask>(o)) {
            childFrame.clip = me.clip ? me.clip->intersect(screen) : screen;
        }
        Transform& t = o.transform();
        for (int i = 0; i < t.childCount(); ++i) {
            GameObject& c = t.child(i).gameObject();
            if (!visible(c)) continue;
            auto* crt = c.getComponent<RectTransform>();
            if (!crt) continue;  // not a UI object: its subtree is not drawn
            crt->followParentSize(me.size, childFrame.pivot);
            Frame cf = childFrame;
            Vec3 local = c.transform().localPosition();
            Vec3 ls = c.transform().localScale();
            cf.pivotScreen = {me.pivotScreen.x + me.scale.x * local.x,
                              me.pivotScreen.y + me.scale.y * local.y};
            cf.scale = {me.scale.x * ls.x, me.scale.y * ls.y};
            cf.size = crt->sizeIn(me.size);
            cf.pivot = crt->pivot();
            visit(c, *crt, cf);
        }
    }

  private:
    static ScreenRect screenOf(const Frame& f, const RectTransform& rt) {
        Vec2 p = rt.pivot();
        ScreenRect r{f.pivotScreen.x - p.x * f.size.x * f.scale.x,
                     f.pivotScreen.y - p.y * f.size.y * f.scale.y, f.size.x * f.scale.x,
                     f.size.y * f.scale.y};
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
};

}  // namespace

void layoutCanvas(Canvas& canvas, EventSystem& system, std::vector<UiHitEntry>& hits,
                  ui::DrawList* draw) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy() || root.isDestroyed()) return;
    canvas.placeOnScreen();
    RectTransform& rt = rectTransformOf(root);
    Vec2 size = canvas.size();
    Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& c = t.child(i).gameObject();
        if (!visible(c)) continue;
        if (auto* crt = c.getComponent<RectTransform>()) fitSizes(*crt, size);
    }
    Vec3 pos = t.position();
    float s = canvas.scaleFactor();
    Frame f;
    f.pivotScreen = {pos.x, pos.y};
    f.scale = {s, s};
    f.size = size;
    f.pivot = rt.pivot();
    Pass(system, hits, draw).visit(root, rt, f);
}

}  // namespace engine::ui_detail
