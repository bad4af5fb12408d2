#include "engine/resources/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

DataFolderLock::Result DataFolderLock::acquire(const std::string& folder) {
    release();
    holderPid_ = 0;
    error_.clear();
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;

    // Close-on-exec: a program the game starts must not keep the folder after the game is gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return Result::Unavailable;
    }
    // flock belongs to the open file, not to the process, so a second lock in this same process
    // is refused too, as a second process is.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            if (n > 0) holderPid_ = std::strtol(buf, nullptr, 10);
            error_ = "held by another copy of the game";
            ::close(fd);
            return Result::InUse;
        }
        error_ = std::strerror(err);
        ::close(fd);
        return Result::Unavailable;
    }
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // The process id is only for the message of a copy refused; a failure to write it is no
    // reason to refuse the folder.
    if (::ftruncate(fd, 0) == 0) {
        const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;
    }
    fd_ = fd;
    return Result::Held;
}

void DataFolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // closing the last descriptor of the open file drops the lock
    fd_ = -1;
}

} // namespace engine
