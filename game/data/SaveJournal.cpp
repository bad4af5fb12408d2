#include "game/data/SaveJournal.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
#include "game/data/GameFiles.h"
#include "game/data/RowCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace savejournal {

namespace {

void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// --- The redo journal -----------------------------------------------------------------------------
//
// A save of several files first writes all their new contents to the journal (atomically, so it is
// there whole or not at all), then replaces the files one by one, then removes the journal. A kill
// before the journal is in place leaves every file old; after it, the next start finishes the
// replacements from the journal, so every file ends new. Replaying skips a file that already holds
// its new content, so its .bak keeps the previous generation.
//
// Each entry also records what its file held when the journal was written, and is replayed only
// over that image. A journal older than the files (a later save went on after it, and then it came
// back, as a restored backup brings it) is kept aside as "<journal>.stale-<time>" and the files stay
// as they are: replaying it would put an old generation over a newer one. A journal with an entry
// that can never be written (a name that is no file of this folder, a folder under the name) is
// kept aside as "<journal>.unusable-<time>": left in place it would hold back every later save. In
// both cases nothing of the journal is written, so the slot stays one whole generation, and saving
// goes on normally.
//
// Layout: "sect-journal 2\n<count>\n", then per file "<name>\n<before>\n<size>\n<bytes>\n", then
// "end <checksum>\n" over everything before it. <before> is "none" when the file did not exist,
// otherwise its size and the checksum of its bytes ("<size> <16 hex digits>").
//
// Earlier builds wrote version 1, without the <before> lines. Such a journal is replayed only when
// none of its files that still lack their new content was modified after the journal was: the
// files a cut save had not reached yet are older than its journal, and a later save leaves a newer
// file. Replaying it regardless could put an old generation over a newer one, which is lost for
// good at the next save; setting aside one that was sound loses only the cut save, and its kept
// journal still holds that. (Restored with fresh modification times, a stale version 1 journal
// looks sound: nothing in it tells the two apart.)

constexpr int kJournalVersion = 2;
constexpr std::size_t kMaxJournalEntries = 64;
// A save name, with the suffixes of its temporary and set-aside names, must fit one file name.
constexpr std::size_t kMaxSaveName = 200;
constexpr const char* kNoFile = "none";

struct JournalEntry {
    std::string before; // what the file held when the journal was written; empty in version 1
    std::string bytes;  // its new content
};
using JournalEntries = std::map<std::string, JournalEntry>;

// The journal of the current writable folder. While `pending` is not empty the journal on disk
// holds exactly these files, not yet all in place; they are read from here until they are. Lives for
// the run; made afresh when the writable folder changes.
struct JournalState {
    std::string folder;
    bool checked = false;
    bool blocked = false; // a journal that cannot be read or set aside: nothing is saved in this run
    JournalEntries pending;
};

JournalState& journal() {
    static JournalState state;
    return state;
}

class Checksum {
public:
    void add(std::string_view text) {
        for (const unsigned char c : text) {
            h_ ^= c;
            h_ *= 1099511628211ull;
        }
    }
    std::string hex() const {
        char out[17];
        std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h_));
        return out;
    }

private:
    std::uint64_t h_ = 1469598103934665603ull; // FNV-1a, 64 bits
};

std::string digestOf(std::string_view bytes) {
    Checksum sum;
    sum.add(bytes);
    return std::to_string(bytes.size()) + " " + sum.hex();
}

// What a journal entry's file holds now.
struct Image {
    enum class Kind { Missing, File, Other } kind = Kind::Missing; // Other: not a regular file we can read
    std::string digest;                                            // of a File, as digestOf
    struct timespec modified {};
};

Image imageOf(const std::string& path) {
    Image image;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) image.kind = Image::Kind::Other;
        return image;
    }
    image.kind = Image::Kind::Other;
    image.modified = st.st_mtim;
    if (!S_ISREG(st.st_mode)) return image;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return image;
    Checksum sum;
    std::size_t size = 0;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        sum.add(std::string_view(buffer, static_cast<std::size_t>(n)));
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (n < 0) return image;
    image.kind = Image::Kind::File;
    image.digest = std::to_string(size) + " " + sum.hex();
    return image;
}

std::string journalText(const JournalEntries& entries) {
    std::string text =
        "sect-journal " + std::to_string(kJournalVersion) + "\n" + std::to_string(entries.size()) + "\n";
    for (const auto& [name, entry] : entries)
        text += name + "\n" + entry.before + "\n" + std::to_string(entry.bytes.size()) + "\n" + entry.bytes +
                "\n";
    Checksum sum;
    sum.add(text);
    return text + "end " + sum.hex() + "\n";
}

struct ParsedJournal {
    int version = 0;
    std::vector<std::pair<std::string, JournalEntry>> entries; // as written, names unchecked
};

