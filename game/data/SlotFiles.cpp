// The save operations of GameFiles.h that write into the slot's files, founding a sect and loading
// a slot: each edit is made on the file's current content (or its template) and all of one save
// go to the disk together through the journal.

#include "game/data/GameFiles.h"

#include "engine/base/Log.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/SaveFile.h"
#include "game/data/FieldTable.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"
#include "game/data/RowCodec.h"
#include "game/data/SaveJournal.h"
#include "game/data/Translations.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

using rowcodec::attr;
using rowcodec::bytesOf;
using savejournal::commitFiles;
using savejournal::readSave;
using savejournal::Staged;

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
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
                    fields::write(sect, fields::sectTable(), row);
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
                    fields::write(*hero, fields::heroTable(), row);
                }
            }};
}

FileEdit itemEdit(int slotId, const std::vector<engine::RefPtr<ItemObject>>& items) {
    return {GameFiles::slotFileName(GameFiles::kItemSave, slotId), GameFiles::kItemFile, GameFiles::kRoot,
            [&items](pugi::xml_node root) {
                for (pugi::xml_node row : root.children(GameFiles::kRow)) {
                    const ItemObject* item = firstWithId(items, row.attribute("id").as_int());
                    if (!item) continue;
                    fields::write(*item, fields::itemTable(), row);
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
                    fields::write(*plot, fields::plotTable(), row);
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

// --- Writing into a save file ---------------------------------------------------------------------

bool GameFiles::editSave(const std::string& saveName, const char* rootName,
                         const std::function<void(pugi::xml_node root)>& edit) {
    return commitEdits({{saveName, nullptr, rootName, edit}});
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
    for (const char* pattern : kSlotPatterns) {
        const std::string name = GameFiles::slotFileName(pattern, slotId);
        savejournal::forget(name); // its old content goes aside with the file, not back over the new one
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
    for (const char* pattern : kSlotPatterns) {
        const std::string name = slotFileName(pattern, slotId);
        if (savejournal::holds(name) || pathExists(savePath(name)) || pathExists(savePath(name) + ".bak"))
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
    translations::apply(player.heroList);
    translations::apply(player.itemList);
    return true;
}
