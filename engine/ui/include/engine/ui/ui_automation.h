#pragma once
/// What the automation driver and tests do to UI controls: the same effects as a player's taps
/// and drags, through the event system, plus a description of a UI object's state.

#include <optional>
#include <string>

#include "engine/ui/ui_types.h"

namespace engine {

class GameObject;

/// Taps the centre of the object's button: press and release through the event system. False
/// (and nothing happens) when the object has no button, is inactive, the button is not
/// interactable, or the topmost control at its centre is neither the button nor its child.
bool clickButton(GameObject& object);

/// Sets the object's slider as a drag would (raising value-changed if the value changes;
/// nothing when the slider is not interactable). Returns the value after. Throws
/// std::invalid_argument naming the object when it has no slider.
float setSliderValue(GameObject& object, float value);

/// Chooses an option of the object's dropdown as taps would: opens the list and taps the item.
/// Returns the value after. Throws std::invalid_argument naming the object when it has no
/// dropdown or the index names no option.
int chooseDropdownOption(GameObject& object, int index);

/// The UI fields of an object; those that do not apply are empty.
struct UiObjectFields {
    std::optional<std::string> text;       ///< a text label: the text as set
    std::optional<std::string> shownText;  ///< a text label: the text as drawn, before shaping
    std::optional<bool> interactable;      ///< a button, slider or dropdown
    std::optional<float> value;            ///< a slider or dropdown
    std::optional<float> alpha;            ///< a group opacity: the effective alpha
    std::optional<ScreenRect> screenRect;  ///< a UI object: pixels
};
UiObjectFields describeUiObject(GameObject& object);

}  // namespace engine
