#pragma once
/// The engine's log: levelled lines to standard error, plus sinks (the automation driver keeps
/// the lines written since its last request). Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    /// Lines below this level are dropped (default Info; PONDREL_LOG=debug lowers it).
    static void setMinimumLevel(LogLevel level);
    /// Standard error on or off (tests silence it); sinks still see every line.
    static void setStderrEnabled(bool enabled);

    /// Adds a sink; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    static std::string_view levelName(LogLevel level);
};

}  // namespace engine
