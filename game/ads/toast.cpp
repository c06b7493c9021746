/*
 * Shows one short message at a time by switching a child object on and driving its opacity from
 * the unscaled clock. buildToast makes the objects and wires the references; toastKey finds the
 * host by name, showKey looks up the text, and show fills the labels and stamps shownAt_. From
 * then on update turns the elapsed time into opacity and ends through hide. A negative shownAt_
 * means that nothing is showing.
 */
#include "game/ads/toast.h"

#include <algorithm>

#include "engine/i18n/localization.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

void Toast::show(std::string text, std::string valueText) {
    engine::GameObject* b = body.get();
    if (!b) return;
    if (engine::TextLabel* m = message.get()) m->setText(std::move(text));
    if (engine::TextLabel* v = value.get()) {
        // Emptiness is tested before the next line moves valueText away; in the other order the
        // check would read a moved-from string.
        v->gameObject().setActive(!valueText.empty());
        v->setText(std::move(valueText));
    }
    b->setActive(true);
    // A message that replaces a visible one starts again from transparent, and update raises the
    // opacity from the new shownAt_.
    if (engine::CanvasGroup* g = group.get()) g->setAlpha(0);
    shownAt_ = engine().clock().unscaledTime();
}

void Toast::showKey(std::string_view key, std::string valueText) {
    // Without a localization system the key itself becomes the message.
    auto* l = engine::Localization::find(engine());
    show(l ? l->text(key) : std::string(key), std::move(valueText));
}

void Toast::hide() {
    shownAt_ = -1;
    if (engine::GameObject* b = body.get()) b->setActive(false);
}

void Toast::update() {
    if (shownAt_ < 0) return;
    const float age = engine().clock().unscaledTime() - shownAt_;
    const float total = kShowSeconds + 2 * kFadeSeconds;
    if (age >= total) {
        hide();
        return;
    }
    // The smallest of full opacity, the fade-in ramp and the fade-out ramp wins. With a total of
    // 2.8 s, age 0.1 gives 0.5, age 1 gives 1 and age 2.7 gives 0.5 again.
    float alpha = std::min({1.0f, age / kFadeSeconds, (total - age) / kFadeSeconds});
    if (engine::CanvasGroup* g = group.get()) g->setAlpha(std::max(0.0f, alpha));
}

namespace {

engine::RtlTextLabel& toastLabel(engine::Engine& e, const char* name, engine::GameObject& parent,
                                 engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 at,
                                 float fontSize, engine::Color color) {
    engine::GameObject& o = e.createObject(name, &parent.transform());
    engine::RectTransform& r = engine::rectTransformOf(o);
    r.setAnchors(anchor, anchor);
    r.setSizeDelta(size);
    r.setAnchoredPosition(at);
    auto& l = o.addComponent<engine::RtlTextLabel>();
    l.setFontSize(fontSize);
    l.setAlignment(engine::TextAlign::Center);
    l.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    l.setColor(color);
    l.setRaycastTarget(false);
    return l;
}

}  // namespace

Toast& buildToast(engine::Engine& e, engine::Transform& parent, float y) {
    engine::GameObject& host = e.createObject(std::string(Toast::kHostName), &parent);
    engine::RectTransform& hr = engine::rectTransformOf(host);
    hr.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    hr.setSizeDelta({640, 116});
    hr.setAnchoredPosition({0, y});
    // The behaviour sits on the host and only the child body is switched off, so hiding a message
    // leaves the object that findToast looks up untouched.
    Toast& toast = host.addComponent<Toast>();

    engine::GameObject& body = e.createObject(std::string(Toast::kObjectName), &host.transform());
    engine::rectTransformOf(body).stretchToParent();
    auto& plate = body.addComponent<engine::Image>();
    plate.setColor({0.05f, 0.06f, 0.1f, 1});
    plate.setCornerRadius(30);
    plate.setRaycastTarget(false);
    auto& group = body.addComponent<engine::CanvasGroup>();
    group.setBlocksRaycasts(false);
    group.setInteractable(false);
    toast.body = body;
    toast.group = group;
    toast.message = engine::Ref<engine::TextLabel>(
        &toastLabel(e, "ToastText", body, {0.5f, 1}, {600, 52}, {0, -34}, 30, {1, 1, 1, 1}));
    toast.value = engine::Ref<engine::TextLabel>(
        &toastLabel(e, "ToastValue", body, {0.5f, 0}, {600, 46}, {0, 32}, 32, {1, 0.82f, 0.3f, 1}));
    body.setActive(false);
    return toast;
}

Toast* findToast(engine::Engine& e) {
    engine::GameObject* o = e.find(Toast::kHostName);
    return o ? o->getComponent<Toast>() : nullptr;
}

void toastKey(engine::Engine& e, std::string_view key, std::string valueText) {
    if (Toast* t = findToast(e)) t->showKey(key, std::move(valueText));
}

}  // namespace game
