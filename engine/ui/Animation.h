#pragma once
// A list of sprite frames shown one after the other, each for `delayPerUnit` seconds. Shared by
// the Animate actions that play it.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit);
    // Frames by name from the frame cache; unknown names show the placeholder (logged once each).
    static RefPtr<Animation> createWithSpriteFrameNames(const std::vector<std::string>& names,
                                                        float delayPerUnit);

    void addSpriteFrame(RefPtr<SpriteFrame> frame) { frames_.push_back(std::move(frame)); }
    void addSpriteFrameWithName(const std::string& name);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }
    // Put the sprite's first frame back when the animation stops.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0.1f;
    bool restoreOriginalFrame_ = false;
};

} // namespace engine
