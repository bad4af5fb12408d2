#pragma once
// The whole player state in memory. Exactly one exists: the controller creates it at start and
// destroys it at shutdown; screens hold a non-owning pointer. The three sects stay for the whole
// run; the hero, item and map lists hold the records of the slot in play and are emptied when
// another slot is loaded.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"

class PlayerClass {
public:
    PlayerClass() = default;
    ~PlayerClass();
    PlayerClass(const PlayerClass&) = delete;
    PlayerClass& operator=(const PlayerClass&) = delete;

    // The three sects, one per slot, in the sect file's row order. Filled once at loading.
    std::vector<engine::RefPtr<MPObject>> monphaiList;
    // The sect of the slot in play (one of monphaiList), or null before a slot is chosen.
    MPObject* monphai = nullptr;
    // The text table, one string per row of the text file.
    std::vector<std::string> textList;
    // The slot's records; element i holds id i + 1.
    std::vector<engine::RefPtr<HeroObject>> heroList;
    std::vector<engine::RefPtr<ItemObject>> itemList;
    std::vector<engine::RefPtr<MapPObject>> mapList;

    // Handed from one screen to the next.
    int selectId = 0; // next stage, hero id, tree kind or opponent value, by screen
    int mapId = 0;    // battle map 1..6
    int playMode = 0; // 0 stage battle, 1 ranking fight, 2 boss fight
    // VIP bonuses.
    int bonusTime = 0;    // seconds added to the battle and raid clocks
    int growTimeCut = 0;  // seconds off a newly planted tree's growing time
    int expBonus = 0;     // sect experience added after every battle
    int harvestBonus = 0; // gold added to every harvest and after every battle
    bool soundOn = true;
    bool slotLoaded = false; // the slot's records are loaded; the controller saves them at shutdown
    int loginCount = 0;
    bool showAds = false;
    // The battle or raid in progress and its outcome.
    bool lastWin = false;
    int battleGold = 0;
    int battleExp = 0;
    int stars = 0; // battle: its stars; city: the raid wave
    int score = 0; // battle: kill score; city: the gift just granted

    // Look-ups by id, one per list: the record, or null when there is none (callers then do nothing).
    MPObject* findMonphai(int id) const;
    HeroObject* findHero(int id) const;
    ItemObject* findItem(int id) const;
    MapPObject* findMapP(int id) const;

    // Row `id` of the text table; the empty text (and one log line) for an id outside it.
    const std::string& getText(int id) const;

    // Stage s (selectId of a stage battle, 1-based) is star slot (s - 1) mod 4 + 1 of level row
    // (s - 1) / 4 + 1 and is fought on map (s - 1) mod 5 + 1. A stage below 1 has none (0).
    static int levelRowOf(int stage) { return stage < 1 ? 0 : (stage - 1) / 4 + 1; }
    static int starSlotOf(int stage) { return stage < 1 ? 0 : (stage - 1) % 4 + 1; }
    static int stageMapOf(int stage) { return stage < 1 ? 0 : (stage - 1) % 5 + 1; }

    // Empties the hero, item and map lists, taking every record off the screen first.
    void clearSlotRecords();
};
