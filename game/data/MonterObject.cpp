/*
 * Makes monster sprites, null if init() fails; setPro() sets just picture and place, so the
 * fighting values must be filled in separately.
 */
#include "game/data/MonterObject.h"

engine::RefPtr<MonterObject> MonterObject::create() {
    engine::RefPtr<MonterObject> record(new MonterObject());
    if (!record->init()) return nullptr;
    return record;
}

MonterObject::~MonterObject() {
    removeAllChildrenWithCleanup(true);
}

void MonterObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
