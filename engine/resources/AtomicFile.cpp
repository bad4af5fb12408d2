#include "engine/resources/AtomicFile.h"

#include "engine/base/Log.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <vector>

namespace engine {
namespace {

std::atomic<AtomicWriteStage> injectedFailure{AtomicWriteStage::None};
std::atomic<int> writesBeforeFailure{0};
std::atomic<unsigned> tempCounter{0};
std::atomic<LinkSupport> linkSupport{LinkSupport::Full};
std::atomic<AtomicWriteKill> injectedKill{AtomicWriteKill::None};

void killIfAskedAt(AtomicWriteKill point) {
    if (injectedKill == point) ::raise(SIGKILL);
}

// The temporary names (without their folder: the pid and counter make them unique) this process's
// writes hold right now, so the sweep leaves them alone.
struct InFlight {
    std::mutex mutex;
    std::set<std::string> names;
};

InFlight& inFlight() {
    static InFlight state;
    return state;
}

// Holds a temporary name for as long as the write that made it runs.
class TemporaryName {
public:
    explicit TemporaryName(std::string path) : name_(std::move(path)) {
        const std::lock_guard<std::mutex> lock(inFlight().mutex);
        inFlight().names.insert(fileName());
    }
    ~TemporaryName() {
        const std::lock_guard<std::mutex> lock(inFlight().mutex);
        inFlight().names.erase(fileName());
    }
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    const std::string& str() const { return name_; }
    const char* c_str() const { return name_.c_str(); }

private:
    std::string fileName() const { return name_.substr(name_.rfind('/') + 1); }
    std::string name_;
};

// The simulated refusal uses EPERM because noHardLinks recognises it, which sends callers into
// their fallbacks.
int linkFile(const char* from, const char* to) {
    if (linkSupport != LinkSupport::Full) {
        errno = EPERM;
        return -1;
    }
    return ::link(from, to);
}

int renameNoReplace(const char* from, const char* to) {
    if (linkSupport == LinkSupport::NoHardLinksNorExclusiveRename) {
        errno = EINVAL;
        return -1;
    }
#ifdef __EMSCRIPTEN__
    // The browser's file system has no rename that refuses to replace; the caller looks first.
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#else
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

// Errors by which a file system says it has no hard links (as opposed to a name clash or a
// missing file).
bool noHardLinks(int error) {
    // EXDEV and EMLINK do not mean that links are unknown here, but a link cannot be made either
    // way, so they take the same fallback.
    return error == EPERM || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == ENOSYS;
}

// Something other than a regular file under the name: never written over.
bool isOtherThanRegular(const std::string& path) {
    // lstat does not follow links, so a symbolic link counts as not regular. A name that does not
    // exist answers false, which lets a first save through.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// For "s.json" in process 812 this gives, say, "s.json.tmp-812-0". Staying in the same folder
// keeps the later rename within one file system.
std::string uniqueSibling(const std::string& path, const char* tag) {
    return path + "." + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter++);
}

// write may take fewer bytes than it was given, so the loop moves on by what was taken. An
// interrupted call is repeated; on other errors errno is left for the caller.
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

// A rename changes the folder, which the file's own fsync does not cover.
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
            // Zero bytes means the end of the file and success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        ok = writeAll(out, buffer, static_cast<std::size_t>(n));
    }
    ok = ok && ::fsync(out) == 0;
    // close stands on the left so that it runs even after an earlier failure, and its own error
    // still spoils the copy.
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// Points "<path>.bak" at the current file; an older .bak is replaced in one rename.
bool keepPreviousGeneration(const std::string& path) {
    struct stat current {};
    if (::lstat(path.c_str(), &current) != 0) return true; // first save: nothing to keep
    const std::string bak = path + ".bak";
    // A save killed between this rename and its own leaves both names on the old file, which is
    // then kept already. (A rename between two names of one file does nothing and reports success,
    // so going on would leave the temporary name behind.)
    struct stat kept {};
    if (::lstat(bak.c_str(), &kept) == 0 && kept.st_dev == current.st_dev && kept.st_ino == current.st_ino)
        return true;
    const TemporaryName tempBak(uniqueSibling(path, "bak"));
    if (linkFile(path.c_str(), tempBak.c_str()) != 0 && !copyFile(path, tempBak.str())) return false;
    killIfAskedAt(AtomicWriteKill::LinkedPrevious);
    if (::rename(tempBak.c_str(), bak.c_str()) != 0) {
        ::unlink(tempBak.c_str());
        return false;
    }
    // Still there only when the rename found both names on one file after all.
    (void)::unlink(tempBak.c_str());
    return true;
}

} // namespace

// With `after` = 2 the next two writes succeed and the third fails. Later ones go on failing until
// the stage is set back to None.
void setAtomicWriteFailure(AtomicWriteStage stage, int after) {
    injectedFailure = stage;
    writesBeforeFailure = after;
}

void setAtomicWriteKill(AtomicWriteKill point) {
    injectedKill = point;
}

void setLinkSupport(LinkSupport support) {
    linkSupport = support;
}

bool writeFileAtomically(const std::string& path, std::string_view data, const AtomicWriteOptions& options) {
    AtomicWriteStage fail = injectedFailure.load();
    if (fail != AtomicWriteStage::None && writesBeforeFailure > 0) {
        --writesBeforeFailure;
        fail = AtomicWriteStage::None;
    }
    for (const std::string& target : {path, path + ".bak"}) {
        if (target != path && !options.keepPrevious) break;
        if (isOtherThanRegular(target)) {
            logError("cannot save %s: %s is not a regular file and is left alone", path.c_str(),
                     target.c_str());
            return false;
        }
    }
    const TemporaryName temp(uniqueSibling(path, "tmp"));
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
    if (!stage && options.keepPrevious) {
        if (!keepPreviousGeneration(path)) {
            stage = "keeping the previous file";
            error = errno;
        } else {
            killIfAskedAt(AtomicWriteKill::KeptPrevious);
        }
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

std::optional<std::string> moveAside(const std::string& path, const char* tag) {
    // The time is read once, so all attempts share one base name and differ only in the number
    // added.
    const std::string base =
        path + "." + tag + "-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    int error = 0;
    // Tries the base name, then "-1" to "-999". A name already taken moves on to the next number;
    // most other errors end the loop.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // link fails with EEXIST instead of replacing, so testing the name and claiming it are one
        // step.
        if (linkFile(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                // The old name could not be removed, so the new link is dropped again and the file
                // stays where it was.
                error = errno;
                ::unlink(target.c_str());
                break;
            }
            (void)fsyncFolder(folderOf(path));
            return target;
        }
        error = errno;
        if (error == EEXIST) continue;
        if (!noHardLinks(error)) break;
        // No hard links here: a rename that never replaces what is under the new name.
        if (renameNoReplace(path.c_str(), target.c_str()) == 0) {
            (void)fsyncFolder(folderOf(path));
            return target;
        }
        error = errno;
        if (error == EEXIST) continue;
        if (error != EINVAL && error != ENOSYS) break;
        // Nor a rename that refuses to replace: look first (the folder is the game's own).
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            (void)fsyncFolder(folderOf(path));
            return target;
        }
        error = errno;
        break;
    }
    logError("cannot move %s aside: %s", path.c_str(), std::strerror(error));
    return std::nullopt;
}

namespace {

// "<name>.tmp-<pid>-<n>" or "<name>.bak-<pid>-<n>": the pid, or 0 for any other name.
long temporaryOwner(const std::string& name) {
    // Reads the name from its end: in "a.tmp-812-3" the last dash is at 9 and the one before at 5,
    // the four characters ahead of that are ".tmp", and the answer is 812.
    const auto dash2 = name.rfind('-');
    if (dash2 == std::string::npos || dash2 + 1 == name.size()) return 0;
    // If the last dash is at index 0, the start position wraps to npos and the search finds that
    // same dash, which the test for less than 4 then refuses.
    const auto dash1 = name.rfind('-', dash2 - 1);
    if (dash1 == std::string::npos || dash1 < 4 || dash1 + 1 == dash2) return 0;
    const std::string kind = name.substr(dash1 - 4, 4);
    if (kind != ".tmp" && kind != ".bak") return 0;
    for (std::size_t i = dash1 + 1; i < name.size(); ++i)
        if (i != dash2 && (name[i] < '0' || name[i] > '9')) return 0;
    // At most nine digits, so the value fits a signed 32-bit process id.
    if (dash2 - dash1 - 1 > 9) return 0;
    return std::strtol(name.c_str() + dash1 + 1, nullptr, 10);
}

} // namespace

int sweepStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = temporaryOwner(name);
        if (pid <= 0) continue;
        // A live process may be in the middle of its own save. This process knows its own.
        if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        stale.push_back(name);
    }
    ::closedir(dir);
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    {
        const std::lock_guard<std::mutex> lock(inFlight().mutex);
        std::erase_if(stale, [&](const std::string& name) { return inFlight().names.count(name) > 0; });
    }
    int removed = 0;
    for (const std::string& name : stale) {
        struct stat st {};
        const std::string path = prefix + name;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    if (removed > 0)
        logInfo("removed %d temporary file(s) of interrupted saves in %s", removed, folder.c_str());
    return removed;
}

} // namespace engine
