/*
 * Builds sprites around a single frame and draws that frame as one quad. The init variants differ
 * in where the frame comes from, but all of them hand it to setDisplayFrame, which updates the
 * frame and content size together. The displayed name is settled around that call, so the order of
 * the two matters. draw then works from the stored frame and content size alone.
 */
#include "engine/ui/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/ui/SpriteFrameCache.h"

namespace engine {

namespace {
// Placeholders draw as untextured magenta so a missing asset is obvious on screen and in shots.
constexpr Color3B kPlaceholderColor{255, 0, 255};

// Makes the object, then runs the given init on it; when init fails the only reference is dropped
// and the caller gets null.
template <class T, class Fn> RefPtr<T> build(Fn&& init) {
    auto s = makeRef<T>();
    return init(*s) ? s : nullptr;
}
} // namespace

RefPtr<Sprite> Sprite::create() {
    return build<Sprite>([](Sprite& s) { return s.init(); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return build<Sprite>([&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    return build<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
    return build<Sprite>([&](Sprite& s) { return s.initWithFile(fileName); });
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}
Sprite::~Sprite() = default;

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithSpriteFrame(RefPtr<SpriteFrame> frame) {
    if (!init()) return false;
    // Read before the move below leaves `frame` empty.
    frameName_ = frame ? frame->getName() : std::string{};
    setDisplayFrame(std::move(frame));
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    if (!init()) return false;
    setSpriteFrame(frameName);
    return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
    if (!init()) return false;
    auto texture = TextureCache::getInstance()->addImage(fileName);
    if (texture->getPath().empty()) {
        // addImage has logged the missing picture.
        setDisplayFrame(SpriteFrame::placeholder());
    } else {
        setDisplayFrame(SpriteFrame::createWithTexture(texture));
    }
    // Set last, because setDisplayFrame may write or keep another name.
    frameName_ = fileName;
    return true;
}

RefPtr<SpriteFrame> Sprite::frameOrPlaceholder(const std::string& frameName) {
    if (auto frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName)) return frame;
    if (logOnce("missing sprite frame: " + frameName))
        logWarning("missing sprite frame: %s", frameName.c_str());
    return SpriteFrame::placeholder();
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setDisplayFrame(frameOrPlaceholder(frameName));
    // Overrides the name setDisplayFrame took from the frame: a frame found through an alias
    // carries its main name, and a placeholder stands for the missing one.
    frameName_ = frameName;
}

void Sprite::setDisplayFrame(RefPtr<SpriteFrame> frame) {
    frame_ = std::move(frame);
    if (frame_) {
        // A nameless or placeholder frame leaves frameName_ alone; the init and by-name paths fill
        // it in themselves.
        if (!frame_->getName().empty() && !frame_->isPlaceholder()) frameName_ = frame_->getName();
        setContentSize(frame_->getOriginalSize());
    } else {
        frameName_.clear();
        setContentSize(Size::ZERO);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                  Color3B displayedColor) {
    if (!frame_) return;
    const Size& content = getContentSize();
    const Rect& rect = frame_->getRect();
    // The trimmed box sits at the untrimmed centre moved by the offset.
    float x = (content.width - rect.size.width) * 0.5f + frame_->getOffset().x;
    // With content 100 wide, a trimmed box 60 wide and an offset of 5, x is 20 + 5 = 25.
    float y = (content.height - rect.size.height) * 0.5f + frame_->getOffset().y;
    float w = rect.size.width, h = rect.size.height;
    // A negative extent mirrors the quad about the content box.
    if (flipX_) x = content.width - x, w = -w;
    // Continuing that example, flipX gives x = 75 and w = -60, so the quad covers 15 to 75 and the
    // margin of 25 moves to the right side.
    if (flipY_) y = content.height - y, h = -h;
    Color3B color = displayedColor;
    // Replaces the node's tint, while the displayed opacity still applies.
    if (frame_->isPlaceholder()) color = kPlaceholderColor;
    Vertex quad[4];
    makeQuad(quad, Rect(x, y, w, h), world, frame_->uvRect(), Color4B(color, displayedOpacity),
             frame_->isRotated());
    renderer.drawQuads(frame_->getTexture(), quad, 1);
}

} // namespace engine
