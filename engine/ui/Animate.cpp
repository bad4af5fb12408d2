/*
 * Turns the action's progress into a frame index and swaps the sprite's frame when that index
 * changes. The sprite's own frame is saved at start, so stop can put it back if the animation asks
 * for it. On a target that isn't a Sprite, it changes no frame.
 */
#include "engine/ui/Animate.h"

#include "engine/ui/Sprite.h"

#include <algorithm>

namespace engine {

RefPtr<Animate> Animate::create(RefPtr<Animation> animation) {
    if (!animation) return nullptr;
    auto a = makeRef<Animate>();
    a->animation_ = std::move(animation);
    // The duration is read once, here. Frames added to the Animation later change the frame count
    // used by update but not this value.
    a->initWithDuration(a->animation_->getDuration());
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index equals -1, so the first update sets a frame even when the index is 0.
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite && sprite->displayFrame() ? RefPtr<SpriteFrame>(sprite->displayFrame()) : nullptr;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const int count = static_cast<int>(frames.size());
    // With 4 frames, t = 0.5 gives index 2. At t = 1 the product is 4, which the clamp brings back
    // to 3, the last frame.
    const int index = std::clamp(static_cast<int>(t * static_cast<float>(count)), 0, count - 1);
    if (index == shown_) return;
    shown_ = index;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)]);
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && originalFrame_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setDisplayFrame(originalFrame_);
    }
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

} // namespace engine
