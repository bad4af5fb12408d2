#include "game/data/GameFiles.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SaveFile.h"
#include "game/data/Amounts.h"
#include "game/data/AppObject.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace {

// Real saves are a few kilobytes; a file past this is not read (and so never written over).
constexpr std::size_t kMaxSaveBytes = 4u << 20;
constexpr std::size_t kMaxContentBytes = 16u << 20;
constexpr int kSlotRows = 3;

// Collects pugixml's output in memory so the file can be written in one atomic step.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

std::string bytesOf(const pugi::xml_document& doc) {
    StringWriter out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return std::move(out.text);
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// --- The format's shape ---------------------------------------------------------------------------

struct Shape {
    const char* root = nullptr; // null: any one root element
    bool ids = false;           // "a" rows carry ids firstId, firstId + 1, ... in row order
    int firstId = 1;
    int rows = 0; // the exact number of "a" rows, 0 for any
};

// The shape of a content file or of a save made from it ("\xmltumarshero_2.xml" is a hero file).
Shape shapeOf(std::string name) {
    if (!name.empty() && name[0] == '\\') name.erase(0, 1);
    const auto underscore = name.rfind('_');
    if (underscore != std::string::npos && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) {
        const std::string number = name.substr(underscore + 1, name.size() - 4 - underscore - 1);
        if (!number.empty() && number.find_first_not_of("-0123456789") == std::string::npos)
            name = name.substr(0, underscore) + ".xml";
    }
    if (name == GameFiles::kTextFile) return {GameFiles::kRoot, false};
    if (name == GameFiles::kLevelFile) return {GameFiles::kLevelRoot, true};
    if (name == GameFiles::kSectFile) return {GameFiles::kSectRoot, true, 1, kSlotRows};
    if (name == GameFiles::kRivalFile) return {GameFiles::kTopRoot, true};
    if (name == GameFiles::kNeighbourFile) return {GameFiles::kTopRoot, true, 100};
    for (const char* listed : {GameFiles::kHeroFile, GameFiles::kItemFile, GameFiles::kMapFile,
                               GameFiles::kWinFile, GameFiles::kVipFile})
        if (name == listed) return {GameFiles::kRoot, true};
    return {};
}

// A whole decimal integer, spaces around it allowed.
bool wholeNumber(const char* text, long long& value) {
    if (text == nullptr) return false;
    errno = 0;
    char* end = nullptr;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '\0' || !(*text == '-' || *text == '+' || (*text >= '0' && *text <= '9'))) return false;
    value = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

bool parse(std::string_view bytes, pugi::xml_document& doc, std::string& why) {
    // UTF-8 whatever the declaration says: the game writes nothing else, and a declared Latin-1
    // would garble the names for good at the next save.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (result.status != pugi::status_ok) {
        why = std::string(result.description()) + " at byte " +
              std::to_string(static_cast<long long>(result.offset));
        doc.reset();
        return false;
    }
    return true;
}

bool checkShape(const pugi::xml_document& doc, const Shape& shape, std::string& why) {
    const pugi::xml_node root = doc.first_child();
    if (!root || root.type() != pugi::node_element || root.next_sibling()) {
        why = "not one root element";
        return false;
    }
    if (shape.root != nullptr && std::strcmp(root.name(), shape.root) != 0) {
        why = std::string("root <") + root.name() + "> instead of <" + shape.root + ">";
        return false;
    }
    int index = 0;
    for (pugi::xml_node row = root.first_child(); row; row = row.next_sibling()) {
        if (row.type() != pugi::node_element) {
            why = "text between the rows";
            return false;
        }
        // Rows hold attributes only; anything nested would be kept and re-indented at every save.
        if (row.first_child()) {
            why = std::string("row <") + row.name() + "> holds more than attributes";
            return false;
        }
        if (std::strcmp(row.name(), GameFiles::kRow) != 0) continue;
        ++index;
        if (!shape.ids) continue;
        long long id = 0;
        const long long expected = static_cast<long long>(shape.firstId) + index - 1;
        if (!wholeNumber(row.attribute("id").as_string(nullptr), id) || id != expected) {
            why = "row " + std::to_string(index) + " has id \"" + row.attribute("id").as_string() +
                  "\" where " + std::to_string(expected) + " belongs";
            return false;
        }
    }
    if (shape.rows > 0 && index != shape.rows) {
        why = std::to_string(index) + " rows instead of " + std::to_string(shape.rows);
        return false;
    }
    return true;
}

