/*
 * Makes plot records, null if init() fails; setPro() changes only the picture and position, not
 * the growth fields.
 */
#include "game/data/MapPObject.h"

engine::RefPtr<MapPObject> MapPObject::create() {
    engine::RefPtr<MapPObject> record(new MapPObject());
    if (!record->init()) return nullptr;
    return record;
}

void MapPObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
