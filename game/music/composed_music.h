#pragma once
/// The game's two music loops, composed in code with the engine's synthesis toolkit. Rendering
/// one takes far longer than a frame, so the game calls these only through the music library,
/// which runs them on a worker thread.

#include "engine/audio/audio_clip.h"

namespace game {

/// Looping menu music: a calm chord progression with a melody, 20 s, stereo.
engine::AudioClip menuMusic();
/// Looping in-game music: faster, with drums and a driving bass line, about 27 s, stereo.
engine::AudioClip gameMusic();

}  // namespace game
