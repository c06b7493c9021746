#pragma once
/// The two numbers of the game-over panel: this game's score and the highest score ever
/// reached. The highest is kept under the preference "HighScore", beside "BestScore" (which
/// holds the last score). Called by the game controller at each game over.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text_label.h"

namespace game {

class GameOverScores : public engine::Behaviour {
  public:
    engine::Ref<engine::TextLabel> scoreText;
    engine::Ref<engine::TextLabel> bestText;

    /// Raises "HighScore" to `score` when it is higher and shows both numbers.
    void show(int score);

    /// The stored highest score (0 when none).
    static int highScore();
    /// Stores `score` as the highest when it beats the stored one; returns the highest.
    static int recordScore(int score);
};

}  // namespace game
