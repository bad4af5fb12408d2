#pragma once
// Every XML file of the game: the read-only content files that ship with the game (most of them also
// the templates of save files) and the save files in the writable folder. All files share one shape,
// a root element holding rows named "a" whose attributes are the values.
//
// Safety of the player's progress:
// - Every save is written atomically and the previous generation is kept as "<save>.bak".
// - A save file that exists but does not parse is never overwritten: readers move it aside as
//   "<save>.corrupt-<unix time>" and fall back to the .bak, then to the template; writers leave it
//   alone and change nothing.
// Stateless; main thread only.

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class PlayerClass;
class MPObject;
class HeroObject;
class ItemObject;
class MapPObject;
class LevelObject;
class AppObject;

class GameFiles {
public:
    // Content files, found by their plain names among the assets.
    static constexpr const char* kTextFile = "xmltumarstext.xml";
    static constexpr const char* kHeroFile = "xmltumarshero.xml";
    static constexpr const char* kItemFile = "xmltumarsitem.xml";
    static constexpr const char* kMapFile = "xmltumarsmap.xml";
    static constexpr const char* kLevelFile = "xmltumarslv.xml";
    static constexpr const char* kWinFile = "xmltumarswin.xml";
    static constexpr const char* kVipFile = "xmltumarsvip.xml";
    static constexpr const char* kSectFile = "xmltumarssb.xml";
    static constexpr const char* kRivalFile = "xmltumarstra.xml";
    static constexpr const char* kNeighbourFile = "xmltumarstopmi.xml";

    // Save names. The leading backslash is part of the file name; per-slot names take the slot's id.
    static constexpr const char* kHeroSave = "\\xmltumarshero_%d.xml";
    static constexpr const char* kItemSave = "\\xmltumarsitem_%d.xml";
    static constexpr const char* kMapSave = "\\xmltumarsmap_%d.xml";
    static constexpr const char* kLevelSave = "\\xmltumarslv_%d.xml";
    static constexpr const char* kWinSave = "\\xmltumarswin_%d.xml";
    static constexpr const char* kVipSave = "\\xmltumarsvip_%d.xml";
    static constexpr const char* kSectSave = "\\xmltumarssb.xml";
    static constexpr const char* kRivalSave = "\\xmltumarstra.xml";
    static constexpr const char* kNeighbourSave = "\\xmltumarstopmi.xml";

    // Root elements and the row element.
    static constexpr const char* kRoot = "at"; // texts, heroes, items, map, achievements, VIP
    static constexpr const char* kLevelRoot = "atlv";
    static constexpr const char* kSectRoot = "atsb";
    static constexpr const char* kTopRoot = "attop"; // ranking opponents and neighbours
    static constexpr const char* kRow = "a";

    // --- Names and paths -------------------------------------------------------------------------

    // The writable folder followed directly by `name` (leading backslash included).
    static std::string savePath(const std::string& name);
    // A per-slot name: `pattern` (one %d) formatted with the slot id into a 35-byte buffer.
    static std::string slotFileName(const char* pattern, int id);

    // --- Reading ---------------------------------------------------------------------------------

    // A content file by its plain name. Missing or unparsable: an empty document (one log line).
    static pugi::xml_document loadContent(const std::string& name);
    // An existing save file, recovering from a damaged one (see the top of this file). Empty when the
    // save does not exist (or nothing of it could be recovered).
    static pugi::xml_document loadSave(const std::string& saveName);
    // The save file if it exists; otherwise the template, written at once as the save file.
    static pugi::xml_document loadOrCreate(const std::string& saveName, const std::string& templateName);
    // The "a" rows of the root named `rootName`, in file order (none when the root is missing).
    static pugi::xml_object_range<pugi::xml_named_node_iterator> rows(const pugi::xml_document& doc,
                                                                      const char* rootName);

    // --- Writing ---------------------------------------------------------------------------------

    // The whole document as the save file `saveName` (tab indent, UTF-8), atomically, keeping the
    // previous generation. False (old file untouched) when the write fails.
    static bool saveDocument(const pugi::xml_document& doc, const std::string& saveName);
    // Writing into an existing save file: parse it, hand the root `rootName` to `edit`, write it back.
    // A missing file, a file that does not parse or a missing root changes nothing and answers false.
    static bool editSave(const std::string& saveName, const char* rootName,
                         const std::function<void(pugi::xml_node root)>& edit);

    // --- The controller's seven save operations --------------------------------------------------
    // All answer whether the file was written; per-slot files use the id of the player's `monphai`
    // (nothing happens while no sect is in play).

    // The player's `monphai` into the sect file's row with the same "id".
    static bool saveMonphai(PlayerClass& player);
    // Each row of the slot's hero file gets the values of the first hero with the row's "id".
    static bool saveHero(PlayerClass& player, const std::vector<engine::RefPtr<HeroObject>>& heroes);
    static bool saveItem(PlayerClass& player, const std::vector<engine::RefPtr<ItemObject>>& items);
    // Row "id" takes the plot at index "id" − 1.
    static bool saveMap(PlayerClass& player, const std::vector<engine::RefPtr<MapPObject>>& plots);
    // Stage s (1-based) is star slot (s − 1) mod 4 + 1 of level row (s − 1) ÷ 4 + 1.
    static bool saveLevels(PlayerClass& player, int stage, int stars);
    // Exactly the VIP row `id` is taken afterwards.
    static bool saveVip(PlayerClass& player, int id);
    // The first achievement row `id` is claimed; other rows keep their values.
    static bool saveWin(PlayerClass& player, int id);

    // The same operations for a slot id, for callers (and tests) without a player.
    static bool saveMonphaiRow(const MPObject& sect);
    static bool saveLevelsOf(int slotId, int stage, int stars);
    static bool saveVipOf(int slotId, int id);
    static bool saveWinOf(int slotId, int id);

    // --- Founding a sect -------------------------------------------------------------------------

    // Makes the slot's hero, item and map files from the templates with the starting kit: the heroes
    // `type` and `type` + 3 with three lives at level 1, one item 1 and two items 9, every plot with
    // a random tree kind (`random` gives r in [0, 1)), plots 1–6 ripe. Answers whether all three
    // files were written.
    static bool foundSlotFiles(int slotId, int type, const std::function<float()>& random);

    // --- Loading a slot --------------------------------------------------------------------------

    // Empties the player's hero, item and map lists and fills them from the files of the sect in
    // play, each made from its template when the slot has none yet. False without a sect in play.
    static bool loadSlot(PlayerClass& player);

    // --- Readers: one record per row, in file order ----------------------------------------------

    static std::vector<std::string> readTexts(const pugi::xml_document& doc);
    static std::vector<engine::RefPtr<MPObject>> readMonphai(const pugi::xml_document& doc);
    static std::vector<engine::RefPtr<HeroObject>> readHeroes(const pugi::xml_document& doc);
    static std::vector<engine::RefPtr<ItemObject>> readItems(const pugi::xml_document& doc);
    static std::vector<engine::RefPtr<MapPObject>> readMap(const pugi::xml_document& doc);
    // Level rows as the file has them ("__x" and "__y" are read by the stage map itself).
    static std::vector<engine::RefPtr<LevelObject>> readLevels(const pugi::xml_document& doc);
    // Achievement and VIP rows: id, name, text, price, upc1..upc4, gold, isget.
    static std::vector<engine::RefPtr<AppObject>> readApps(const pugi::xml_document& doc);

    GameFiles() = delete;
};
