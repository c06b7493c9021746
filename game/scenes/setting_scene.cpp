/*
 * Builds the settings controls and wires them to the behaviours that carry out each choice. The
 * scene builder adds a GameConfig and a canvas, then calls the shared controls builder, which lays
 * out one panel with quality, languages, two volume rows and a Back button. The quality and
 * language behaviours sit on a separate "Settings" object, while each volume row carries its own
 * SeekView. Button and dropdown callbacks reach their behaviours through an engine::Ref and do
 * nothing once the target is gone. What Back does is decided by the caller.
 */
#include "game/scenes/setting_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/i18n/localization.h"
#include "engine/ui/back_closable.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/vector_image.h"
#include "game/audio/seek_view.h"
#include "game/menus/game_config.h"
#include "game/menus/graphic_listener.h"
#include "game/menus/language_just_flag_listener.h"
#include "game/menus/language_just_flag_panel.h"
#include "game/menus/localized_dropdown_options.h"
#include "game/scenes/scene_widgets.h"
#include "game/state/constant.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

// Also the grid's cell size and the width of the name and the mark under each flag, so a change
// here moves them together; the grid's content width in buildLanguages is a separate number.
constexpr Vec2 kFlagSize{150, 100};
/// Text keys of the quality levels, in level order.
const std::vector<std::string> kQualityKeys = {"quality_low", "quality_medium", "quality_high"};

// The object is named after its text key. Its position is given for left to right; following the
// reading direction mirrors it, so the quality and language columns swap sides together with their
// controls.
GameObject& caption(engine::Engine& e, engine::Transform& parent, const std::string& key,
                    Vec2 position) {
    GameObject& o = widgets::place(e, key, parent, {0.5f, 0.5f}, {300, 56}, position);
    engine::rectTransformOf(o).followReadingDirection();
    widgets::label(e, o.transform(), key, 32);
    return o;
}

// The dropdown's value is passed straight on as the quality level, so the option keys must stay in
// level order: choosing "quality_high", the third key, sends 2.
void buildQuality(engine::Engine& e, engine::Transform& panel, GameObject& owner) {
    caption(e, panel, "settings_graphics", {-300, 165});
    engine::Dropdown& dropdown =
        widgets::dropdown(e, "QualityDropdown", panel, {0.5f, 0.5f}, {300, 64}, {-300, 95});
    engine::rectTransformOf(dropdown.gameObject()).followReadingDirection();
    // One text per level of the engine's list (low, medium, high).
    dropdown.gameObject().addComponent<LocalizedDropdownOptions>().keys = kQualityKeys;
    auto& listener = owner.addComponent<GraphicListener>();
    listener.graphicDropdown = dropdown;
    // The listener lives on the owner, not on the dropdown, and the two may be destroyed at
    // different times. The Ref lets the callback notice that instead of using a dead pointer.
    engine::Ref<GraphicListener> ref(listener);
    dropdown.onValueChanged().addListener([ref](int value) {
        if (GraphicListener* l = ref.get()) l->setGraphicAndResolution(value);
    });
}

/// A flag button: the flag on itself, the language's name (child 0), the chosen mark (child 1).
GameObject& makeFlagButton(engine::Engine& e, engine::Transform& parent, const std::string& name) {
    // The zero position is only a start, because the grid places the flags made under it. Children
    // must be created in this order, name then mark, since they are told apart by index.
    GameObject& flag = widgets::place(e, name, parent, {0.5f, 0.5f}, kFlagSize, {0, 0});
    flag.addComponent<engine::VectorImage>();
    flag.addComponent<engine::Button>();
    auto& listener = flag.addComponent<LanguageJustFlagListener>();
    // Both children hang below the flag's bottom edge, at -26 and -52, which keeps them inside the
    // 70 unit gap that the grid leaves between rows.
    GameObject& nameObj =
        widgets::place(e, "LanguageName", flag.transform(), {0.5f, 0}, {kFlagSize.x, 36}, {0, -26});
    auto& caption = nameObj.addComponent<engine::RtlTextLabel>();
    caption.setFontSize(24);
    caption.setAlignment(engine::TextAlign::Center);
    caption.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    caption.setColor(widgets::kTextColor);
    GameObject& mark = widgets::panel(e, "ChosenMark", flag.transform(), {0.5f, 0},
                                      {kFlagSize.x, 8}, {0, -52}, {1, 0.85f, 0.25f, 1}, 4);
    // The mark only shows a state, so it is kept from catching presses.
    mark.getComponent<engine::Image>()->setRaycastTarget(false);
    engine::Ref<LanguageJustFlagListener> ref(listener);
    flag.getComponent<engine::Button>()->onClick().addListener([ref] {
        if (LanguageJustFlagListener* l = ref.get()) l->LanguageListClickListener();
    });
    return flag;
}

