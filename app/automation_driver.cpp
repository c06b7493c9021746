/*
 * Turns lines of JSON text into actions on the engine and lines of JSON back. Control runs from
 * run, which splits the input into lines, through handleLine, which parses a line and wraps the
 * outcome, to handle, which looks up the handler for the request's "cmd". Handlers read their
 * arguments through the require helpers, act on the engine and return the answer's fields. A
 * refusal travels as an exception from wherever it is noticed up to handleLine, which turns it
 * into an answer with "ok" false. Among the built-in commands, step, advance and load run frames,
 * all through stepFrames.
 */
#include "automation_driver.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/input_axes.h"
#include "engine/core/text_target.h"

namespace pondrel {

using engine::Json;

// The log sink and the built-in handlers capture this, so the driver must stay at one address for
// its whole life. The engine is held by reference and has to outlive the driver.
AutomationDriver::AutomationDriver(engine::Engine& engine) : engine_(engine) {
    logSink_ = engine::Log::addSink([this](const engine::LogLine& line) {
        // Bounded so a driver that never asks for the log cannot grow without limit.
        if (logLines_.size() >= 10000) logLines_.pop_front();
        logLines_.push_back(line.text);
    });
    registerBuiltins();
}

// Without this the log would go on calling a sink that points into a destroyed driver.
AutomationDriver::~AutomationDriver() {
    engine::Log::removeSink(logSink_);
}

// A second registration under the same name replaces the first. The built-ins are registered in
// the constructor, so a later caller can override one of them.
void AutomationDriver::registerCommand(const std::string& name, Handler handler) {
    handlers_[name] = std::move(handler);
}

void AutomationDriver::addObjectDescriber(ObjectDescriber describer) {
    describers_.push_back(std::move(describer));
}

// An explicit null counts as missing. The result refers to a value inside the request, so it must
// not be kept after the request is gone.
const Json& AutomationDriver::require(const Json& req, const char* name) {
    const Json* v = req.find(name);
    if (!v || v->isNull()) throw AutomationError(std::string("missing argument '") + name + "'");
    return *v;
}

std::string AutomationDriver::requireString(const Json& req, const char* name) {
    const Json& v = require(req, name);
    if (!v.isString())
        throw AutomationError(std::string("argument '") + name + "' must be a string");
    return v.asString();
}

std::int64_t AutomationDriver::requireInt(const Json& req, const char* name) {
    const Json& v = require(req, name);
    if (!v.isInteger()) {
        // Picks the clearer message: 1e30 is whole but does not fit the integer type, so it is
        // "out of range", while 1.5 "must be an integer".
        if (v.isNumber() && std::trunc(v.asDouble()) == v.asDouble()) {
            throw AutomationError(std::string("argument '") + name + "' is out of range");
        }
        throw AutomationError(std::string("argument '") + name + "' must be an integer");
    }
    return v.asInt();
}

double AutomationDriver::requireNumber(const Json& req, const char* name) {
    const Json& v = require(req, name);
    // NaN has to be refused here, because every later range comparison with it would be false and
    // let it through.
    if (!v.isNumber() || !std::isfinite(v.asDouble())) {
        throw AutomationError(std::string("argument '") + name + "' must be a number");
    }
    // Numbers are used as floats: one beyond a float's range would turn infinite.
    if (std::fabs(v.asDouble()) > std::numeric_limits<float>::max()) {
        throw AutomationError(std::string("argument '") + name + "' is out of range");
    }
    return v.asDouble();
}

// The range runs from one extent before the near edge to one extent past the far edge, both ends
// included. With an extent of 1080, values from -1080 to 2160 pass and 2161 is refused.
double AutomationDriver::requireCoordinate(const Json& req, const char* name, double extent) {
    const double v = requireNumber(req, name);
    if (v < -extent || v > 2 * extent) {
        const auto text = [](double d) { return Json(d).dump(); };
        throw AutomationError(std::string("argument '") + name + "' is out of range: " + text(v) +
                              " is more than a screen's size beyond the edge (" + text(-extent) +
                              " to " + text(2 * extent) + ")");
    }
    return v;
}

// Only an absent or null argument gives the fallback. A value of another type, such as 1 or
// "true", is refused instead of being converted.
bool AutomationDriver::optionalBool(const Json& req, const char* name, bool fallback) {
    const Json* v = req.find(name);
    if (!v || v->isNull()) return fallback;
    if (!v->isBool())
        throw AutomationError(std::string("argument '") + name + "' must be a boolean");
    return v->asBool();
}

engine::GameObject& AutomationDriver::requireObject(const Json& req, const char* name) const {
    std::string objectName = requireString(req, name);
    engine::GameObject* o = engine_.find(objectName);
    if (!o) throw AutomationError("no active object named '" + objectName + "'");
    return *o;
}

// Each pass runs one fixed-length frame, clears the input axes and then calls the hook, so the
// hook sees the axes already cleared. A count of zero or less does nothing.
void AutomationDriver::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine_.frame(engine::Engine::kFixedDelta);
        // Axes such as "Mouse X" last for the one frame after the input that set them.
        engine::InputAxes::clear();
        if (afterFrame_) afterFrame_();
    }
}

