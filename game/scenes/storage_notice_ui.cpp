/*
 * Builds a holder pinned to the canvas with a coloured panel and a wrapping label inside it, then
 * gives the notice component the panel and the label's localization binding. The panel starts
 * hidden.
 */
#include "game/scenes/storage_notice_ui.h"

#include "engine/core/engine.h"
#include "engine/i18n/localized_text.h"
#include "engine/ui/canvas_group.h"
#include "game/menus/storage_notice.h"
#include "game/scenes/menu_widgets.h"

namespace game {

void addStorageNotice(engine::Engine& e, engine::Transform& root, const StorageNoticePlace& at) {
    engine::GameObject& holder =
        menu::pinned(e, "StorageNotice", root, at.anchor, {at.width, 90}, at.position);
    // Sits on the holder, which stays active, so hiding the panel does not switch this component
    // off too.
    auto& notice = holder.addComponent<StorageNotice>();
    engine::GameObject& panel = menu::pinned(e, "StorageNoticePanel", holder.transform(),
                                             {0.5f, 0.5f}, {at.width, 90}, {0, 0});
    menu::fill(panel, {0.55f, 0.16f, 0.14f, 1}, 24);
    // Leaves 20 units free on either side: at the default width of 760 the text gets 720.
    auto& text = menu::labelAt(e, "txtStorageNotice", panel.transform(), {0.5f, 0.5f},
                               {at.width - 40, 84}, {0, 0}, "", 24);
    text.setWrap(true);
    notice.text = text.gameObject().addComponent<engine::LocalizedTextBinding>();
    notice.panel = engine::Ref<engine::GameObject>(panel);
    // Taps go through it: it must not stand in the way of the shop or the dialogs under it.
    holder.addComponent<engine::CanvasGroup>().setBlocksRaycasts(false);
    panel.setActive(false);
}

}  // namespace game
