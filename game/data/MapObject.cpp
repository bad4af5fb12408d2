/*
 * Makes map sprites, null if init() fails; setPro() sets the anchor each time, so an earlier
 * anchor cannot shift the picture.
 */
#include "game/data/MapObject.h"

engine::RefPtr<MapObject> MapObject::create() {
    engine::RefPtr<MapObject> record(new MapObject());
    if (!record->init()) return nullptr;
    return record;
}

void MapObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
