#include "game/data/GameFiles.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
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

std::string backupOf(const std::string& path) {
    return path + ".bak";
}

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
// file still yields part of its root. `why` gets the parser's complaint for the caller's log line.
ReadState readDocument(const std::string& path, pugi::xml_document& doc, std::string* bytes = nullptr,
                       std::string* why = nullptr) {
    doc.reset();
    std::optional<std::string> data = engine::readWholeFile(path);
    if (!data) return ReadState::Unreadable;
    const pugi::xml_parse_result result = doc.load_buffer(data->data(), data->size());
    if (result.status != pugi::status_ok) {
        if (why)
            *why = std::string(result.description()) + " at byte " +
                   std::to_string(static_cast<long long>(result.offset));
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
    std::string bytes, why;
    switch (readDocument(backup, doc, &bytes, &why)) {
    case ReadState::Parsed:
        engine::logWarning("%s restored from its previous generation", path.c_str());
        (void)engine::writeFileAtomically(path, bytes);
        return SaveState::Loaded;
    case ReadState::Damaged:
        if (const auto aside = moveAside(backup))
            engine::logError("the previous generation %s is damaged too (%s); kept as %s", backup.c_str(),
                             why.c_str(), aside->c_str());
        return SaveState::Missing;
    case ReadState::Unreadable:
        break;
    }
    return SaveState::Missing;
}

SaveState loadSaveFile(const std::string& path, pugi::xml_document& doc) {
    doc.reset();
    if (!pathExists(path)) return loadBackup(path, doc);
    std::string why;
    switch (readDocument(path, doc, nullptr, &why)) {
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
    engine::logError("save file %s is damaged (%s); kept as %s, reading its previous generation",
                     path.c_str(), why.c_str(), aside->c_str());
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
        if (engine::logOnce("missing content " + name))
            engine::logWarning("content file %s not found", name.c_str());
        return doc;
    }
    std::string why;
    if (readDocument(path, doc, nullptr, &why) == ReadState::Damaged &&
        engine::logOnce("damaged content " + name))
        engine::logError("content file %s does not parse (%s); it gives no rows", name.c_str(), why.c_str());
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
    std::string why = "unreadable";
    if (readDocument(path, doc, nullptr, &why) != ReadState::Parsed) {
        engine::logError("nothing saved: %s cannot be read cleanly (%s) and is left as it is", path.c_str(),
                         why.c_str());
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
    const int rowId = PlayerClass::levelRowOf(stage);
    const std::string starName = "star" + std::to_string(PlayerClass::starSlotOf(stage));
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

// --- Save operations on the player's records -------------------------------------------------------

namespace {

const MPObject* sectInPlay(const PlayerClass& player, const char* operation) {
    if (!player.monphai && engine::logOnce(std::string("no sect for ") + operation))
        engine::logWarning("%s: no slot is in play; nothing saved", operation);
    return player.monphai;
}

// The first record whose id is `id`, scanning from the start as the files are matched.
template <class T> const T* firstWithId(const std::vector<engine::RefPtr<T>>& list, int id) {
    for (const auto& record : list)
        if (record && record->id == id) return record.get();
    return nullptr;
}

} // namespace

bool GameFiles::saveMonphaiRow(const MPObject& sect) {
    return editSave(kSectSave, kSectRoot, [&](pugi::xml_node root) {
        for (pugi::xml_node row : root.children(kRow)) {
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
    });
}

bool GameFiles::saveMonphai(PlayerClass& player) {
    const MPObject* sect = sectInPlay(player, "saveMonphai");
    return sect && saveMonphaiRow(*sect);
}

bool GameFiles::saveHero(PlayerClass& player, const std::vector<engine::RefPtr<HeroObject>>& heroes) {
    const MPObject* sect = sectInPlay(player, "saveHero");
    if (!sect) return false;
    return editSave(slotFileName(kHeroSave, sect->id), kRoot, [&](pugi::xml_node root) {
        for (pugi::xml_node row : root.children(kRow)) {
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
    });
}

bool GameFiles::saveItem(PlayerClass& player, const std::vector<engine::RefPtr<ItemObject>>& items) {
    const MPObject* sect = sectInPlay(player, "saveItem");
    if (!sect) return false;
    return editSave(slotFileName(kItemSave, sect->id), kRoot, [&](pugi::xml_node root) {
        for (pugi::xml_node row : root.children(kRow)) {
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
    });
}

bool GameFiles::saveMap(PlayerClass& player, const std::vector<engine::RefPtr<MapPObject>>& plots) {
    const MPObject* sect = sectInPlay(player, "saveMap");
    if (!sect) return false;
    return editSave(slotFileName(kMapSave, sect->id), kRoot, [&](pugi::xml_node root) {
        for (pugi::xml_node row : root.children(kRow)) {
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
    });
}

bool GameFiles::saveLevels(PlayerClass& player, int stage, int stars) {
    const MPObject* sect = sectInPlay(player, "saveLevels");
    return sect && saveLevelsOf(sect->id, stage, stars);
}

bool GameFiles::saveVip(PlayerClass& player, int id) {
    const MPObject* sect = sectInPlay(player, "saveVip");
    return sect && saveVipOf(sect->id, id);
}

bool GameFiles::saveWin(PlayerClass& player, int id) {
    const MPObject* sect = sectInPlay(player, "saveWin");
    return sect && saveWinOf(sect->id, id);
}

// --- Loading a slot ----------------------------------------------------------------------------

bool GameFiles::loadSlot(PlayerClass& player) {
    const MPObject* sect = sectInPlay(player, "loadSlot");
    if (!sect) return false;
    player.clearSlotRecords();
    // Each file is read from the slot (or made from its template) and so exists from now on.
    player.heroList = readHeroes(loadOrCreate(slotFileName(kHeroSave, sect->id), kHeroFile));
    player.itemList = readItems(loadOrCreate(slotFileName(kItemSave, sect->id), kItemFile));
    player.mapList = readMap(loadOrCreate(slotFileName(kMapSave, sect->id), kMapFile));
    return true;
}

// --- Readers -------------------------------------------------------------------------------------

std::vector<engine::RefPtr<MPObject>> GameFiles::readMonphai(const pugi::xml_document& doc) {
    std::vector<engine::RefPtr<MPObject>> sects;
    for (pugi::xml_node row : rows(doc, kSectRoot)) {
        engine::RefPtr<MPObject> s = MPObject::create();
        if (!s) continue;
        s->type = row.attribute("type").as_int();
        s->id = row.attribute("id").as_int();
        s->name = row.attribute("name").as_string();
        s->lv = row.attribute("lv").as_int();
        s->exp = row.attribute("exp").as_int();
        s->iscreate = row.attribute("iscreate").as_bool();
        s->vip = row.attribute("vip").as_int();
        s->rank = row.attribute("rank").as_int();
        s->win = row.attribute("win").as_int();
        s->lost = row.attribute("lost").as_int();
        s->countopen = row.attribute("countopen").as_int();
        s->countbuy = row.attribute("countbuy").as_int();
        s->lvplay = row.attribute("lvplay").as_int();
        s->money = row.attribute("money").as_int();
        s->gold = row.attribute("gold").as_int();
        s->timetop = row.attribute("timetop").as_uint();
        s->timeboss = row.attribute("timeboss").as_uint();
        s->timeturbin = row.attribute("timeturbin").as_uint();
        s->lc = row.attribute("lc").as_int();
        sects.push_back(std::move(s));
    }
    return sects;
}

std::vector<engine::RefPtr<HeroObject>> GameFiles::readHeroes(const pugi::xml_document& doc) {
    std::vector<engine::RefPtr<HeroObject>> heroes;
    for (pugi::xml_node row : rows(doc, kRoot)) {
        engine::RefPtr<HeroObject> h = HeroObject::create();
        if (!h) continue;
        h->id = row.attribute("id").as_int();
        h->lc = row.attribute("lc").as_int();
        h->aname = row.attribute("aname").as_string();
        h->name = row.attribute("name").as_string();
        h->type = row.attribute("type").as_int();
        h->lv = row.attribute("lv").as_int();
        h->exp = row.attribute("exp").as_int();
        h->count = row.attribute("count").as_int();
        h->star = row.attribute("star").as_int();
        h->status = row.attribute("status").as_int();
        h->price = row.attribute("price").as_int();
        h->priceom = row.attribute("priceom").as_int();
        h->priceog = row.attribute("priceog").as_int();
        h->it1 = row.attribute("it1").as_int();
        h->it2 = row.attribute("it2").as_int();
        h->it3 = row.attribute("it3").as_int();
        h->upc1 = row.attribute("upc1").as_int();
        h->upc2 = row.attribute("upc2").as_int();
        h->upc3 = row.attribute("upc3").as_int();
        h->upc4 = row.attribute("upc4").as_int();
        h->km1 = row.attribute("km1").as_int();
        h->km2 = row.attribute("km2").as_int();
        h->km3 = row.attribute("km3").as_int();
        h->km4 = row.attribute("km4").as_int();
        heroes.push_back(std::move(h));
    }
    return heroes;
}

std::vector<engine::RefPtr<ItemObject>> GameFiles::readItems(const pugi::xml_document& doc) {
    std::vector<engine::RefPtr<ItemObject>> items;
    for (pugi::xml_node row : rows(doc, kRoot)) {
        engine::RefPtr<ItemObject> it = ItemObject::create();
        if (!it) continue;
        it->id = row.attribute("id").as_int();
        it->lc = row.attribute("lc").as_int();
        it->name = row.attribute("name").as_string();
        it->type = row.attribute("type").as_int();
        it->count = row.attribute("count").as_int();
        it->lv = row.attribute("lv").as_uint();
        it->priceom = row.attribute("priceom").as_int();
        it->priceog = row.attribute("priceog").as_int();
        it->upc1 = row.attribute("upc1").as_int();
        it->upc2 = row.attribute("upc2").as_int();
        it->upc3 = row.attribute("upc3").as_int();
        it->upc4 = row.attribute("upc4").as_int();
        items.push_back(std::move(it));
    }
    return items;
}

std::vector<engine::RefPtr<MapPObject>> GameFiles::readMap(const pugi::xml_document& doc) {
    std::vector<engine::RefPtr<MapPObject>> plots;
    for (pugi::xml_node row : rows(doc, kRoot)) {
        engine::RefPtr<MapPObject> p = MapPObject::create();
        if (!p) continue;
        p->id = row.attribute("id").as_int();
        p->type = row.attribute("type").as_int();
        p->hero = row.attribute("hero").as_int(); // "3.71" from a new slot reads as kind 3
        p->count = row.attribute("count").as_int();
        p->step = row.attribute("step").as_int();
        p->time = row.attribute("time").as_uint();
        plots.push_back(std::move(p));
    }
    return plots;
}

std::vector<engine::RefPtr<LevelObject>> GameFiles::readLevels(const pugi::xml_document& doc) {
    std::vector<engine::RefPtr<LevelObject>> levels;
    for (pugi::xml_node row : rows(doc, kLevelRoot)) {
        engine::RefPtr<LevelObject> l = LevelObject::create();
        if (!l) continue;
        l->id = row.attribute("id").as_int();
        l->type = row.attribute("type").as_int();
        l->name = row.attribute("name").as_string();
        l->lvr = row.attribute("lvr").as_int();
        l->isopen = row.attribute("isopen").as_bool();
        l->star1 = row.attribute("star1").as_int();
        l->star2 = row.attribute("star2").as_int();
        l->star3 = row.attribute("star3").as_int();
        l->star4 = row.attribute("star4").as_int();
        levels.push_back(std::move(l));
    }
    return levels;
}

std::vector<engine::RefPtr<AppObject>> GameFiles::readApps(const pugi::xml_document& doc) {
    std::vector<engine::RefPtr<AppObject>> entries;
    for (pugi::xml_node row : rows(doc, kRoot)) {
        engine::RefPtr<AppObject> e = AppObject::create();
        if (!e) continue;
        e->id = row.attribute("id").as_uint();
        e->name = row.attribute("name").as_string();
        e->text = row.attribute("text").as_string();
        e->price = row.attribute("price").as_int();
        e->isget = row.attribute("isget").as_bool();
        e->upc1 = row.attribute("upc1").as_int();
        e->upc2 = row.attribute("upc2").as_int();
        e->upc3 = row.attribute("upc3").as_int();
        e->upc4 = row.attribute("upc4").as_int();
        e->gold = row.attribute("gold").as_int();
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<std::string> GameFiles::readTexts(const pugi::xml_document& doc) {
    std::vector<std::string> texts;
    for (pugi::xml_node row : rows(doc, kRoot))
        texts.emplace_back(row.attribute("name").as_string());
    return texts;
}
