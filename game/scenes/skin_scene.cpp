/*
 * Builds the skin scene: a lit 3D stage seen by a camera, and over it a canvas with a transparent
 * backdrop, so that the stage shows through. One object carries both the SkinManager, which
 * receives the skin choices and the way home, and the SkinController, which opens and closes the
 * panel of skin buttons. These are created before the controls, because the button callbacks hold
 * Refs to them. A see-through area under the controls takes the drags that turn the preview.
 */
#include "game/scenes/skin_scene.h"

#include <string>

#include "engine/render/mesh_thumbnail.h"
#include "engine/render/scene_components.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/art/props.h"
#include "game/art/skins.h"
#include "game/menus/preview_turn.h"
#include "game/menus/selectable.h"
#include "game/scenes/game_templates.h"
#include "game/scenes/scene_meshes.h"
#include "game/scenes/scene_widgets.h"
#include "game/state/constant.h"
#include "game/state/skin_controller.h"
#include "game/state/skin_manager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

/// The camera looks at the preview's chest from in front and a little above.
constexpr Vec3 kCameraPosition{0, 5.2f, 15.5f};
// One unit lower than the camera and 15.5 in front of it, so the view tilts down by a little under
// 4 degrees.
constexpr Vec3 kCameraTarget{0, 4.2f, 0};
constexpr Vec2 kSkinButtonSize{150, 150};
// Together with the button's width this gives a pitch of 168 from one button to the next, used for
// both the row and the panel's width.
constexpr float kSkinButtonGap = 18;
constexpr Vec2 kDockPosition{0, -112};

// The meshes come from the shared SceneMeshes by key, and the lambdas run only when a key is first
// asked for. Rebuilding the scene therefore reuses the uploaded floor and pedestal.
void buildStage(engine::Engine& e, SceneMeshes& meshes) {
    GameObject& camera = e.createObject("MainCamera");
    camera.transform().setPosition(kCameraPosition);
    camera.transform().setRotation(engine::Quat::lookRotation(kCameraTarget - kCameraPosition));
    camera.addComponent<engine::Camera>();
    GameObject& light = e.createObject("Directional Light");
    light.transform().setRotation(engine::Quat::euler(50, -30, 0));
    light.addComponent<engine::DirectionalLight>();
    GameObject& ground = e.createObject("Ground");
    ground.transform().setLocalScale({24, 1, 24});
    ground.addComponent<engine::MeshRenderer>(meshes.get("floor", [] { return art::floorMesh(); }));
    // The preview stands 2 units up: on a stand, not in the air.
    GameObject& stand = e.createObject("Pedestal");
    stand.transform().setLocalScale({2.4f, 2.0f, 2.4f});
    stand.addComponent<engine::MeshRenderer>(
        meshes.get("pedestal", [] { return art::pedestalMesh(); }), engine::Color{}, 2.8f);
}

// Makes one button per skin template. The index `i` links a button's colour, name, picture,
// Selectable and the choice passed to the manager, so the art and the templates must keep the same
// order.
void buildSkinButtons(engine::Engine& e, GameObject& panel, SkinManager& manager) {
    GameObject& row = widgets::place(e, "SkinButtons", panel.transform(), {0.5f, 0.5f},
                                     {0, kSkinButtonSize.y}, {0, 0});
    const int count = templates::skinTemplateCount();
    const float pitch = kSkinButtonSize.x + kSkinButtonGap;
    // Centres the row on its parent: with five skins the offsets are -336, -168, 0, 168 and 336. A
    // single skin sits at 0.
    const float first = -pitch * static_cast<float>(count - 1) * 0.5f;
    engine::Ref<SkinManager> skins(manager);
    for (int i = 0; i < count; ++i) {
        // A card under the skin's picture; the skin's own colour tints its edge.
        engine::Color skin = art::skinColor(i);
        // Only a fifth of the skin's colour is added to a dark base, so the card stays dark
        // whatever the skin: red, for example, runs from 0.18 to 0.38.
        engine::Color color{0.18f + skin.r * 0.2f, 0.2f + skin.g * 0.2f, 0.32f + skin.b * 0.2f, 1};
        GameObject& b =
            widgets::button(e, "SkinButton" + std::to_string(i), row.transform(), {0.5f, 0.5f},
                            kSkinButtonSize, {first + pitch * static_cast<float>(i), 0}, "", color);
        // Skin 0 first in reading order.
        engine::rectTransformOf(b).followReadingDirection();
        // Child 0: the skin's name; child 1: the chosen mark.
        engine::RtlTextLabel& name =
            widgets::label(e, b.transform(), std::string(art::skinNameKey(i)), 26, "SkinName");
        // The label is stretched over the 150 high button, so a delta of -94 leaves it 56 high;
        // the move down by 48 then puts it below the picture.
        engine::rectTransformOf(name.gameObject()).setSizeDelta({0, -94});
        engine::rectTransformOf(name.gameObject()).setAnchoredPosition({0, -48});
        GameObject& mark = widgets::panel(e, "ChosenMark", b.transform(), {0.5f, 1}, {60, 12},
                                          {0, -16}, {1, 0.85f, 0.25f, 1}, 6);
        // Hidden until the list shows the stored choice.
        mark.getComponent<engine::Image>()->setRaycastTarget(false);
        // Only the image is switched off. The object stays in place as child 1, so the mark can be
        // found by index and shown later.
        mark.getComponent<engine::Image>()->setEnabled(false);
        // Child 2: the skin's picture, drawn from its own model, between the mark and the name.
        GameObject& thumb = widgets::place(e, "SkinThumb" + std::to_string(i), b.transform(),
                                           {0.5f, 0.5f}, {70, 70}, {0, 16});
        auto& picture = thumb.addComponent<engine::Image>();
        // The picture is rendered from the skin's mesh data while the scene is being built, once
        // per button, and does not go through SceneMeshes.
        picture.setSprite({0, engine::renderThumbnail(art::skinMesh(i)), {0, 0, 1, 1}, 0, 0});
        picture.setPreserveAspect(true);
        // The picture covers the middle of the button and would otherwise catch the presses meant
        // for it.
        picture.setRaycastTarget(false);
        auto& selectable = b.addComponent<Selectable>();
        // All the skin buttons are children of this row, so each Selectable gets the same content
        // object and can reach its siblings through it.
        selectable._Content = row;
        selectable.index = i;
        selectable.savedIndexName = std::string(Constant::SharePreferences::SKIN_INDEX);
        selectable.storesChoice = false;  // skinsBtn stores the choice
        engine::Ref<Selectable> item(selectable);
        // The Selectable handles the click first and the manager then receives the index. Both are
        // checked separately, so one being gone does not stop the other. `i` is captured by value,
        // as the loop variable is gone by the time of a click.
        b.getComponent<engine::Button>()->onClick().addListener([item, skins, i] {
            if (Selectable* s = item.get()) s->onClicked();
            if (SkinManager* m = skins.get()) m->skinsBtn(i);
        });
    }
}

}  // namespace