bool parseChecked(std::string_view bytes, const Shape& shape, pugi::xml_document& doc, std::string& why) {
    return parse(bytes, doc, why) && checkShape(doc, shape, why);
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

struct Staged {
    std::string name; // save name, relative to the writable folder
    std::string bytes;
};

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
        if (!line(l) || !wholeNumber(l.c_str(), value) || value < 0) return false;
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

// Writes `files` as one step: every file new, or (after a kill) every file old until the next
// start finishes the step. Files that would not change are left alone.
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

// --- Reading save files -------------------------------------------------------------------------

// Reads a save by the rules of engine/resources/SaveFile.h, or its pending content from the journal.
engine::SaveState readSave(const std::string& saveName, pugi::xml_document& doc) {
    doc.reset();
    JournalState& j = recovered();
    const Shape shape = shapeOf(saveName);
    std::string why;
    if (const auto it = j.pending.find(saveName); it != j.pending.end()) {
        (void)parseChecked(it->second.bytes, shape, doc, why);
        return engine::SaveState::Loaded;
    }
    const engine::SaveRead read = engine::readSaveFile(GameFiles::savePath(saveName), kMaxSaveBytes,
                                                       [&](std::string_view bytes, std::string& reason) {
                                                           pugi::xml_document probe;
                                                           return parseChecked(bytes, shape, probe, reason);
                                                       });
    if (!read.bytes.empty()) (void)parseChecked(read.bytes, shape, doc, why);
    return read.state;
}

// Sets an attribute, adding it when the row lacks it, so a value the game writes is never dropped.
pugi::xml_attribute attr(pugi::xml_node row, const char* name) {
    pugi::xml_attribute a = row.attribute(name);
    return a ? a : row.append_attribute(name);
}

// --- Edits of the slot's files --------------------------------------------------------------------

using Edit = std::function<void(pugi::xml_node root)>;

struct FileEdit {
    std::string saveName;
    const char* templateName = nullptr; // the base when the save does not exist yet; null: none
    const char* root = nullptr;
    Edit edit;
};

enum class Staging {
    Staged,
    Nothing, // no file and no template to start from, or not the expected root: nothing to write
    Refused, // the file must not be written now (see engine/resources/SaveFile.h)
};

// Reads the file (or its template), applies the edit and adds the result to `out`.
Staging stage(const FileEdit& e, std::vector<Staged>& out) {
    pugi::xml_document doc;
    switch (readSave(e.saveName, doc)) {
    case engine::SaveState::Loaded:
        break;
    case engine::SaveState::Blocked:
        engine::logError("nothing saved: %s cannot be read and is not written over",
                         GameFiles::savePath(e.saveName).c_str());
        return Staging::Refused;
    case engine::SaveState::Missing:
        if (e.templateName != nullptr) doc = GameFiles::loadContent(e.templateName);
        if (!doc.first_child()) {
            engine::logWarning("nothing saved: %s does not exist yet",
                               GameFiles::savePath(e.saveName).c_str());
            return Staging::Nothing;
        }
        break;
    }
    pugi::xml_node root = doc.child(e.root);
    if (!root) {
        engine::logError("nothing saved: %s has no <%s> root", GameFiles::savePath(e.saveName).c_str(),
                         e.root);
        return Staging::Nothing;
    }
    e.edit(root);
    out.push_back({e.saveName, bytesOf(doc)});
    return Staging::Staged;
}

// Edits of the level, VIP and achievement files whose save failed, per slot id, in the order they
// were made; written again with the slot's next save. Lives for the run.
std::map<int, std::vector<FileEdit>>& owedEdits() {
    static std::map<int, std::vector<FileEdit>> edits;
    return edits;
}

// The first record whose id is `id`, scanning from the start as the files are matched.
template <class T> const T* firstWithId(const std::vector<engine::RefPtr<T>>& list, int id) {
    for (const auto& record : list)
        if (record && record->id == id) return record.get();
    return nullptr;
}

FileEdit sectEdit(const MPObject& sect) {
    return {GameFiles::kSectSave, GameFiles::kSectFile, GameFiles::kSectRoot, [&sect](pugi::xml_node root) {
                for (pugi::xml_node row : root.children(GameFiles::kRow)) {
                    if (row.attribute("id").as_int() != sect.id) continue;
                    attr(row, "type").set_value(sect.type);
                    attr(row, "lv").set_value(sect.lv);
                    attr(row, "exp").set_value(sect.exp);
                    attr(row, "vip").set_value(sect.vip);
                    attr(row, "rank").set_value(sect.rank);
                    attr(row, "win").set_value(sect.win);
                    attr(row, "lost").set_value(sect.lost);
                    attr(row, "countopen").set_value(sect.countopen);
                    attr(row, "countbuy").set_value(sect.countbuy);
                    attr(row, "lvplay").set_value(sect.lvplay);
                    attr(row, "money").set_value(sect.money);
                    attr(row, "gold").set_value(sect.gold);
                    attr(row, "lc").set_value(sect.lc);
                    attr(row, "name").set_value(sect.name.c_str());
                    attr(row, "iscreate").set_value(sect.iscreate);
                    attr(row, "timetop").set_value(sect.timetop);
                    attr(row, "timeboss").set_value(sect.timeboss);
                    attr(row, "timeturbin").set_value(sect.timeturbin);
                    break; // rows after the match are not visited
                }
            }};
}

FileEdit heroEdit(int slotId, const std::vector<engine::RefPtr<HeroObject>>& heroes) {
    return {GameFiles::slotFileName(GameFiles::kHeroSave, slotId), GameFiles::kHeroFile, GameFiles::kRoot,
            [&heroes](pugi::xml_node root) {
                for (pugi::xml_node row : root.children(GameFiles::kRow)) {
                    const HeroObject* hero = firstWithId(heroes, row.attribute("id").as_int());
                    if (!hero) continue; // a row without a record keeps its values
                    attr(row, "lv").set_value(hero->lv);
                    attr(row, "exp").set_value(hero->exp);
                    attr(row, "upc1").set_value(hero->upc1);
                    attr(row, "upc2").set_value(hero->upc2);
                    attr(row, "upc3").set_value(hero->upc3);
                    attr(row, "upc4").set_value(hero->upc4);
                    attr(row, "it1").set_value(hero->it1);
                    attr(row, "it2").set_value(hero->it2);
                    attr(row, "it3").set_value(hero->it3);
                    attr(row, "count").set_value(hero->count);
                    attr(row, "status").set_value(hero->status);
                    attr(row, "star").set_value(hero->star);
                    attr(row, "km1").set_value(hero->km1);
                    attr(row, "km2").set_value(hero->km2);
                    attr(row, "km3").set_value(hero->km3);
                    attr(row, "km4").set_value(hero->km4);
                    attr(row, "lc").set_value(hero->lc);
                }
            }};
}

FileEdit itemEdit(int slotId, const std::vector<engine::RefPtr<ItemObject>>& items) {
    return {GameFiles::slotFileName(GameFiles::kItemSave, slotId), GameFiles::kItemFile, GameFiles::kRoot,
            [&items](pugi::xml_node root) {
                for (pugi::xml_node row : root.children(GameFiles::kRow)) {
                    const ItemObject* item = firstWithId(items, row.attribute("id").as_int());
                    if (!item) continue;
                    attr(row, "lv").set_value(item->lv);
                    attr(row, "upc1").set_value(item->upc1);
                    attr(row, "upc2").set_value(item->upc2);
                    attr(row, "upc3").set_value(item->upc3);
                    attr(row, "upc4").set_value(item->upc4);
                    attr(row, "count").set_value(item->count);
                    attr(row, "lc").set_value(item->lc);
                }
            }};
}

FileEdit mapEdit(int slotId, const std::vector<engine::RefPtr<MapPObject>>& plots) {
    return {GameFiles::slotFileName(GameFiles::kMapSave, slotId), GameFiles::kMapFile, GameFiles::kRoot,
            [&plots](pugi::xml_node root) {
                for (pugi::xml_node row : root.children(GameFiles::kRow)) {
                    // Row "id" belongs to element id - 1; a row outside the list keeps its values.
                    const int id = row.attribute("id").as_int();
                    if (id < 1 || static_cast<std::size_t>(id) > plots.size()) continue;
                    const MapPObject* plot = plots[static_cast<std::size_t>(id) - 1].get();
                    if (!plot) continue;
                    attr(row, "hero").set_value(plot->hero);
                    attr(row, "step").set_value(plot->step);
                    attr(row, "count").set_value(plot->count);
                    attr(row, "time").set_value(plot->time);
                }
            }};
}

std::optional<FileEdit> levelEdit(int slotId, int stage, int stars) {
    if (stage < 1) {
        engine::logWarning("saveLevels: no stage %d", stage);
        return std::nullopt;
    }
    const int rowId = PlayerClass::levelRowOf(stage);
    const std::string starName = "star" + std::to_string(PlayerClass::starSlotOf(stage));
    return FileEdit{GameFiles::slotFileName(GameFiles::kLevelSave, slotId), GameFiles::kLevelFile,
                    GameFiles::kLevelRoot, [rowId, starName, stars](pugi::xml_node root) {
                        for (pugi::xml_node row : root.children(GameFiles::kRow)) {
                            if (row.attribute("id").as_int() == rowId) {
                                attr(row, starName.c_str()).set_value(stars);
                                break;
                            }
                        }
                    }};
}

FileEdit vipEdit(int slotId, int id) {
    return {GameFiles::slotFileName(GameFiles::kVipSave, slotId), GameFiles::kVipFile, GameFiles::kRoot,
            [id](pugi::xml_node root) {
                for (pugi::xml_node row : root.children(GameFiles::kRow))
                    attr(row, "isget").set_value(row.attribute("id").as_int() == id);
            }};
}

FileEdit winEdit(int slotId, int id) {
    return {GameFiles::slotFileName(GameFiles::kWinSave, slotId), GameFiles::kWinFile, GameFiles::kRoot,
            [id](pugi::xml_node root) {
                for (pugi::xml_node row : root.children(GameFiles::kRow)) {
                    if (row.attribute("id").as_int() == id) {
                        attr(row, "isget").set_value(true);
                        break;
                    }
                }
            }};
}

// True when every edit was written.
bool commitEdits(const std::vector<FileEdit>& edits) {
    std::vector<Staged> files;
    for (const FileEdit& e : edits)
        if (stage(e, files) != Staging::Staged) return false;
    return commitFiles(files);
}

// The lists a slot save writes: the one the operation was given, and the player's others while a
// slot is loaded (before that they may still hold another slot's records).
struct SlotLists {
    const std::vector<engine::RefPtr<HeroObject>>* heroes = nullptr;
    const std::vector<engine::RefPtr<ItemObject>>* items = nullptr;
    const std::vector<engine::RefPtr<MapPObject>>* plots = nullptr;
};

SlotLists slotLists(const PlayerClass& player) {
    if (!player.slotLoaded) return {};
    return {&player.heroList, &player.itemList, &player.mapList};
}

const MPObject* sectInPlay(const PlayerClass& player, const char* operation) {
    if (!player.monphai && engine::logOnce(std::string("no sect for ") + operation))
        engine::logWarning("%s: no slot is in play; nothing saved", operation);
    return player.monphai;
}

// One save of the slot in play: the sect row, the lists, the owed edits and `own`, in one step.
// An owed edit with nothing to write into any more is dropped; one whose file must not be written
// stops the whole save (and stays owed).
bool saveSlot(const MPObject& sect, const SlotLists& lists, std::optional<FileEdit> own) {
    std::vector<FileEdit> edits{sectEdit(sect)};
    // Empty lists have nothing to write, and must not make a file from its template.
    if (lists.heroes && !lists.heroes->empty()) edits.push_back(heroEdit(sect.id, *lists.heroes));
    if (lists.items && !lists.items->empty()) edits.push_back(itemEdit(sect.id, *lists.items));
    if (lists.plots && !lists.plots->empty()) edits.push_back(mapEdit(sect.id, *lists.plots));
    const std::size_t core = edits.size();
    std::vector<FileEdit>& owed = owedEdits()[sect.id];
    const bool hasOwn = own.has_value();
    if (hasOwn) owed.push_back(std::move(*own));
    edits.insert(edits.end(), owed.begin(), owed.end());

    std::vector<Staged> files;
    std::vector<FileEdit> kept;
    bool complete = true;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const Staging staging = stage(edits[i], files);
        if (staging == Staging::Refused) return false;
        if (staging == Staging::Nothing) {
            complete = complete && i >= core && !(hasOwn && i + 1 == edits.size());
            continue;
        }
        if (i >= core) kept.push_back(edits[i]);
    }
    owed = std::move(kept);
    if (!commitFiles(files)) return false;
    owed.clear();
    return complete;
}

} // namespace

