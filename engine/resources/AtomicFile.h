#pragma once
// The one way the program writes a file: a power cut or a crash at any moment leaves either the old
// file or the new one under the name, never a mix.

#include <string>
#include <string_view>

namespace engine {

struct AtomicWriteOptions {
    // Before the rename, hard-link the old file to "<path>.bak" (replacing an older .bak), so the
    // previous generation survives and the main name always exists.
    bool keepPrevious = false;
};

// Temp file in the same folder, write all, fflush/fsync, rename over, fsync the folder. Any failure
// before the rename removes the temp, logs one line, returns false and leaves the old file byte for
// byte. (A failed fsync of the folder after the rename is logged but the new file is in place, so
// the call reports success.)
bool writeFileAtomically(const std::string& path, std::string_view data,
                         const AtomicWriteOptions& options = {});

// Test seam: makes the next writes fail at a chosen stage, as if the program were killed or the disk
// filled there. Write fails after half the bytes reached the temp file.
enum class AtomicWriteStage { None, Write, Fsync, Rename };
void setAtomicWriteFailure(AtomicWriteStage stage);

// Restores normal writes when it goes out of scope.
class ScopedAtomicWriteFailure {
public:
    explicit ScopedAtomicWriteFailure(AtomicWriteStage stage) { setAtomicWriteFailure(stage); }
    ~ScopedAtomicWriteFailure() { setAtomicWriteFailure(AtomicWriteStage::None); }
    ScopedAtomicWriteFailure(const ScopedAtomicWriteFailure&) = delete;
    ScopedAtomicWriteFailure& operator=(const ScopedAtomicWriteFailure&) = delete;
};

} // namespace engine
