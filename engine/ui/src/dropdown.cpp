/*
 * Keeps a list of text options with one selected index and builds a popup of buttons for it on
 * demand. A click toggles between show() and hide(); show() puts a list object under the outermost
 * canvas, holding a screen-wide blocker and a panel with one button per option. Picking an item
 * runs setValue() and then hide(). A list closed outside a frame is parked in closedList_ until
 * update() destroys it.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace engine {

namespace {
/// The outermost canvas above an object.
Canvas* rootCanvasOf(GameObject& o) {
    Canvas* found = nullptr;
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        // The walk goes on past the first match, so with nested canvases the outermost one wins.
        // Null when no ancestor has a canvas.
        if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
    }
    return found;
}
}  // namespace

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options_.push_back({t});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options_.clear();
    // The index returns to 0 without invoking onValueChanged_, even if it was 3 before.
    value_ = 0;
    refreshShownValue();
}

void Dropdown::setValueWithoutNotify(int v) {
    int n = static_cast<int>(options_.size());
    // With 3 options, 7 becomes 2 and -1 becomes 0. The empty case is split off because std::clamp
    // is undefined when the upper bound, here -1, is below the lower one.
    value_ = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    refreshShownValue();
}

void Dropdown::setValue(int v) {
    int before = value_;
    setValueWithoutNotify(v);
    // The clamped result is compared, not the argument: with 3 options and index 2, setValue(9)
    // notifies nobody.
    if (value_ != before) onValueChanged_.invoke(value_);
}

void Dropdown::setCaption(TextTarget* caption) {
    captionTarget_ = caption;
    // caption() hands out the target only while caption_ tests true, so a TextTarget that is not a
    // Component is stored but never used.
    caption_ = dynamic_cast<Component*>(caption);
    refreshShownValue();
}

TextTarget* Dropdown::caption() const {
    if (!captionTarget_) return nullptr;
    return caption_ ? captionTarget_ : nullptr;
}

void Dropdown::refreshShownValue() {
    TextTarget* c = caption();
    if (!c) return;
    if (value_ >= 0 && value_ < static_cast<int>(options_.size())) {
        c->setText(options_[static_cast<std::size_t>(value_)].text);
    } else {
        c->setText("");
    }
}

void Dropdown::onPointerClick(const PointerEventData& e) {
    (void)e;
    if (isShown()) {
        hide();
    } else {
        show();
    }
}

void Dropdown::update() {
    if (GameObject* old = closedList_.get()) engine().destroy(*old);
    closedList_.reset();
}

void Dropdown::onDisable() {
    // The list hangs under the root canvas, not under this object, so it has to be closed
    // explicitly.
    hide();
    UiControl::onDisable();
}

Button* Dropdown::itemButton(int index) const {
    if (!list_ || index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

void Dropdown::show() {
    if (isShown() || !isInteractable()) return;
    Canvas* canvas = rootCanvasOf(gameObject());
    if (!canvas) return;
    Engine& eng = engine();
    Transform& root = canvas->transform();
    float scale = canvas->scaleFactor();
    Vec2 canvasSize = canvas->size();
    ScreenRect own = rectTransformOf(gameObject()).screenRect();

    GameObject& list = eng.createObject("Dropdown List", &root);
    list_ = list;
    RectTransform& listRt = rectTransformOf(list);
    listRt.stretchToParent();

    // A screen-wide transparent blocker: a tap outside the items closes the list.
    GameObject& blocker = eng.createObject("Blocker", &list.transform());
    // The blocker must come before the panel among the children: hits are searched from the last
    // one visited, so the items win over it.
    rectTransformOf(blocker).stretchToParent();
    // Zero alpha makes Image::draw() return early, but the hit list does not look at colour, so
    // the blocker can still catch taps.
    blocker.addComponent<Image>().setColor({0, 0, 0, 0});
    blocker.addComponent<Button>().onClick().addListener([this] { hide(); });

    const int n = static_cast<int>(options_.size());
    // Screen pixels divided by the canvas scale give canvas units: 320 pixels at scale 2 are 160
    // units.
    float width = own.width / scale;
    float height = itemHeight_ * static_cast<float>(n);
    // Below the dropdown, or above it when there is no room below.
    float topY = own.y / scale - canvasSize.y * 0.5f;
    // On a canvas 720 units high with the dropdown from y 100 to 140 and a list 200 high, topY is
    // -260 and the bottom would be -460, below -360. The list then moves up to topY -20, so its
    // bottom edge meets the dropdown's top.
    if (topY - height < -canvasSize.y * 0.5f)
        topY = own.yMax() / scale - canvasSize.y * 0.5f + height;
    float centreX = own.center().x / scale - canvasSize.x * 0.5f;

    GameObject& panel = eng.createObject("Items", &list.transform());
    RectTransform& panelRt = rectTransformOf(panel);
    panelRt.setPivot({0.5f, 1});
    panelRt.setSizeDelta({width, height});
    panelRt.setAnchoredPosition({centreX, topY});
    Image& bg = panel.addComponent<Image>();
    bg.setColor({1, 1, 1, 1});
    bg.setCornerRadius(8);

    items_.clear();
    for (int i = 0; i < n; ++i) {
        GameObject& item = eng.createObject("Item " + std::to_string(i), &panel.transform());
        RectTransform& rt = rectTransformOf(item);
        rt.setAnchors({0, 1}, {1, 1});
        rt.setPivot({0.5f, 1});
        rt.setSizeDelta({0, itemHeight_});
        // Items hang from the panel's top edge: at height 40, item 2 sits at -80.
        rt.setAnchoredPosition({0, -itemHeight_ * static_cast<float>(i)});
        Image& img = item.addComponent<Image>();
        img.setColor(i == value_ ? Color{0.85f, 0.92f, 1, 1} : Color{1, 1, 1, 1});
        Button& b = item.addComponent<Button>();
        b.onClick().addListener([this, i] {
            setValue(i);
            // Closes the list even when the item was already selected and setValue() changed
            // nothing.
            hide();
        });
        items_.emplace_back(b);

        GameObject& label = eng.createObject("Item Label", &item.transform());
        RectTransform& lrt = rectTransformOf(label);
        lrt.stretchToParent();
        lrt.setSizeDelta({-24, 0});
        TextLabel& text =
            rtl_ ? label.addComponent<RtlTextLabel>() : label.addComponent<TextLabel>();
        text.setText(options_[static_cast<std::size_t>(i)].text);
        text.setFontSize(itemFontSize_);
        text.setColor({0.1f, 0.1f, 0.12f, 1});
        text.setWrap(false);
    }
}

void Dropdown::hide() {
    if (GameObject* l = list_.get()) {
        l->setActive(false);
        // Outside a frame the engine frees at once, possibly under the item's own click
        // handler; keep it hidden and free it in the next frame instead.
        if (engine().inFrame()) {
            engine().destroy(*l);
        } else {
            // Two closes outside a frame without an update() between them would otherwise lose the
            // first parked list.
            if (GameObject* old = closedList_.get()) engine().destroy(*old);
            closedList_ = l;
        }
    }
    list_.reset();
    items_.clear();
}

}  // namespace engine
