#pragma once
// A generic list entry: a VIP pack, an achievement, a ranking row or a tree for sale. What each field
// means depends on the list (see the screens); the entry lives as long as its list.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

class AppObject : public engine::Sprite {
public:
    static engine::RefPtr<AppObject> create();
    // Shows the frame `frameName` with its lower-left corner at (x, y).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "AppObject"; }

    unsigned id = 0;
    std::string name; // at most 39 bytes
    std::string text; // at most 99 bytes
    int price = 0;
    bool isget = false; // VIP: taken; achievement: claimed; tree: unlocked
    int upc1 = 0, upc2 = 0, upc3 = 0, upc4 = 0;
    int gold = 0;

protected:
    AppObject() = default;
};
