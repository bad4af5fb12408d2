/*
 * Creates list entries that are themselves sprites; create returns null when the sprite's init
 * fails, so callers may test it.
 */
#include "game/data/AppObject.h"

engine::RefPtr<AppObject> AppObject::create() {
    engine::RefPtr<AppObject> record(new AppObject());
    if (!record->init()) return nullptr;
    return record;
}

void AppObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setAnchorPoint(engine::Vec2{0.f, 0.f});
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