// Sets up the grid, a template button and the list of flags to show, and hands all three to
// LanguageJustFlagPanel. No visible flag button is created here; the panel gets makeItem for that.
void buildLanguages(engine::Engine& e, engine::Transform& panel, GameObject& owner) {
    caption(e, panel, "settings_language", {300, 165});
    // Four cells of 150 and three gaps of 20 take 660, which fits in the 680 width.
    GameObject& content =
        widgets::place(e, "LanguageFlags", panel, {0.5f, 0.5f}, {4 * 170.0f, 0}, {300, 95});
    engine::RectTransform& contentRect = engine::rectTransformOf(content);
    // With the pivot on the top edge, the zero-height content keeps its top at 125 and rows are
    // added downwards. The position is set again because the one given to place was meant for
    // another pivot. A fifth language starts a second row, 170 lower (100 for the cell, 70 for the
    // gap).
    contentRect.setPivot({0.5f, 1});
    contentRect.setAnchoredPosition({300, 125});
    contentRect.followReadingDirection();
    auto& grid = content.addComponent<engine::GridLayoutGroup>();
    grid.setCellSize(kFlagSize);
    grid.setSpacing({20, 70});
    grid.setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 4);
    grid.setChildAlignment(engine::TextAnchor::UpperCenter);

    // The template is parented to the panel rather than to the grid's content, so it takes no
    // cell, and it is inactive so that it is not seen.
    GameObject& temp = makeFlagButton(e, panel, "FlagButton");
    temp.setActive(false);

    auto& flags = owner.addComponent<LanguageJustFlagPanel>();
    flags.languageJustFlagContent = content;
    flags.tempButton = temp;
    // Each item is built afresh, so it has its own click listener bound to its own
    // LanguageJustFlagListener. The lambda captures nothing and takes the engine from the parent.
    flags.makeItem = [](engine::Transform& parent, const std::string& name) -> GameObject& {
        GameObject& flag = makeFlagButton(parent.gameObject().engine(), parent, name);
        return flag;
    };
    // Without a localization system the list stays empty. Otherwise positions count from 0 in the
    // order of the language list, and the flag's name is built from the code: "en" gives
    // "flag_en".
    if (auto* languages = engine::Localization::find(e)) {
        int position = 0;
        for (const engine::Language& language : languages->languages()) {
            flags.languageJustFlagModels.push_back({position++, "flag_" + language.code});
        }
    }
}

// One row serves both volumes; only the names, the type and the height differ. The type tells the
// SeekView which volume it stands for, so it must match the title's key.
void buildVolume(engine::Engine& e, engine::Transform& panel, const std::string& key,
                 const std::string& sliderName, const std::string& textName,
                 Constant::SoundViewType type, float y) {
    GameObject& row = widgets::place(e, sliderName + "Row", panel, {0.5f, 0.5f}, {900, 70}, {0, y});
    // In reading order: the name, the slider, the value (mirrored under right to left).
    GameObject& title = widgets::place(e, key, row.transform(), {0, 0.5f}, {240, 60}, {130, 0});
    engine::rectTransformOf(title).followReadingDirection();
    widgets::label(e, title.transform(), key, 30);
    // Whole steps from 0 to 10 give eleven settings.
    engine::Slider& slider = widgets::slider(e, sliderName, row.transform(), {0.5f, 0.5f},
                                             {440, 26}, {40, 0}, 0, 10, true);
    engine::rectTransformOf(slider.gameObject()).followReadingDirection();
    GameObject& text = widgets::place(e, textName, row.transform(), {1, 0.5f}, {140, 60}, {-80, 0});
    engine::rectTransformOf(text).followReadingDirection();
    // Made without a key or a text, because the value shown here belongs to the SeekView that
    // receives the label below.
    auto& label = text.addComponent<engine::RtlTextLabel>();
    label.setFontSize(32);
    label.setAlignment(engine::TextAlign::Center);
    label.setVerticalAlignment(engine::TextVerticalAlign::Middle);
    label.setColor(widgets::kTextColor);
    auto& view = row.addComponent<SeekView>();
    view.slider = slider;
    view.soundText = label;
    view.type = type;
}

}  // namespace

// `root` receives the panel and is also what the back key is tied to. `back` must hold a callable,
// as it is registered without a check, and it is moved from, so it can't be used again here.
void buildSettingsControls(engine::Engine& e, engine::Transform& root,
                           engine::Transform* ownerParent, std::function<void()> back) {
    GameObject& panel =
        widgets::panel(e, "SettingsPanel", root, {0.5f, 0.5f}, {1060, 540}, {0, 35});
    GameObject& title =
        widgets::place(e, "Title", panel.transform(), {0.5f, 1}, {280, 70}, {0, -45});
    widgets::label(e, title.transform(), "settings_title", 46).setBold(true);

    GameObject& owner = e.createObject("Settings", ownerParent);
    buildQuality(e, panel.transform(), owner);
    buildLanguages(e, panel.transform(), owner);
    buildVolume(e, panel.transform(), "settings_effects", "EffectSlider", "EffectText",
                Constant::SoundViewType::SoundView_Effect, -115);
    buildVolume(e, panel.transform(), "settings_music", "MusicSlider", "MusicText",
                Constant::SoundViewType::SoundView_Music, -215);

    // In the panel's top corner at the reading start, clear of the title and the rows.
    GameObject& backButton = widgets::withClickSound(
        widgets::button(e, "BackButton", panel.transform(), {0, 1}, {180, 60}, {110, -45}, "back"));
    engine::rectTransformOf(backButton).followReadingDirection();
    // Added after the click sound, so the sound is requested before `back` runs and possibly
    // leaves the scene.
    backButton.getComponent<engine::Button>()->onClick().addListener(std::move(back));
    // With nothing open over them, the back key leaves the settings as their back button does.
    engine::closeOnBack(root.gameObject(), backButton);
}

// The null owner parent puts the "Settings" object at the scene's root, beside the canvas. The
// Back callback holds the engine by reference, so the engine must outlive the button.
void buildSettingScene(engine::Engine& e) {
    e.createObject("GameConfig").addComponent<GameConfig>();

    GameObject& canvas = widgets::screen(e);
    buildSettingsControls(e, canvas.transform(), nullptr,
                          [&e] { e.loadScene(std::string(Constant::ScenesNames::HOME)); });
}

}  // namespace game
