/*
 * Appends stamped log lines to a file while counting its bytes in size_, so the limit is checked
 * without asking the file system each time. open() starts the count from the existing file,
 * write() adds to it, and rotate() sets it back to zero. attach() chains write() behind the sink
 * already in place.
 */
#include "engine/base/LogFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace engine {

LogFile::~LogFile() {
    close();
}

bool LogFile::open(const std::string& path, std::size_t limit) {
    close();
    path_ = path;
    limit_ = limit > 0 ? limit : kDefaultLimit;
    std::error_code ec;
    const auto existing = std::filesystem::file_size(path_, ec);
    // A missing file reports an error and counts as empty.
    size_ = ec ? 0 : static_cast<std::size_t>(existing);
    if (size_ >= limit_) {
        rotate();
    } else {
        file_ = std::fopen(path_.c_str(), "a");
    }
    return file_ != nullptr;
}

void LogFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void LogFile::rotate() {
    close();
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    // A file that could not be moved aside is begun again rather than left to grow.
    file_ = std::fopen(path_.c_str(), "w");
    size_ = 0;
}

void LogFile::write(LogLevel level, std::string_view line) {
    if (!file_) return;
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The stamp, " [", the level, "] ", the line and the newline.
    const std::size_t length =
        std::string_view(stamp).size() + std::string_view(levelName(level)).size() + line.size() + 5;
    // An empty file is not rotated, so a line longer than the limit is still written. With a limit
    // of 100 and a 38-byte line, 62 bytes still fit but 63 rotate.
    if (size_ > 0 && size_ + length > limit_) {
        rotate();
        if (!file_) return;
    }
    const int written = std::fprintf(file_, "%s [%s] %.*s\n", stamp, levelName(level),
                                     static_cast<int>(line.size()), line.data());
    std::fflush(file_);
    if (written > 0) size_ += static_cast<std::size_t>(written);
}

void LogFile::attach() {
    // Fetched before the replacement and captured by value; looked up inside the lambda, it would
    // be the lambda itself and recurse.
    LogSink previous = logSink();
    setLogSink([this, previous](LogLevel level, std::string_view line) {
        previous(level, line);
        write(level, line);
    });
}

} // namespace engine
