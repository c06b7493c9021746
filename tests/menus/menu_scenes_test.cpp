// The skin and settings scenes through the real runtime: preview, choice, panel toggle,
// selection marks, quality, language and the volume sliders.

#include <cmath>

#include "engine/audio/audio_components.h"
#include "engine/core/input_axes.h"
#include "engine/i18n/localization.h"
#include "engine/render/quality.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/audio/music_manager.h"
#include "game/audio/seek_view.h"
#include "game/menus/language_selector.h"
#include "game/menus/selectable.h"
#include "game/state/change_rotate_obj.h"
#include "game/state/skin_manager.h"
#include "runtime_fixture.h"

namespace menus_test {
namespace {

using engine::Vec3;

// Runs the skin and settings scenes from a launch onward, opening each through its home screen
// button. A test presses a control, checks what is stored and what the screen shows, and often
// leaves the scene or launches again to prove that the state comes from the preferences and not
// from live objects. Stored values are therefore set before the scene or launch that reads them.
// Objects are looked up by name or path after a change, since a choice or a scene load can replace
// them.
class SkinScene : public RuntimeTest {};

// The y Euler angle gives the heading as long as the object turns about the vertical axis alone,
// as the preview does here. With a tilt, the three angles would mix.
float yawDegrees(const engine::GameObject& o) {
    return o.transform().rotation().eulerAngles().y;
}

TEST_F(SkinScene, PreviewStandsLargeTurnedAndTurnsWithAHorizontalDrag) {
    launch();
    click("SkinsButton");
    ASSERT_EQ(e().activeSceneName(), "SkinManager");
    engine::GameObject& preview = object("skinPlayer");
    EXPECT_EQ(preview.transform().localPosition(), (Vec3{0, 2, 0}));
    EXPECT_EQ(preview.transform().localScale(), (Vec3{3, 3, 3}));
    EXPECT_NEAR(yawDegrees(preview), 30, 1e-3);
    ASSERT_NE(preview.getComponent<game::ChangeRotateObj>(), nullptr);

    // 10 units of "Mouse X" for one frame: 10 x 1.5 / 60 rad about the downward axis.
    auto* turn = preview.getComponent<game::ChangeRotateObj>();
    // The press has to come before the axis value, because the preview turns only while it is
    // held. The last part of the test shows the same input doing nothing after the release.
    turn->onObjectPointerDown();
    engine::InputAxes::set("Mouse X", 10);
    step(1);
    // Cleared after its one frame, otherwise the axis would keep its value and later frames would
    // turn the preview further.
    engine::InputAxes::clear();
    // 0.25 rad is about 14.32 degrees. Turning about the downward axis lowers the yaw, so 30
    // becomes about 15.68.
    EXPECT_NEAR(yawDegrees(preview), 30 - 0.25f * 180 / 3.14159265f, 1e-2);
    EXPECT_EQ(preview.transform().localPosition(), (Vec3{0, 2, 0}));
    turn->onObjectPointerUp();
    engine::InputAxes::set("Mouse X", 10);
    step(1);
    engine::InputAxes::clear();
    EXPECT_NEAR(yawDegrees(preview), 30 - 0.25f * 180 / 3.14159265f, 1e-2) << "no drag, no turn";
}

TEST_F(SkinScene, AChoiceIsStoredAtOnceRebuildsThePreviewAndIsWornByTheNextGame) {
    launch();
    click("SkinsButton");
    // The id is noted before the press, because the choice replaces the preview object. Comparing
    // ids proves that a new one was built and not the old one changed.
    std::uint64_t before = object("skinPlayer").id();
    click("SkinButton3");
    EXPECT_EQ(pref("SkinId"), 3);
    engine::GameObject& after = object("skinPlayer");
    EXPECT_NE(after.id(), before);
    EXPECT_NEAR(yawDegrees(after), 30, 1e-3);
    // Counts live previews, since a replaced one can still be met on the walk while it is marked
    // as destroyed. Returning true keeps the walk going to the last object.
    int previews = 0;
    e().forEachObject([&](engine::GameObject& o) {
        previews += o.name() == "skinPlayer" && !o.isDestroyed();
        return true;
    });
    EXPECT_EQ(previews, 1);

    click("BackButton");
    EXPECT_EQ(e().activeSceneName(), "Home");
    // Loading the game reads the stored choice. A skin object without a complaint about a missing
    // template shows that skin 3 was found.
    load("Game");
    EXPECT_EQ(logLines("no skin template"), 0);
    EXPECT_NE(e().find("Skin"), nullptr);
}

TEST_F(SkinScene, TwoChoicesInOneFrameLeaveOnePreviewWearingTheSecond) {
    launch();
    click("SkinsButton");
    // Pressed through the engine directly, so no frame runs between the two choices. The first
    // choice's preview must already be out of the way when the second one is built.
    ASSERT_TRUE(engine::clickButton(object("SkinButton1")));
    ASSERT_TRUE(engine::clickButton(object("SkinButton2")));  // the same frame
    step(1);
    std::vector<engine::GameObject*> previews;
    e().forEachObject([&](engine::GameObject& o) {
        if (o.name() == "skinPlayer" && !o.isDestroyed()) previews.push_back(&o);
        return true;
    });
    // Stops here unless there is exactly one preview, because previews[0] is read below.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(pref("SkinId"), 2);
    auto* manager = object("SkinManager").getComponent<game::SkinManager>();
    ASSERT_NE(manager, nullptr);
    // The manager's own reference must have moved on too. If it still named the first choice's
    // preview, the next choice would replace the wrong object.
    EXPECT_EQ(manager->skinPlayer.get(), previews[0]) << "the second choice's preview";
}

TEST_F(SkinScene, AStoredSkinWithoutTemplatePreviewsSkinZero) {
    launch();
    // Written after the launch and before the scene opens, which is when the skin scene reads it.
    engine::PlayerPrefs::setInt("SkinId", 99);
    click("SkinsButton");
    EXPECT_NE(e().find("skinPlayer"), nullptr);
    EXPECT_EQ(logLines("no skin template at 'Prefabs/Players/Player99'"), 1);
    // No button names position 99: a choice clears no mark and goes on.
    click("SkinButton1");
    EXPECT_EQ(pref("SkinId"), 1);
    EXPECT_TRUE(object("SkinButton1").getComponent<game::Selectable>()->markShown());
}

TEST_F(SkinScene, TheToggleSlidesThePanelAwayAndBack) {
    launch();
    click("SkinsButton");
    engine::GameObject& panel = object("SkinPanel");
    EXPECT_EQ(panel.transform().localPosition(), (Vec3{0, 0, -104}));
    auto* clickSound = object("AudioManager/click").getComponent<engine::AudioSourceComponent>();
    step(60);  // the home button's click has ended
    ASSERT_FALSE(clickSound->isPlaying());
    // The toggle goes by where the panel is: from 0 it heads for 600, from anywhere else for 0. So
    // the first press hides it, the second brings it back, and the third, pressed on the way,
    // still ends at 0.
    click("SkinPanelToggle");
    EXPECT_TRUE(clickSound->isPlaying()) << "the menu's buttons play the click";
    step(40);
    EXPECT_EQ(panel.transform().localPosition(), (Vec3{0, 600, -104}));
    click("SkinPanelToggle");
    step(10);  // mid-slide: not at 0, so the next press also heads for 0
    click("SkinPanelToggle");
    step(40);
    EXPECT_EQ(panel.transform().localPosition(), (Vec3{0, 0, -104}));
}

TEST_F(SkinScene, TheSelectionMarkIsStoredAndRestored) {
    launch();
    click("SkinsButton");
    // Collects the position of every marked button, so two marks at once, or none, fail the
    // comparison as clearly as a wrong one.
    auto marked = [&] {
        std::vector<int> out;
        for (int i = 0; i < 6; ++i) {
            if (object("SkinButton" + std::to_string(i))
                    .getComponent<game::Selectable>()
                    ->markShown())
                out.push_back(i);
        }
        return out;
    };
    EXPECT_EQ(marked(), std::vector<int>{0}) << "first use: position 0 is chosen";
    click("SkinButton4");
    EXPECT_EQ(marked(), std::vector<int>{4});
    click("SkinButton4");
    EXPECT_EQ(marked(), std::vector<int>{4}) << "the stored item keeps its mark";
    // Leaving and coming back loads the scene again, so the mark has to be set from the stored
    // position.
    click("BackButton");
    click("SkinsButton");
    EXPECT_EQ(marked(), std::vector<int>{4});
}

class SettingScene : public RuntimeTest {};

TEST_F(SettingScene, FreshInstallShowsQualityOneLanguageZeroAndVolumesOfFifty) {
    launch();
    click("SettingsButton");
    ASSERT_EQ(e().activeSceneName(), "Setting");
    EXPECT_EQ(object("QualityDropdown").getComponent<engine::Dropdown>()->value(), 1);
    EXPECT_EQ(e().system<engine::QualitySettings>().qualityLevel(), 1);
    EXPECT_EQ(engine::Localization::find(e())->currentIndex(), 0);
    // A stored level runs from 0 to 10. The label shows it times ten and the music volume is a
    // tenth of it, so level 5 gives 50 here and 0.5 below.
    EXPECT_EQ(text("EffectText"), "50");
    EXPECT_EQ(text("MusicText"), "50");
    EXPECT_FLOAT_EQ(object("MusicSlider").getComponent<engine::Slider>()->value(), 5);
    // The slider started at 0, so putting the stored level on it stored that level again.
    EXPECT_EQ(pref("SoundView_Music"), 5);
    auto* music = object("MusicManager").getComponent<engine::AudioSourceComponent>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
}

TEST_F(SettingScene, AQualityChoiceIsLoggedStoredAppliedAndShownAtTheNextVisit) {
    launch();
    click("SettingsButton");
    EXPECT_EQ(engine::chooseDropdownOption(object("QualityDropdown"), 2), 2);
    EXPECT_EQ(logLines("arg graphic listener: 2"), 1);
    EXPECT_EQ(pref("QualitySettings"), 2);
    EXPECT_EQ(e().system<engine::QualitySettings>().qualityLevel(), 2);
    // The scene is loaded anew, so the dropdown must take its value from the preference.
    click("BackButton");
    click("SettingsButton");
    EXPECT_EQ(object("QualityDropdown").getComponent<engine::Dropdown>()->value(), 2);

    // The next launch applies it from the splash on.
    launch();
    EXPECT_EQ(e().system<engine::QualitySettings>().qualityLevel(), 2);
}

TEST_F(SettingScene, AFlagSwitchesTheLanguageAtOnceAndTheNextStartKeepsIt) {
    launch();
    click("SettingsButton");
    EXPECT_EQ(text("Canvas/SettingsPanel/Title/Label"), "تنظیمات");
    step(1);  // the flags made by the panel start in the next frame
    EXPECT_EQ(text("Canvas/SettingsPanel/LanguageFlags/FlagButton1/LanguageName"), "English");
    EXPECT_EQ(text("QualityDropdownCaption"), "متوسط");
    // Each flag has a child named ChosenMark, so the full path is needed to pick one.
    EXPECT_TRUE(object("Canvas/SettingsPanel/LanguageFlags/FlagButton0/ChosenMark")
                    .getComponent<engine::Image>()
                    ->enabled());
    // One press has to store the position, change the texts already on screen and move the mark
    // from flag 0 to flag 1, all without reloading the scene.
    click("FlagButton1");
    EXPECT_EQ(pref("DefualtLanguage"), 1);
    EXPECT_EQ(text("Canvas/SettingsPanel/Title/Label"), "Settings");
    EXPECT_EQ(text("QualityDropdownCaption"), "Medium") << "the options follow the language";
    EXPECT_TRUE(object("Canvas/SettingsPanel/LanguageFlags/FlagButton1/ChosenMark")
                    .getComponent<engine::Image>()
                    ->enabled());
    EXPECT_FALSE(object("Canvas/SettingsPanel/LanguageFlags/FlagButton0/ChosenMark")
                     .getComponent<engine::Image>()
                     ->enabled());

    launch();
    EXPECT_EQ(engine::Localization::find(e())->currentIndex(), 1);
    click("SettingsButton");
    EXPECT_TRUE(object("Canvas/SettingsPanel/LanguageFlags/FlagButton1/ChosenMark")
                    .getComponent<engine::Image>()
                    ->enabled())
        << "the language control shows the stored language";
}

TEST_F(SettingScene, ALanguageSelectorStoresAndLoadsThePositionItIsGiven) {
    launch();
    click("SettingsButton");
    // Added by hand and called straight away, so the selector has to work without any frame having
    // run for it.
    auto& selector = object("Settings").addComponent<game::LanguageSelector>();
    selector.changeLanguage(1);
    EXPECT_EQ(pref("DefualtLanguage"), 1);
    EXPECT_EQ(engine::Localization::find(e())->currentIndex(), 1);
    EXPECT_EQ(text("Canvas/SettingsPanel/Title/Label"), "Settings");
}

TEST_F(SettingScene, TheFlagContentGrowsByOneRowPerFourFlagsPlusFifty) {
    launch();
    click("SettingsButton");
    // Two languages, rows of 100: 50 + 1 x 100.
    EXPECT_FLOAT_EQ(engine::rectTransformOf(object("LanguageFlags")).sizeDelta().y, 150);
    EXPECT_NE(e().find("FlagButton1"), nullptr);
    engine::GameObject* temp = nullptr;
    // The template is named FlagButton with no number, while the copies carry their position. The
    // walk stops at the first match.
    e().forEachObject([&](engine::GameObject& o) {
        if (o.name() == "FlagButton") temp = &o;
        return !temp;
    });
    ASSERT_NE(temp, nullptr);
    EXPECT_FALSE(temp->activeSelf()) << "the template itself stays hidden";
}

TEST_F(SettingScene, StoredPositionsNamingNoEntryFallBackWithOneLogLine) {
    // Below the lists, and just past their ends (the number of languages and of levels).
    struct Case {
        int language;
        int quality;
    };
    // With two languages and three levels, the valid positions are 0 to 1 and 0 to 2. So 7 and -3
    // lie well outside, while 2 and 3 are the first positions past the end.
    for (Case c : {Case{7, -3}, Case{2, 3}}) {
        SCOPED_TRACE(std::to_string(c.language) + ", " + std::to_string(c.quality));
        // In the second round this launch still finds the first round's 7 and -3. The log searches
        // below name the round's own numbers, so those lines are not counted.
        launch();
        // Guards the edge case: with a third language or a fourth level, positions 2 and 3 would
        // be valid and the case would prove nothing.
        ASSERT_EQ(engine::Localization::find(e())->languages().size(), 2u);
        ASSERT_EQ(e().system<engine::QualitySettings>().levelCount(), 3);
        engine::PlayerPrefs::setInt("DefualtLanguage", c.language);
        engine::PlayerPrefs::setInt("QualitySettings", c.quality);
        launch();
        // The fallbacks are the same positions a fresh install starts with: language 0 and quality
        // level 1.
        EXPECT_EQ(engine::Localization::find(e())->currentIndex(), 0);
        EXPECT_EQ(e().system<engine::QualitySettings>().qualityLevel(), 1);
        // One line each time a scene with a GameConfig starts: the splash, then the home screen.
        const std::string language = "stored language " + std::to_string(c.language);
        const std::string quality = "stored quality level " + std::to_string(c.quality);
        EXPECT_EQ(logLines(language + " names no language"), 2);
        EXPECT_EQ(logLines(quality + " names no level"), 2);
        EXPECT_EQ(pref("DefualtLanguage"), c.language) << "the stored value is left as it is";
    }
}

TEST_F(SettingScene, TheMusicSliderStoresTheLevelAndSetsTheMusicVolume) {
    launch();
    click("SettingsButton");
    auto* music = object("MusicManager").getComponent<engine::AudioSourceComponent>();
    struct Case {
        float value;
        int stored;
        const char* shown;
        float volume;
    };
    // The order matters to the end of the test: the last case leaves the music at 0.3, and the
    // effect slider must not change that.
    for (Case c : {Case{0, 0, "0", 0.0f}, Case{10, 10, "100", 1.0f}, Case{3, 3, "30", 0.3f}}) {
        engine::setSliderValue(object("MusicSlider"), c.value);
        EXPECT_EQ(pref("SoundView_Music"), c.stored) << c.value;
        EXPECT_EQ(text("MusicText"), c.shown) << c.value;
        EXPECT_FLOAT_EQ(music->volume(), c.volume) << c.value;
        EXPECT_TRUE(music->isPlaying()) << "silent, not stopped";
    }
    // The effect slider stores its own level and leaves the music's.
    engine::setSliderValue(object("EffectSlider"), 8);
    EXPECT_EQ(pref("SoundView_Effect"), 8);
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
}

TEST_F(SettingScene, ASliderValueIsTruncatedTowardZero) {
    launch();
    click("SettingsButton");
    auto* slider = object("EffectSlider").getComponent<engine::Slider>();
    // Whole numbers are switched off so that 6.9 arrives with its fraction.
    slider->setWholeNumbers(false);
    slider->setValue(6.9f);
    // 6.9 is cut to 6, and the slider and the label follow the stored level. Rounding would have
    // given 7 and 70.
    EXPECT_EQ(pref("SoundView_Effect"), 6);
    EXPECT_FLOAT_EQ(slider->value(), 6);
    EXPECT_EQ(text("EffectText"), "60");
}

}  // namespace
}  // namespace menus_test
