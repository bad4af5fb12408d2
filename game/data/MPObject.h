#pragma once
// A sect: one per save slot, one row of the sect file. The three live in the player's monphaiList
// from loading until shutdown; the slot screen shows them.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

class MPObject : public engine::Sprite {
public:
    static engine::RefPtr<MPObject> create();
    // Shows the frame `frameName` with its centre at (x, y).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "MPObject"; }

    int lc = 0;       // combat power of the sect
    int type = 0;     // sect kind 1..3
    int id = 0;       // slot number, the %d of the slot's file names
    std::string name; // at most 29 bytes; 3 bytes or less counts as unnamed
    int lv = 0;
    int exp = 0; // towards getExp(lv)
    int vip = 0;
    int rank = 0;
    int win = 0;
    int lost = 0;
    int countopen = 0;     // heroes summoned
    int countbuy = 0;      // shop purchases
    bool iscreate = false; // false: an empty slot
    int lvplay = 0;        // highest stage unlocked
    int money = 0;
    int gold = 0;
    unsigned timetop = 0;    // the next ranking fight waits until then (Unix seconds)
    unsigned timeboss = 0;   // the next boss fight waits until then
    unsigned timeturbin = 0; // the city gift button waits until then

protected:
    MPObject() = default;
};