// --- Names and paths -------------------------------------------------------------------------------

std::string GameFiles::savePath(const std::string& name) {
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

std::string GameFiles::slotFileName(const char* pattern, int id) {
    char buffer[35];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, pattern, id);
#pragma GCC diagnostic pop
    return buffer;
}

// --- Reading ---------------------------------------------------------------------------------------

pugi::xml_document GameFiles::loadContent(const std::string& name) {
    pugi::xml_document doc;
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        if (engine::logOnce("missing content " + name))
            engine::logWarning("content file %s not found", name.c_str());
        return doc;
    }
    const engine::FileRead read = engine::readRegularFile(path, kMaxContentBytes);
    std::string why = "it cannot be read";
    if (read.status != engine::FileReadStatus::Ok || !parseChecked(read.data, shapeOf(name), doc, why)) {
        doc.reset();
        if (engine::logOnce("damaged content " + name))
            engine::logError("content file %s is not sound (%s); it gives no rows", name.c_str(),
                             why.c_str());
    }
    return doc;
}

pugi::xml_document GameFiles::loadSave(const std::string& saveName) {
    pugi::xml_document doc;
    (void)readSave(saveName, doc);
    return doc;
}

pugi::xml_document GameFiles::loadOrCreate(const std::string& saveName, const std::string& templateName) {
    pugi::xml_document doc;
    switch (readSave(saveName, doc)) {
    case engine::SaveState::Loaded:
        return doc;
    case engine::SaveState::Blocked:
        // Played from the previous generation or the template for now; the file is not written.
        if (!doc.first_child()) doc = loadContent(templateName);
        return doc;
    case engine::SaveState::Missing:
        break;
    }
    doc = loadContent(templateName);
    // An unreadable template makes no save file: the next launch tries the template again.
    if (doc.first_child()) (void)saveDocument(doc, saveName);
    return doc;
}

