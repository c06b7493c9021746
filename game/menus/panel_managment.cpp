/*
 * Cross-fades panels by tracking in shown_ those it has begun to fade. A selection records the
 * chosen panel, activates it, fades the other tracked panels to 0 and the chosen one to 1. When a
 * fade-out completes, fadedOut() drops the panel's entry and compares it with the current choice
 * before deactivating it.
 */
#include "game/menus/panel_managment.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "game/state/constant.h"

namespace game {

void PanelManagment::start() {
    if (engine::GameObject* first = firstShowPanel.get()) categorySelected(*first);
}

// Finds the panel's entry or adds one, so a panel has at most one. The reference holds only until
// shown_ next grows or shrinks, because the vector may move its elements.
PanelManagment::Shown& PanelManagment::entry(engine::GameObject& panel) {
    for (Shown& s : shown_) {
        if (s.panel.get() == &panel) return s;
    }
    shown_.push_back({engine::Ref<engine::GameObject>(panel), 0});
    return shown_.back();
}

void PanelManagment::fade(engine::GameObject& panel, float to) {
    auto* group = panel.getComponent<engine::CanvasGroup>();
    if (!group) {
        engine::Log::warning("PanelManagment: panel '" + panel.name() + "' has no group opacity");
        if (to == 0) fadedOut(&panel);
        return;
    }
    auto& tweens = engine().system<engine::TweenSystem>();
    Shown& s = entry(panel);
    // Two fades on one group would fight over its alpha. A panel chosen again while fading out
    // therefore drops the old fade first.
    if (s.fade) tweens.cancel(s.fade);
    engine::TweenOptions options;
    if (to == 0) {
        options.onComplete = [self = engine::Ref<PanelManagment>(this),
                              target = engine::Ref<engine::GameObject>(panel)] {
            if (PanelManagment* m = self.get()) m->fadedOut(target.get());
        };
    }
    engine::Ref<engine::CanvasGroup> g(group);
    s.fade = tweens.fade(
        *group, [g] { return g ? g->alpha() : 0.0f; },
        [g](float a) {
            if (engine::CanvasGroup* c = g.get()) c->setAlpha(a);
        },
        to, kFadeSeconds, std::move(options));
}

void PanelManagment::fadedOut(engine::GameObject* panel) {
    // Entries whose panel no longer exists are swept out here too.
    std::erase_if(shown_, [panel](const Shown& s) { return !s.panel || s.panel.get() == panel; });
    if (panel && panel != chosen_.get()) panel->setActive(false);
    lastSelectedPanel = chosen_;
}

void PanelManagment::categorySelected(engine::GameObject& panelIndex) {
    // The first selection has no previous panel, so the chosen one stands in.
    if (!lastSelectedPanel) lastSelectedPanel = panelIndex;
    chosen_ = panelIndex;
    panelIndex.setActive(true);
    // Collected before any fade starts, because fade() can add or erase entries of shown_ and
    // would invalidate a loop over it.
    std::vector<engine::GameObject*> others;
    for (const Shown& s : shown_) {
        engine::GameObject* o = s.panel.get();
        if (o && o != &panelIndex) others.push_back(o);
    }
    for (engine::GameObject* o : others) fade(*o, 0);
    fade(panelIndex, 1);
}

void PanelManagment::backToHomePage() {
    engine().loadScene(std::string(Constant::ScenesNames::HOME));
}

}  // namespace game
