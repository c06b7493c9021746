// The interface's reading direction, decided once from the language in use: horizontal groups
// and grids run from the right under a right-to-left language, rectangles that follow the
// reading direction stand mirrored, a slider that follows it fills from the right, a language
// switch re-lays them at the next pass, and a label draws its numbers in the language's digits
// while its text stays as set.
#include <vector>

#include "engine/i18n/digits.h"
#include "engine/i18n/localization.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_automation.h"
#include "ui_test_support.h"

namespace engine::testing {
namespace {

std::vector<LanguageTable> persianAndEnglish() {
    std::vector<LanguageTable> v;
    v.push_back({{"fa", "fa-name", true}, {}});
    v.push_back({{"en", "en-name", false}, {}});
    return v;
}

class ReadingDirectionTest : public UiTest {
  protected:
    ReadingDirectionTest() { engine_.installSystem<Localization>(persianAndEnglish()); }
    Localization& languages() { return engine_.system<Localization>(); }
    ScreenRect rectOf(GameObject& o) {
        ui().updateLayout();
        return *describeUiObject(o).screenRect;
    }
};

TEST_F(ReadingDirectionTest, RowsAndGridsPutItemZeroAtTheReadingStart) {
    GameObject& row = make("Row", root(), {300, 100});
    auto& h = row.addComponent<HorizontalLayoutGroup>();
    h.setSpacing(10);
    h.setChildForceExpand(false, false);
    GameObject& grid = make("Grid", root(), {330, 300}, {0, -200});
    auto& g = grid.addComponent<GridLayoutGroup>();
    g.setCellSize({100, 100});
    g.setSpacing({10, 10});
    g.setConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
    std::vector<GameObject*> items, cells;
    for (int i = 0; i < 3; ++i)
        items.push_back(&make("I" + std::to_string(i), row.transform(), {80, 80}));
    for (int i = 0; i < 4; ++i)
        cells.push_back(&make("G" + std::to_string(i), grid.transform(), {1, 1}));

    // Persian: from the right edge (the row spans x 490..790 on the 1280-wide screen).
    EXPECT_FLOAT_EQ(rectOf(*items[0]).xMax(), 790);
    EXPECT_FLOAT_EQ(rectOf(*items[1]).xMax(), 700);
    EXPECT_GT(rectOf(*cells[0]).x, rectOf(*cells[2]).x);
    EXPECT_FLOAT_EQ(rectOf(*cells[3]).x, rectOf(*cells[0]).x) << "the second row starts right too";

    languages().loadLanguage("en");
    EXPECT_FLOAT_EQ(rectOf(*items[0]).x, 490);
    EXPECT_FLOAT_EQ(rectOf(*items[1]).x, 580);
    EXPECT_LT(rectOf(*cells[0]).x, rectOf(*cells[2]).x);

    // A group kept left to right ignores the language.
    languages().loadLanguage("fa");
    h.setFollowsReadingDirection(false);
    EXPECT_FLOAT_EQ(rectOf(*items[0]).x, 490);
}

TEST_F(ReadingDirectionTest, AFollowingRectangleStandsMirroredWhileReadingRightToLeft) {
    GameObject& panel = make("Panel", root(), {600, 200});
    // Laid out for left-to-right reading: pinned 20 in from the left edge, pivot on the left.
    GameObject& label =
        make("Label", panel.transform(), {100, 40}, {20, 0}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    GameObject& fixed =
        make("Fixed", panel.transform(), {100, 40}, {20, 0}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f});
    rectTransformOf(label).followReadingDirection();

    // Persian from the start: the panel spans x 340..940.
    EXPECT_FLOAT_EQ(rectOf(label).xMax(), 920);
    EXPECT_FLOAT_EQ(rectOf(fixed).x, 360);
    EXPECT_TRUE(rectTransformOf(label).mirrored());

    languages().loadLanguage("en");
    EXPECT_FLOAT_EQ(rectOf(label).x, 360);
    EXPECT_FALSE(rectTransformOf(label).mirrored());
    languages().loadLanguage("fa");
    EXPECT_FLOAT_EQ(rectOf(label).xMax(), 920) << "and back, as often as the player switches";
    EXPECT_EQ(rectTransformOf(label).anchorMin().x, 1);
}

TEST_F(ReadingDirectionTest, AFollowingSliderFillsAndDragsFromTheReadingStart) {
    // Two 400 x 40 sliders, one following the reading direction; each track runs x 440..840.
    struct Built {
        Slider* slider;
        RectTransform* fill;
        RectTransform* handle;
    };
    auto build = [this](const char* name, float y) {
        GameObject& o = makeImage(name, root(), {400, 40}, {0, y});
        auto& slider = o.addComponent<Slider>();
        GameObject& fillArea = make("Fill Area", o.transform(), {});
        rectTransformOf(fillArea).stretchToParent();
        GameObject& fill = makeImage("Fill", fillArea.transform(), {});
        rectTransformOf(fill).stretchToParent();
        GameObject& area = make("Handle Slide Area", o.transform(), {});
        rectTransformOf(area).stretchToParent();
        GameObject& handle = makeImage("Handle", area.transform(), {40, 40});
        slider.setFillRect(&rectTransformOf(fill));
        slider.setHandleRect(&rectTransformOf(handle));
        return Built{&slider, &rectTransformOf(fill), &rectTransformOf(handle)};
    };
    Built following = build("Following", 0);
    Built fixed = build("Fixed", 200);
    following.slider->followReadingDirection();
    following.slider->setValue(0.25f);
    fixed.slider->setValue(0.25f);
    ui().updateLayout();

    // Persian: the following one fills the right quarter; the other still the left one.
    EXPECT_EQ(following.fill->anchorMin().x, 0.75f);
    EXPECT_EQ(following.fill->anchorMax().x, 1.0f);
    EXPECT_EQ(following.handle->anchorMin().x, 0.75f);
    EXPECT_EQ(fixed.fill->anchorMax().x, 0.25f);
    // A press a quarter in from the left edge sets three quarters (the screen's y runs down).
    const float y = rectOf(following.slider->gameObject()).center().y;
    tap(540, y);
    EXPECT_FLOAT_EQ(following.slider->value(), 0.75f);
    EXPECT_EQ(following.slider->direction(), SliderDirection::LeftToRight) << "as set";

    languages().loadLanguage("en");
    ui().updateLayout();
    EXPECT_EQ(following.fill->anchorMin().x, 0.0f);
    EXPECT_EQ(following.fill->anchorMax().x, 0.75f);
    tap(540, y);
    EXPECT_FLOAT_EQ(following.slider->value(), 0.25f);
}

TEST_F(ReadingDirectionTest, LabelsShowNumbersInTheLanguagesDigits) {
    GameObject& o = make("Wallet", root(), {200, 50});
    auto& label = o.addComponent<TextLabel>();
    label.setText("Score : 1250");
    EXPECT_EQ(label.shownText(), "Score : \u06F1\u06F2\u06F5\u06F0");
    EXPECT_EQ(label.text(), "Score : 1250") << "the text stays as set";
    EXPECT_EQ(describeUiObject(o).shownText, label.shownText());
    label.setDigits(LabelDigits::AsWritten);
    EXPECT_EQ(label.shownText(), "Score : 1250");
    label.setDigits(LabelDigits::Interface);
    languages().loadLanguage("en");
    EXPECT_EQ(label.shownText(), "Score : 1250");
}

TEST(Digits, EachLanguageWritesItsOwnDigits) {
    EXPECT_EQ(withDigits("0123456789", digitZeroOf({"fa", "", true})),
              "\u06F0\u06F1\u06F2\u06F3\u06F4\u06F5\u06F6\u06F7\u06F8\u06F9");
    EXPECT_EQ(withDigits("x9", digitZeroOf({"ar", "", true})), "x\u0669");
    EXPECT_EQ(withDigits("9,000 \u062A", digitZeroOf({"en", "", false})), "9,000 \u062A");
    EXPECT_EQ(withDigits("9,000, 7", U'\u06F0'), "\u06F9\u066C\u06F0\u06F0\u06F0, \u06F7")
        << "a comma between digits groups thousands; one after a number stays";
    EXPECT_EQ(withDigits("", U'\u06F0'), "");
    EXPECT_EQ(withDigits("\u06F5 and 5", U'\u06F0'), "\u06F5 and \u06F5")
        << "digits already Persian are kept";
}

}  // namespace
}  // namespace engine::testing
