/*
 * Loads a save from its main file or, failing that, from the .bak beside it. readSaveFile runs
 * examine on each in turn; damaged files are moved aside before the search goes on, and a good
 * backup is written back under the main name. When a file can be neither read nor moved aside, the
 * result is Blocked, which tells the caller not to write.
 */
#include "engine/resources/SaveFile.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"

namespace engine {
namespace {

enum class Found { Good, Damaged, Unreadable, Missing };

// Fills bytes only for Good; otherwise the caller's buffer is left as it was.
Found examine(const std::string& path, std::size_t maxBytes, const SaveCheck& check, std::string& bytes,
              std::string& why) {
    FileRead read = readRegularFile(path, maxBytes);
    switch (read.status) {
    case FileReadStatus::Missing:
        return Found::Missing;
    case FileReadStatus::Ok:
        break;
    // Any other status means something may exist at the path, so it must not pass for Missing.
    default:
        return Found::Unreadable;
    }
    if (!check(read.data, why)) return Found::Damaged;
    bytes = std::move(read.data);
    return Found::Good;
}

// What the .bak holds, for reading only.
SaveRead blocked(const std::string& path, std::size_t maxBytes, const SaveCheck& check) {
    // The state stays Blocked even when the backup is good; the caller then has data to use but
    // must not save.
    SaveRead result;
    result.state = SaveState::Blocked;
    std::string why;
    if (examine(path + ".bak", maxBytes, check, result.bytes, why) == Found::Good) {
        result.fromBackup = true;
        logWarning("%s is used from its previous generation for now and is not written", path.c_str());
    }
    return result;
}

} // namespace

SaveRead readSaveFile(const std::string& path, std::size_t maxBytes, const SaveCheck& check) {
    SaveRead result;
    std::string why;
    switch (examine(path, maxBytes, check, result.bytes, why)) {
    case Found::Good:
        result.state = SaveState::Loaded;
        return result;
    case Found::Unreadable:
        logError("save file %s cannot be read and is left as it is", path.c_str());
        return blocked(path, maxBytes, check);
    case Found::Damaged: {
        const auto aside = moveAside(path, "corrupt");
        // The damaged file still holds the main name, so nothing may be written over it.
        if (!aside) return blocked(path, maxBytes, check);
        logError("save file %s is damaged (%s); kept as %s, reading its previous generation", path.c_str(),
                 why.c_str(), aside->c_str());
        break;
    }
    case Found::Missing:
        break;
    }

    const std::string backup = path + ".bak";
    // Keeps the main file's damage text out of the message about the backup.
    why.clear();
    switch (examine(backup, maxBytes, check, result.bytes, why)) {
    case Found::Good:
        logWarning("%s restored from its previous generation", path.c_str());
        // Put back under the main name; if that fails the next save writes it anyway.
        (void)writeFileAtomically(path, result.bytes);
        result.state = SaveState::Loaded;
        result.fromBackup = true;
        return result;
    case Found::Missing:
        // Also reached when a damaged main file was moved aside and no backup exists.
        result.state = SaveState::Missing;
        return result;
    case Found::Unreadable:
        // The next save would replace it: neither name is written in this run.
        logError("the previous generation %s cannot be read; %s is not written", backup.c_str(),
                 path.c_str());
        result.state = SaveState::Blocked;
        return result;
    case Found::Damaged:
        break;
    }
    const auto aside = moveAside(backup, "corrupt");
    if (!aside) {
        result.state = SaveState::Blocked;
        return result;
    }
    logError("the previous generation %s is damaged too (%s); kept as %s", backup.c_str(), why.c_str(),
             aside->c_str());
    // Both names are free now, so this counts as having no save.
    result.state = SaveState::Missing;
    return result;
}

} // namespace engine
