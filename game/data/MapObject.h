#pragma once
// A marker or object sprite taken from the map's tile layers; lives with the map.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

class MapObject : public engine::Sprite {
public:
    static engine::RefPtr<MapObject> create();
    // Shows the frame `frameName` centred at (x, y), anchor (0.5, 0.5).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "MapObject"; }

    int kind = 0; // the marker kind or the tile's object kind

protected:
    MapObject() = default;
};
