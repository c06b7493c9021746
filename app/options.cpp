/*
 * Turns the command line into an Options value and picks the player's data folder. parseOptions
 * walks the arguments once, storing and checking each value by itself; rules that join several
 * flags wait until the loop has ended, so flags may come in any order. The small parsers accept a
 * value only when its whole text is used up. The first problem found is thrown as a UsageError, so
 * a caller gets complete options or none. resolveDataDirectory then works on the finished options.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "engine/platform/data_directory.h"

namespace pondrel {
namespace {

// Steps `i` onto the flag's value, so the caller's loop does not read that value as a flag.
// Whatever follows is taken, even text that looks like a flag: `--scene --bot` asks for a scene
// named `--bot`.
std::string next(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

// Reads the whole text as one T. from_chars skips no spaces and takes a minus sign only for signed
// types, so `--seed -1` is refused instead of wrapping round to a huge seed.
template <class T>
T parseNumber(const std::string& flag, const std::string& text) {
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `12px` parses as 12 but leaves ptr at the p, which the second test catches. Empty text and a
    // number too large for T are reported through ec.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        throw UsageError(flag + ": '" + text + "' is not a valid number");
    }
    return value;
}

double parseSeconds(const std::string& flag, const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // For empty text strtod gives 0 and leaves end on the terminator, so emptiness needs its own
    // test. Writing !(v >= 0) rather than v < 0 also refuses nan, for which both comparisons are
    // false.
    if (text.empty() || *end != '\0' || !(v >= 0)) {
        throw UsageError(flag + ": '" + text + "' is not a number of seconds");
    }
    return v;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> given;  // the flags, without their values
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Bound to the flag's own element, so it still names the flag after next() has moved `i`
        // on to the value; the error messages rely on that.
        const std::string& a = args[i];
        given.push_back(a);
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--automation") {
            o.automation = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--prefs-dump") {
            o.prefsDump = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            std::string v = next(args, i);
            if (v.empty()) throw UsageError("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--seed") {
            o.seed = parseNumber<std::uint64_t>(a, next(args, i));
        } else if (a == "--seconds") {
            o.botSeconds = parseSeconds(a, next(args, i));
        } else if (a == "--size") {
            std::string v = next(args, i);
            // For `1280x720` x is 4, which gives `1280` and `720`. A missing side is empty text
            // and a second x stays in the height; parseNumber refuses both.
            auto x = v.find('x');
            if (x == std::string::npos) throw UsageError("--size: expected WxH, got '" + v + "'");
            o.width = parseNumber<int>(a, v.substr(0, x));
            o.height = parseNumber<int>(a, v.substr(x + 1));
            if (o.width < 16 || o.height < 16 || o.width > 16384 || o.height > 16384) {
                throw UsageError("--size: " + v + " is out of range");
            }
        } else if (a == "--safe-area") {
            std::string v = next(args, i);
            int* fields[] = {&o.safeArea.left, &o.safeArea.top, &o.safeArea.right,
                             &o.safeArea.bottom};
            std::size_t at = 0;
            // The first three fields end at a comma and the fourth at the end of the text. For
            // `0,44,0,34` the fields start at 0, 2, 5 and 7. Three numbers fail on the missing
            // comma, five on the comma left over in the last field.
            for (std::size_t f = 0; f < 4; ++f) {
                std::size_t comma = f < 3 ? v.find(',', at) : v.size();
                if (comma == std::string::npos ||
                    (f == 3 && v.find(',', at) != std::string::npos)) {
                    throw UsageError("--safe-area: expected L,T,R,B in pixels, got '" + v + "'");
                }
                *fields[f] = parseNumber<int>(a, v.substr(at, comma - at));
                if (*fields[f] < 0 || *fields[f] > 16384) {
                    throw UsageError("--safe-area: " + v + " is out of range");
                }
                at = comma + 1;
            }
        } else if (a == "--dpi") {
            o.dpi = parseNumber<int>(a, next(args, i));
            if (o.dpi < 60 || o.dpi > 1000) throw UsageError("--dpi must be between 60 and 1000");
        } else if (a == "--screenshot") {
            o.screenshotPath = next(args, i);
        } else if (a == "--frames") {
            o.screenshotFrames = parseNumber<int>(a, next(args, i));
            if (o.screenshotFrames < 1) throw UsageError("--frames must be at least 1");
        } else if (a == "--scene") {
            o.startScene = next(args, i);
        } else if (a == "--record" || a == "--replay") {
            std::string v = next(args, i);
            if (v.empty()) throw UsageError(a + " needs a file");
            (a == "--record" ? o.recordPath : o.replayPath) = v;
        } else if (a == "--skill") {
            std::string v = next(args, i);
            char* end = nullptr;
            double skill = std::strtod(v.c_str(), &end);
            // Both ends of the range are allowed. The negated form makes nan fail as well.
            if (v.empty() || *end != '\0' || !(skill >= 0 && skill <= 1)) {
                throw UsageError("--skill: '" + v + "' is not a number from 0 to 1");
            }
            o.botSkill = skill;
        } else if (a == "--stats") {
            o.botStats = true;
        } else if (a == "--continues") {
            o.botContinues = parseNumber<int>(a, next(args, i));
            if (o.botContinues < 0 || o.botContinues > 1000)
                throw UsageError("--continues must be 0 to 1000");
        } else {
            throw UsageError("unknown argument '" + a + "'");
        }
    }
    if (o.automation && o.bot) throw UsageError("--automation and --bot cannot be combined");
    if (o.bot && !o.headless) throw UsageError("--bot runs headless: add --headless");
    // Tests whether a value was given, not what it is: `--seconds 0` without --bot is refused too.
    if (o.botSeconds && !o.bot) throw UsageError("--seconds goes with --bot");
    // Has to wait for the final size, since --size may follow --safe-area. Each inset is at most
    // 16384, so the sums cannot overflow. Insets of 640 left and 640 right on a width of 1280 are
    // refused: at least one pixel must remain in each direction.
    if (o.safeArea.left + o.safeArea.right >= o.width ||
        o.safeArea.top + o.safeArea.bottom >= o.height) {
        throw UsageError("--safe-area leaves nothing of the " + std::to_string(o.width) + "x" +
                         std::to_string(o.height) + " screen");
    }
    if (o.screenshotPath && o.headless)
        throw UsageError("--screenshot needs a window, not --headless");
    if ((o.botSkill || o.botStats || o.botContinues) && !o.bot)
        throw UsageError("--skill, --stats and --continues go with --bot");
    if (o.replayPath && (o.bot || o.automation || o.recordPath || o.screenshotPath)) {
        throw UsageError(
            "--replay plays a recorded game: not with --bot, --automation, "
            "--record or --screenshot");
    }
    if (o.recordPath && o.screenshotPath)
        throw UsageError("--record goes with a game, not --screenshot");
    // A flag that the chosen mode would ignore is refused, not silently dropped.
    auto refuse = [&](const std::string& mode, std::initializer_list<const char*> allowed) {
        // Throws for the first given flag that is not on the allowed list, so a newly added flag
        // is refused in such a mode until it is listed.
        for (const std::string& flag : given) {
            if (flag == "--help" || flag == "-h") continue;
            bool ok = false;
            for (const char* a : allowed) ok = ok || flag == a;
            if (ok) continue;
            std::string message = flag;
            message += " does not go with ";
            throw UsageError(message += mode);
        }
    };
    if (o.prefsDump) refuse("--prefs-dump", {"--prefs-dump", "--data-dir"});
    if (o.bot) {
        // This list works the other way round from refuse: it names what --bot forbids, and a flag
        // missing from it is accepted.
        for (const char* flag : {"--scene", "--frames", "--fullscreen"}) {
            if (std::find(given.begin(), given.end(), flag) != given.end())
                throw UsageError(std::string(flag) + " does not go with --bot");
        }
    }
    // screenshotFrames is 1 by default, so its value cannot tell whether --frames was given; the
    // list of given flags can.
    if (!o.screenshotPath && std::find(given.begin(), given.end(), "--frames") != given.end())
        throw UsageError("--frames goes with --screenshot");
    return o;
}

// Kept by hand next to parseOptions: a new flag shows up here only if it is added to this text
// too.
std::string usageText() {
    return "usage: pondrel [--fullscreen] [--size WxH] [--data-dir DIR] [--seed N]\n"
           "              [--safe-area L,T,R,B] [--dpi N]\n"
           "       pondrel --headless --automation [--data-dir DIR] [--seed N] [--size WxH]\n"
           "              [--safe-area L,T,R,B] [--dpi N]\n"
           "       pondrel --headless --bot [--seconds S] [--seed N] [--skill S] [--stats]\n"
           "           [--continues N]\n"
           "       pondrel [--headless --bot | --headless --automation] ... --record FILE\n"
           "       pondrel [--headless] --replay FILE\n"
           "       pondrel --screenshot PATH [--frames N] [--scene NAME]\n"
           "       pondrel --prefs-dump [--data-dir DIR]\n";
}

// An explicit --data-dir wins. If the platform offers no preference folder, the fallback is a
// relative path and so depends on the directory the program was started in.
std::filesystem::path resolveDataDirectory(const Options& options) {
    if (options.dataDir) return *options.dataDir;
    std::filesystem::path preferred = engine::preferencePath("pondrel");
    return preferred.empty() ? std::filesystem::path(".pondrel") : preferred;
}

}  // namespace pondrel