pugi::xml_object_range<pugi::xml_named_node_iterator> GameFiles::rows(const pugi::xml_document& doc,
                                                                      const char* rootName) {
    return doc.child(rootName).children(kRow);
}

// --- Writing ---------------------------------------------------------------------------------------

bool GameFiles::saveDocument(const pugi::xml_document& doc, const std::string& saveName) {
    return commitFiles({{saveName, bytesOf(doc)}});
}

bool GameFiles::editSave(const std::string& saveName, const char* rootName,
                         const std::function<void(pugi::xml_node root)>& edit) {
    return commitEdits({{saveName, nullptr, rootName, edit}});
}

bool GameFiles::recoverInterruptedSave() {
    journal().checked = false;
    return recovered().pending.empty();
}

// --- Save operations without records ---------------------------------------------------------------

bool GameFiles::saveLevelsOf(int slotId, int stage, int stars) {
    const auto edit = levelEdit(slotId, stage, stars);
    return edit && commitEdits({*edit});
}

bool GameFiles::saveVipOf(int slotId, int id) {
    return commitEdits({vipEdit(slotId, id)});
}

bool GameFiles::saveWinOf(int slotId, int id) {
    return commitEdits({winEdit(slotId, id)});
}

bool GameFiles::saveMonphaiRow(const MPObject& sect) {
    return commitEdits({sectEdit(sect)});
}

