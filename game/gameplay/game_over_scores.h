#pragma once
/// The two numbers of the game-over panel: this game's score and the highest score ever
/// reached. The highest is kept under the preference "HighScore", beside "BestScore" (which
/// holds the last score). Called by the game controller at each game over. A score that
/// raises the stored highest is celebrated: the new-best ribbon shows with a sound and pops
/// in over a short time (on the unscaled clock, so a stopped game clock does not freeze it).

#include "engine/audio/audio_components.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text_label.h"

namespace game {

class GameOverScores : public engine::Behaviour {
  public:
    engine::Ref<engine::TextLabel> scoreText;
    engine::Ref<engine::TextLabel> bestText;
    /// The ribbon shown over the best score when this game set it (inactive otherwise).
    engine::Ref<engine::GameObject> newBestBanner;
    engine::Ref<engine::AudioSourceComponent> newBestSound;

    /// Seconds the ribbon takes to pop in from kPopScale to its own size.
    static constexpr float kPopSeconds = 0.45f;
    static constexpr float kPopScale = 1.6f;

    /// Raises "HighScore" to `score` when it is higher and shows both numbers.
    void show(int score);
    void update() override;

    /// Whether the last show() raised the highest score.
    bool celebrated() const { return celebrated_; }

    /// The stored highest score (0 when none).
    static int highScore();
    /// Stores `score` as the highest when it beats the stored one; returns the highest.
    static int recordScore(int score);

  private:
    bool celebrated_ = false;
    float popStart_ = -1;  ///< unscaled time the pop began, or -1 when not popping
};

}  // namespace game
