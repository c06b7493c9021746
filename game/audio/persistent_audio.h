#pragma once
/// The persistent audio objects the splash scene makes: "MusicManager" (the background-music
/// player with the menu music) and "AudioManager" with its eighteen slots. Its "menuMusic"
/// slot plays through the music player's own source, so the menus have one music, which the
/// music slider and the mute flag both reach.
///
/// The play scene's own music lowers the mixer group "MenuMusic" while it plays.

#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {
class Engine;
}

namespace game {

class MusicLibrary;

/// The clips of the audio objects, made once per run on first use and shared by every splash
/// scene of the run.
struct SoundBank {
    using Slots = std::vector<std::vector<engine::AudioClip>>;
    /// Alternatives of each slot of kSoundSlots, in order ("menuMusic" holds the music).
    Slots slots;
    /// The slots while a worker thread synthesises them (makeSoundBankInBackground); taken up
    /// by prepareSoundBank.
    std::future<Slots> making;
    bool ready() const { return !slots.empty(); }
};

/// A bank whose clips are synthesised on a worker thread from now on, so start-up can make them
/// while the window opens; the first splash waits only for what is left.
std::shared_ptr<SoundBank> makeSoundBankInBackground();

/// Mixer group of the menu music (under "Music").
inline constexpr const char* kMenuMusicGroup = "MenuMusic";

/// Fills `bank` when it is empty: the effects' alternatives, and for the music a silent stand-in
/// of the loop's length that the music player holds until the rendered loop is ready. A bank
/// made in the background is waited for.
void prepareSoundBank(engine::Engine& engine, SoundBank& bank);
/// Makes the "MusicManager" and "AudioManager" objects in the scene being built, unless they
/// already survive from an earlier scene.
/// The menu loop itself comes from `music` once rendered (where a sound device hears it).
void buildPersistentAudio(engine::Engine& engine, SoundBank& bank,
                          std::shared_ptr<MusicLibrary> music);

}  // namespace game