Json AutomationDriver::stateFields() const {
    Json j = Json::object();
    j.set("scene", engine_.activeSceneName());
    j.set("frame", static_cast<std::int64_t>(engine_.clock().frameCount()));
    j.set("time", static_cast<double>(engine_.clock().time()));
    j.set("unscaledTime", static_cast<double>(engine_.clock().unscaledTime()));
    j.set("timeScale", static_cast<double>(engine_.clock().timeScale()));
    return j;
}

namespace {
Json vec3(engine::Vec3 v) {
    return Json(Json::Array{Json(double(v.x)), Json(double(v.y)), Json(double(v.z))});
}
}  // namespace

// Builds one entry of the `objects` answer. The describers run last, in the order they were added,
// and receive the entry with its standard fields already filled in.
Json AutomationDriver::describe(engine::GameObject& o) const {
    Json j = Json::object();
    j.set("name", o.name());
    j.set("path", o.path());
    j.set("tag", o.tag());
    j.set("active", o.activeSelf());
    j.set("activeInHierarchy", o.activeInHierarchy());
    j.set("position", vec3(o.transform().position()));
    j.set("localPosition", vec3(o.transform().localPosition()));
    j.set("localScale", vec3(o.transform().localScale()));
    engine::Quat r = o.transform().rotation();
    j.set("rotation", Json(Json::Array{Json(double(r.x)), Json(double(r.y)), Json(double(r.z)),
                                       Json(double(r.w))}));
    Json comps = Json::array();
    for (auto& c : o.components()) {
        Json cj = Json::object();
        cj.set("type", c->typeName());
        cj.set("enabled", c->enabled());
        comps.push(std::move(cj));
    }
    j.set("components", std::move(comps));
    for (auto& c : o.components()) {
        // Only the first component that carries text supplies "text". An object with none gets no
        // such field from this loop.
        if (auto* t = dynamic_cast<engine::TextTarget*>(c.get())) {
            j.set("text", t->text());
            break;
        }
    }
    for (auto& d : describers_) d(o, j);
    return j;
}

void AutomationDriver::registerBuiltins() {
    registerCommand("state", [this](const Json&) { return stateFields(); });
    registerCommand("step", [this](const Json& req) {
        std::int64_t frames = requireInt(req, "frames");
        if (frames < 0) throw AutomationError("argument 'frames' must be at least 0");
        // Checked on the 64-bit value, before the cast, so the count fits an int.
        if (frames > 10'000'000) throw AutomationError("argument 'frames' is too large");
        stepFrames(static_cast<int>(frames));
        return stateFields();
    });
    registerCommand("advance", [this](const Json& req) {
        double seconds = requireNumber(req, "seconds");
        if (seconds < 0) throw AutomationError("argument 'seconds' must be at least 0");
        if (seconds > 100000) throw AutomationError("argument 'seconds' is too large");
        // The small epsilon keeps 0.1 s at 6 frames despite binary rounding.
        int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-9));
        stepFrames(frames);
        return stateFields();
    });
    registerCommand("load", [this](const Json& req) {
        std::string scene = requireString(req, "scene");
        // An unknown name is refused before anything is loaded, so a mistyped scene leaves the
        // current one as it was.
        if (!engine_.hasScene(scene)) throw AutomationError("unknown scene '" + scene + "'");
        engine_.loadScene(scene);
        // One frame runs after the load and before the state is read, so the frame number and
        // times in the answer include it.
        stepFrames(1);
        return stateFields();
    });
    // Name and tag are optional filters, and an object must match both when both are given. Null
    // means no filter.
    registerCommand("objects", [this](const Json& req) {
        const Json* name = req.find("name");
        const Json* tag = req.find("tag");
        if (name && !name->isNull() && !name->isString())
            throw AutomationError("argument 'name' must be a string");
        if (tag && !tag->isNull() && !tag->isString())
            throw AutomationError("argument 'tag' must be a string");
        bool includeInactive = optionalBool(req, "includeInactive", false);
        Json list = Json::array();
        engine_.forEachObject([&](engine::GameObject& o) {
            if (o.isDestroyed()) return false;
            if (!includeInactive && !o.activeInHierarchy()) return false;
            // A mismatch returns true just as a match does, unlike the destroyed and inactive
            // cases above, so the filters decide only what is listed and not how the walk goes on.
            if (name && name->isString() && o.name() != name->asString()) return true;
            if (tag && tag->isString() && o.tag() != tag->asString()) return true;
            list.push(describe(o));
            return true;
        });
        Json j = Json::object();
        j.set("objects", std::move(list));
        return j;
    });
    // Reading the log also empties it, so each answer holds only the lines gathered since the
    // previous `log`.
    registerCommand("log", [this](const Json&) {
        Json lines = Json::array();
        for (auto& l : logLines_) lines.push(Json(l));
        logLines_.clear();
        Json j = Json::object();
        j.set("lines", std::move(lines));
        return j;
    });
    registerCommand("quit", [this](const Json&) {
        // Only sets a flag: run still writes the answer to this request and stops before reading
        // another line.
        quit_ = true;
        return Json::object();
    });
}