// --- Founding a sect -----------------------------------------------------------------------------

namespace {

constexpr const char* kSlotPatterns[] = {GameFiles::kHeroSave,  GameFiles::kItemSave, GameFiles::kMapSave,
                                         GameFiles::kLevelSave, GameFiles::kWinSave,  GameFiles::kVipSave};

// Moves every file of the slot out of the way before a new sect is founded in it.
bool setAsideSlotFiles(int slotId) {
    JournalState& j = recovered();
    for (const char* pattern : kSlotPatterns) {
        const std::string name = GameFiles::slotFileName(pattern, slotId);
        j.pending.erase(name); // its old content goes aside with the file, not back over the new one
        for (const std::string& path : {GameFiles::savePath(name), GameFiles::savePath(name) + ".bak"}) {
            if (!pathExists(path)) continue;
            const auto aside = engine::moveAside(path, "old");
            if (!aside) return false;
            engine::logWarning("a new sect is founded in slot %d: its earlier %s is kept as %s", slotId,
                               path.c_str(), aside->c_str());
        }
    }
    return true;
}

} // namespace

bool GameFiles::foundSlot(const MPObject& sect, const std::function<float()>& random) {
    const int slotId = sect.id;
    const int type = sect.type;
    std::vector<Staged> files;
    // The sect file comes first: if it cannot be written nothing of the slot is touched.
    if (stage(sectEdit(sect), files) != Staging::Staged) return false;

    pugi::xml_document heroes = loadContent(kHeroFile);
    for (pugi::xml_node row : rows(heroes, kRoot)) {
        const int id = row.attribute("id").as_int();
        if (id == type || id == type + 3) {
            attr(row, "count").set_value(3);
            attr(row, "lv").set_value(1);
            attr(row, "exp").set_value(0);
            attr(row, "status").set_value(0);
        } else {
            attr(row, "count").set_value(-1);
        }
    }
    // A template that did not load makes no file, so loading the slot falls back on it later.
    if (heroes.first_child()) files.push_back({slotFileName(kHeroSave, slotId), bytesOf(heroes)});

    pugi::xml_document items = loadContent(kItemFile);
    for (pugi::xml_node row : rows(items, kRoot)) {
        const int id = row.attribute("id").as_int();
        attr(row, "count").set_value(id == 1 ? 1 : id == 9 ? 2 : 0);
    }
    if (items.first_child()) files.push_back({slotFileName(kItemSave, slotId), bytesOf(items)});

    pugi::xml_document map = loadContent(kMapFile);
    for (pugi::xml_node row : rows(map, kRoot)) {
        // The kind is stored as a real number and read back by its integer part, 1..5. A draw that
        // rounded up to 1 in single precision would give the missing kind 6, so it stays below 1.
        const float r = std::clamp(random(), 0.0f, std::nextafter(1.0f, 0.0f));
        attr(row, "hero").set_value(1.0f + 5.0f * r);
        attr(row, "count").set_value(1);
        attr(row, "time").set_value(0u);
        attr(row, "step").set_value(row.attribute("id").as_int() <= 6 ? 4 : 1);
    }
    if (map.first_child()) files.push_back({slotFileName(kMapSave, slotId), bytesOf(map)});

    if (!setAsideSlotFiles(slotId)) return false;
    owedEdits().erase(slotId); // they belonged to the sect that was here
    return commitFiles(files);
}

