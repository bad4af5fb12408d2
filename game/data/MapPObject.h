#pragma once
// A tree plot of the city: one row of the slot's map file, in the player's mapList while the slot
// is loaded.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

class MapPObject : public engine::Sprite {
public:
    static engine::RefPtr<MapPObject> create();
    // Shows the frame `frameName` centred at (x, y).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "MapPObject"; }

    int id = 0;        // 1-based; mapList[id - 1]
    int type = 0;      // plot kind
    int hero = 0;      // tree kind planted, 0: empty
    int step = 0;      // growth stage 1..4, 4 is ripe
    int count = 0;     // harvests left
    unsigned time = 0; // Unix time of the next growth stage
    int tipTimer = 0;  // run time: seconds the growth tip stays; -1 while the ripe marker shows

protected:
    MapPObject() = default;
};
