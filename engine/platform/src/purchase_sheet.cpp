/*
 * Builds the purchase sheet as a tree of UI objects: a persistent canvas, a dimmed backdrop, a
 * panel at the bottom of the screen, and in it two captions and two buttons. placed() creates and
 * pins an object, and control() builds a button on top of that. The player's choice leaves only
 * through the `answer` callback; the sheet neither closes itself nor remembers that it was
 * answered.
 */
#include "purchase_sheet.h"

#include "overlay_widgets.h"

#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace engine::store {

namespace {

/// Above the game and the ads: the store's sheet covers everything.
constexpr int kSheetSortOrder = 11000;

GameObject& placed(Engine& e, const char* name, Transform& parent, Vec2 anchor, Vec2 size,
                   Vec2 position) {
    GameObject& o = e.createObject(name, &parent);
    overlay::place(o, anchor, size, position);
    return o;
}

// Both buttons sit in one row, centred 64 above the parent's bottom edge, and `x` shifts them from
// its middle. The label object takes the button's name plus "Label".
GameObject& control(Engine& e, const char* name, Transform& parent, float x, Color color,
                    const std::string& caption, std::function<void()> click) {
    GameObject& b = placed(e, name, parent, {0.5f, 0}, {260, 76}, {x, 64});
    auto& image = b.addComponent<Image>();
    image.setColor(color);
    image.setCornerRadius(20);
    b.addComponent<Button>().onClick().addListener(std::move(click));
    GameObject& label = e.createObject(std::string(name) + "Label", &b.transform());
    rectTransformOf(label).stretchToParent();
    overlay::caption(label, caption, 30, {1, 1, 1, 1});
    return b;
}

}  // namespace

// Each button holds its own copy of `answer`, so the caller's function object may go away, but
// whatever it captures by reference must last as long as the sheet.
Ref<GameObject> buildPurchaseSheet(Engine& e, const std::string& productId,
                                   const std::function<void(bool)>& answer) {
    GameObject& root = e.createObject("PurchaseSheet");
    root.addComponent<Canvas>().setSortOrder(kSheetSortOrder);
    e.dontDestroyOnLoad(root);

    GameObject& dim = e.createObject("PurchaseSheetBackdrop", &root.transform());
    rectTransformOf(dim).stretchToParent();
    // Covers the whole screen but has no button, so a press outside the panel is absorbed without
    // cancelling the purchase.
    dim.addComponent<Image>().setColor({0, 0, 0, 0.55f});

    // Centred 165 above the screen's bottom edge, half its height of 330, so the panel rests on
    // that edge.
    GameObject& sheet =
        placed(e, "PurchaseSheetPanel", dim.transform(), {0.5f, 0}, {760, 330}, {0, 165});
    auto& panel = sheet.addComponent<Image>();
    panel.setColor({0.97f, 0.97f, 0.98f, 1});
    panel.setCornerRadius(26);
    Transform& t = sheet.transform();
    overlay::caption(placed(e, "PurchaseSheetTitle", t, {0.5f, 1}, {700, 60}, {0, -46}),
                     "Store purchase (simulated store)", 32, {0.1f, 0.12f, 0.2f, 1});
    overlay::caption(placed(e, "PurchaseSheetProduct", t, {0.5f, 1}, {700, 60}, {0, -112}),
                     "Product: " + productId, 30, {0.25f, 0.28f, 0.4f, 1});
    // At 260 wide and offsets of 150 and -150, the buttons span 20 to 280 on either side of the
    // middle, with a gap of 40 between them.
    control(e, "PurchaseApproveButton", t, 150, {0.2f, 0.66f, 0.38f, 1}, "Pay",
            [answer] { answer(true); });
    GameObject& cancel = control(e, "PurchaseCancelButton", t, -150, {0.55f, 0.57f, 0.64f, 1},
                                 "Cancel", [answer] { answer(false); });
    // Back on the store's sheet cancels the purchase, as on a phone.
    closeOnBack(root, cancel);
    return Ref<GameObject>(root);
}

}  // namespace engine::store
