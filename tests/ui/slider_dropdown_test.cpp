// Sliders (drag on track and handle, whole numbers, change events) and dropdowns (tap to open,
// tap to choose, automation choice).

#include <stdexcept>
#include <vector>

#include "ui_test_support.h"

namespace engine::testing {
namespace {

// A press at screen x stands for the fraction (x - 440) / 400 of the track. The slide area has the
// full width of the slider, so the handle's centre, not its edge, runs from 440 to 840 and the
// handle overhangs by 20 pixels at either end. Building the objects in the initialiser list works
// because the UiTest base, with its engine and canvas, is complete by then.
class SliderTest : public UiTest {
  protected:
    // A 400 x 40 slider at the screen centre: its track runs from x 440 to 840.
    SliderTest() : object_(makeImage("MusicSlider", root(), {400, 40})) {
        slider_ = &object_.addComponent<Slider>();
        GameObject& fillArea = make("Fill Area", object_.transform(), {});
        rectTransformOf(fillArea).stretchToParent();
        GameObject& fill = makeImage("Fill", fillArea.transform(), {});
        rectTransformOf(fill).stretchToParent();
        GameObject& area = make("Handle Slide Area", object_.transform(), {});
        rectTransformOf(area).stretchToParent();
        GameObject& handle = makeImage("Handle", area.transform(), {40, 40});
        slider_->setFillRect(&rectTransformOf(fill));
        slider_->setHandleRect(&rectTransformOf(handle));
        // Listening starts after the parts are attached, so events_ holds only changes made from
        // here on.
        slider_->onValueChanged().addListener([this](float v) { events_.push_back(v); });
    }
    ScreenRect handleRect() { return slider_->handleRect()->screenRect(); }

