/*
 * Feeds a ReplayWriter while the game runs: inputs are written at once, while frame steps gather
 * in memory and go out as one batch before each digest and at the end. Once finish() has run,
 * further inputs, steps and digests are ignored. Reaching the size limit only raises a flag, so
 * the owner has to watch full() and call finish().
 */
#include "replay_recorder.h"

#include "engine/core/log.h"

namespace pondrel {

ReplayRecorder::ReplayRecorder(const std::filesystem::path& file, const ReplayHeader& header)
    : writer_(file, header) {
    engine::Log::info("recording a replay to " + file.string());
}

ReplayRecorder::~ReplayRecorder() = default;

void ReplayRecorder::input(std::int64_t frame, const engine::Json& event) {
    if (finished_) return;
    writer_.input(frame, event);
}

void ReplayRecorder::step(std::int64_t frame, std::int64_t micros) {
    if (finished_) return;
    // A batch carries only its first frame's number, so step() must be called for consecutive
    // frames.
    if (steps_.empty()) stepsFrom_ = frame;
    steps_.push_back(micros);
}

void ReplayRecorder::writeSteps() {
    if (steps_.empty()) return;
    writer_.steps(stepsFrom_, steps_);
    steps_.clear();
}

void ReplayRecorder::afterFrame(engine::Engine& engine) {
    if (finished_) return;
    // The hook runs inside the frame, before the clock counts it.
    std::int64_t done = engine.clock().frameCount() + 1;
    if (done % kCheckEveryFrames != 0) return;
    writeSteps();
    writer_.check(done, StateDigest::of(engine));
    std::error_code ec;
    // A limit of 0 means none, and full_ keeps the warning from repeating.
    if (byteLimit_ && !full_ && std::filesystem::file_size(writer_.path(), ec) > byteLimit_) {
        full_ = true;
        engine::Log::warning("replay " + writer_.path().string() +
                             " reached its size limit: it ends here");
    }
}

void ReplayRecorder::finish(engine::Engine& engine) {
    if (finished_) return;
    finished_ = true;
    writeSteps();
    writer_.finish(engine.clock().frameCount(), StateDigest::of(engine));
    engine::Log::info("replay written to " + writer_.path().string());
}

}  // namespace pondrel
