/*
 * Makes item records that double as sprites; create() answers null when init() fails, and setPro()
 * leaves the item's own fields alone.
 */
#include "game/data/ItemObject.h"

engine::RefPtr<ItemObject> ItemObject::create() {
    engine::RefPtr<ItemObject> record(new ItemObject());
    if (!record->init()) return nullptr;
    return record;
}

void ItemObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setAnchorPoint(engine::Vec2{0.f, 0.f});
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
