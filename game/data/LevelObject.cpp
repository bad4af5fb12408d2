/*
 * Makes stage buttons, handing out only those whose init() succeeded; setPro() swaps the picture
 * and moves it without touching the anchor.
 */
#include "game/data/LevelObject.h"

engine::RefPtr<LevelObject> LevelObject::create() {
    engine::RefPtr<LevelObject> record(new LevelObject());
    if (!record->init()) return nullptr;
    return record;
}

LevelObject::~LevelObject() {
    removeAllChildrenWithCleanup(true);
}

void LevelObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
