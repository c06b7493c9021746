#include "game/scenes/setting_scene.h"

#include <string>
#include <vector>

#include "engine/i18n/localization.h"
#include "engine/render/quality.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/vector_image.h"
#include "game/audio/seek_view.h"
#include "game/menus/game_config.h"
#include "game/menus/graphic_listener.h"
#include "game/menus/language_just_flag_listener.h"
#include "game/menus/language_just_flag_panel.h"
#include "game/scenes/menu_widgets.h"
#include "game/state/constant.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec2;

constexpr Vec2 kFlagSize{150, 100};
/// Text keys of the quality levels, in level order.
const std::vector<std::string> kQualityKeys = {"quality_low", "quality_medium", "quality_high"};

/// Keeps the quality dropdown's option texts in the current language.
class QualityOptionTexts : public engine::Behaviour {
  public:
    void start() override {
        refresh();
        if (auto* l = engine::Localization::find(engine())) {
            listener_ = l->onLanguageChanged(
                [self = engine::Ref<QualityOptionTexts>(this)](const engine::Language&) {
                    if (QualityOptionTexts* q = self.get()) q->refresh();
                });
        }
    }
    void onDestroy() override {
        if (auto* l = engine::Localization::find(engine()); l && listener_)
            l->removeListener(listener_);
    }

  private:
    void refresh() {
        auto* dropdown = gameObject().getComponent<engine::Dropdown>();
        auto* l = engine::Localization::find(engine());
        if (!dropdown) return;
        int levels = engine().system<engine::QualitySettings>().levelCount();
        std::vector<std::string> texts;
        for (int i = 0; i < levels; ++i) {
            std::string key = i < static_cast<int>(kQualityKeys.size()) ? kQualityKeys[i] : "";
            texts.push_back(l && !key.empty() ? l->text(key) : std::to_string(i));
        }
        int value = dropdown->value();
        dropdown->clearOptions();
        dropdown->addOptions(texts);
        dropdown->setValueWithoutNotify(value);
        dropdown->setRightToLeft(l && l->currentLanguage().rightToLeft);
        dropdown->refreshShownValue();
    }
    int listener_ = 0;
};

GameObject& caption(engine::Engine& e, engine::Transform& parent, const std::string& key,
                    Vec2 position) {
    GameObject& o = widgets::place(e, key, parent, {0.5f, 0.5f}, {360, 56}, position);
    widgets::label(e, o.transform(), key, 32);
    return o;
}

void buildQuality(engine::Engine& e, engine::Transform& panel, GameObject& owner) {
    caption(e, panel, "settings_graphics", {-300, 190});
    engine::Dropdown& dropdown =
        widgets::dropdown(e, "QualityDropdown", panel, {0.5f, 0.5f}, {300, 64}, {-300, 120});
    dropdown.gameObject().addComponent<QualityOptionTexts>();
    auto& listener = owner.addComponent<GraphicListener>();
    listener.graphicDropdown = dropdown;
    engine::Ref<GraphicListener> ref(listener);
    dropdown.onValueChanged().addListener([ref](int value) {
        if (GraphicListener* l = ref.get()) l->setGraphicAndResolution(value);
    });
}

/// A flag button: the flag on itself, the language's name (child 0), the chosen mark (child 1).
GameObject& makeFlagButton(engine::Engine& e, engine::Transform& parent, const std::string& name) {
    GameObject& flag = widgets::place(e, name, parent, {0.5f, 0.5f}, kFlagSize, {0, 0});
    flag.addComponent<engine::VectorImage>();
    flag.addComponent<engine::Button>();
    auto& listener = flag.addComponent<LanguageJustFlagListener>();
    GameObject& nameObj =
        widgets::place(e, "LanguageName", flag.transform(), {0.5f, 0}, {kFlagSize.x, 36}, {0, -26});
    widgets::label(e, nameObj.transform(), "", 24, "Label");
    GameObject& mark = widgets::panel(e, "ChosenMark", flag.transform(), {0.5f, 0},
                                      {kFlagSize.x, 8}, {0, -52}, {1, 0.85f, 0.25f, 1}, 4);
    mark.getComponent<engine::Image>()->setRaycastTarget(false);
    engine::Ref<LanguageJustFlagListener> ref(listener);
    flag.getComponent<engine::Button>()->onClick().addListener([ref] {
        if (LanguageJustFlagListener* l = ref.get()) l->LanguageListClickListener();
    });
    return flag;
}

