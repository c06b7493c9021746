#pragma once
/// The game's two music loops, composed in code with the engine's synthesis toolkit. Rendering
/// one takes longer than a frame, so the game never calls these: the music baker turns them
/// into Ogg files when the game is built, and the music library decodes those on a worker.

#include "engine/audio/audio_clip.h"

namespace game {

/// Looping menu music: a calm chord progression with a melody, 20 s, stereo.
engine::AudioClip menuMusic();
/// Looping in-game music: faster, with drums and a driving bass line, about 27 s, stereo.
engine::AudioClip gameMusic();

}  // namespace game
