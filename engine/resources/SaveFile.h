#pragma once
// Reading a file the program saves with its previous generation ("<path>.bak", kept by
// writeFileAtomically), by the rules every save and the stored settings follow:
// - A main file that reads and passes the caller's check is used as it is.
// - A main file that reads but fails the check is damaged: it is moved aside as
//   "<path>.corrupt-<unix time>" and the .bak is used (and put back under the main name). A damaged
//   .bak is moved aside too. With both gone the caller starts afresh.
// - A file that is there but cannot be read (a folder, a FIFO, over the size cap, a read error) is
//   never written over, and neither is a damaged file that could not be moved aside: the caller
//   gets Blocked and must not write the file in this run. It may still use what the .bak holds.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class SaveState {
    Loaded,  // `bytes` passed the check (from the main file, or from the .bak now put back)
    Missing, // nothing usable under either name; writing the file afresh is safe
    Blocked, // never write this file now; `bytes` holds the .bak's content when that is usable
};

struct SaveRead {
    SaveState state = SaveState::Missing;
    std::string bytes;
    bool fromBackup = false;
};

// Answers whether `bytes` are a sound file of its kind; otherwise puts the reason into `why`.
using SaveCheck = std::function<bool(std::string_view bytes, std::string& why)>;

SaveRead readSaveFile(const std::string& path, std::size_t maxBytes, const SaveCheck& check);

} // namespace engine
