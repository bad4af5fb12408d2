/*
 * Answers look-ups by id into the player's record lists and text table, and empties those lists.
 * The finders share one template that tries the likely element first and scans the list otherwise.
 * Emptying detaches records from the screen before the list lets go of them.
 */
#include "game/data/PlayerClass.h"

#include "engine/base/Log.h"

namespace {

// Element id - 1 holds the record with that id when the file listed ids 1, 2, 3... in order; a
// file that did not is still searched, so a lookup never answers the wrong record.
template <class T> T* findById(const std::vector<engine::RefPtr<T>>& list, int id) {
    if (id >= 1 && static_cast<std::size_t>(id) <= list.size()) {
        T* guess = list[static_cast<std::size_t>(id) - 1].get();
        if (guess && static_cast<int>(guess->id) == id) return guess;
    }
    // With ids 2, 5, 9, asking for 2 first meets the record 5 at element 1, fails the check and is
    // found by this scan.
    for (const auto& record : list)
        if (record && static_cast<int>(record->id) == id) return record.get();
    return nullptr;
}

template <class T> void takeOffScreen(std::vector<engine::RefPtr<T>>& list) {
    // The list still holds its reference while a record leaves its parent, so the record outlives
    // its own removal.
    for (const auto& record : list)
        if (record) record->removeFromParentAndCleanup(true);
    list.clear();
}

} // namespace

PlayerClass::~PlayerClass() {
    // Cleared first because it points into monphaiList, emptied below.
    monphai = nullptr;
    clearSlotRecords();
    takeOffScreen(monphaiList);
}

MPObject* PlayerClass::findMonphai(int id) const {
    return findById(monphaiList, id);
}
HeroObject* PlayerClass::findHero(int id) const {
    return findById(heroList, id);
}
ItemObject* PlayerClass::findItem(int id) const {
    return findById(itemList, id);
}
MapPObject* PlayerClass::findMapP(int id) const {
    return findById(mapList, id);
}

const std::string& PlayerClass::getText(int id) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    if (id >= 0 && static_cast<std::size_t>(id) < textList.size())
        return textList[static_cast<std::size_t>(id)];
    if (engine::logOnce("text id " + std::to_string(id)))
        engine::logWarning("no text %d (the text table has %zu rows)", id, textList.size());
    return empty;
}

void PlayerClass::clearSlotRecords() {
    takeOffScreen(heroList);
    takeOffScreen(itemList);
    takeOffScreen(mapList);
}
