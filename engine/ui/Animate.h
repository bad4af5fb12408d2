#pragma once
// The action that plays an Animation on a Sprite: frame i shows from i × delay until (i + 1) ×
// delay, and the last frame stays when the action ends (unless the animation restores the first).

#include "engine/scene/Action.h"
#include "engine/ui/Animation.h"

namespace engine {

class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(RefPtr<Animation> animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    int shown_ = -1;
};

} // namespace engine
