#pragma once
// One copy of the game per data folder. Two copies on one folder would each write their own idea
// of the saves over the other's (gold spent in one comes back through the other), and would share
// one save journal. The first to take the folder holds it through a lock on "sect.lock" inside it,
// which the system lets go when the process ends however it ends (flock on an open file: a crash
// or a kill leaves nothing to clean up). The holder's process id is written into the file so that
// the copy refused can say who holds the folder.

#include <string>

namespace engine {

class DataFolderLock {
public:
    enum class Result {
        Held,        // this object holds the folder now
        InUse,       // another open lock holds it (another process, or another lock object here)
        Unavailable, // the lock file cannot be made (no permission, read-only, not a folder)
    };

    static constexpr const char* kFileName = "sect.lock";

    DataFolderLock() = default;
    ~DataFolderLock() { release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes `folder` (which must exist) without waiting. On InUse, holderPid() is the process id
    // the holder wrote (0 when it cannot be read); on anything but Held, error() says why.
    Result acquire(const std::string& folder);
    // Lets the folder go (the file stays: removing it could race a copy that just opened it).
    void release();
    bool isHeld() const { return fd_ >= 0; }

    long holderPid() const { return holderPid_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    long holderPid_ = 0;
    std::string error_;
};

} // namespace engine
