/*
 * Filters messages by level, prints them to stderr and passes them to registered sinks. The
 * settings and sinks live in one state object built on first use.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

struct LogState {
    LogLevel minimum = LogLevel::Info;
    bool toStderr = true;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;

    LogState() {
        // Read once, when the state is first touched; a later setMinimumLevel call overrides it.
        if (const char* env = std::getenv("PONDREL_LOG"); env && std::strcmp(env, "debug") == 0) {
            minimum = LogLevel::Debug;
        }
    }
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

std::string_view Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    // Levels compare by enumerator value, so a message ranked below the minimum returns before its
    // text is copied.
    if (level < s.minimum) return;
    LogLine line{level, std::string(text)};
    if (s.toStderr) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(levelName(level).size()),
                     levelName(level).data(), static_cast<int>(text.size()), text.data());
    }
    // Copy so a sink may add or remove sinks while being called.
    auto sinks = s.sinks;
    // Because of the copy, a sink removed during this loop still gets the current line, and one
    // added gets only later lines.
    for (auto& [id, sink] : sinks) sink(line);
}

void Log::setMinimumLevel(LogLevel level) {
    state().minimum = level;
}
void Log::setStderrEnabled(bool enabled) {
    state().toStderr = enabled;
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    // Ids count upward and are not taken back on removal, so removing an id twice does nothing.
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