bool GameFiles::slotHasFiles(int slotId) {
    const JournalState& j = recovered();
    for (const char* pattern : kSlotPatterns) {
        const std::string name = slotFileName(pattern, slotId);
        if (j.pending.count(name) || pathExists(savePath(name)) || pathExists(savePath(name) + ".bak"))
            return true;
    }
    return false;
}

// --- Save operations on the player's records -------------------------------------------------------

bool GameFiles::saveMonphai(PlayerClass& player) {
    const MPObject* sect = sectInPlay(player, "saveMonphai");
    return sect && saveSlot(*sect, slotLists(player), std::nullopt);
}

bool GameFiles::saveHero(PlayerClass& player, const std::vector<engine::RefPtr<HeroObject>>& heroes) {
    const MPObject* sect = sectInPlay(player, "saveHero");
    if (!sect) return false;
    SlotLists lists = slotLists(player);
    lists.heroes = &heroes;
    return saveSlot(*sect, lists, std::nullopt);
}

bool GameFiles::saveItem(PlayerClass& player, const std::vector<engine::RefPtr<ItemObject>>& items) {
    const MPObject* sect = sectInPlay(player, "saveItem");
    if (!sect) return false;
    SlotLists lists = slotLists(player);
    lists.items = &items;
    return saveSlot(*sect, lists, std::nullopt);
}

bool GameFiles::saveMap(PlayerClass& player, const std::vector<engine::RefPtr<MapPObject>>& plots) {
    const MPObject* sect = sectInPlay(player, "saveMap");
    if (!sect) return false;
    SlotLists lists = slotLists(player);
    lists.plots = &plots;
    return saveSlot(*sect, lists, std::nullopt);
}

bool GameFiles::saveLevels(PlayerClass& player, int stage, int stars) {
    const MPObject* sect = sectInPlay(player, "saveLevels");
    if (!sect) return false;
    const auto edit = levelEdit(sect->id, stage, stars);
    return edit && saveSlot(*sect, slotLists(player), edit);
}

bool GameFiles::saveVip(PlayerClass& player, int id) {
    const MPObject* sect = sectInPlay(player, "saveVip");
    return sect && saveSlot(*sect, slotLists(player), vipEdit(sect->id, id));
}

bool GameFiles::saveWin(PlayerClass& player, int id) {
    const MPObject* sect = sectInPlay(player, "saveWin");
    return sect && saveSlot(*sect, slotLists(player), winEdit(sect->id, id));
}

// --- Loading a slot ----------------------------------------------------------------------------

bool GameFiles::loadSlot(PlayerClass& player) {
    const MPObject* sect = sectInPlay(player, "loadSlot");
    if (!sect) return false;
    player.clearSlotRecords();
    // Each file is read from the slot (or made from its template) and so exists from now on.
    const std::string heroes = slotFileName(kHeroSave, sect->id);
    const std::string items = slotFileName(kItemSave, sect->id);
    const std::string plots = slotFileName(kMapSave, sect->id);
    player.heroList = readHeroes(loadOrCreate(heroes, kHeroFile), heroes.c_str());
    player.itemList = readItems(loadOrCreate(items, kItemFile), items.c_str());
    player.mapList = readMap(loadOrCreate(plots, kMapFile), plots.c_str());
    return true;
}

// --- Readers -------------------------------------------------------------------------------------

