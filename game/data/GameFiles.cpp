#include "game/data/GameFiles.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace {

// Collects pugixml's output in memory so the file can be written in one atomic step.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string backupOf(const std::string& path) { return path + ".bak"; }

void flushFolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Moves a damaged file out of the way under a name that is not taken yet, so nothing is ever lost.
// Answers the new name, or nullopt when the file could not be moved.
std::optional<std::string> moveAside(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                ::unlink(target.c_str());
                break;
            }
            flushFolderOf(path);
            return target;
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system: a plain rename, once we know the name is free.
        if (!pathExists(target) && ::rename(path.c_str(), target.c_str()) == 0) {
            flushFolderOf(path);
            return target;
        }
        break;
    }
    engine::logError("cannot move the damaged save %s aside: %s", path.c_str(), std::strerror(errno));
    return std::nullopt;
}

enum class ReadState { Parsed, Damaged, Unreadable };

// Reads and parses one file with pugixml's default options. Only a clean parse counts: a truncated
// file still yields part of its root.
ReadState readDocument(const std::string& path, pugi::xml_document& doc, std::string* bytes = nullptr) {
    doc.reset();
    std::optional<std::string> data = engine::readWholeFile(path);
    if (!data) return ReadState::Unreadable;
    const pugi::xml_parse_result result = doc.load_buffer(data->data(), data->size());
    if (result.status != pugi::status_ok) {
        engine::logWarning("%s does not parse: %s at byte %lld", path.c_str(), result.description(),
                           static_cast<long long>(result.offset));
        doc.reset();
        return ReadState::Damaged;
    }
    if (bytes) *bytes = std::move(*data);
    return ReadState::Parsed;
}

enum class SaveState { Loaded, Missing, Blocked };

// The previous generation, when the main file is gone or damaged. A good one is put back under the
// main name at once; a damaged one is moved aside too, so the next save cannot replace it.
SaveState loadBackup(const std::string& path, pugi::xml_document& doc) {
    const std::string backup = backupOf(path);
    if (!pathExists(backup)) return SaveState::Missing;
    std::string bytes;
    switch (readDocument(backup, doc, &bytes)) {
    case ReadState::Parsed:
        engine::logWarning("%s restored from its previous generation", path.c_str());
        (void)engine::writeFileAtomically(path, bytes);
        return SaveState::Loaded;
    case ReadState::Damaged:
        if (const auto aside = moveAside(backup))
            engine::logError("the previous generation %s is damaged too; kept as %s", backup.c_str(),
                             aside->c_str());
        return SaveState::Missing;
    case ReadState::Unreadable:
        break;
    }
    return SaveState::Missing;
}

SaveState loadSaveFile(const std::string& path, pugi::xml_document& doc) {
    doc.reset();
    if (!pathExists(path)) return loadBackup(path, doc);
    switch (readDocument(path, doc)) {
    case ReadState::Parsed:
        return SaveState::Loaded;
    case ReadState::Unreadable:
        // It is there but cannot be read now: leave it alone rather than write over it.
        return SaveState::Blocked;
    case ReadState::Damaged:
        break;
    }
    const auto aside = moveAside(path);
    if (!aside) return SaveState::Blocked;
    engine::logError("save file %s is damaged; kept as %s, reading its previous generation", path.c_str(),
                     aside->c_str());
    return loadBackup(path, doc);
}

// Sets an attribute, adding it when the row lacks it, so a value the game writes is never dropped.
pugi::xml_attribute attr(pugi::xml_node row, const char* name) {
    pugi::xml_attribute a = row.attribute(name);
    return a ? a : row.append_attribute(name);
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
        if (engine::logOnce("missing content " + name)) engine::logWarning("content file %s not found", name.c_str());
        return doc;
    }
    (void)readDocument(path, doc);
    return doc;
}

pugi::xml_document GameFiles::loadSave(const std::string& saveName) {
    pugi::xml_document doc;
    (void)loadSaveFile(savePath(saveName), doc);
    return doc;
}

pugi::xml_document GameFiles::loadOrCreate(const std::string& saveName, const std::string& templateName) {
    pugi::xml_document doc;
    const SaveState state = loadSaveFile(savePath(saveName), doc);
    if (state != SaveState::Missing) return doc;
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
    StringWriter out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return engine::writeFileAtomically(savePath(saveName), out.text, {.keepPrevious = true});
}

bool GameFiles::editSave(const std::string& saveName, const char* rootName,
                         const std::function<void(pugi::xml_node root)>& edit) {
    const std::string path = savePath(saveName);
    if (!pathExists(path)) {
        engine::logWarning("nothing saved: %s does not exist yet", path.c_str());
        return false;
    }
    pugi::xml_document doc;
    if (readDocument(path, doc) != ReadState::Parsed) {
        engine::logError("nothing saved: %s cannot be read cleanly and is left as it is", path.c_str());
        return false;
    }
    pugi::xml_node root = doc.child(rootName);
    if (!root) {
        engine::logError("nothing saved: %s has no <%s> root", path.c_str(), rootName);
        return false;
    }
    edit(root);
    return saveDocument(doc, saveName);
}

// --- Save operations without records ---------------------------------------------------------------

bool GameFiles::saveLevelsOf(int slotId, int stage, int stars) {
    if (stage < 1) {
        engine::logWarning("saveLevels: no stage %d", stage);
        return false;
    }
    const int rowId = (stage - 1) / 4 + 1;
    const std::string starName = "star" + std::to_string((stage - 1) % 4 + 1);
    return editSave(slotFileName(kLevelSave, slotId), kLevelRoot, [&](pugi::xml_node root) {
        for (pugi::xml_node row : root.children(kRow)) {
            if (row.attribute("id").as_int() == rowId) {
                attr(row, starName.c_str()).set_value(stars);
                break;
            }
        }
    });
}

bool GameFiles::saveVipOf(int slotId, int id) {
    return editSave(slotFileName(kVipSave, slotId), kRoot, [&](pugi::xml_node root) {
        for (pugi::xml_node row : root.children(kRow))
            attr(row, "isget").set_value(row.attribute("id").as_int() == id);
    });
}

bool GameFiles::saveWinOf(int slotId, int id) {
    return editSave(slotFileName(kWinSave, slotId), kRoot, [&](pugi::xml_node root) {
        for (pugi::xml_node row : root.children(kRow)) {
            if (row.attribute("id").as_int() == id) {
                attr(row, "isget").set_value(true);
                break;
            }
        }
    });
}

// --- Founding a sect -----------------------------------------------------------------------------

bool GameFiles::foundSlotFiles(int slotId, int type, const std::function<float()>& random) {
    bool ok = true;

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
    ok = heroes.first_child() && saveDocument(heroes, slotFileName(kHeroSave, slotId)) && ok;

    pugi::xml_document items = loadContent(kItemFile);
    for (pugi::xml_node row : rows(items, kRoot)) {
        const int id = row.attribute("id").as_int();
        attr(row, "count").set_value(id == 1 ? 1 : id == 9 ? 2 : 0);
    }
    ok = items.first_child() && saveDocument(items, slotFileName(kItemSave, slotId)) && ok;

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
    ok = map.first_child() && saveDocument(map, slotFileName(kMapSave, slotId)) && ok;
    return ok;
}

// --- Readers ---------------------------------------------------------------------------------------

std::vector<std::string> GameFiles::readTexts(const pugi::xml_document& doc) {
    std::vector<std::string> texts;
    for (pugi::xml_node row : rows(doc, kRoot)) texts.emplace_back(row.attribute("name").as_string());
    return texts;
}
