/*
 * Plays a recorded run again in a new game and reports whether the two stay alike. PreparedReplay
 * reads the file, refuses one this build cannot repeat, and sets up a temporary data folder with
 * the recorded preferences. ReplayPlayer then gives each input before the frame it was recorded
 * at, steps the frames, and compares state digests from a hook inside the frame; finish compares
 * the end state. Playing stops at the first difference. runReplayHeadless runs the whole sequence,
 * while recordDriverRequests serves the recording side.
 */
#include "replay_player.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "ads_commands.h"
#include "billing_commands.h"
#include "engine/core/input_axes.h"
#include "engine/core/log.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/preferences_store.h"
#include "engine/ui/event_system.h"
#include "prefs_commands.h"
#include "ui_commands.h"

namespace pondrel {
namespace {

using engine::Json;

// mkdtemp replaces the X's in the string's own buffer, so after the call `pattern` holds the real
// name of a new folder that belongs to this replay alone.
std::filesystem::path makeDataFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pondrel-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw ReplayFileError("cannot make a data folder " + pattern + ": " + std::strerror(errno));
    }
    return pattern;
}

// Fills the folder with what the recorded game found at its start. It must run before a
// GameRuntime is built on that folder. A type other than "int" is read as a string.
void restorePrefs(const Replay& r, const std::filesystem::path& dataDir) {
    auto store = engine::PreferencesStore::open(dataDir / "prefs.sqlite");
    for (const auto& [key, v] : r.header.prefs.asObject()) {
        try {
            if (v.at("type").asString() == "int") {
                store->setInt(key, static_cast<int>(v.at("value").asInt()));
            } else {
                store->setString(key, v.at("value").asString());
            }
        } catch (const engine::JsonError& e) {
            throw ReplayFileError(r.file.string() + " line 1: preference '" + key +
                                  "': " + e.what());
        }
    }
    store->save();
    // No file is written when the recording had no account, so the replayed game finds none
    // either.
    if (!r.header.store.empty()) {
        std::ofstream out(dataDir / "simulated_store.json", std::ios::binary);
        out << r.header.store;
        if (!out) throw ReplayFileError("cannot write the store's account in " + dataDir.string());
    }
}

// Expects [phase, finger, x, y], such as ["down", 0, 640, 360]. An unknown phase is thrown as a
// JsonError so that `give` can add the file and line.
engine::PointerEvent pointerOf(const Json& j) {
    const std::string& phase = j[0].asString();
    engine::PointerEvent e;
    if (phase == "down") {
        e.phase = engine::PointerPhase::Down;
    } else if (phase == "drag") {
        e.phase = engine::PointerPhase::Drag;
    } else if (phase == "up") {
        e.phase = engine::PointerPhase::Up;
    } else {
        throw engine::JsonError("unknown pointer phase '" + phase + "'");
    }
    e.finger = static_cast<int>(j[1].asInt());
    e.x = static_cast<float>(j[2].asDouble());
    e.y = static_cast<float>(j[3].asDouble());
    return e;
}

}  // namespace

// Needs given.replayPath to be set; it is dereferenced without a test.
PreparedReplay::PreparedReplay(const Options& given, std::ostream& warnings)
    : replay_(readReplay(*given.replayPath)), options_(given) {
    const ReplayHeader& h = replay_.header;
    // Comes first because readReplay leaves the rest of the header at its defaults for another
    // version, and the hash test would then give a misleading reason.
    if (h.version != kReplayFormatVersion) {
        throw ReplayFileError(replay_.file.string() + ": a replay of format version " +
                              std::to_string(h.version) + "; this build reads version " +
                              std::to_string(kReplayFormatVersion));
    }
    // Different data could change the course of the game, so this is refused, while a different
    // build below only earns a warning.
    if (h.dataHash != simulationDataHash()) {
        throw ReplayFileError(replay_.file.string() +
                              ": recorded with other settings or string tables (data hash " +
                              h.dataHash.substr(0, 12) + ", this build's " +
                              simulationDataHash().substr(0, 12) + ")");
    }
    if (h.build != buildId()) {
        warnings << "pondrel: the replay was recorded by build " << h.build << ", this is "
                 << buildId() << "\n";
    }
    // The recorded seed and size replace those of the command line, and a --scene given now is
    // dropped, so that the game starts as the recording did.
    options_.seed = h.seed;
    options_.width = h.width;
    options_.height = h.height;
    options_.startScene.reset();
    dataDir_ = makeDataFolder();
    options_.dataDir = dataDir_;
    try {
        restorePrefs(replay_, dataDir_);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the folder is removed here.
        // The error_code form keeps a failed removal from replacing the exception being passed on.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
        throw;
    }
}

