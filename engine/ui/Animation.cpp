/*
 * Builds the frame list and delay that Animate reads, from ready frames or from names looked up
 * through Sprite.
 */
#include "engine/ui/Animation.h"

#include "engine/ui/Sprite.h"

#include <cmath>

namespace engine {

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit) {
    auto a = makeRef<Animation>();
    // Null frames are skipped and shorten the animation: three entries with one null at 0.1 s last
    // 0.2 s.
    for (auto& f : frames)
        if (f) a->frames_.push_back(std::move(f));
    // A NaN, infinite, zero or negative delay becomes 0, which makes the duration 0 as well.
    a->delayPerUnit_ = std::isfinite(delayPerUnit) && delayPerUnit > 0 ? delayPerUnit : 0.f;
    return a;
}

RefPtr<Animation> Animation::createWithSpriteFrameNames(const std::vector<std::string>& names,
                                                        float delayPerUnit) {
    auto a = create({}, delayPerUnit);
    for (const auto& n : names)
        a->addSpriteFrameWithName(n);
    return a;
}

void Animation::addSpriteFrameWithName(const std::string& name) {
    frames_.push_back(Sprite::frameOrPlaceholder(name));
}

} // namespace engine