// False for anything but a whole journal of a known version under its checksum.
bool readJournal(const std::string& text, ParsedJournal& out) {
    std::size_t at = 0;
    auto line = [&](std::string& l) {
        const auto nl = text.find('\n', at);
        if (nl == std::string::npos) return false;
        l = text.substr(at, nl - at);
        at = nl + 1;
        return true;
    };
    auto number = [&](std::size_t& n) {
        std::string l;
        long long value = 0;
        if (!line(l) || !rowcodec::wholeNumber(l.c_str(), value) || value < 0) return false;
        n = static_cast<std::size_t>(value);
        return true;
    };
    std::string head;
    std::size_t count = 0;
    if (!line(head)) return false;
    if (head == "sect-journal 1")
        out.version = 1;
    else if (head == "sect-journal 2")
        out.version = 2;
    else
        return false;
    if (!number(count) || count > kMaxJournalEntries) return false;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name;
        JournalEntry entry;
        std::size_t size = 0;
        if (!line(name) || (out.version >= 2 && !line(entry.before)) || !number(size)) return false;
        if (size > text.size() - at || text.size() - at - size < 1 || text[at + size] != '\n') return false;
        entry.bytes = text.substr(at, size);
        at += size + 1;
        out.entries.emplace_back(std::move(name), std::move(entry));
    }
    const std::size_t bodyEnd = at;
    std::string end;
    if (!line(end) || at != text.size()) return false;
    Checksum sum;
    sum.add(std::string_view(text).substr(0, bodyEnd));
    return end == "end " + sum.hex();
}

// A name as a log line can show it.
std::string shown(const std::string& name) {
    std::string out = "\"";
    for (std::size_t i = 0; i < name.size() && i < 60; ++i)
        out += name[i] >= 0x20 && name[i] < 0x7f ? name[i] : '?';
    return out + (name.size() > 60 ? "...\"" : "\"");
}

// Why no file of the folder could ever take an entry of this name, or null.
const char* unusableName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return "not a file name";
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return "not a name within the folder";
    if (name.size() > kMaxSaveName) return "too long a name";
    if (name == GameFiles::kJournal) return "the journal's own name";
    return nullptr;
}

std::string journalPath(const JournalState& j) {
    return j.folder + GameFiles::kJournal;
}

bool onDiskAlready(const std::string& path, const std::string& bytes) {
    const engine::FileRead current = engine::readRegularFile(path, kMaxSaveBytes);
    return current.status == engine::FileReadStatus::Ok && current.data == bytes;
}

// Puts every pending file in place, then removes the journal. False leaves both as they are.
bool applyPending(JournalState& j) {
    bool ok = true;
    for (const auto& [name, entry] : j.pending) {
        const std::string path = j.folder + name;
        if (onDiskAlready(path, entry.bytes)) continue;
        ok = engine::writeFileAtomically(path, entry.bytes, {.keepPrevious = true}) && ok;
    }
    if (!ok) return false;
    if (::unlink(journalPath(j).c_str()) != 0 && errno != ENOENT) {
        engine::logError("cannot remove the save journal %s: %s", journalPath(j).c_str(),
                         std::strerror(errno));
        return false;
    }
    flushFolder(j.folder);
    j.pending.clear();
    return true;
}

// Whether `parsed` may be replayed over the files as they are now. Otherwise `tag` names how it is
// set aside ("stale", "unusable") and `why` says why.
bool replayable(const JournalState& j, const ParsedJournal& parsed, JournalEntries& entries, const char*& tag,
                std::string& why) {
    struct stat journalStat {};
    (void)::lstat(journalPath(j).c_str(), &journalStat);
    for (const auto& [name, entry] : parsed.entries) {
        tag = "unusable";
        if (const char* reason = unusableName(name)) {
            why = shown(name) + " is " + reason;
            return false;
        }
        if (!entries.emplace(name, entry).second) {
            why = shown(name) + " is named twice";
            return false;
        }
        const Image now = imageOf(j.folder + name);
        if (now.kind == Image::Kind::Other) {
            why = "what is under " + shown(name) + " cannot be read as a file";
            return false;
        }
        tag = "stale";
        if (now.kind == Image::Kind::File && now.digest == digestOf(entry.bytes)) continue; // in place
        bool overItsImage = false;
        if (parsed.version >= 2) {
            overItsImage =
                now.kind == Image::Kind::Missing ? entry.before == kNoFile : now.digest == entry.before;
        } else {
            const timespec& journalTime = journalStat.st_mtim;
            overItsImage =
                now.kind == Image::Kind::Missing || now.modified.tv_sec < journalTime.tv_sec ||
                (now.modified.tv_sec == journalTime.tv_sec && now.modified.tv_nsec <= journalTime.tv_nsec);
        }
        if (!overItsImage) {
            why = shown(name) +
                  (now.kind == Image::Kind::Missing ? " is gone since" : " was saved again after it");
            return false;
        }
    }
    return true;
}

