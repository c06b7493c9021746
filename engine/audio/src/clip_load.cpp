/*
 * Loads or renders a clip on a worker thread and hands it over when asked. The future is read just
 * once, by collect(), which leaves either a clip or a logged error text; after that tryGet() and
 * wait() return the stored result. The destructor waits for the worker to finish.
 */
#include "engine/audio/clip_load.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {

ClipLoad::ClipLoad(std::filesystem::path path) : name_(path.string()) {
    pending_ = std::async(std::launch::async, [p = std::move(path)] { return AudioClip::load(p); });
}

ClipLoad::ClipLoad(std::string name, std::function<AudioClip()> render) : name_(std::move(name)) {
    // The worker owns copies of all it needs and never touches this object's members.
    pending_ = std::async(std::launch::async, [r = std::move(render), n = name_] {
        try {
            return r();
        } catch (const std::exception& e) {
            throw std::runtime_error("cannot render '" + n + "': " + e.what());
        }
    });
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

// Null means either still loading or failed. The pointer refers to the clip stored in this object
// and must not outlive it.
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
