#pragma once
/// What tells a new player what is going on: the start hint until the first touch, the wave
/// banner at each level-up and short notices (out of bullets).

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text_label.h"

namespace engine {
class AudioSourceComponent;
}

namespace game {

class GameController;
class ScoreManagment;

/// On the start hint itself: it breathes (group opacity on the unscaled clock) until the score
/// keeper is enabled by the first touch or the game is lost, then hides for the rest of the
/// scene.
class StartHint : public engine::Behaviour {
  public:
    engine::Ref<ScoreManagment> scoreManagment;
    /// Its game over hides the hint too (an idle player may be caught before any touch).
    engine::Ref<GameController> gameController;
    void update() override;
};

/// Shows `banner` for kShowSeconds of game time whenever the score reaches a new multiple of
/// 10 (a level-up and its new wave), with the wave's number in `number`.
class WaveBanner : public engine::Behaviour {
  public:
    static constexpr float kShowSeconds = 2;
    static constexpr int kPointsPerWave = 10;

    engine::Ref<ScoreManagment> scoreManagment;
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::TextLabel> number;
    /// Played as the banner shows (at the effects volume).
    engine::Ref<engine::AudioSourceComponent> sound;

    void start() override;
    void update() override;

    /// The number of the wave that arrives at `score`: the first wave is 1, the one at 10
    /// points is 2, and so on.
    static int waveAt(int score) { return score / kPointsPerWave + 1; }

  private:
    int lastScore_ = 0;
    float hideAt_ = -1;
};

/// A message object shown for a while, then hidden (on game time); hidden at once when the game
/// is over, so it never draws over the game-over panel.
class TimedNotice : public engine::Behaviour {
  public:
    static constexpr float kShowSeconds = 1.2f;
    engine::Ref<engine::GameObject> notice;
    /// Optional: the game whose end hides the notice.
    engine::Ref<GameController> gameController;

    void start() override;
    void update() override;
    void show();
    bool showing() const;

  private:
    float hideAt_ = -1;
};

}  // namespace game