void replayJournal(JournalState& j) {
    const std::string path = journalPath(j);
    const engine::FileRead read = engine::readRegularFile(path, kMaxSaveBytes * 16);
    if (read.status == engine::FileReadStatus::Missing) return;
    if (read.status != engine::FileReadStatus::Ok) {
        engine::logError(
            "the journal of an interrupted save, %s, cannot be read; nothing is saved in this run",
            path.c_str());
        j.blocked = true;
        return;
    }
    ParsedJournal parsed;
    if (!readJournal(read.data, parsed)) {
        // Written whole or not at all, so only a damaged disk gets here: keep it for a person to see.
        const auto aside = engine::moveAside(path, "corrupt");
        if (!aside) {
            j.blocked = true;
            return;
        }
        engine::logError("the journal of an interrupted save is damaged; kept as %s", aside->c_str());
        return;
    }
    JournalEntries entries;
    const char* tag = nullptr;
    std::string why;
    if (!replayable(j, parsed, entries, tag, why)) {
        const auto aside = engine::moveAside(path, tag);
        if (!aside) {
            j.blocked = true;
            return;
        }
        engine::logError("the journal of an interrupted save is not replayed (%s); kept as %s, the files "
                         "are left as they are",
                         why.c_str(), aside->c_str());
        return;
    }
    j.pending = std::move(entries);
    engine::logWarning("finishing a save that was interrupted (%zu files)", j.pending.size());
    if (!applyPending(j))
        engine::logError("the interrupted save could not be finished yet; its files are read from %s",
                         path.c_str());
}

JournalState& recovered() {
    JournalState& j = journal();
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    if (j.checked && j.folder == folder) return j;
    j = JournalState{};
    j.folder = folder;
    j.checked = true;
    replayJournal(j);
    return j;
}

} // namespace

bool commitFiles(const std::vector<Staged>& files) {
    JournalState& j = recovered();
    if (j.blocked) {
        engine::logError("nothing saved: the journal of an interrupted save could not be read");
        return false;
    }
    std::map<std::string, std::string> all;
    for (const auto& [name, entry] : j.pending)
        all[name] = entry.bytes;
    for (const Staged& f : files)
        all[f.name] = f.bytes;
    for (auto it = all.begin(); it != all.end();)
        it = onDiskAlready(j.folder + it->first, it->second) ? all.erase(it) : std::next(it);
    if (all.empty()) {
        if (j.pending.empty()) return true;
        j.pending.clear();
        return applyPending(j); // only the journal is left to remove
    }
    if (all.size() == 1 && j.pending.empty())
        return engine::writeFileAtomically(j.folder + all.begin()->first, all.begin()->second,
                                           {.keepPrevious = true});
    JournalEntries entries;
    for (auto& [name, bytes] : all) {
        const Image now = imageOf(j.folder + name);
        if (now.kind == Image::Kind::Other) {
            // Never replaced; a journal naming it could not be finished.
            engine::logError("nothing saved: %s is not a file that can be read, and is left alone",
                             (j.folder + name).c_str());
            return false;
        }
        entries[name] = {now.kind == Image::Kind::File ? now.digest : kNoFile, std::move(bytes)};
    }
    if (!engine::writeFileAtomically(journalPath(j), journalText(entries))) return false;
    j.pending = std::move(entries);
    if (applyPending(j)) return true;
    engine::logError("a save was only partly written; the rest follows from its journal");
    return false;
}

engine::SaveState readSave(const std::string& saveName, pugi::xml_document& doc) {
    doc.reset();
    JournalState& j = recovered();
    const rowcodec::Shape shape = rowcodec::shapeOf(saveName);
    std::string why;
    if (const auto it = j.pending.find(saveName); it != j.pending.end()) {
        (void)rowcodec::parseChecked(it->second.bytes, shape, doc, why);
        return engine::SaveState::Loaded;
    }
    const engine::SaveRead read = engine::readSaveFile(
        GameFiles::savePath(saveName), kMaxSaveBytes, [&](std::string_view bytes, std::string& reason) {
            pugi::xml_document probe;
            return rowcodec::parseChecked(bytes, shape, probe, reason);
        });
    if (!read.bytes.empty()) (void)rowcodec::parseChecked(read.bytes, shape, doc, why);
    return read.state;
}

bool holds(const std::string& saveName) {
    return recovered().pending.count(saveName) != 0;
}

void forget(const std::string& saveName) {
    recovered().pending.erase(saveName);
}

bool recover() {
    journal().checked = false;
    return recovered().pending.empty();
}

} // namespace savejournal
