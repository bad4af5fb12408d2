#pragma once
// The one way the program writes a file: a power cut or a crash at any moment leaves either the old
// file or the new one under the name, never a mix.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct AtomicWriteOptions {
    // Before the rename, hard-link the old file to "<path>.bak" (replacing an older .bak), so the
    // previous generation survives and the main name always exists. Where the file system has no
    // hard links the old file is copied instead. A save killed after keeping the previous generation
    // leaves the main name and the .bak as two names of one file; the next write then finds the old
    // file kept already.
    bool keepPrevious = false;
};

// Temp file in the same folder, write all, fflush/fsync, rename over, fsync the folder. Any failure
// before the rename removes the temp, logs one line, returns false and leaves the old file byte for
// byte. (A failed fsync of the folder after the rename is logged but the new file is in place, so
// the call reports success.) A folder, FIFO or device under the name (or under "<path>.bak" with
// keepPrevious) is never replaced: the write is refused.
bool writeFileAtomically(const std::string& path, std::string_view data,
                         const AtomicWriteOptions& options = {});

// Moves a file out of the way as "<path>.<tag>-<unix time>", or "...-<time>-<n>" with the first n
// whose name is free, so nothing already there is replaced. Hard-links then unlinks; where the file
// system has no hard links it renames without replacing. Answers the new name, or nullopt (one log
// line) when the file could not be moved.
std::optional<std::string> moveAside(const std::string& path, const char* tag);

// Removes the temporary files ("<name>.tmp-<pid>-<n>", "<name>.bak-<pid>-<n>") that saves killed
// before their rename left in `folder`: those of processes no longer running, and those of this
// process that no write of it has in hand (a pid used again, as in a container where the game is
// always the same pid). Answers how many were removed.
int sweepStaleTemporaries(const std::string& folder);

// Test seam: makes the next writes fail at a chosen stage, as if the program were killed or the disk
// filled there. Write fails after half the bytes reached the temp file. With `after`, that many
// writes succeed first.
enum class AtomicWriteStage { None, Write, Fsync, Rename };
void setAtomicWriteFailure(AtomicWriteStage stage, int after = 0);

// Restores normal writes when it goes out of scope.
class ScopedAtomicWriteFailure {
public:
    explicit ScopedAtomicWriteFailure(AtomicWriteStage stage, int after = 0) {
        setAtomicWriteFailure(stage, after);
    }
    ~ScopedAtomicWriteFailure() { setAtomicWriteFailure(AtomicWriteStage::None); }
    ScopedAtomicWriteFailure(const ScopedAtomicWriteFailure&) = delete;
    ScopedAtomicWriteFailure& operator=(const ScopedAtomicWriteFailure&) = delete;
};

// Test seam for tests that fork: the process kills itself (SIGKILL) at a chosen point of the next
// write with keepPrevious, as a power cut would stop it there. LinkedPrevious: the old file has its
// temporary second name, not yet renamed onto "<path>.bak". KeptPrevious: the .bak is in place, the
// new file not yet renamed over the main name.
enum class AtomicWriteKill { None, LinkedPrevious, KeptPrevious };
void setAtomicWriteKill(AtomicWriteKill point);

// Test seam: while one lives, hard links fail as on file systems without them (EPERM), so the
// copying and renaming fallbacks run; with `noExclusiveRename` a rename that refuses to replace is
// unsupported too (EINVAL), as on older file systems.
enum class LinkSupport { Full, NoHardLinks, NoHardLinksNorExclusiveRename };
void setLinkSupport(LinkSupport support);
class ScopedNoHardLinks {
public:
    explicit ScopedNoHardLinks(bool noExclusiveRename = false) {
        setLinkSupport(noExclusiveRename ? LinkSupport::NoHardLinksNorExclusiveRename
                                         : LinkSupport::NoHardLinks);
    }
    ~ScopedNoHardLinks() { setLinkSupport(LinkSupport::Full); }
    ScopedNoHardLinks(const ScopedNoHardLinks&) = delete;
    ScopedNoHardLinks& operator=(const ScopedNoHardLinks&) = delete;
};

} // namespace engine
