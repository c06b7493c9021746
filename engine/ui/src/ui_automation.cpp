/*
 * Works UI controls from code and reads their state back. Clicks pass the event system's raycast
 * and go out as pointer events, so a covered or off-screen button cannot be pressed; a dropdown
 * choice is such a click on an item of the opened list, while a slider is set directly. Controls
 * that do not allow interaction keep their value, and the setters return the value held
 * afterwards, so a caller compares it with what it asked for.
 */
#include "engine/ui/ui_automation.h"

#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"

namespace engine {

namespace {
/// Taps from the driver use a finger no touch screen reports.
constexpr int kAutomationFinger = 1000;
}  // namespace

bool clickButton(GameObject& object) {
    if (!object.activeInHierarchy() || object.isDestroyed()) return false;
    Button* b = object.getComponent<Button>();
    if (!b || !b->isInteractable()) return false;
    EventSystem& es = object.engine().system<engine::EventSystem>();
    // Must run before the cached rect is read, or the tap could aim at where the button was before
    // the latest layout change.
    es.updateLayout();
    auto* rt = object.getComponent<RectTransform>();
    if (!rt) return false;
    Vec2 c = rt->cachedScreenRect().center();
    Vec2 screen = es.screenSize();
    if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return false;  // off screen
    GameObject* hit = es.raycast(c);
    // Something lying over the button's centre takes the hit and makes the click fail, as it would
    // block a real finger.
    if (!hit || !hit->transform().isChildOf(object.transform())) return false;
    es.dispatch({PointerPhase::Down, kAutomationFinger, c.x, c.y});
    // Same finger and same point as the Down, so the pair makes one tap. The true below means the
    // tap was sent, not that a handler did anything.
    es.dispatch({PointerPhase::Up, kAutomationFinger, c.x, c.y});
    return true;
}

float setSliderValue(GameObject& object, float value) {
    Slider* s = object.getComponent<Slider>();
    if (!s) throw std::invalid_argument("object '" + object.path() + "' has no slider");
    if (s->isInteractable()) s->setValue(value);
    return s->value();
}

int chooseDropdownOption(GameObject& object, int index) {
    Dropdown* d = object.getComponent<Dropdown>();
    if (!d) throw std::invalid_argument("object '" + object.path() + "' has no dropdown");
    // Checked before interactability, so a bad index throws even on a disabled dropdown. With 3
    // options, 0 to 2 pass and 3 throws.
    if (index < 0 || index >= static_cast<int>(d->options().size())) {
        throw std::invalid_argument("dropdown '" + object.path() + "' has no option " +
                                    std::to_string(index) + " (it has " +
                                    std::to_string(d->options().size()) + ")");
    }
    if (!d->isInteractable()) return d->value();
    bool wasShown = d->isShown();
    d->show();
    // The click's result is not needed: if the item cannot be hit, the value returned below is
    // simply unchanged.
    if (Button* item = d->itemButton(index)) clickButton(item->gameObject());
    // Closes only a list that this call opened; one already open before the call is not hidden
    // here.
    if (!wasShown && d->isShown()) d->hide();
    return d->value();
}

UiObjectFields describeUiObject(GameObject& object) {
    UiObjectFields f;
    if (auto* t = object.getComponent<TextLabel>()) {
        f.text = t->text();
        f.shownText = t->shownText();
    }
    if (auto* c = object.getComponent<UiControl>()) {
        f.interactable = c->interactable() && groupsAllowInteraction(object);
    }
    if (auto* s = object.getComponent<Slider>()) f.value = s->value();
    // Runs after the slider, so on an object with both the dropdown's index is the value reported.
    if (auto* d = object.getComponent<Dropdown>()) f.value = static_cast<float>(d->value());
    if (object.getComponent<CanvasGroup>()) f.alpha = effectiveGroupAlpha(object);
    if (auto* r = object.getComponent<RectTransform>()) f.screenRect = r->screenRect();
    return f;
}

}  // namespace engine
