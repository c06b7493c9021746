// Every text label of the home scene, in both languages and at three screen sizes, fits its
// rectangle: the screen, the shop's three tabs, the result messages and the rating prompt.
#include "engine/i18n/localization.h"
#include "engine/text/text_layout.h"
#include "engine/ui/text_label.h"
#include "game/menus/comment_on_store_panel.h"
#include "game/menus/result_dialog_panel.h"
#include "menu_fixture.h"

namespace menus_test {
namespace {

// Measures laid-out text against the on-screen rectangle of the object that holds it, in a real
// engine with the home scene loaded. The parameterised test takes one engine through a chain of
// screens, calling checkLabels after each change, so later screens depend on the clicks before
// them. A second test looks inside the layouts of three dialog texts, checking line breaks through
// byte offsets and alignment through line positions.
struct FitCase {
    const char* language;
    int width;
    int height;
};

class TextFitTest : public MenuTest, public ::testing::WithParamInterface<FitCase> {
  protected:
    /// Draws a frame and checks every label drawn in it; returns how many were checked.
    int checkLabels(const std::string& when) {
        auto& ui = e().system<engine::EventSystem>();
        ui.buildDrawList();
        int checked = 0;
        e().forEachObject([&](engine::GameObject& o) {
            auto* label = o.getComponent<engine::TextLabel>();
            if (!label || !o.activeInHierarchy() || label->text().empty()) return true;
            auto layout = label->layout();
            auto rect = engine::describeUiObject(o).screenRect;
            // A label without a layout or rectangle is skipped rather than failed, and is not
            // counted.
            if (!layout || !rect) return true;
            ++checked;
            // Half a unit of slack absorbs rounding: a 200-wide rectangle accepts text 200.5 wide
            // but not 200.6. EXPECT keeps the walk going, so one run reports every overflow.
            EXPECT_LE(layout->size.x, rect->width + 0.5f)
                << when << ": '" << o.path() << "' (\"" << label->text() << "\") is too wide";
            EXPECT_LE(layout->size.y, rect->height + 0.5f)
                << when << ": '" << o.path() << "' (\"" << label->text() << "\") is too tall";
            return true;
        });
        return checked;
    }
};

TEST_P(TextFitTest, NoHomeLabelOverflowsItsRectangle) {
    const FitCase& c = GetParam();
    makeEngine({float(c.width), float(c.height)});
    e().system<engine::Localization>().loadLanguage(std::string_view(c.language));
    e().loadScene("Home");
    step(1);
    seconds(0.6);
    int checked = checkLabels("first launch, policy up");
    // Since checkLabels passes when it finds nothing, this floor proves that the scene really came
    // up with its labels.
    EXPECT_GE(checked, 20);

    // A failed click ends the test here, because the screens checked afterwards would not be the
    // ones named.
    ASSERT_TRUE(click("PrivacyAcceptButton"));
    component<game::CommentOnStorePanel>("CommentOnStorePanel").showPanel();
    seconds(0.6);
    checkLabels("home with the rating prompt");
    ASSERT_TRUE(click("RateLaterButton"));

    ASSERT_TRUE(click("ShopButton"));
    seconds(0.6);
    checkLabels("shop, coin packs");
    ASSERT_TRUE(click("ShopTabVideos"));
    seconds(0.6);
    checkLabels("shop, videos");
    ASSERT_TRUE(click("ShopTabHearts"));
    seconds(0.6);
    checkLabels("shop, hearts");

    auto& result = component<game::ResultDialogPanel>("ResultDialogPanel");
    for (const char* key :
         {"shop_convert_success", "shop_convert_not_enough", "shop_convert_failed"}) {
        // The same panel is shown again with each key, without being closed in between.
        result.showPanel({key});
        seconds(0.6);
        checkLabels(std::string("result message ") + key);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFitTest,
                         ::testing::Values(FitCase{"fa", 1280, 720}, FitCase{"fa", 1024, 768},
                                           FitCase{"fa", 2400, 1080}, FitCase{"en", 1280, 720},
                                           FitCase{"en", 1024, 768}, FitCase{"en", 2400, 1080}),
                         [](const auto& info) {
                             // Gives names such as fa_1280x720; GoogleTest needs them unique and
                             // made of letters, digits and underscores.
                             return std::string(info.param.language) + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Long Persian texts break between words and keep to the right edge.
void expectWrappedRightAligned(engine::RtlTextLabel& label, std::size_t minLines) {
    auto layout = label.layout();
    ASSERT_TRUE(layout) << label.gameObject().path();
    ASSERT_GE(layout->lines.size(), minLines) << label.text();
    // A Persian paragraph reads right to left by its own letters: laid out as it is set.
    const std::string& t = label.text();
    // Comparing i + 1 with the size leaves out the last line, which has no successor, and avoids
    // unsigned wrap-around if there are no lines.
    for (std::size_t i = 0; i + 1 < layout->lines.size(); ++i) {
        std::uint32_t next = layout->lines[i + 1].byteBegin;
        // These two bounds keep the t[next - 1] lookup inside the text.
        ASSERT_GT(next, 0u);
        ASSERT_LT(next, t.size());
        // In "ab cd" broken before "c", next is 3 and t[2] is the space.
        EXPECT_EQ(t[next - 1], ' ')
            << label.text() << ": line " << i + 1 << " starts after a space";
    }
    for (const auto& line : layout->lines) {
        EXPECT_EQ(line.direction, engine::TextDirection::RightToLeft);
        EXPECT_NEAR(line.x + line.width, layout->boxWidth, 1.0f) << "right aligned";
    }
}

TEST_F(MenuTest, PersianDialogTextsWrapAtWordsAndAlignRight) {
    makeEngine();
    e().loadScene("Home");
    step(1);
    component<game::CommentOnStorePanel>("CommentOnStorePanel").showPanel();
    component<game::ResultDialogPanel>("ResultDialogPanel").showPanel({"shop_convert_failed"});
    seconds(0.6);
    e().system<engine::EventSystem>().buildDrawList();
    // The privacy dialog is left unaccepted so that its text can be checked too.
    expectWrappedRightAligned(component<engine::RtlTextLabel>("PrivacyDialogText"), 2);
    // One line is enough here; the word-break loop then does nothing, but direction and right edge
    // are still checked.
    expectWrappedRightAligned(component<engine::RtlTextLabel>("CommentOnStorePanelText"), 1);
    expectWrappedRightAligned(component<engine::RtlTextLabel>("txtResult"), 2);
}

}  // namespace
}  // namespace menus_test
