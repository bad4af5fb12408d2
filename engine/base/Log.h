#pragma once
// One-line log messages for the whole program. Bad input is reported here, never thrown.

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The level's word in a log line ("debug", "info", "warning", "error").
const char* levelName(LogLevel level);

// printf-style; one call is one line (a trailing newline is added).
void log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// True the first time `key` is seen in this run: guards messages that must appear once
// ("missing frame X"), however often the cause repeats.
bool logOnce(std::string_view key);
void resetLogOnce();

// Messages below the level are dropped (default: Info; SECT_LOG=debug lowers it).
void setLogLevel(LogLevel level);
LogLevel logLevel();

// Replaces the sink (default: stderr). Tests capture lines with it; an empty function restores stderr.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void setLogSink(LogSink sink);
// The sink in place (the stderr writer when none was set), so that a listener can pass lines on.
LogSink logSink();

} // namespace engine