    GameObject& object_;
    Slider* slider_ = nullptr;
    std::vector<float> events_;
};

TEST_F(SliderTest, PressAndDragOnTrackMoveTheValue) {
    down(540, 360);
    EXPECT_FLOAT_EQ(slider_->value(), 0.25f);
    drag(740, 365);
    EXPECT_FLOAT_EQ(slider_->value(), 0.75f);
    drag(1000, 365);  // past the end: clamped
    EXPECT_FLOAT_EQ(slider_->value(), 1.0f);
    drag(1100, 365);  // no change, no event
    up(1100, 365);
    EXPECT_EQ(events_, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    expectRect(handleRect(), {820, 340, 40, 40});
    EXPECT_EQ(slider_->fillRect()->anchorMax().x, 1.0f);
    drag(500, 360);  // after release nothing follows
    EXPECT_FLOAT_EQ(slider_->value(), 1.0f);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJumpAndDragsRelativeToTheGrab) {
    slider_->setValue(0.5f);
    events_.clear();
    expectRect(handleRect(), {620, 340, 40, 40});
    down(650, 360);  // 10 px right of the handle's centre
    EXPECT_FLOAT_EQ(slider_->value(), 0.5f);
    EXPECT_TRUE(events_.empty());
    // The 10 pixels between the grab and the centre are kept, so the centre goes to 740 and the
    // value to 300 / 400 = 0.75; following the pointer itself would give 0.775.
    drag(750, 360);
    EXPECT_FLOAT_EQ(slider_->value(), 0.75f);
    up(750, 360);
    EXPECT_EQ(events_, (std::vector<float>{0.75f}));
}

TEST_F(SliderTest, WholeNumbersRangeAndDirection) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        SliderDirection direction;
        float pressX;
        float value;
    };
    // 572 is 132 / 400 = 0.33 of the track, 3.3 on a range of 10, and rounds to 3; 584 is 3.6 and
    // rounds to 4. Right to left measures from the other end: 1 - 0.25 = 0.75.
    const Case cases[] = {
        {"fraction", 0, 1, false, SliderDirection::LeftToRight, 540, 0.25f},
        {"volume range", 0, 100, false, SliderDirection::LeftToRight, 540, 25},
        {"whole numbers round", 0, 10, true, SliderDirection::LeftToRight, 572, 3},
        {"whole numbers round up", 0, 10, true, SliderDirection::LeftToRight, 584, 4},
        {"negative range", -1, 1, false, SliderDirection::LeftToRight, 440, -1},
        {"right to left", 0, 1, false, SliderDirection::RightToLeft, 540, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider_->setMinValue(c.min);
        slider_->setMaxValue(c.max);
        slider_->setWholeNumbers(c.whole);
        slider_->setDirection(c.direction);
        // Parking the value at the maximum puts the handle at the track end away from the press,
        // so each press lands on bare track; a press on the handle itself would keep the value. It
        // also makes the starting value differ from the expected one.
        slider_->setValueWithoutNotify(c.max);
        down(c.pressX, 360);
        up(c.pressX, 360);
        EXPECT_FLOAT_EQ(slider_->value(), c.value);
    }
}

TEST_F(SliderTest, ValueChangedOnlyWhenTheValueChanges) {
    slider_->setValue(0.5f);
    slider_->setValue(0.5f);  // its own value: nothing
    EXPECT_EQ(events_, (std::vector<float>{0.5f}));
    slider_->setValueWithoutNotify(0.2f);
    EXPECT_FLOAT_EQ(slider_->value(), 0.2f);
    EXPECT_EQ(events_.size(), 1u);
    // The event carries the clamped 1, not the 7 that was asked for.
    slider_->setValue(7);  // clamped to the maximum
    EXPECT_FLOAT_EQ(slider_->value(), 1);
    EXPECT_EQ(events_, (std::vector<float>{0.5f, 1.0f}));
    slider_->setMaxValue(0.5f);  // the value follows the new range and that is a change
    EXPECT_EQ(events_, (std::vector<float>{0.5f, 1.0f, 0.5f}));
}

TEST_F(SliderTest, AutomationSetsValueLikeADrag) {
    EXPECT_FLOAT_EQ(setSliderValue(object_, 0.4f), 0.4f);
    EXPECT_FLOAT_EQ(setSliderValue(object_, 0.4f), 0.4f);
    EXPECT_EQ(events_, (std::vector<float>{0.4f}));
    EXPECT_FLOAT_EQ(*describeUiObject(object_).value, 0.4f);
    // A disabled slider refuses automation as it does touch: the call returns the unchanged 0.4
    // and raises nothing.
    slider_->setInteractable(false);
    EXPECT_FLOAT_EQ(setSliderValue(object_, 0.9f), 0.4f);
    down(800, 360);
    up(800, 360);
    EXPECT_FLOAT_EQ(slider_->value(), 0.4f);
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_EQ(describeUiObject(object_).interactable, false);
    GameObject& plain = makeImage("Plain", root(), {10, 10});
    // EXPECT_THROW checks only the type, so the inner block looks at the message first and
    // rethrows for the outer check. The message has to name the object that has no slider.
    EXPECT_THROW(
        {
            try {
                setSliderValue(plain, 1);
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("Plain"), std::string::npos);
                throw;
            }
        },
        std::invalid_argument);
}

// The fixture makes no list objects; the tests reach the rows through itemButton once the list is
// open. The listener is added after the options, so filling the list leaves events_ empty.
class DropdownTest : public UiTest {
  protected:
    // A 320 x 64 dropdown 100 above the centre: x 480..800, y 428..492 on screen.
    DropdownTest() : object_(makeImage("QualityDropdown", root(), {320, 64}, {0, 100})) {
        dropdown_ = &object_.addComponent<Dropdown>();
        GameObject& cap = make("Caption", object_.transform(), {});
        rectTransformOf(cap).stretchToParent();
        caption_ = &cap.addComponent<TextLabel>();
        dropdown_->setCaption(caption_);
        dropdown_->addOptions({"Low", "Medium", "High"});
        dropdown_->onValueChanged().addListener([this](int v) { events_.push_back(v); });
    }
    GameObject& object_;
    Dropdown* dropdown_ = nullptr;
    TextLabel* caption_ = nullptr;
    std::vector<int> events_;
};

TEST_F(DropdownTest, ChoosingRaisesOnceAndShowsTheOption) {
    EXPECT_EQ(caption_->text(), "Low");
    EXPECT_EQ(chooseDropdownOption(object_, 2), 2);
    EXPECT_EQ(events_, (std::vector<int>{2}));
    EXPECT_EQ(caption_->text(), "High");
    EXPECT_FALSE(dropdown_->isShown());
    EXPECT_EQ(chooseDropdownOption(object_, 2), 2);  // the same option again: nothing raised
    EXPECT_EQ(events_, (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(*describeUiObject(object_).value, 2);
    // An index outside 0 to 2 throws here, whereas setValue clamps it.
    EXPECT_THROW(chooseDropdownOption(object_, 3), std::invalid_argument);
    EXPECT_THROW(chooseDropdownOption(object_, -1), std::invalid_argument);
}

TEST_F(DropdownTest, TapOpensListAndTapOnAnItemChoosesIt) {
    tap(640, 460);
    ASSERT_TRUE(dropdown_->isShown());
    Button* item = dropdown_->itemButton(1);
    ASSERT_NE(item, nullptr);
    ScreenRect r = rectTransformOf(item->gameObject()).screenRect();
    // Rows are 56 high and hang from the dropdown's bottom edge at 428: row 0 covers 372 to 428
    // and row 1 covers 316 to 372.
    expectRect(r, {480, 316, 320, 56});  // under the dropdown, second row
    tap(r.center().x, r.center().y);
    EXPECT_EQ(dropdown_->value(), 1);
    EXPECT_EQ(events_, (std::vector<int>{1}));
    EXPECT_EQ(caption_->text(), "Medium");
    EXPECT_FALSE(dropdown_->isShown());
    engine_.stepFrames(1);  // the closed list is freed in a frame
}

TEST_F(DropdownTest, TapOutsideClosesWithoutChoosing) {
    int behind = 0;
    // Its centre is at (640 - 500, 360 - 300) = (140, 60), clear of the dropdown, which is where
    // both outside taps go.
    makeButton("Behind", root(), {100, 100}, {-500, -300}, behind);
    dropdown_->setValueWithoutNotify(0);
    tap(640, 460);
    ASSERT_TRUE(dropdown_->isShown());
    tap(140, 60);  // on the button behind the open list: the blocker takes it
    EXPECT_FALSE(dropdown_->isShown());
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(events_.empty());
    tap(140, 60);
    EXPECT_EQ(behind, 1);
}

TEST_F(DropdownTest, NotInteractableNeitherOpensNorChooses) {
    dropdown_->setInteractable(false);
    tap(640, 460);
    EXPECT_FALSE(dropdown_->isShown());
    EXPECT_EQ(chooseDropdownOption(object_, 1), 0);
    EXPECT_TRUE(events_.empty());
}

TEST_F(DropdownTest, ValueClampsAndCaptionFollowsOptions) {
    dropdown_->setValue(9);
    EXPECT_EQ(dropdown_->value(), 2);
    // The text is edited in place through the options, so the caption is brought up to date by an
    // explicit refresh.
    dropdown_->options()[2].text = "Ultra";
    dropdown_->refreshShownValue();
    EXPECT_EQ(caption_->text(), "Ultra");
    dropdown_->clearOptions();
    EXPECT_EQ(dropdown_->value(), 0);
    EXPECT_EQ(caption_->text(), "");
    dropdown_->addOptions({"fa", "en"});
    EXPECT_EQ(caption_->text(), "fa");
    // Only setValue(9) was heard, as its clamped 2. Clearing the options took the value back to 0
    // without an event.
    EXPECT_EQ(events_, (std::vector<int>{2}));
}

}  // namespace
}  // namespace engine::testing