Json AutomationDriver::handle(const Json& req) {
    if (!req.isObject()) throw AutomationError("a request must be a JSON object");
    const Json* cmd = req.find("cmd");
    if (!cmd) throw AutomationError("missing argument 'cmd'");
    if (!cmd->isString()) throw AutomationError("argument 'cmd' must be a string");
    auto it = handlers_.find(cmd->asString());
    if (it == handlers_.end()) {
        // Reached only when no handler is registered. A name in the protocol's list gets its own
        // message, so a script can tell an unwired command from a misspelled one.
        for (const char* known : kKnownCommands) {
            if (cmd->asString() == known) {
                throw AutomationError("command '" + cmd->asString() +
                                      "' is not available: its feature is not in this build yet");
            }
        }
        throw AutomationError("unknown command '" + cmd->asString() + "'");
    }
    return it->second(req);
}

namespace {

// Builds the answer for lines turned away before they become a request. It has the usual "ok" and
// "error" fields but no "id", since none has been read.
std::string refusal(std::string_view error) {
    Json answer = Json::object();
    answer.set("ok", false);
    answer.set("error", error);
    return answer.dump();
}

std::string tooLong(std::size_t bytes) {
    return refusal("request line of " + std::to_string(bytes) + " bytes is over the limit of " +
                   std::to_string(AutomationDriver::kMaxLineBytes) + " bytes");
}

}  // namespace

// The checks go from cheap to costly, and each refuses with its own message before the parser sees
// the line.
std::string AutomationDriver::handleLine(const std::string& line) {
    if (line.size() > kMaxLineBytes) return tooLong(line.size());
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
        return refusal("empty request line: a request is one JSON object");
    }
    if (const std::size_t nul = line.find('\0'); nul != std::string::npos) {
        // The position is counted from 1, so a NUL at index 0 is reported as byte 1.
        return refusal("request line has a NUL byte at byte " + std::to_string(nul + 1));
    }
    Json req;
    std::optional<std::string_view> id;
    try {
        req = Json::parse(line, "id", id);
    } catch (const engine::JsonError& e) {
        return refusal(std::string("request is not valid JSON: ") + e.what());
    }
    if (requestWatch_) requestWatch_(req);
    Json answer = Json::object();
    try {
        // The handler finishes before "ok" is set, so a handler that throws leaves no success
        // fields in the answer.
        Json fields = handle(req);
        answer.set("ok", true);
        if (fields.isObject()) {
            for (auto& [k, v] : fields.asObject()) answer.set(k, v);
        }
    } catch (const std::exception& e) {
        answer.set("ok", false);
        answer.set("error", e.what());
    } catch (...) {
        answer.set("ok", false);
        answer.set("error", "internal error");
    }
    // The id goes in right after the opening brace, followed by a comma. That is valid JSON
    // because "ok" is in the answer on every path here: {"ok":true} with id 7 becomes
    // {"id":7,"ok":true}.
    std::string text = answer.dump();
    // Spliced in as sent: a large integer must not come back as a float.
    if (id) text.insert(1, "\"id\":" + std::string(*id) + ",");
    return text;
}

int AutomationDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    std::streambuf* source = in.rdbuf();
    while (!quit_ && source) {
        // At most kMaxLineBytes are kept of a line: the rest of a longer one is counted and
        // skipped, so a runaway sender cannot make the driver hold it all.
        line.clear();
        std::size_t bytes = 0;
        // These flags tell three endings apart: no byte read means the input is over, a newline
        // means more may follow, and bytes without a newline are a last line that is still
        // answered.
        bool ended = false, any = false;
        for (int c; (c = source->sbumpc()) != std::char_traits<char>::eof();) {
            any = true;
            if (c == '\n') {
                ended = true;
                break;
            }
            // One byte beyond the limit is kept so that a carriage return after a line of exactly
            // the permitted length is seen and removed below, leaving the line acceptable.
            if (++bytes <= kMaxLineBytes + 1) line.push_back(static_cast<char>(c));
        }
        if (!any) break;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            --bytes;
        }
        out << (bytes > kMaxLineBytes ? tooLong(bytes) : handleLine(line)) << '\n';
        // Flushed after each answer, since a sender may wait for it before writing its next
        // request.
        out.flush();
        if (!ended) break;
    }
    return 0;
}

}  // namespace pondrel
