#pragma once
/// A volume slider of the settings scene: edits one stored level (0..10, 10 is full volume),
/// shows it as a percentage and re-applies the music level to the background-music player.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "game/state/constant.h"

namespace game {

class SeekView : public engine::Behaviour {
  public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::RtlTextLabel> soundText;
    Constant::SoundViewType type = Constant::SoundViewType::SoundView_Effect;

    void start() override;
    /// Stores the slider's value, truncated toward zero, as the level.
    void soundListenerMethod(float value);

  private:
    /// Shows the stored level on the slider and the label and refreshes the music volume.
    void changeTextSoundText();
};

}  // namespace game
