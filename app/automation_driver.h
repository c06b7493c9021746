#pragma once
// The automation driver: one JSON request per line in, one JSON answer per line out. Tests and
// QA scripts drive the real game through it; every input goes through the same engine paths as a
// player's. Commands are handlers registered by name, so features plug in as they are wired.

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/json.h"

namespace pondrel {

/// A refused request; the message goes back as the answer's error.
class AutomationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AutomationDriver {
  public:
    /// Answer fields for a request; throw AutomationError to refuse it.
    using Handler = std::function<engine::Json(const engine::Json& request)>;
    /// Adds fields describing an object (text, value, ...) to its `objects` entry.
    using ObjectDescriber = std::function<void(engine::GameObject&, engine::Json& out)>;

    explicit AutomationDriver(engine::Engine& engine);
    ~AutomationDriver();
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    void registerCommand(const std::string& name, Handler handler);
    void addObjectDescriber(ObjectDescriber describer);

    /// The longest request line answered (without its line end); a longer one is refused
    /// with an error naming the limit, and the rest of it is skipped unread.
    static constexpr std::size_t kMaxLineBytes = 4 * 1024 * 1024;

    /// Answers one request line (never throws).
    std::string handleLine(const std::string& line);
    /// Reads requests until end of input or `quit`; returns the exit status.
    int run(std::istream& in, std::ostream& out);
    bool quitRequested() const { return quit_; }

    /// Runs `frames` frames of 1/60 s (also used by handlers that step after acting).
    void stepFrames(int frames);
    engine::Json stateFields() const;

    // Argument readers for handlers: they throw AutomationError naming the argument.
    static const engine::Json& require(const engine::Json& req, const char* name);
    static std::string requireString(const engine::Json& req, const char* name);
    static std::int64_t requireInt(const engine::Json& req, const char* name);
    /// A finite number within a float's range.
    static double requireNumber(const engine::Json& req, const char* name);
    /// A screen coordinate: at most one screen's size (`extent` pixels) beyond either edge.
    static double requireCoordinate(const engine::Json& req, const char* name, double extent);
    static bool optionalBool(const engine::Json& req, const char* name, bool fallback);
    /// The active object with this name, or an error naming it.
    engine::GameObject& requireObject(const engine::Json& req, const char* name = "name") const;

    /// Hook for the windowed run: called after every frame the driver steps.
    void setAfterFrame(std::function<void()> fn) { afterFrame_ = std::move(fn); }
    /// Hears every request that parsed as JSON, before it is handled (a replay records some).
    void setRequestWatch(std::function<void(const engine::Json&)> fn) {
        requestWatch_ = std::move(fn);
    }

  private:
    engine::Json handle(const engine::Json& req);
    engine::Json describe(engine::GameObject& o) const;
    void registerBuiltins();

    engine::Engine& engine_;
    std::map<std::string, Handler, std::less<>> handlers_;
    std::vector<ObjectDescriber> describers_;
    std::vector<std::string> logLines_;
    int logSink_ = 0;
    bool quit_ = false;
    std::function<void()> afterFrame_;
    std::function<void(const engine::Json&)> requestWatch_;
};

/// Commands of the protocol whose features are not wired in this build answer with this.
inline constexpr const char* kKnownCommands[] = {
    "state",    "step",  "advance", "load",    "objects",  "click", "pointer",    "slider",
    "dropdown", "prefs", "ads",     "billing", "platform", "log",   "screenshot", "quit"};

}  // namespace pondrel
