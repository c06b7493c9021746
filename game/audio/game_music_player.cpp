/*
 * Renders two music loops in the background and plays the game loop once its clip is ready.
 * MusicLibrary holds one ClipLoad per loop, created on first request. GameMusicPlayer asks for the
 * game clip in start and again in each update until it gets one, then sets up an audio source. The
 * menu music group is silent from start until onDestroy.
 */
#include "game/audio/game_music_player.h"

#include <memory>
#include <mutex>

#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"
#include "engine/prefs/player_prefs.h"
#include "game/audio/persistent_audio.h"
#include "game/music/composed_music.h"
#include "game/state/constant.h"

namespace game {

namespace {
/// The stored music level is 0 to 10; 5 when nothing is stored.
constexpr int kDefaultLevel = PrefDefaults::SoundVolume;
}  // namespace

MusicLibrary::MusicLibrary() : MusicLibrary(menuMusic, gameMusic) {}

namespace {
/// `render` made to wait for `turn`: the loops are made one after the other (a fraction of a
/// second each), so their working buffers are never held at once.
MusicLibrary::Render oneAtATime(MusicLibrary::Render render, std::shared_ptr<std::mutex> turn) {
    // Both wrapped renderers share ownership of the mutex, so it lives as long as either does, and
    // lock_guard frees it even if a render throws.
    return [render = std::move(render), turn = std::move(turn)] {
        std::lock_guard<std::mutex> lock(*turn);
        return render();
    };
}
}  // namespace

MusicLibrary::MusicLibrary(Render menu, Render game) {
    auto turn = std::make_shared<std::mutex>();
    renderMenu_ = oneAtATime(std::move(menu), turn);
    renderGame_ = oneAtATime(std::move(game), turn);
}

engine::ClipLoad& MusicLibrary::load(std::unique_ptr<engine::ClipLoad>& slot, const char* name,
                                     const Render& render) {
    // A filled slot is returned as it is, finished or not, so asking every frame does not start
    // another render.
    if (!slot) slot = std::make_unique<engine::ClipLoad>(name, render);
    return *slot;
}

void MusicLibrary::preload() {
    load(menu_, "menuMusic", renderMenu_);
    load(game_, "gameMusic", renderGame_);
}

const engine::AudioClip* MusicLibrary::menu() {
    return load(menu_, "menuMusic", renderMenu_).tryGet();
}

const engine::AudioClip* MusicLibrary::game() {
    return load(game_, "gameMusic", renderGame_).tryGet();
}

void MusicLibrary::waitForAll() {
    // Fills both slots first; without it either pointer could still be null below.
    preload();
    menu_->wait();
    game_->wait();
}

void GameMusicPlayer::start() {
    engine::AudioSystem& audio = engine().system<engine::AudioEngineSystem>().audio();
    if (audio.mixer().hasGroup(kMenuMusicGroup)) audio.mixer().setGroupVolume(kMenuMusicGroup, 0);
    tryPlay();
}

void GameMusicPlayer::update() {
    if (!started_) tryPlay();
}

void GameMusicPlayer::tryPlay() {
    const engine::AudioClip* clip = library_->game();
    if (!clip) return;  // still rendering (or failed, logged once): the frame goes on
    // Set only once a clip is there: until then update keeps asking, afterwards it leaves the
    // source alone.
    started_ = true;
    auto* source = gameObject().getComponent<engine::AudioSourceComponent>();
    if (!source) source = &gameObject().addComponent<engine::AudioSourceComponent>();
    source->setClip(*clip);
    source->source().setGroup("Music");
    source->setLoop(true);
    int level = engine::PlayerPrefs::isBound()
                    ? engine::PlayerPrefs::getInt(
                          toString(Constant::SoundViewType::SoundView_Music), kDefaultLevel)
                    : kDefaultLevel;
    // Maps the level to a volume: 5 becomes 0.5 and 10 becomes 1.
    source->setVolume(static_cast<float>(level) * 0.1f);
    source->play();
}

void GameMusicPlayer::onDestroy() {
    // Unlike start, this accepts a missing audio system and then has no volume to restore.
    auto* system = engine().findSystem<engine::AudioEngineSystem>();
    if (!system) return;
    engine::AudioMixer& mixer = system->audio().mixer();
    if (mixer.hasGroup(kMenuMusicGroup)) mixer.setGroupVolume(kMenuMusicGroup, 1);
}

}  // namespace game
