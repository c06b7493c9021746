/*
 * Tests how LocalizedTextBinding keeps a label's text in step with the Localization service. The
 * fixture installs the service with Persian (index 0) and English (index 1), and labelled() makes
 * an object with a fake label and a bound key. A test then changes the language, key, scene or
 * object lifetime, and reads the label back. Warnings are captured throughout, because many cases
 * are about how often a fault is reported. The last two tests build their own engine, one without
 * the service and one to destroy it midway.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/i18n/localization.h"
#include "engine/i18n/localized_text.h"
#include "test_support.h"

namespace {

using engine::GameObject;
using engine::Localization;
using engine::LocalizedTextBinding;
using engine::LocalizedTextKey;
using i18n_test::FakeLabel;
using i18n_test::LogCapture;

class BindingTest : public ::testing::Test {
  protected:
    BindingTest() : loc_(engine_.installSystem<Localization>(i18n_test::twoLanguages())) {
        engine_.registerScene("Menu", [](engine::Engine&) {});
        engine_.registerScene("Other", [](engine::Engine&) {});
        engine_.loadScene("Menu");
    }

    /// An object with a label and a binding to `key`.
    GameObject& labelled(const std::string& name, const std::string& key,
                         engine::Transform* parent = nullptr) {
        // The label goes on before the binding, so setKey can write to it at once. The opposite
        // order is covered by ComponentOrderDoesNotMatterAndMissingLabelWarnsOnce.
        GameObject& o = engine_.createObject(name, parent);
        o.addComponent<FakeLabel>("scene text");
        o.addComponent<LocalizedTextBinding>().setKey(key);
        return o;
    }
    // The object must carry a FakeLabel, since the pointer is dereferenced unchecked.
    static std::string textOf(const GameObject& o) { return o.getComponent<FakeLabel>()->text(); }

    // Declaration order matters: log_ is built first and destroyed last, so it also hears warnings
    // from engine set-up and teardown. loc_ refers to a system installed in engine_, so it has to
    // come after it.
    LogCapture log_;
    engine::Engine engine_;
    Localization& loc_;
};

TEST_F(BindingTest, ShowsTheCurrentTextAtOnce) {
    GameObject& o = labelled("Play", "play");
    EXPECT_EQ(textOf(o), "بازی");
    EXPECT_EQ(o.getComponent<LocalizedTextBinding>()->key(), "play");
    EXPECT_EQ(o.getComponent<LocalizedTextBinding>()->typeName(), "LocalizedTextBinding");
    // Loading the language in use again (as each scene start does) puts the text back.
    o.getComponent<FakeLabel>()->setText("overwritten");
    int heard = 0;
    // Index 0 is already in use, so the load below must rewrite the label without telling the
    // listeners.
    loc_.onLanguageChanged([&](const engine::Language&) { ++heard; });
    loc_.loadLanguage(0);
    EXPECT_EQ(textOf(o), "بازی");
    EXPECT_EQ(heard, 0);
}

TEST_F(BindingTest, LanguageChangeUpdatesEveryBindingAtOnce) {
    GameObject& canvas = engine_.createObject("Canvas");
    GameObject& play = labelled("Play", "play", &canvas.transform());
    GameObject& back = labelled("Back", "back", &canvas.transform());
    GameObject& hiddenPanel = engine_.createObject("Panel", &canvas.transform());
    GameObject& hidden = labelled("HiddenBack", "back", &hiddenPanel.transform());
    hiddenPanel.setActive(false);
    GameObject& disabled = labelled("Disabled", "play");
    disabled.getComponent<LocalizedTextBinding>()->setEnabled(false);
    // Play, Back, HiddenBack and Disabled make four; an inactive parent or a disabled binding does
    // not take a binding off the list.
    EXPECT_EQ(loc_.bindingCount(), 4u);

    loc_.loadLanguage("en");  // no frame runs: the texts change inside the call
    EXPECT_EQ(textOf(play), "Play");
    EXPECT_EQ(textOf(back), "Back");
    EXPECT_EQ(textOf(hidden), "Back");  // an inactive panel shows the new text when it opens
    EXPECT_EQ(textOf(disabled), "Play");

    loc_.loadLanguage(0);
    for (GameObject* o : {&play, &disabled}) EXPECT_EQ(textOf(*o), "بازی");
    for (GameObject* o : {&back, &hidden}) EXPECT_EQ(textOf(*o), "بازگشت");
    EXPECT_EQ(log_.warnings.size(), 0u);
}

TEST_F(BindingTest, BindingsMadeLaterUseTheLanguageInUse) {
    loc_.loadLanguage(1);
    GameObject& o = labelled("Late", "back");
    EXPECT_EQ(textOf(o), "Back");
    // Built inactive (a template in a closed panel): the key's text is shown as soon as it is set.
    GameObject& inactive = engine_.createObject("Template");
    // Deactivated before the components are added and with no frame stepped afterwards, so the
    // text can only come from setKey itself.
    inactive.setActive(false);
    inactive.addComponent<FakeLabel>();
    inactive.addComponent<LocalizedTextBinding>().setKey(LocalizedTextKey{"play"});
    EXPECT_EQ(textOf(inactive), "Play");
    loc_.loadLanguage(0);
    EXPECT_EQ(textOf(inactive), "بازی");
}

TEST_F(BindingTest, SetKeyFollowsTheNewKey) {
    GameObject& o = labelled("Caption", "play");
    auto& binding = *o.getComponent<LocalizedTextBinding>();
    // The new key replaces the old one at once, and the later language change must look up "back",
    // not "play".
    binding.setKey(LocalizedTextKey{"back"});
    EXPECT_EQ(textOf(o), "بازگشت");
    EXPECT_EQ(binding.textKey(), LocalizedTextKey{"back"});
    loc_.loadLanguage(1);
    EXPECT_EQ(textOf(o), "Back");
}

TEST_F(BindingTest, EmptyKeyLeavesTheLabelAlone) {
    GameObject& o = engine_.createObject("Untouched");
    o.addComponent<FakeLabel>("scene text");
    // No key is ever set. The sets counter below proves that the label was not written at all,
    // which comparing the text alone would not show.
    o.addComponent<LocalizedTextBinding>();
    loc_.loadLanguage(1);
    engine_.stepFrames(2);
    EXPECT_EQ(textOf(o), "scene text");
    EXPECT_EQ(o.getComponent<FakeLabel>()->sets, 0);
    EXPECT_EQ(log_.warnings.size(), 0u);
}

TEST_F(BindingTest, MissingKeyShowsKeyAndWarnsOnceAcrossFramesAndBindings) {
    loc_.loadLanguage("en");
    GameObject& a = labelled("A", "only_fa");
    GameObject& b = labelled("B", "only_fa");
    // Two bindings, 120 frames and a reload all hit the same missing key, yet the warning count
    // stays at one, because it is kept per key and language and not per binding.
    engine_.stepFrames(120);
    loc_.loadLanguage("en");  // reloading the same language refreshes again
    EXPECT_EQ(textOf(a), "only_fa");
    EXPECT_EQ(textOf(b), "only_fa");
    EXPECT_EQ(log_.count("missing text for key 'only_fa'"), 1);
    loc_.loadLanguage("fa");
    EXPECT_EQ(textOf(a), "فقط");
}

TEST_F(BindingTest, ComponentOrderDoesNotMatterAndMissingLabelWarnsOnce) {
    // Binding added before its label: quiet until the first frame, which finds the label.
    GameObject& o = engine_.createObject("BindingFirst");
    // The key is passed to the constructor while the object has no label yet.
    o.addComponent<LocalizedTextBinding>("play");
    o.addComponent<FakeLabel>();
    engine_.stepFrames(1);
    EXPECT_EQ(textOf(o), "بازی");

    GameObject& bare = engine_.createObject("NoLabel");
    bare.addComponent<LocalizedTextBinding>("play");
    // Three frames and two language changes each give the binding a chance to complain again; only
    // one warning may result.
    engine_.stepFrames(3);
    loc_.loadLanguage(1);
    loc_.loadLanguage(0);
    EXPECT_EQ(log_.count("LocalizedTextBinding on 'NoLabel': no text label"), 1);
    // A total of one also proves that BindingFirst above, which got its label late, logged
    // nothing.
    EXPECT_EQ(log_.warnings.size(), 1u);
}

TEST_F(BindingTest, DestroyedBindingsAreDropped) {
    GameObject& keep = labelled("Keep", "play");
    GameObject& gone = labelled("Gone", "play");
    GameObject& owner = labelled("OnlyBindingGoes", "back");
    EXPECT_EQ(loc_.bindingCount(), 3u);
    engine_.destroy(gone);
    engine_.destroy(*owner.getComponent<LocalizedTextBinding>());
    // A frame is stepped before counting, so the test does not demand that destroy takes effect at
    // once. Of three bindings, one goes with its object and one alone, which leaves Keep.
    engine_.stepFrames(1);
    EXPECT_EQ(loc_.bindingCount(), 1u);
    loc_.loadLanguage(1);
    EXPECT_EQ(textOf(keep), "Play");
    EXPECT_EQ(textOf(owner), "بازگشت");  // no binding any more: keeps its last text
}

TEST_F(BindingTest, SceneLoadDropsTheOldScenesBindings) {
    GameObject& survivor = labelled("Survivor", "back");
    engine_.dontDestroyOnLoad(survivor);
    for (int i = 0; i < 20; ++i) labelled(std::string("Item").append(std::to_string(i)), "play");
    EXPECT_EQ(loc_.bindingCount(), 21u);
    // The count is checked with no frame in between, so loadScene itself must have dropped the 20
    // item bindings; only the survivor's remains of the 21.
    engine_.loadScene("Other");
    EXPECT_EQ(loc_.bindingCount(), 1u);
    loc_.loadLanguage(1);
    EXPECT_EQ(textOf(survivor), "Back");
}

TEST(BindingWithoutServiceTest, ShowsTheKeyAndWarnsOnce) {
    LogCapture log;
    engine::Engine e;
    e.registerScene("S", [](engine::Engine&) {});
    e.loadScene("S");
    GameObject& o = e.createObject("Lonely");
    o.addComponent<FakeLabel>();
    // With no service to ask, the key itself is shown. Two frames and an explicit refresh must
    // still give a single warning.
    auto& binding = o.addComponent<LocalizedTextBinding>("play");
    e.stepFrames(2);
    binding.refresh();
    EXPECT_EQ(o.getComponent<FakeLabel>()->text(), "play");
    EXPECT_EQ(log.count("no Localization service"), 1);
}

TEST(BindingLifetimeTest, EngineTeardownWithBindingsIsClean) {
    // Declared before the engine so that it still listens while the engine is torn down.
    LogCapture log;
    auto e = std::make_unique<engine::Engine>();
    // This reference points into the engine and must not be used after e.reset() below.
    auto& loc = e->installSystem<Localization>(i18n_test::twoLanguages());
    e->registerScene("S", [](engine::Engine& en) {
        for (int i = 0; i < 5; ++i) {
            std::string name = "L";
            name += std::to_string(i);
            GameObject& o = en.createObject(name);
            o.addComponent<FakeLabel>();
            o.addComponent<LocalizedTextBinding>("play");
        }
    });
    e->loadScene("S");
    EXPECT_EQ(loc.bindingCount(), 5u);
    e.reset();  // objects go before systems; the sanitizer build checks nothing dangles
    EXPECT_EQ(log.warnings.size(), 0u);
}

}  // namespace
