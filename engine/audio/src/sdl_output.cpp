#include "sdl_output.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace engine {

namespace {

// ALSA prints every step of a failed device search to standard error (a machine without a
// sound card gets a dozen lines). Its messages go to the log instead: the first as one warning
// line, the rest dropped; SDL's own error then says what failed. ALSA calls back on whichever
// thread used it, so the line waits here for the main thread.
struct AlsaMessages {
    std::mutex mutex;
    bool seen = false;
    std::optional<std::string> unlogged;
};

AlsaMessages& alsaMessages() {
    static AlsaMessages m;
    return m;
}

void alsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    (void)file;
    (void)line;
    (void)function;
    (void)err;
    AlsaMessages& m = alsaMessages();
    std::lock_guard lock(m.mutex);
    if (m.seen) return;
    m.seen = true;
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    m.unlogged = std::string("audio: ALSA: ") + text + " (further ALSA messages are not shown)";
}

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(VoiceList& list, std::string& whyNot) {
    snd_lib_error_set_handler(&alsaToLog);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    auto out = std::make_unique<SdlOutput>(list);
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlOutput::callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // Any rate is fine (voices are resampled); SDL converts format and channels for us.
    SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        whyNot = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->device_ = id;
    out->rate_ = have.freq;
    SDL_PauseAudioDevice(id, 0);
    return out;
}

std::optional<std::string> SdlOutput::takeAlsaWarning() {
    AlsaMessages& m = alsaMessages();
    std::lock_guard lock(m.mutex);
    std::optional<std::string> out;
    out.swap(m.unlogged);
    return out;
}

void SdlOutput::releaseThreadState() {
    SDL_TLSCleanup();
}

SdlOutput::~SdlOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::callback(void* self, unsigned char* stream, int len) {
    auto* out = static_cast<SdlOutput*>(self);
    std::span<float> buffer(reinterpret_cast<float*>(stream),
                            static_cast<std::size_t>(len) / sizeof(float));
    std::lock_guard lock(out->list_.mutex);
    out->mixer_.mix(out->list_.voices, buffer, out->rate_);
}

}  // namespace engine
