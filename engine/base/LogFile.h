#pragma once
// The log kept on disk beside the saves, for a game started without a terminal (the desktop
// entry): every line also goes to a file, which is kept small by rotation. When a line would take
// the file past its limit, the file becomes "<name>.1" (replacing the one before) and a new one is
// begun, so at most two generations (about twice the limit) are ever kept. Each line is flushed as
// it is written, so a crash loses nothing already logged. Main thread only, as the log is.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/base/Log.h"

namespace engine {

class LogFile {
public:
    static constexpr std::size_t kDefaultLimit = 256 * 1024;

    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Appends to `path` (rotated first when already at its limit). False when it cannot be
    // opened; the log then goes on without it.
    bool open(const std::string& path, std::size_t limit = kDefaultLimit);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    // One line, as "[level] text", with the local time in front.
    void write(LogLevel level, std::string_view line);

    // Installs a sink that writes every line to the sink in place (standard error) and to this
    // file. The file must outlive the sink; setLogSink({}) or the previous sink removes it.
    void attach();

private:
    void rotate();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::size_t size_ = 0;
    std::size_t limit_ = kDefaultLimit;
};

} // namespace engine
