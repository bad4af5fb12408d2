/*
 * Draws one sprite frame as a grid of up to nine quads, so that its caps keep their size while the
 * middle stretches. The insets are stored in frame pixels and are independent of the content size.
 * Each draw derives the source cuts from the insets and the target cuts from the current content
 * size, so a resize needs no other call. The quads share one texture and go to the renderer in a
 * single call.
 */
#include "engine/ui/Scale9Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"

#include <algorithm>

namespace engine {

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                             const Rect& capInsets) {
    auto s = createWithSpriteFrame(Sprite::frameOrPlaceholder(frameName), capInsets);
    // Initialisation took the name from the frame itself, which for a placeholder or an alias
    // differs from the one requested. This restores the requested name.
    if (s) s->frameName_ = frameName;
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(RefPtr<SpriteFrame> frame, const Rect& capInsets) {
    auto s = makeRef<Scale9Sprite>();
    return s->initWithSpriteFrame(std::move(frame), capInsets) ? s : nullptr;
}

bool Scale9Sprite::initWithSpriteFrame(RefPtr<SpriteFrame> frame, const Rect& capInsets) {
    if (!init() || !frame) return false;
    // The frame must be in place before setCapInsets, which reads its size.
    frame_ = std::move(frame);
    frameName_ = frame_->getName();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The starting size is the trimmed box, not the original size that Sprite uses.
    setContentSize(frame_->getRect().size);
    setCapInsets(capInsets);
    return true;
}

// Changes only the cuts, not the content size. An empty rectangle on a 30 pixel wide frame gives a
// centre from 10 to 20.
void Scale9Sprite::setCapInsets(const Rect& insets) {
    const Size s = frame_->getRect().size;
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        capInsets_ = Rect(s.width / 3, s.height / 3, s.width / 3, s.height / 3);
        return;
    }
    // Kept inside the frame so no part reads outside its region.
    const float x = std::clamp(insets.origin.x, 0.f, s.width), y = std::clamp(insets.origin.y, 0.f, s.height);
    // The origin is clamped first, so the room left for the size is never negative. On a 30 pixel
    // wide frame, an origin of 25 with a width of 10 is cut to a width of 5.
    capInsets_ = Rect(x, y, std::clamp(insets.size.width, 0.f, s.width - x),
                      std::clamp(insets.size.height, 0.f, s.height - y));
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                        Color3B displayedColor) {
    const Size frameSize = frame_->getRect().size;
    const Size& size = getContentSize();
    // Source columns and rows in frame pixels (y down), target columns and rows in points (y up).
    const float sx[4] = {0, capInsets_.getMinX(), capInsets_.getMaxX(), frameSize.width};
    const float sy[4] = {0, capInsets_.getMinY(), capInsets_.getMaxY(), frameSize.height};
    const float left = sx[1], right = frameSize.width - sx[2];
    const float top = sy[1], bottom = frameSize.height - sy[2];
    // A target smaller than both caps squeezes the caps in proportion.
    const float hScale = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1.f;
    const float vScale = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1.f;
    // With caps of 10 each, a target 100 wide is cut at 0, 10, 90 and 100. A target 15 wide scales
    // the caps by 0.75 and is cut at 0, 7.5, 7.5 and 15, which leaves the centre column empty.
    const float tx[4] = {0, left * hScale, size.width - right * hScale, size.width};
    // These run from the top down to match the source rows, so the lower edge of a row is the
    // entry at row + 1.
    const float ty[4] = {size.height, size.height - top * vScale, bottom * vScale, 0};
    const Color4B color = frame_->isPlaceholder() ? Color4B(255, 0, 255, displayedOpacity)
                                                  : Color4B(displayedColor, displayedOpacity);
    Vertex quads[9 * 4];
    int count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const Rect dst(tx[col], ty[row + 1], tx[col + 1] - tx[col], ty[row] - ty[row + 1]);
            // Empty parts are skipped, and count advances only for parts that are built, so the
            // quads stay packed at the front of the array.
            if (src.size.width <= 0 || src.size.height <= 0 || dst.size.width <= 0 || dst.size.height <= 0)
                continue;
            makeQuad(&quads[count * 4], dst, world, frame_->uvRect(src), color, frame_->isRotated());
            ++count;
        }
    }
    if (count > 0) renderer.drawQuads(frame_->getTexture(), quads, count);
}

} // namespace engine
