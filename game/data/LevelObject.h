#pragma once
// A stage group: one row of the slot's level file, shown as a button on the stage map. Lives as long
// as the stage map that made it.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

class LevelObject : public engine::Sprite {
public:
    static engine::RefPtr<LevelObject> create();
    ~LevelObject() override;
    // Shows the frame `frameName` centred at (x, y).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "LevelObject"; }

    int id = 0;   // row number; the stage map renumbers rows in display order
    int type = 0; // picture "mapgo%d.png"
    std::string name;
    int lvr = 0; // required level; the stage map sets it to the row number
    bool isopen = false;
    int star1 = 0, star2 = 0, star3 = 0, star4 = 0; // stars of the row's four stages

protected:
    LevelObject() = default;
};
