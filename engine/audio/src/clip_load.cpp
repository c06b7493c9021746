#include "engine/audio/clip_load.h"

#include <chrono>
#include <exception>

#include "engine/core/log.h"

namespace engine {

ClipLoad::ClipLoad(std::filesystem::path path) : path_(std::move(path)) {
    pending_ = std::async(std::launch::async, [p = path_] { return AudioClip::load(p); });
}

ClipLoad::~ClipLoad() {
    if (pending_.valid()) pending_.wait();
}

void ClipLoad::collect() {
    try {
        clip_ = pending_.get();
    } catch (const std::exception& e) {
        error_ = e.what();
        Log::error(std::string("audio: ") + e.what());
    }
}

const AudioClip* ClipLoad::tryGet() {
    if (pending_.valid() &&
        pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        collect();
    }
    return clip_ ? &*clip_ : nullptr;
}

const AudioClip* ClipLoad::wait() {
    if (pending_.valid()) collect();
    return clip_ ? &*clip_ : nullptr;
}

}  // namespace engine
