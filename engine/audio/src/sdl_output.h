#pragma once
// The SDL audio device: mixes the published voice list on SDL's audio thread.

#include <memory>
#include <optional>
#include <string>

#include "voice_mixer.h"

namespace engine {

class SdlOutput {
  public:
    // Opens the default device (SDL_AUDIODRIVER chooses the driver). On failure returns
    // nullptr and puts the reason in `whyNot`. Any thread.
    static std::unique_ptr<SdlOutput> open(VoiceList& list, std::string& whyNot);
    // ALSA's first message of the run, once, for the main thread to log (ALSA reports from
    // whichever thread calls it: the opener or SDL's audio thread).
    static std::optional<std::string> takeAlsaWarning();
    // Frees what SDL keeps for the calling thread (its error text): a thread SDL did not make
    // calls this when it is done with SDL, or that memory stays behind when it ends.
    static void releaseThreadState();
    ~SdlOutput();
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    explicit SdlOutput(VoiceList& list) : list_(list) {}
    int sampleRate() const { return rate_; }

  private:
    static void callback(void* self, unsigned char* stream, int len);

    VoiceList& list_;
    VoiceMixer mixer_;  // touched only on the audio thread once the device runs
    unsigned device_ = 0;
    int rate_ = 0;
};

}  // namespace engine