int GameFiles::readInt(pugi::xml_node row, const char* attribute, int lo, int hi, const char* source,
                       int rowNumber, bool realAllowed) {
    const pugi::xml_attribute a = row.attribute(attribute);
    if (!a) return std::clamp(0, lo, hi);
    const char* text = a.value();
    long long whole = 0;
    bool exact = wholeNumber(text, whole);
    if (!exact) {
        // A real number (or one too long for 64 bits) is read by its integer part.
        char* end = nullptr;
        const double real = std::strtod(text, &end);
        while (end != nullptr && (*end == ' ' || *end == '\t'))
            ++end;
        if (end != text && end != nullptr && *end == '\0' && !std::isnan(real)) {
            whole = real >= 9.0e18 ? LLONG_MAX : real <= -9.0e18 ? LLONG_MIN : static_cast<long long>(real);
            exact = realAllowed;
        } else {
            whole = 0;
        }
    }
    const long long clamped = std::clamp<long long>(whole, lo, hi);
    if (!exact || clamped != whole) {
        const std::string shown = std::strlen(text) > 40 ? std::string(text, 40) + "..." : std::string(text);
        engine::logWarning("%s row %d: %s=\"%s\" is not a whole number in %d..%d; read as %lld",
                           source != nullptr ? source : "?", rowNumber, attribute, shown.c_str(), lo, hi,
                           clamped);
    }
    return static_cast<int>(clamped);
}

namespace {

// One row's values, clamped to the ranges the game uses.
class RowReader {
public:
    RowReader(pugi::xml_node row, const char* source, int number)
        : row_(row), source_(source), number_(number) {}

    int amount(const char* name) const { return value(name, 0, amounts::kMax); }
    int level(const char* name) const { return value(name, 0, amounts::kMaxLevel); }
    int value(const char* name, int lo, int hi, bool realAllowed = false) const {
        return GameFiles::readInt(row_, name, lo, hi, source_, number_, realAllowed);
    }
    // Unix times fill the whole unsigned range; only a negative or malformed one is clamped.
    unsigned time(const char* name) const {
        const pugi::xml_attribute a = row_.attribute(name);
        long long t = 0;
        if (!a || (wholeNumber(a.value(), t) && t >= 0 && t <= UINT_MAX))
            return a ? static_cast<unsigned>(t) : 0u;
        engine::logWarning("%s row %d: %s=\"%.40s\" is not a time; read as 0", source_, number_, name,
                           a.value());
        return 0u;
    }
    std::string text(const char* name) const { return row_.attribute(name).as_string(); }
    bool flag(const char* name) const { return row_.attribute(name).as_bool(); }

private:
    pugi::xml_node row_;
    const char* source_;
    int number_;
};

template <class Fill>
void eachRow(const pugi::xml_document& doc, const char* root, const char* source, Fill fill) {
    int number = 0;
    for (pugi::xml_node row : GameFiles::rows(doc, root))
        fill(RowReader(row, source, ++number));
}

// Combat power goes down when an item is taken off, so it may be negative.
constexpr int kMinPower = -amounts::kMax;

} // namespace

std::vector<engine::RefPtr<MPObject>> GameFiles::readMonphai(const pugi::xml_document& doc,
                                                             const char* source) {
    std::vector<engine::RefPtr<MPObject>> sects;
    eachRow(doc, kSectRoot, source, [&](const RowReader& r) {
        engine::RefPtr<MPObject> s = MPObject::create();
        if (!s) return;
        s->type = r.value("type", 0, 3);
        s->id = r.value("id", 1, kSlotRows);
        s->name = r.text("name");
        s->lv = r.level("lv");
        s->exp = r.amount("exp");
        s->iscreate = r.flag("iscreate");
        s->vip = r.amount("vip");
        s->rank = r.amount("rank");
        s->win = r.amount("win");
        s->lost = r.amount("lost");
        s->countopen = r.amount("countopen");
        s->countbuy = r.amount("countbuy");
        s->lvplay = r.level("lvplay");
        s->money = r.amount("money");
        s->gold = r.amount("gold");
        s->timetop = r.time("timetop");
        s->timeboss = r.time("timeboss");
        s->timeturbin = r.time("timeturbin");
        s->lc = r.value("lc", kMinPower, amounts::kMax);
        sects.push_back(std::move(s));
    });
    return sects;
}

