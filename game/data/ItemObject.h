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
    int upc1 = 0;    // bonus to the wearer's upc1
    int upc2 = 0;    // bonus to upc2
    int upc3 = 0;    // bonus to upc4 (range)
    int upc4 = 0;    // reduction of upc3 (frames between attacks)

protected:
    ItemObject() = default;
};
