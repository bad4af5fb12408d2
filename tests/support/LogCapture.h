#pragma once
// Collects the engine's log lines for as long as it lives, so a test can assert "one line, naming
// the file" or "no warning at all". Lines below `from` are dropped; the log level is lowered to
// `from` while capturing, and both the level and the sink before it come back in restore() (a
// fixture calls it in TearDown; the destructor calls it otherwise). Captures nest: an inner one
// hands the lines back to the outer one when it ends.

#include "engine/base/Log.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    explicit LogCapture(engine::LogLevel from = engine::LogLevel::Warning)
        : from_(from), previousLevel_(engine::logLevel()), outer_(active()) {
        active() = this;
        engine::resetLogOnce();
        engine::setLogLevel(std::min(from, previousLevel_));
        listen();
    }
    ~LogCapture() { restore(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void restore() {
        if (restored_) return;
        restored_ = true;
        engine::setLogLevel(previousLevel_);
        active() = outer_;
        if (outer_ != nullptr)
            outer_->listen();
        else
            engine::setLogSink({});
    }

    void clear() {
        lines.clear();
        entries.clear();
    }
    bool contains(std::string_view text) const { return count(text) > 0; }
    std::size_t count(std::string_view text) const {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
    std::vector<std::string> matching(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) out.push_back(l);
        return out;
    }
    std::string joined() const {
        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        return all;
    }

    std::vector<std::string> lines; // the kept lines' text, in order
    std::vector<Line> entries;      // the same lines with their level

private:
    static LogCapture*& active() {
        static LogCapture* current = nullptr;
        return current;
    }
    void listen() {
        engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
            if (level < from_) return;
            lines.emplace_back(line);
            entries.push_back({level, std::string(line)});
        });
    }

    engine::LogLevel from_;
    engine::LogLevel previousLevel_;
    LogCapture* outer_;
    bool restored_ = false;
};
