/*
 * Builds the hero button in two stages: create() makes it with no pictures and an empty callback,
 * and setPro() later supplies those along with the tag and position.
 */
#include "game/data/HeroControl.h"

engine::RefPtr<HeroControl> HeroControl::create() {
    engine::RefPtr<HeroControl> control(new HeroControl());
    if (!control->initWithNormalSprite(nullptr, nullptr, nullptr, {})) return nullptr;
    return control;
}

HeroControl::~HeroControl() {
    // The record is not owned, so only the pointer is cleared.
    heroRecord = nullptr;
    removeAllChildrenWithCleanup(true);
}

void HeroControl::setPro(int tag, const std::string& normalFrame, const std::string& selectedFrame,
                         Callback callback, int x, int y) {
    setTag(tag);
    setCallback(std::move(callback));
    setNormalImage(engine::Sprite::createWithSpriteFrameName(normalFrame));
    setSelectedImage(engine::Sprite::createWithSpriteFrameName(selectedFrame));
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
