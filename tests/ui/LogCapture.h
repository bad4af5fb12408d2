#pragma once
// Collects log lines for the duration of a test so it can assert "one line, naming the file".

#include "engine/base/Log.h"

#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture() {
        engine::resetLogOnce();
        engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string joined() const {
        std::string all;
        for (const auto& l : lines)
            all += l + "\n";
        return all;
    }

    std::vector<std::string> lines; // warnings and errors only
};
