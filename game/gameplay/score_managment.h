#pragma once
/// The score keeper: one point per second of play on a repeating timer "Updatescore"; every 10
/// points the next enemies are faster and a new, larger wave arrives. Disabled when the play
/// scene loads; the joystick's first press enables it. The score is stored under "BestScore"
/// when the game ends.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text_label.h"

namespace game {

class GameController;

class ScoreManagment : public engine::Behaviour {
  public:
    /// Name of the repeating one-second timer.
    static constexpr const char* kTimerName = "Updatescore";

    engine::Ref<GameController> gameController;
    /// Points: seconds survived.
    int score = 0;
    engine::Ref<engine::RtlTextLabel> scoreText;

    void start() override;

    /// Starts the one-second timer, unless it runs already; its first tick comes at once.
    void startScoreManagment();
    void stopScoreManagment();
    /// Stores the score under "BestScore", replacing what was there.
    void saveScore();
    /// The stored "BestScore", 0 when none.
    int getScore() const;

  private:
    friend struct ScoreManagmentAccess;  ///< lets tests run ticks without waiting for them

    void Updatescore();
    void levelManager();
    void LevelUp();

    float countOfEnemiesForInitLevel = 0;
    float countOfEnemiesForNextLevel = 0.5f;
    float speedOfEnemiesForNextLevel = 0.1f;
};

}  // namespace game
