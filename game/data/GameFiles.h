#pragma once
// Every XML file of the game: the read-only content files that ship with the game (most of them also
// the templates of save files) and the save files in the writable folder. All files share one shape,
// a root element holding rows named "a" whose attributes are the values.
//
// Safety of the player's progress:
// - Every file is read as UTF-8 whatever its declaration says, and is sound only with the format's
//   shape: one root, then rows holding attributes and nothing else, and (for the files listed by id)
//   ids that run 1, 2, 3, ... in row order. The sect file has exactly the three slots' rows.
// - A save file that is not sound is never overwritten: readers move it aside as
//   "<save>.corrupt-<unix time>" and fall back to the .bak, then to the template. A file that is
//   there but cannot be read (or a damaged one that cannot be moved) is left alone and not written
//   in this run; saves that need it fail. See engine/resources/SaveFile.h.
// - Every number read is clamped to the range the game uses (game/data/Amounts.h), one log line per
//   value naming the file, row, attribute and value. Each record's attributes, ranges and which of
//   them are saved are listed once, in its field table (game/data/FieldTable.h).
// - One save is one atomic step across all the files it writes: every save operation of the slot in
//   play writes the sect row, heroes, items and plots together (with its own file's change), through
//   a small redo journal "\xmltumars.journal" that is made durable before any file is replaced and
//   is finished at the next start if the game dies part-way. After a kill at any moment the slot's
//   files are all of the old save or all of the new one. A save that fails is kept and written
//   again with the next save. The journal is replayed only over what its files held when it was
//   written; one older than the files, or one that could never be finished, is kept aside with a
//   log line and the files stay as they are.
// Main thread only. The journal's state lives for the run (per writable folder).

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

    // The redo journal of multi-file saves, in the writable folder.
    static constexpr const char* kJournal = "\\xmltumars.journal";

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
    // Writing into an existing save file: read it, hand the root `rootName` to `edit`, write it back.
    // A missing file, one that cannot be read or a missing root changes nothing and answers false.
    static bool editSave(const std::string& saveName, const char* rootName,
                         const std::function<void(pugi::xml_node root)>& edit);

    // Finishes a multi-file save that an earlier run was killed in the middle of (the journal).
    // Every reader and writer does this first by itself; it is public for tests and the start-up.
    // False when the journal could not be applied (its files are then read from it, and the next
    // save writes them again).
    static bool recoverInterruptedSave();

    // --- The controller's seven save operations --------------------------------------------------
    // Each saves the slot in play in one step: its own change, the player's `monphai` into the sect
    // file, and the heroes, items and plots (the list given to the operation, and the player's
    // lists while a slot is loaded); files that would not change are not written. All answer
    // whether everything reached the disk; a failed save is kept and written with the next one.
    // Per-slot files use the id of `monphai` (nothing happens while no sect is in play).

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

    // The same operations for a slot id, for callers (and tests) without a player: only their own
    // file is written.
    static bool saveMonphaiRow(const MPObject& sect);
    static bool saveLevelsOf(int slotId, int stage, int stars);
    static bool saveVipOf(int slotId, int id);
    static bool saveWinOf(int slotId, int id);

    // --- Founding a sect -------------------------------------------------------------------------

    // Founds `sect` (its starting values already set, `iscreate` true) in one step: any file the
    // slot still has (heroes, items, map, levels, achievements, VIP, and their .bak) is first moved
    // aside as "<name>.old-<unix time>", never replaced; then the hero, item and map files are made
    // from the templates with the starting kit (the heroes `type` and `type` + 3 with three lives at
    // level 1, one item 1 and two items 9, every plot with a random tree kind from `random`, r in
    // [0, 1), plots 1–6 ripe) and written together with the sect's row. False when nothing could
    // be founded (the sect file cannot be written, or an old file could not be moved aside); the
    // slot's files are then as they were or aside, never lost.
    static bool foundSlot(const MPObject& sect, const std::function<float()>& random);

    // Whether any file of slot `slotId` (or its previous generation) is in the writable folder: a
    // slot whose sect row says "not founded" while it has files is damaged, not empty.
    static bool slotHasFiles(int slotId);

    // --- Loading a slot --------------------------------------------------------------------------

    // Empties the player's hero, item and map lists and fills them from the files of the sect in
    // play, each made from its template when the slot has none yet. False without a sect in play.
    static bool loadSlot(PlayerClass& player);

    // --- Readers: one record per row, in file order ----------------------------------------------
    // `source` names the file in the log line of a value outside its range.

    static std::vector<std::string> readTexts(const pugi::xml_document& doc);
    static std::vector<engine::RefPtr<MPObject>> readMonphai(const pugi::xml_document& doc,
                                                             const char* source = kSectSave);
    static std::vector<engine::RefPtr<HeroObject>> readHeroes(const pugi::xml_document& doc,
                                                              const char* source = kHeroFile);
    static std::vector<engine::RefPtr<ItemObject>> readItems(const pugi::xml_document& doc,
                                                             const char* source = kItemFile);
    static std::vector<engine::RefPtr<MapPObject>> readMap(const pugi::xml_document& doc,
                                                           const char* source = kMapFile);
    // Level rows as the file has them ("__x" and "__y" are read by the stage map itself).
    static std::vector<engine::RefPtr<LevelObject>> readLevels(const pugi::xml_document& doc,
                                                               const char* source = kLevelFile);
    // Achievement and VIP rows: id, name, text, price, upc1..upc4, gold, isget.
    static std::vector<engine::RefPtr<AppObject>> readApps(const pugi::xml_document& doc,
                                                           const char* source = "an achievement or VIP file");

    // One integer attribute of a row, clamped to [lo, hi] with one log line when it is outside, or
    // is not a whole number ("1e30", "abc"). A missing attribute reads as 0 (clamped, silently).
    // With `realAllowed` a real number is read by its integer part without a log line.
    static int readInt(pugi::xml_node row, const char* attribute, int lo, int hi, const char* source,
                       int rowNumber, bool realAllowed = false);

    GameFiles() = delete;
};
