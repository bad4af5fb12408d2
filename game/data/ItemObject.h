#pragma once
// An item: one row of the slot's item file, in the player's itemList while the slot is loaded.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

class ItemObject : public engine::Sprite {
public:
    static engine::RefPtr<ItemObject> create();
    // Shows the frame `frameName` with its lower-left corner at (x, y).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "ItemObject"; }

    int lc = 0; // combat power it adds
    int id = 0; // 1-based; itemList[id - 1]
    std::string name;
    int type = 0;    // equipment slot 1..3, also the shop category
    int count = 0;   // number held
    unsigned lv = 0; // quality grade (name colour)
    int priceom = 0; // in money; >= 1 means sold for money only
    int priceog = 0; // in gold
    // The wearer's stats of the same names: added, except upc3, which is subtracted.
    int upc1 = 0; // attack added
    int upc2 = 0; // health added
    int upc3 = 0; // frames taken off the interval between attacks (the wearer attacks faster)
    int upc4 = 0; // range added, in points

protected:
    ItemObject() = default;
};