// The order matters on the canvas: the preview area comes before the title, dock and buttons, so
// that these lie above it and get their presses first.
void buildSkinScene(engine::Engine& e, SceneMeshes& meshes) {
    buildStage(e, meshes);

    GameObject& managerObj = e.createObject("SkinManager");
    SkinManager& manager = managerObj.addComponent<SkinManager>();
    SkinController& controller = managerObj.addComponent<SkinController>();

    GameObject& canvas = widgets::screen(e, {0, 0, 0, 0});
    // Child 0 is the backdrop that widgets::screen creates. It is fully transparent here and must
    // not catch input either.
    canvas.transform().child(0).gameObject().getComponent<engine::Image>()->setRaycastTarget(false);
    engine::Transform& root = canvas.transform();
    // Under every control: a drag anywhere over the preview turns the model.
    GameObject& area = widgets::place(e, "SkinPreviewArea", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::rectTransformOf(area).stretchToParent();
    // With zero alpha the image is invisible, yet it still gives the area a graphic that drags can
    // hit.
    area.addComponent<engine::Image>().setColor({1, 1, 1, 0});
    area.addComponent<PreviewTurn>();

    GameObject& title = widgets::place(e, "Title", root, {0.5f, 0}, {600, 60}, {0, 120});
    // The title and the hint have no panel behind them, so a dark outline sets the white letters
    // off from the stage.
    widgets::label(e, title.transform(), "skins_title", 40)
        .setOutline({0.06f, 0.07f, 0.12f, 0.9f}, 3);
    GameObject& hint = widgets::place(e, "DragHint", root, {0.5f, 0}, {600, 40}, {0, 70});
    auto& hintLabel = widgets::label(e, hint.transform(), "skins_drag_hint", 26);
    hintLabel.setColor({1, 1, 1, 1});
    hintLabel.setOutline({0.06f, 0.07f, 0.12f, 0.9f}, 2.5f);

    // The panel rests at local Y 0 inside its dock at the top and slides 600 up, out of view.
    GameObject& dock = widgets::place(e, "SkinDock", root, {0.5f, 1}, {0, 0}, kDockPosition);
    const int count = templates::skinTemplateCount();
    // Five skins give 5 * 168 + 40 = 880. The buttons themselves span 822, which leaves 29 free at
    // each end.
    float width = static_cast<float>(count) * (kSkinButtonSize.x + kSkinButtonGap) + 40;
    GameObject& panel = widgets::panel(e, "SkinPanel", dock.transform(), {0.5f, 0.5f},
                                       {width, kSkinButtonSize.y + 40}, {0, 0});
    // This position is relative to the dock, so the panel's rest height stays 0 wherever the dock
    // is put. To move the whole panel, change kDockPosition rather than this line, or the slide
    // would no longer start from its rest position.
    panel.transform().setLocalPosition({0, 0, -104});
    buildSkinButtons(e, panel, manager);

    // The toggle button sits on the canvas root, not in the panel, so it stays within reach when
    // the panel has slid out of view.
    engine::Ref<SkinController> toggle(controller);
    widgets::withClickSound(
        widgets::button(e, "SkinPanelToggle", root, {1, 0}, {220, 84}, {-140, 70}, "skins_toggle"))
        .getComponent<engine::Button>()
        ->onClick()
        .addListener([toggle] {
            if (SkinController* c = toggle.get()) c->OpenOrCloseSkinPanel();
        });
    engine::Ref<SkinManager> back(manager);
    GameObject& backButton = widgets::withClickSound(
        widgets::button(e, "BackButton", root, {0, 0}, {220, 84}, {140, 70}, "back"));
    // With nothing open over it, back leaves the scene as its back button does.
    engine::closeOnBack(root.gameObject(), backButton);
    // Leaving goes through the manager rather than loading the home scene here. The click sound
    // was registered first and so is requested before the scene is left.
    backButton.getComponent<engine::Button>()->onClick().addListener([back] {
        if (SkinManager* m = back.get()) m->backHomePage();
    });
}

}  // namespace game
