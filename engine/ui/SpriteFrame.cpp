/*
 * Describes a box within a texture and converts that box, or a part of it, to normalised texture
 * coordinates. The box keeps the size shown on screen even when its pixels are stored turned, so
 * callers work in upright coordinates and only uvRect swaps the axes.
 */
#include "engine/ui/SpriteFrame.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(RefPtr<Texture> texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize) {
    auto frame = makeRef<SpriteFrame>();
    frame->texture_ = std::move(texture);
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    // With no original size given, the frame counts as untrimmed and uses its box size.
    frame->originalSize_ = (originalSize.width > 0 || originalSize.height > 0) ? originalSize : rect.size;
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(RefPtr<Texture> texture) {
    // The size is read before the texture is moved into create.
    const Size size = texture ? texture->getContentSize() : Size::ZERO;
    return create(std::move(texture), Rect(Vec2::ZERO, size));
}

RefPtr<SpriteFrame> SpriteFrame::placeholder() {
    // Built on first use and then shared by every caller, so a change to it would show everywhere.
    static RefPtr<SpriteFrame> frame = [] {
        auto f = create(nullptr, Rect(0, 0, 32, 32));
        f->placeholder_ = true;
        f->name_ = "placeholder";
        return f;
    }();
    return frame;
}

Rect SpriteFrame::uvRect(const Rect& sub) const {
    // Without usable texture dimensions there is nothing to divide by, so the full unit square is
    // returned.
    if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0)
        return Rect(0, 0, 1, 1);
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    const Rect part = (sub.size.width > 0 || sub.size.height > 0) ? sub : Rect(Vec2::ZERO, rect_.size);
    Rect pixels;
    if (!rotated_) {
        pixels = Rect(rect_.origin.x + part.origin.x, rect_.origin.y + part.origin.y, part.size.width,
                      part.size.height);
    } else {
        // Turned clockwise, the picture's point (x, y) sits at (h - y, x) in the stored box.
        const float h = rect_.size.height;
        // For a box at (100, 50) of size 40 x 20, the part at (10, 5) of size 8 x 6 has its bottom
        // at 11. It is stored at x = 100 + 20 - 11 = 109 and y = 50 + 10 = 60, with size 6 x 8.
        pixels = Rect(rect_.origin.x + h - part.getMaxY(), rect_.origin.y + part.origin.x, part.size.height,
                      part.size.width);
    }
    return Rect(pixels.origin.x / tw, pixels.origin.y / th, pixels.size.width / tw, pixels.size.height / th);
}

} // namespace engine
