/*
 * Every logging function packs its arguments into a va_list and hands them to emit(), which
 * filters by level, formats the line and passes it to the installed sink, or to stderr when there
 * is none. The level, the sink and the set of seen keys are function-local statics, built on first
 * use, so logging works even during another file's static initialization. No lock guards them.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

namespace engine {

const char* levelName(LogLevel level) {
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

namespace {

// Matching is exact and case-sensitive; an unset or unknown value gives Info.
LogLevel initialLevel() {
    const char* env = std::getenv("SECT_LOG");
    if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}

LogLevel& minimumLevel() {
    // The environment is read once, at first use; later changes to the variable have no effect.
    static LogLevel level = initialLevel();
    return level;
}

LogSink& sink() {
    static LogSink s;
    return s;
}

std::unordered_set<std::string>& seenKeys() {
    static std::unordered_set<std::string> keys;
    return keys;
}

void emit(LogLevel level, const char* fmt, va_list args) {
    // Relies on the enumerators running from least to most severe, and comes first so that dropped
    // messages cost no formatting.
    if (level < minimumLevel()) return;
    char buffer[1024];
    // Longer messages are cut to 1023 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    if (sink()) {
        sink()(level, buffer);
    } else {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), buffer);
    }
}

} // namespace

void log(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    emit(level, fmt, args);
    va_end(args);
}

// A variadic function cannot pass its `...` on to log(), so each wrapper needs its own va_list.
#define SECT_LOG_AT(name, level)                                                                             \
    void name(const char* fmt, ...) {                                                                        \
        va_list args;                                                                                        \
        va_start(args, fmt);                                                                                 \
        emit(level, fmt, args);                                                                              \
        va_end(args);                                                                                        \
    }
SECT_LOG_AT(logDebug, LogLevel::Debug)
SECT_LOG_AT(logInfo, LogLevel::Info)
SECT_LOG_AT(logWarning, LogLevel::Warning)
SECT_LOG_AT(logError, LogLevel::Error)
#undef SECT_LOG_AT

bool logOnce(std::string_view key) {
    // The insertion succeeds only for a new key; the caller does the logging.
    return seenKeys().emplace(key).second;
}
void resetLogOnce() {
    seenKeys().clear();
}

void setLogLevel(LogLevel level) {
    minimumLevel() = level;
}
LogLevel logLevel() {
    return minimumLevel();
}

void setLogSink(LogSink s) {
    sink() = std::move(s);
}
LogSink logSink() {
    // Returns a copy, which stays usable after setLogSink() replaces the original. Lines passed
    // straight to it skip the level filter.
    if (sink()) return sink();
    return [](LogLevel level, std::string_view line) {
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
    };
}

} // namespace engine