std::vector<engine::RefPtr<HeroObject>> GameFiles::readHeroes(const pugi::xml_document& doc,
                                                              const char* source) {
    std::vector<engine::RefPtr<HeroObject>> heroes;
    eachRow(doc, kRoot, source, [&](const RowReader& r) {
        engine::RefPtr<HeroObject> h = HeroObject::create();
        if (!h) return;
        h->id = r.amount("id");
        h->lc = r.value("lc", kMinPower, amounts::kMax);
        h->aname = r.text("aname");
        h->name = r.text("name");
        h->type = r.value("type", 0, 5);
        h->lv = r.level("lv");
        h->exp = r.amount("exp");
        h->count = r.value("count", -1, amounts::kMax); // -1: not recruited yet
        h->star = r.level("star");
        h->status = r.level("status");
        h->price = r.amount("price");
        h->priceom = r.amount("priceom");
        h->priceog = r.amount("priceog");
        h->it1 = r.amount("it1");
        h->it2 = r.amount("it2");
        h->it3 = r.amount("it3");
        h->upc1 = r.amount("upc1");
        h->upc2 = r.amount("upc2");
        h->upc3 = r.amount("upc3");
        h->upc4 = r.amount("upc4");
        h->km1 = r.level("km1");
        h->km2 = r.level("km2");
        h->km3 = r.level("km3");
        h->km4 = r.level("km4");
        heroes.push_back(std::move(h));
    });
    return heroes;
}

std::vector<engine::RefPtr<ItemObject>> GameFiles::readItems(const pugi::xml_document& doc,
                                                             const char* source) {
    std::vector<engine::RefPtr<ItemObject>> items;
    eachRow(doc, kRoot, source, [&](const RowReader& r) {
        engine::RefPtr<ItemObject> it = ItemObject::create();
        if (!it) return;
        it->id = r.amount("id");
        it->lc = r.value("lc", kMinPower, amounts::kMax);
        it->name = r.text("name");
        it->type = r.value("type", 0, 3);
        it->count = r.amount("count");
        it->lv = static_cast<unsigned>(r.level("lv"));
        it->priceom = r.amount("priceom");
        it->priceog = r.amount("priceog");
        it->upc1 = r.amount("upc1");
        it->upc2 = r.amount("upc2");
        it->upc3 = r.amount("upc3");
        it->upc4 = r.amount("upc4");
        items.push_back(std::move(it));
    });
    return items;
}

std::vector<engine::RefPtr<MapPObject>> GameFiles::readMap(const pugi::xml_document& doc,
                                                           const char* source) {
    std::vector<engine::RefPtr<MapPObject>> plots;
    eachRow(doc, kRoot, source, [&](const RowReader& r) {
        engine::RefPtr<MapPObject> p = MapPObject::create();
        if (!p) return;
        p->id = r.amount("id");
        p->type = r.level("type");
        p->hero = r.value("hero", 0, 7, true); // "3.71" from a new slot reads as kind 3
        p->count = r.amount("count");
        p->step = r.value("step", 0, 4);
        p->time = r.time("time");
        plots.push_back(std::move(p));
    });
    return plots;
}

std::vector<engine::RefPtr<LevelObject>> GameFiles::readLevels(const pugi::xml_document& doc,
                                                               const char* source) {
    std::vector<engine::RefPtr<LevelObject>> levels;
    eachRow(doc, kLevelRoot, source, [&](const RowReader& r) {
        engine::RefPtr<LevelObject> l = LevelObject::create();
        if (!l) return;
        l->id = r.level("id");
        l->type = r.level("type");
        l->name = r.text("name");
        l->lvr = r.level("lvr");
        l->isopen = r.flag("isopen");
        l->star1 = r.value("star1", 0, 3);
        l->star2 = r.value("star2", 0, 3);
        l->star3 = r.value("star3", 0, 3);
        l->star4 = r.value("star4", 0, 3);
        levels.push_back(std::move(l));
    });
    return levels;
}

std::vector<engine::RefPtr<AppObject>> GameFiles::readApps(const pugi::xml_document& doc,
                                                           const char* source) {
    std::vector<engine::RefPtr<AppObject>> entries;
    eachRow(doc, kRoot, source, [&](const RowReader& r) {
        engine::RefPtr<AppObject> e = AppObject::create();
        if (!e) return;
        e->id = static_cast<unsigned>(r.amount("id"));
        e->name = r.text("name");
        e->text = r.text("text");
        e->price = r.amount("price");
        e->isget = r.flag("isget");
        e->upc1 = r.amount("upc1");
        e->upc2 = r.amount("upc2");
        e->upc3 = r.amount("upc3");
        e->upc4 = r.amount("upc4");
        e->gold = r.amount("gold");
        entries.push_back(std::move(e));
    });
    return entries;
}

std::vector<std::string> GameFiles::readTexts(const pugi::xml_document& doc) {
    std::vector<std::string> texts;
    for (pugi::xml_node row : rows(doc, kRoot))
        texts.emplace_back(row.attribute("name").as_string());
    return texts;
}
