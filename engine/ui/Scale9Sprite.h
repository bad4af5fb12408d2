#pragma once
// One sprite frame cut into nine parts by cap insets, so it stretches to any size with its corners
// kept: the corners stay as they are, the edges stretch along one axis, the centre along both.

#include "engine/scene/Node.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class Scale9Sprite : public Node {
public:
    // `capInsets` is the stretchable centre of the frame in its own pixels (origin top-left, y
    // down). An empty rectangle takes the middle third on both axes.
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& frameName,
                                                          const Rect& capInsets = Rect::ZERO);
    static RefPtr<Scale9Sprite> createWithSpriteFrame(RefPtr<SpriteFrame> frame,
                                                      const Rect& capInsets = Rect::ZERO);
    const char* typeName() const override { return "Scale9Sprite"; }

    virtual bool initWithSpriteFrame(RefPtr<SpriteFrame> frame, const Rect& capInsets);

    // The size it is drawn at (its content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    const Rect& getCapInsets() const { return capInsets_; }
    void setCapInsets(const Rect& insets);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    const std::string& getFrameName() const { return frameName_; }
    bool isPlaceholder() const { return frame_ && frame_->isPlaceholder(); }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    std::string frameName_;
};

} // namespace engine
