// One automation request line: every line gets exactly one answer, a single line of JSON
// with "ok", and the driver never throws.

#include <cstddef>
#include <cstdint>
#include <string>

#include "automation_driver.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/json.h"
#include "fuzz_check.h"
#include "prefs_commands.h"
#include "temp_store.h"

namespace {

struct DriverUnderTest {
    fuzz_support::TempStore store{"driver-line"};
    engine::Engine engine{5};
    pondrel::AutomationDriver driver{engine};

    DriverUnderTest() {
        engine::Log::setStderrEnabled(false);
        engine.registerScene("Game", [](engine::Engine& e) {
            auto& canvas = e.createObject("Canvas");
            e.createObject("BulletText", &canvas.transform());
            e.createObject("Hidden").setActive(false);
            e.createObject("E1").setTag("Enemy");
        });
        engine.loadScene("Game");
        pondrel::registerPrefsCommand(driver, store.get());
        // Stepping is bounded so that one input stays quick; the arguments are read and
        // checked by the driver's own readers as the real commands read them.
        driver.registerCommand("step", [this](const engine::Json& req) {
            const std::int64_t frames = pondrel::AutomationDriver::requireInt(req, "frames");
            if (frames < 0) throw pondrel::AutomationError("argument 'frames' must be at least 0");
            driver.stepFrames(frames > 2 ? 2 : static_cast<int>(frames));
            return driver.stateFields();
        });
        driver.registerCommand("advance", [this](const engine::Json& req) {
            const double seconds = pondrel::AutomationDriver::requireNumber(req, "seconds");
            if (seconds < 0)
                throw pondrel::AutomationError("argument 'seconds' must be at least 0");
            driver.stepFrames(seconds > 0 ? 1 : 0);
            return driver.stateFields();
        });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DriverUnderTest under;
    // Split as the driver's input loop splits its input (handleLine applies its size limit).
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string answer = under.driver.handleLine(line);
        FUZZ_CHECK(answer.find('\n') == std::string::npos);
        const engine::Json parsed = engine::Json::parse(answer);
        FUZZ_CHECK(parsed.isObject());
        FUZZ_CHECK(parsed.at("ok").isBool());
        FUZZ_CHECK(parsed.at("ok").asBool() || parsed.at("error").isString());
        // The id comes back as sent: read again, it is the request's own id (lines refused
        // before they are read, too long or with a NUL byte, have none).
        if (line.size() <= pondrel::AutomationDriver::kMaxLineBytes &&
            line.find('\0') == std::string::npos) {
            engine::Json request;
            try {
                request = engine::Json::parse(line);
            } catch (const engine::JsonError&) {
            }
            if (const engine::Json* id = request.find("id")) {
                const engine::Json* echoed = parsed.find("id");
                FUZZ_CHECK(echoed && *echoed == *id);
            }
        }
        start = end + 1;
    }
    return 0;
}
