/*
 * Turns content names into paths, reads whole files into memory and settles the writable folder. A
 * lookup by name goes through fullPathForFilename to a path, which readWholeFile hands to
 * readRegularFile for the opening and reading. The singleton holds the search paths and the
 * writable folder, while the two read functions use none of that state and work on plain paths.
 * Setting the writable folder touches no disk; asking for it does.
 */
#include "engine/resources/FileUtils.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// stat follows symbolic links, so a link to a regular file counts, while a folder or a dangling
// link does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "sect/";
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls through to a folder below the working folder.
    if (home && home[0] != '\0') return withSlash(home) + ".local/share/sect/";
    return "./sect-data/";
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::addSearchPath(const std::string& path) {
    // withSlash would leave an empty path empty, and fullPathForFilename already tries the bare
    // name last.
    if (path.empty()) return;
    searchPaths_.push_back(withSlash(path));
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths)
        addSearchPath(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name[0] == '/') return isRegularFile(name) ? name : std::string{};
    // With paths "mod/" and "res/", "ui/a.png" is tried as "mod/ui/a.png", "res/ui/a.png" and then
    // "ui/a.png". Nothing is cached, so a file that appears later is found by the next call.
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return isRegularFile(name) ? name : std::string{};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::optional<std::string> FileUtils::getFileData(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        logWarning("file not found: %s", name.c_str());
        return std::nullopt;
    }
    return readWholeFile(path);
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) writablePath_ = defaultWritablePath();
    // The flag is set only on success, so a failed creation is tried again at the next call,
    // though the path is returned either way. An existing folder is no error for
    // create_directories, so it is swept too.
    if (!writableCreated_) {
        std::error_code ec;
        std::filesystem::create_directories(writablePath_, ec);
        if (ec)
            logError("cannot create the data folder %s: %s", writablePath_.c_str(), ec.message().c_str());
        else {
            writableCreated_ = true;
            // Saves killed before their rename left their temporary files here.
            sweepStaleTemporaries(writablePath_);
        }
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir.empty() ? std::string("./") : dir);
    writableCreated_ = false;
}

std::string FileUtils::directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
    FileRead result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.status =
            errno == ENOENT || errno == ENOTDIR ? FileReadStatus::Missing : FileReadStatus::Failed;
        if (result.status == FileReadStatus::Failed)
            logWarning("cannot open %s: %s", path.c_str(), std::strerror(errno));
        return result;
    }
    struct stat st {};
    // The type is checked on the open descriptor and not on the path, so the file checked is the
    // file read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        logWarning("%s is not a regular file; not read", path.c_str());
        ::close(fd);
        result.status = FileReadStatus::NotRegular;
        return result;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        logWarning("%s is larger than %zu bytes; not read", path.c_str(), maxBytes);
        ::close(fd);
        result.status = FileReadStatus::TooLarge;
        return result;
    }
    // The reported size only saves reallocations; the loop below reads until the end of the file.
    result.data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    result.status = FileReadStatus::Ok;
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any byte arrives; that is a retry, not a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            logWarning("cannot read %s: %s", path.c_str(), std::strerror(errno));
            result.status = FileReadStatus::Failed;
            break;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (result.data.size() + static_cast<std::size_t>(n) > maxBytes) {
            logWarning("%s is larger than %zu bytes; not read", path.c_str(), maxBytes);
            result.status = FileReadStatus::TooLarge;
            break;
        }
        result.data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // A partly read file is dropped, so data holds bytes only when status is Ok.
    if (result.status != FileReadStatus::Ok) result.data.clear();
    return result;
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    FileRead read = readRegularFile(path, maxBytes);
    // Missing is the one failure that readRegularFile leaves unlogged, so logging it here keeps to
    // one line per failure.
    if (read.status == FileReadStatus::Missing) logWarning("cannot open %s: no such file", path.c_str());
    if (read.status != FileReadStatus::Ok) return std::nullopt;
    return std::move(read.data);
}

} // namespace engine