void buildLanguages(engine::Engine& e, engine::Transform& panel, GameObject& owner) {
    caption(e, panel, "settings_language", {300, 190});
    GameObject& content =
        widgets::place(e, "LanguageFlags", panel, {0.5f, 0.5f}, {4 * 170.0f, 0}, {300, 120});
    engine::RectTransform& contentRect = engine::rectTransformOf(content);
    contentRect.setPivot({0.5f, 1});
    contentRect.setAnchoredPosition({300, 150});
    auto& grid = content.addComponent<engine::GridLayoutGroup>();
    grid.setCellSize(kFlagSize);
    grid.setSpacing({20, 70});
    grid.setConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 4);
    grid.setChildAlignment(engine::TextAnchor::UpperCenter);

    GameObject& temp = makeFlagButton(e, panel, "FlagButton");
    temp.setActive(false);

    auto& flags = owner.addComponent<LanguageJustFlagPanel>();
    flags.languageJustFlagContent = content;
    flags.tempButton = temp;
    flags.makeItem = [](engine::Transform& parent, const std::string& name) -> GameObject& {
        GameObject& flag = makeFlagButton(parent.gameObject().engine(), parent, name);
        return flag;
    };
    if (auto* languages = engine::Localization::find(e)) {
        int position = 0;
        for (const engine::Language& language : languages->languages()) {
            flags.languageJustFlagModels.push_back(
                {position++, "icons/flags/" + language.code + ".svg"});
        }
    }
}

/// Captions the flags with their languages' names once they are made.
class FlagNames : public engine::Behaviour {
  public:
    engine::Ref<GameObject> content;
    void update() override {
        GameObject* c = content.get();
        auto* languages = engine::Localization::find(engine());
        if (!c || !languages) return;
        for (int i = 0; i < c->transform().childCount(); ++i) {
            GameObject& flag = c->transform().child(i).gameObject();
            auto* listener = flag.getComponent<LanguageJustFlagListener>();
            if (!listener || flag.transform().childCount() < 1) continue;
            int arg = listener->languageJustFlagModel.arg;
            if (arg < 0 || arg >= static_cast<int>(languages->languages().size())) continue;
            GameObject& nameObj = flag.transform().child(0).gameObject();
            if (nameObj.transform().childCount() < 1) continue;
            if (auto* label =
                    nameObj.transform().child(0).gameObject().getComponent<engine::RtlTextLabel>())
                label->setText(languages->languages()[static_cast<std::size_t>(arg)].name);
        }
        setEnabled(false);
    }
};

void buildVolume(engine::Engine& e, engine::Transform& panel, const std::string& key,
                 const std::string& sliderName, const std::string& textName,
                 Constant::SoundViewType type, float y) {
    GameObject& row = widgets::place(e, sliderName + "Row", panel, {0.5f, 0.5f}, {900, 70}, {0, y});
    GameObject& title = widgets::place(e, key, row.transform(), {0, 0.5f}, {240, 60}, {130, 0});
    widgets::label(e, title.transform(), key, 30);
    engine::Slider& slider = widgets::slider(e, sliderName, row.transform(), {0.5f, 0.5f},
                                             {440, 26}, {40, 0}, 0, 10, true);
    GameObject& text = widgets::place(e, textName, row.transform(), {1, 0.5f}, {140, 60}, {-80, 0});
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

void buildSettingScene(engine::Engine& e) {
    e.createObject("GameConfig").addComponent<GameConfig>();

    GameObject& canvas = widgets::screen(e);
    engine::Transform& root = canvas.transform();
    GameObject& panel =
        widgets::panel(e, "SettingsPanel", root, {0.5f, 0.5f}, {1100, 600}, {0, 10});
    GameObject& title =
        widgets::place(e, "Title", panel.transform(), {0.5f, 1}, {600, 70}, {0, -50});
    widgets::label(e, title.transform(), "settings_title", 46).setBold(true);

    GameObject& owner = e.createObject("Settings");
    buildQuality(e, panel.transform(), owner);
    buildLanguages(e, panel.transform(), owner);
    owner.addComponent<FlagNames>().content = e.find("LanguageFlags");
    buildVolume(e, panel.transform(), "settings_effects", "EffectSlider", "EffectText",
                Constant::SoundViewType::SoundView_Effect, -90);
    buildVolume(e, panel.transform(), "settings_music", "MusicSlider", "MusicText",
                Constant::SoundViewType::SoundView_Music, -190);

    widgets::button(e, "BackButton", root, {0, 0}, {220, 84}, {140, 60}, "back")
        .getComponent<engine::Button>()
        ->onClick()
        .addListener([&e] { e.loadScene(std::string(Constant::ScenesNames::HOME)); });
}

}  // namespace game
