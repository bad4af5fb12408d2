#pragma once
// A region of a texture that a sprite shows. Shared between the frame cache and every sprite that
// shows it; lives as long as the last holder.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // `rect`: the frame's box in texture pixels (origin at the texture's top-left, y down), with
    // the size the sprite shows. When `rotated` the pixels are stored turned 90 degrees clockwise,
    // so the box occupies rect.height x rect.width texture pixels from rect.origin.
    // `offset`: the trimmed box's centre relative to the untrimmed picture's centre (points, y up).
    // `originalSize`: the untrimmed picture, which becomes the sprite's content size.
    static RefPtr<SpriteFrame> create(RefPtr<Texture> texture, const Rect& rect, bool rotated = false,
                                      const Vec2& offset = Vec2::ZERO, const Size& originalSize = Size::ZERO);
    // The whole texture as one frame.
    static RefPtr<SpriteFrame> createWithTexture(RefPtr<Texture> texture);
    // The shared stand-in for a frame that is not loaded: an untextured magenta square.
    static RefPtr<SpriteFrame> placeholder();

    Texture* getTexture() const { return texture_.get(); }
    const RefPtr<Texture>& getTexturePtr() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    bool isPlaceholder() const { return placeholder_; }

    // The name it was registered under in the frame cache (empty for ad-hoc frames).
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The region's texture coordinates (normalised, v down) for the quad builder, with the box
    // stored rotated when isRotated(). `sub` is a part of the frame in its own unrotated pixels
    // (origin top-left, y down); the whole frame when empty.
    Rect uvRect(const Rect& sub = Rect::ZERO) const;

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    bool placeholder_ = false;
    std::string name_;
};

} // namespace engine