// Deletes the data folder, so the GameRuntime using it must be gone by now. An exception leaving a
// destructor would end the program, hence the ignored error_code.
PreparedReplay::~PreparedReplay() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

// Sets the played score and frame count beside the recorded ones. partedAt is null for a run that
// matched.
Json ReplayOutcome::toJson(const Replay& replay) const {
    Json j = Json::object();
    j.set("result", parted ? "parted" : "matched");
    j.set("score", score);
    j.set("frames", frames);
    j.set("checks", checks);
    j.set("partedAt", partedAt ? Json(*partedAt) : Json());
    Json list = Json::array();
    for (const auto& d : differs) list.push(Json(d));
    j.set("differs", std::move(list));
    j.set("recordedScore", replay.score);
    j.set("recordedFrames", replay.frames);
    return j;
}

// Hooks itself into the runtime's frames. The hook holds `this`, so the player must stay at one
// address, and the runtime must outlive it because the destructor unhooks it again.
ReplayPlayer::ReplayPlayer(GameRuntime& runtime, const Replay& replay)
    : runtime_(runtime), replay_(replay) {
    if (replay.header.mode == "driver") {
        // The driver's own requests (clicks on named controls, sliders, loads, prefs, ads,
        // billing) are given again through the same handlers.
        driver_ = std::make_unique<AutomationDriver>(runtime.engine());
        registerPrefsCommand(*driver_, runtime.prefs());
        registerUiCommands(*driver_, runtime);
        registerBillingCommand(*driver_, runtime.store());
        registerAdsCommand(*driver_, runtime.engine());
    }
    if (replay.header.mode == "bot" && !runtime.windowed()) {
        runtime.engine().system<engine::EventSystem>().setBuildDrawListEachFrame(false);
    }
    runtime.setFrameWatch([this] { watchFrame(); });
}

ReplayPlayer::~ReplayPlayer() {
    runtime_.setFrameWatch(nullptr);
}

std::int64_t ReplayPlayer::frame() const {
    return runtime_.engine().clock().frameCount();
}

// Uses >= because a driver request can step frames by itself and carry the count past the recorded
// end.
bool ReplayPlayer::done() const {
    return outcome_.parted || frame() >= replay_.frames;
}

void ReplayPlayer::part(std::int64_t frame, std::vector<std::string> differs) {
    // Keeps the first parting only; whatever differs later may just follow from it.
    if (outcome_.parted) return;
    outcome_.parted = true;
    outcome_.partedAt = frame;
    outcome_.differs = std::move(differs);
}

void ReplayPlayer::watchFrame() {
    // Inside the frame, before the clock counts it (as the recorder took its digests).
    std::int64_t done = frame() + 1;
    // Steps over digests whose frame has already gone by. In the 60th frame the clock still shows
    // 59, so `done` is 60 and meets the digest recorded at 60.
    while (nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].frame < done) {
        ++nextCheck_;
    }
    if (nextCheck_ >= replay_.checks.size() || replay_.checks[nextCheck_].frame != done) return;
    const ReplayCheck& check = replay_.checks[nextCheck_++];
    if (outcome_.parted) return;
    // Counted before comparing, so the total includes the check that fails.
    ++outcome_.checks;
    StateDigest now = StateDigest::of(runtime_.engine());
    if (now != check.state) part(done, check.state.differences(now));
}

// Hands one input to the runtime entry point for its kind; the first key that matches decides. A
// malformed event ends the replay with a ReplayFileError that names its line.
void ReplayPlayer::give(const ReplayInput& in) {
    const Json& e = in.event;
    try {
        if (const Json* p = e.find("ptr")) {
            runtime_.routePointer(pointerOf(*p));
        } else if (const Json* q = e.find("queue")) {
            runtime_.queuePointer(pointerOf(*q));
        } else if (const Json* k = e.find("key")) {
            runtime_.routeKey(k->asString(), e.at("down").asBool());
        } else if (e.contains("focusLost")) {
            runtime_.focusLost();
        } else if (const Json* r = e.find("resize")) {
            runtime_.setScreenSize(static_cast<int>((*r)[0].asInt()),
                                   static_cast<int>((*r)[1].asInt()));
        } else if (const Json* l = e.find("load")) {
            runtime_.loadScene(l->asString());
        } else if (const Json* c = e.find("cmd")) {
            // Only a "driver" replay has a driver_, so a request found in any other mode makes the
            // file invalid.
            if (!driver_)
                throw engine::JsonError("a driver request in a " + replay_.header.mode + " replay");
            driver_->handleLine(c->dump());
        }
    } catch (const engine::JsonError& ex) {
        throw ReplayFileError(replay_.file.string() + " line " + std::to_string(in.line) + ": " +
                              ex.what());
    }
}

