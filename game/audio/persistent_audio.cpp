#include "game/audio/persistent_audio.h"

#include <string>

#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "game/audio/audio_manager.h"
#include "game/audio/generated_sounds.h"
#include "game/audio/menu_music_loader.h"
#include "game/audio/music_manager.h"
#include "game/audio/sfx_source.h"

namespace game {

namespace {
/// Takes a slot holds, so no two plays in a row sound the same.
constexpr int kVariants = 2;
constexpr float kMusicSeconds = 20.0f;
/// Silence needs no detail: a low rate keeps the stand-in a few kilobytes.
constexpr int kStandInRate = 100;

engine::AudioClip silentMusic() {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kMusicSeconds * kStandInRate), 0);
    return engine::AudioClip::fromPcm16("menuMusic", std::move(samples), 1, kStandInRate);
}

// Pure synthesis: safe on any thread.
SoundBank::Slots makeSlots() {
    SoundBank::Slots slots;
    for (std::string_view slot : kSoundSlots) {
        if (slot == "menuMusic") {
            // The loop itself comes from the music library (MenuMusicLoader).
            slots.push_back({silentMusic()});
        } else {
            slots.push_back(makeSoundVariants(slot, kVariants));
        }
    }
    return slots;
}

}  // namespace

std::shared_ptr<SoundBank> makeSoundBankInBackground() {
    auto bank = std::make_shared<SoundBank>();
    bank->making = std::async(std::launch::async, makeSlots);
    return bank;
}

void prepareSoundBank(engine::Engine&, SoundBank& bank) {
    if (bank.ready()) return;
    bank.slots = bank.making.valid() ? bank.making.get() : makeSlots();
}

void buildPersistentAudio(engine::Engine& e, SoundBank& bank, std::shared_ptr<MusicLibrary> music) {
    // Made once per run: a later splash finds them surviving and makes no copies.
    for (const auto& root : e.persistentScene().roots()) {
        if (root->name() == "AudioManager" && !root->isDestroyed()) return;
    }
    prepareSoundBank(e, bank);
    engine::AudioSystem& audio = e.system<engine::AudioEngineSystem>().audio();
    engine::AudioMixer& mixer = audio.mixer();
    if (!mixer.hasGroup(kMenuMusicGroup)) mixer.addGroup(kMenuMusicGroup, "Music");

    std::size_t musicSlot = 0;
    while (kSoundSlots[musicSlot] != "menuMusic") ++musicSlot;

    engine::GameObject& musicObj = e.createObject("MusicManager");
    auto& musicSource =
        musicObj.addComponent<engine::AudioSourceComponent>(bank.slots[musicSlot][0]);
    musicSource.setLoop(true);
    musicSource.source().setGroup(kMenuMusicGroup);
    musicObj.addComponent<MusicManager>();
    // Asked for, not yet open: the device opens in the background while the splash runs.
    if (music && audio.requestedOutput() == engine::AudioOutputKind::Device)
        musicObj.addComponent<MenuMusicLoader>(std::move(music));

    engine::GameObject& managerObj = e.createObject("AudioManager");
    std::vector<SFXSource*> slots;
    for (std::size_t i = 0; i < kSoundSlots.size(); ++i) {
        engine::GameObject& slotObj =
            e.createObject(std::string(kSoundSlots[i]), &managerObj.transform());
        auto& sfx = slotObj.addComponent<SFXSource>();
        sfx.Name = std::string(kSoundSlots[i]);
        if (i == musicSlot) {
            // No alternatives: each play keeps the loop the music player's source holds.
            sfx.audioSource = musicSource;
        } else {
            sfx.audioClips = bank.slots[i];
            auto& source = slotObj.addComponent<engine::AudioSourceComponent>(bank.slots[i][0]);
            source.source().setGroup("SFX");
            sfx.audioSource = source;
        }
        slots.push_back(&sfx);
    }
    auto& manager = managerObj.addComponent<AudioManager>();
    for (std::size_t i = 0; i < kSoundSlots.size(); ++i) *manager.slot(kSoundSlots[i]) = slots[i];
}

}  // namespace game
