/*
 * Writes a run to a replay file and reads it back into a Replay. ReplayWriter puts out the header
 * when constructed, then inputs, digests and time steps as they come, and finish adds the end line
 * and closes the file. readReplay goes through the same lines in order and refuses the file at the
 * first one that breaks the format, so what it returns for the current version can be played
 * without further structural checks. The keys written and the keys read are separate lists in the
 * code and must change together. simulationDataHash and buildId identify the data and the build
 * behind a recording.
 */
#include "replay_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/crypto/crypto.h"
#include "engine/data/data_file.h"

#ifndef PONDREL_BUILD_ID
// Stands in when the build does not define an id, so that buildId always has a string literal to
// return.
#define PONDREL_BUILD_ID "unknown"
#endif

namespace pondrel {
namespace {

using engine::Json;

/// The input kinds a replay line may carry (besides "f").
constexpr const char* kInputKinds[] = {"ptr", "queue", "key", "focusLost", "resize", "cmd", "load"};

// Being noreturn, it lets the callers go on using a pointer right after testing it for null.
[[noreturn]] void fail(const Replay& r, int line, const std::string& what) {
    throw ReplayFileError(r.file.string() + " line " + std::to_string(line) + ": " + what);
}

// The frame number counts completed frames, so 0 is valid and stands for the time before the first
// frame.
std::int64_t frameOf(const Replay& r, int line, const Json& j) {
    const Json* f = j.find("f");
    if (!f || !f->isInteger() || f->asInt() < 0) fail(r, line, "'f' must be a frame number");
    return f->asInt();
}

void readHeader(Replay& r, const Json& j) {
    const Json* version = j.find("pondrelReplay");
    if (!version || !version->isInteger()) fail(r, 1, "not a Pondrel replay (no format version)");
    ReplayHeader& h = r.header;
    h.version = static_cast<int>(version->asInt());
    if (h.version != kReplayFormatVersion) return;  // the player refuses it, naming both
    try {
        h.build = j.at("build").asString();
        std::int64_t seed = j.at("seed").asInt();
        // Undoes the cast in toJson: a seed above the signed range is stored as a negative number,
        // for example 2^64 - 1 as -1, and comes back unchanged.
        h.seed = static_cast<std::uint64_t>(seed);
        const Json& size = j.at("size");
        if (!size.isArray() || size.size() != 2) fail(r, 1, "'size' must be [width, height]");
        h.width = static_cast<int>(size[0].asInt());
        h.height = static_cast<int>(size[1].asInt());
        h.dataHash = j.at("dataHash").asString();
        h.mode = j.at("mode").asString();
        if (h.mode != "window" && h.mode != "bot" && h.mode != "driver") {
            fail(r, 1, "unknown mode '" + h.mode + "'");
        }
        h.fixedStep = j.at("fixedStep").asBool();
        h.prefs = j.at("prefs");
        if (!h.prefs.isObject()) fail(r, 1, "'prefs' must be an object");
        if (const Json* o = j.find("options")) h.options = *o;
        // A null or absent store means there was no account, which the header holds as an empty
        // string.
        if (const Json* st = j.find("store"); st && !st->isNull()) h.store = st->asString();
    } catch (const engine::JsonError& e) {
        // Gives a JSON error the file name and line. The refusals thrown by fail above are not
        // JsonErrors and pass this handler untouched.
        fail(r, 1, std::string("header: ") + e.what());
    }
}

}  // namespace

// Must write the keys that readHeader asks for; an empty store goes out as null.
Json ReplayHeader::toJson() const {
    Json j = Json::object();
    j.set("pondrelReplay", version);
    j.set("build", build);
    j.set("seed", static_cast<std::int64_t>(seed));
    j.set("size", Json(Json::Array{Json(width), Json(height)}));
    j.set("dataHash", dataHash);
    j.set("mode", mode);
    j.set("fixedStep", fixedStep);
    j.set("prefs", prefs);
    j.set("options", options);
    j.set("store", store.empty() ? Json() : Json(store));
    return j;
}

Replay readReplay(const std::filesystem::path& file) {
    Replay r;
    r.file = file;
    engine::LineFileContent content;
    try {
        content = engine::readLineFile(file);
    } catch (const engine::LineFileError& e) {
        throw ReplayFileError(e.what());
    }
    if (content.lines.empty()) throw ReplayFileError(file.string() + ": the file is empty");
    bool ended = false;
    for (std::size_t i = 0; i < content.lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const bool last = i + 1 == content.lines.size();
        Json j;
        try {
            j = Json::parse(content.lines[i]);
        } catch (const engine::JsonError& e) {
            // Only the last line can be damaged by a recording that stopped midway, so bad JSON
            // there in an incomplete file is reported as a cut, and anywhere else as a bad line.
            if (last && !content.complete) fail(r, line, "the file is cut short");
            fail(r, line, std::string("not JSON: ") + e.what());
        }
        if (!j.isObject()) fail(r, line, "not a JSON object");
        if (line == 1) {
            readHeader(r, j);
            // Lines of another format version are not interpreted at all; the Replay returned then
            // holds little more than the file and the version.
            if (r.header.version != kReplayFormatVersion) return r;
            continue;
        }
        if (ended) fail(r, line, "a line after the end line");
        try {
            // Looked for before frameOf, because the end line carries no "f".
            if (const Json* end = j.find("end")) {
                r.frames = end->at("frames").asInt();
                r.score = static_cast<int>(end->at("score").asInt());
                try {
                    r.finalState = StateDigest::fromJson(end->at("state"));
                } catch (const std::runtime_error& e) {
                    fail(r, line, e.what());
                }
                ended = true;
                continue;
            }
            std::int64_t f = frameOf(r, line, j);
            if (const Json* state = j.find("state")) {
                try {
                    r.checks.push_back({f, StateDigest::fromJson(*state), line});
                } catch (const std::runtime_error& e) {
                    fail(r, line, e.what());
                }
                continue;
            }
            if (const Json* steps = j.find("steps")) {
                // stepMicros is indexed by frame, so each batch must start where the last one
                // stopped: after a batch of 60 steps from frame 0, the next must say 60. A gap or
                // an overlap would give later frames the wrong step.
                if (f != static_cast<std::int64_t>(r.stepMicros.size())) {
                    fail(r, line,
                         "steps from frame " + std::to_string(f) + " follow frame " +
                             std::to_string(r.stepMicros.size()));
                }
                for (const Json& s : steps->asArray()) {
                    if (!s.isInteger() || s.asInt() < 0) fail(r, line, "a step must be >= 0 us");
                    r.stepMicros.push_back(s.asInt());
                }
                continue;
            }
            bool known = std::any_of(std::begin(kInputKinds), std::end(kInputKinds),
                                     [&](const char* k) { return j.contains(k); });
            if (!known) fail(r, line, "neither an input, a state nor an end line");
            // The player walks the inputs with a single cursor and needs them in frame order.
            // Equal frames are fine: several inputs may come before the same frame, and they keep
            // their order in the file.
            if (!r.inputs.empty() && f < r.inputs.back().frame) {
                fail(r, line,
                     "frame " + std::to_string(f) + " comes after frame " +
                         std::to_string(r.inputs.back().frame));
            }
            Json event = Json::object();
            // The frame is held in its own field, so the event keeps just the input, in the form
            // ReplayWriter::input takes.
            for (const auto& [k, v] : j.asObject()) {
                if (k != "f") event.set(k, v);
            }
            r.inputs.push_back({f, std::move(event), line});
        } catch (const engine::JsonError& e) {
            fail(r, line, e.what());
        }
    }
    if (!ended) {
        throw ReplayFileError(file.string() + ": the file is cut short after line " +
                              std::to_string(content.lines.size()) + " (no end line)");
    }
    // playFrame looks up one step per frame without a bounds check. An end line of 100 frames with
    // 60 steps is refused here.
    if (!r.header.fixedStep && static_cast<std::int64_t>(r.stepMicros.size()) < r.frames) {
        throw ReplayFileError(file.string() + ": the steps of frames " +
                              std::to_string(r.stepMicros.size()) + " to " +
                              std::to_string(r.frames) + " are missing");
    }
    return r;
}

ReplayWriter::ReplayWriter(const std::filesystem::path& file, const ReplayHeader& header)
    : out_(file) {
    out_.writeLine(header.toJson().dump());
    // Puts the header out at once, so a run that dies early still leaves a file that says what it
    // was.
    out_.flush();
}

// Does not flush: the line waits for the next check or for finish.
void ReplayWriter::input(std::int64_t frame, const Json& event) {
    Json line = Json::object();
    line.set("f", frame);
    for (const auto& [k, v] : event.asObject()) line.set(k, v);
    out_.writeLine(line.dump());
}

void ReplayWriter::check(std::int64_t frame, const StateDigest& state) {
    Json line = Json::object();
    line.set("f", frame);
    line.set("state", state.toJson());
    out_.writeLine(line.dump());
    out_.flush();
}

// firstFrame must equal the number of steps written so far, or readReplay will refuse the file.
void ReplayWriter::steps(std::int64_t firstFrame, const std::vector<std::int64_t>& micros) {
    Json list = Json::array();
    for (std::int64_t us : micros) list.push(Json(us));
    Json line = Json::object();
    line.set("f", firstFrame);
    line.set("steps", std::move(list));
    out_.writeLine(line.dump());
}

void ReplayWriter::finish(std::int64_t frames, const StateDigest& finalState) {
    // A second call would add another end line to a closed file, so it does nothing.
    if (finished_) return;
    finished_ = true;
    Json end = Json::object();
    end.set("frames", frames);
    end.set("score", finalState.score);
    end.set("state", finalState.toJson());
    Json line = Json::object();
    line.set("end", std::move(end));
    out_.writeLine(line.dump());
    out_.close();
}

// Hashes names relative to the assets folder, not full paths, so the same data gives the same hash
// wherever it is installed.
std::string simulationDataHash() {
    const std::filesystem::path root = engine::assetsDirectory();
    std::vector<std::filesystem::path> files = {"settings.json", "shop.json", "other_apps.json"};
    std::vector<std::filesystem::path> strings;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root / "strings", ec)) {
        strings.push_back(std::filesystem::path("strings") / entry.path().filename());
    }
    // Directory order is unspecified; without the sort, equal folders could hash differently.
    std::sort(strings.begin(), strings.end());
    files.insert(files.end(), strings.begin(), strings.end());
    engine::Bytes all;
    for (const auto& rel : files) {
        std::ifstream in(root / rel, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string name = rel.generic_string();
        // A file that cannot be opened counts as "(missing)". An empty one leaves `in` good and
        // counts as empty text, so the two hash differently.
        std::string body = in ? text.str() : std::string("(missing)");
        all.insert(all.end(), name.begin(), name.end());
        // The zero bytes keep name and contents apart: without them, `a` holding `bc` would look
        // the same as `ab` holding `c`.
        all.push_back(0);
        all.insert(all.end(), body.begin(), body.end());
        all.push_back(0);
    }
    engine::Bytes digest = engine::sha256(all);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        // High half first: 0xA7 becomes `a7`. The 32 bytes make 64 characters.
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

std::string buildId() {
    return PONDREL_BUILD_ID;
}

}  // namespace pondrel
