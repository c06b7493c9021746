#pragma once
/// The heart operations of the "AdsManager" object followed by a refresh of the heart label
/// (the RtlTextLabel on the object named "txtHeart", when there is one), and the button action
/// that asks this object's rewarded-video flow for a video worth a heart. Main thread only.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/state/heart_manager.h"

namespace game {

class AdsManager : public engine::Behaviour {
  public:
    /// The HeartManager on the same object, taken when this behaviour is created.
    engine::Ref<HeartManager> heartManager;

    void awake() override;

    void addHeart(int numberOdExilir);
    void decreaseHeart();
    /// Sets the "txtHeart" label to the stored heart count; nothing when there is no label.
    void initHeart();
    /// Asks for a rewarded video that grants one heart (ADD_HEART_HOME).
    void showAds();
};

}  // namespace game
