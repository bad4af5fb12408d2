#include "engine/resources/AtomicFile.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::atomic<AtomicWriteStage> injectedFailure{AtomicWriteStage::None};
std::atomic<unsigned> tempCounter{0};

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string uniqueSibling(const std::string& path, const char* tag) {
    return path + "." + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool fsyncFolder(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok;
}

// Copies the old file byte for byte when the file system refuses hard links.
bool copyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAll(out, buffer, static_cast<std::size_t>(n));
    }
    ok = ok && ::fsync(out) == 0;
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// Points "<path>.bak" at the current file; an older .bak is replaced in one rename.
bool keepPreviousGeneration(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true; // first save: nothing to keep
    const std::string tempBak = uniqueSibling(path, "bak");
    if (::link(path.c_str(), tempBak.c_str()) != 0 && !copyFile(path, tempBak)) return false;
    if (::rename(tempBak.c_str(), (path + ".bak").c_str()) != 0) {
        ::unlink(tempBak.c_str());
        return false;
    }
    return true;
}

} // namespace

void setAtomicWriteFailure(AtomicWriteStage stage) {
    injectedFailure = stage;
}

bool writeFileAtomically(const std::string& path, std::string_view data, const AtomicWriteOptions& options) {
    const AtomicWriteStage fail = injectedFailure.load();
    const std::string temp = uniqueSibling(path, "tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("cannot save %s: cannot create a temporary file: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* stage = nullptr;
    int error = 0;
    if (fail == AtomicWriteStage::Write) {
        (void)writeAll(fd, data.data(), data.size() / 2);
        stage = "write";
        error = ENOSPC;
    } else if (!writeAll(fd, data.data(), data.size())) {
        stage = "write";
        error = errno;
    } else if (fail == AtomicWriteStage::Fsync || ::fsync(fd) != 0) {
        stage = "fsync";
        error = fail == AtomicWriteStage::Fsync ? EIO : errno;
    }
    if (::close(fd) != 0 && !stage) {
        stage = "close";
        error = errno;
    }
    if (!stage && options.keepPrevious && !keepPreviousGeneration(path)) {
        stage = "keeping the previous file";
        error = errno;
    }
    if (!stage) {
        if (fail == AtomicWriteStage::Rename) {
            stage = "rename";
            error = EIO;
        } else if (::rename(temp.c_str(), path.c_str()) != 0) {
            stage = "rename";
            error = errno;
        }
    }
    if (stage) {
        ::unlink(temp.c_str());
        logError("cannot save %s: %s failed: %s", path.c_str(), stage, std::strerror(error));
        return false;
    }
    if (!fsyncFolder(folderOf(path)))
        logWarning("saved %s but could not flush its folder: %s", path.c_str(), std::strerror(errno));
    return true;
}

} // namespace engine
