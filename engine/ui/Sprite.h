#pragma once
// A node that shows one sprite frame as one quad. The game's records (heroes, items, plots...)
// derive from it, so every init is virtual and usable by subclasses.
//
// Content size is the frame's original (untrimmed) size; the trimmed box is drawn where the
// frame's offset puts it. A name that is not loaded shows the placeholder frame and logs
// "missing sprite frame: NAME" once per name.

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite (no frame, nothing drawn) for subclasses that set their frame later.
    static RefPtr<Sprite> create();
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
    static RefPtr<Sprite> createWithSpriteFrame(RefPtr<SpriteFrame> frame);
    // A whole picture by file name.
    static RefPtr<Sprite> create(const std::string& fileName);

    Sprite();
    ~Sprite() override;
    const char* typeName() const override { return "Sprite"; }

    bool init() override;
    virtual bool initWithSpriteFrame(RefPtr<SpriteFrame> frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithFile(const std::string& fileName);

    // Shows `frame` and takes its original size as the content size. Null clears the sprite.
    virtual void setDisplayFrame(RefPtr<SpriteFrame> frame);
    void setSpriteFrame(RefPtr<SpriteFrame> frame) { setDisplayFrame(std::move(frame)); }
    // By name from the frame cache; an unknown name shows the placeholder (and logs once).
    void setSpriteFrame(const std::string& frameName);
    void setDisplayFrameWithName(const std::string& frameName) { setSpriteFrame(frameName); }
    SpriteFrame* displayFrame() const { return frame_.get(); }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }

    // The name the frame was asked for (or the file name), for the runner's dump and tests.
    const std::string& getFrameName() const { return frameName_; }
    // True while the sprite shows the stand-in for a missing frame or picture.
    bool isPlaceholder() const { return frame_ && frame_->isPlaceholder(); }

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }

    Texture* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

    // The frame by name from the cache, or the placeholder with the one-time log line.
    static RefPtr<SpriteFrame> frameOrPlaceholder(const std::string& frameName);

protected:
    RefPtr<SpriteFrame> frame_;
    std::string frameName_;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace engine
