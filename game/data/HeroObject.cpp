/*
 * Makes hero records that are also sprites; a record whose init() fails is released and null comes
 * back, and setPro() changes only the look and place.
 */
#include "game/data/HeroObject.h"

engine::RefPtr<HeroObject> HeroObject::create() {
    engine::RefPtr<HeroObject> record(new HeroObject());
    if (!record->init()) return nullptr;
    return record;
}

HeroObject::~HeroObject() {
    removeAllChildrenWithCleanup(true);
}

void HeroObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setAnchorPoint(engine::Vec2{0.f, 0.f});
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