void ReplayPlayer::playFrame() {
    const auto& inputs = replay_.inputs;
    // frame() is read anew for each input, since giving a request may advance the clock.
    while (nextInput_ < inputs.size() && inputs[nextInput_].frame <= frame() && !done()) {
        const ReplayInput& in = inputs[nextInput_++];
        // If an input is due at frame 120 and the request before it left the clock at 121, the
        // input can no longer be given in its place and the run has parted.
        if (in.frame < frame()) {
            // A request stepped more frames than it did when it was recorded.
            part(frame(), {"input of line " + std::to_string(in.line) + " is due at frame " +
                           std::to_string(in.frame)});
            return;
        }
        give(in);
    }
    // The inputs may have ended or parted the replay. Past this point frame() is below the
    // recorded count, which also keeps the stepMicros lookup below within range.
    if (done()) return;
    engine::Engine& e = runtime_.engine();
    const std::int64_t f = frame();
    if (replay_.header.fixedStep) {
        e.frame(engine::Engine::kFixedDelta);
    } else {
        // Steps are stored in microseconds and the runtime takes seconds: 16667 becomes 0.016667.
        runtime_.frame(static_cast<double>(replay_.stepMicros[static_cast<std::size_t>(f)]) / 1e6);
    }
    // The driver and the window clear the one-frame axes after each frame; the bot does not.
    if (replay_.header.mode != "bot") engine::InputAxes::clear();
}

// Call once done() is true. It gives the inputs recorded after the last frame, which playFrame
// leaves because it stops at done(), and then compares the end state.
ReplayOutcome ReplayPlayer::finish() {
    if (!outcome_.parted) {
        const auto& inputs = replay_.inputs;
        while (nextInput_ < inputs.size() && inputs[nextInput_].frame == frame()) {
            give(inputs[nextInput_++]);
        }
        StateDigest last = StateDigest::of(runtime_.engine());
        // Compared before the digests, since a different frame count already explains why the
        // states would differ.
        if (frame() != replay_.frames) {
            part(frame(),
                 {"frames " + std::to_string(replay_.frames) + " != " + std::to_string(frame())});
        } else if (last != replay_.finalState) {
            part(frame(), replay_.finalState.differences(last));
        }
    }
    outcome_.frames = frame();
    // Read from the game itself, so a parted run reports the score it had really reached.
    outcome_.score = StateDigest::of(runtime_.engine()).score;
    return outcome_;
}

// Passes on only the requests named in the list; others, and malformed ones, leave no trace in the
// replay. The watch holds a reference to the runtime, which must live as long as the watch can be
// called.
void recordDriverRequests(AutomationDriver& driver, GameRuntime& runtime) {
    driver.setRequestWatch([&runtime](const Json& request) {
        const Json* cmd = request.isObject() ? request.find("cmd") : nullptr;
        if (!cmd || !cmd->isString()) return;
        for (const char* name :
             {"load", "click", "slider", "dropdown", "prefs", "ads", "billing", "lifecycle"}) {
            if (cmd->asString() == name) {
                runtime.recordCommand(request);
                return;
            }
        }
    });
}

// Returns 0 for a match, 1 for a parting and 2 for a replay that cannot be read or played. In each
// case `out` gets one JSON object and the explanations go to `err`.
int runReplayHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    try {
        // The order of these declarations matters: they are destroyed in reverse, so the player
        // unhooks first, the runtime goes next, and the data folder is deleted last.
        PreparedReplay prepared(options, err);
        Options run = prepared.options();
        run.headless = true;
        GameRuntime runtime(run, std::make_unique<engine::RecordingPlatformServices>());
        ReplayPlayer player(runtime, prepared.replay());
        while (!player.done()) player.playFrame();
        ReplayOutcome outcome = player.finish();
        out << outcome.toJson(prepared.replay()).dump() << "\n";
        if (outcome.parted) {
            std::string what;
            for (const auto& d : outcome.differs) what += (what.empty() ? "" : ", ") + d;
            err << "pondrel: the game parted from the replay at frame " << *outcome.partedAt << ": "
                << what << "\n";
        }
        return outcome.parted ? 1 : 0;
    } catch (const ReplayFileError& e) {
        // Also reached in the middle of play, when `give` meets an event it cannot use.
        Json j = Json::object();
        j.set("result", "unreadable");
        j.set("error", e.what());
        out << j.dump() << "\n";
        err << "pondrel: replay: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace pondrel
