#include "engine/ui/EditBox.h"

#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"
#include "engine/scene/TouchDispatcher.h"

namespace engine {
namespace {

// The one field that has the keyboard; cleared when it loses focus or goes away.
EditBox* focusedBox = nullptr;

bool isControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

// Whole code points of `text` that pass the rules, up to `room` bytes.
std::string acceptable(std::string_view text, std::size_t room) {
    std::string out;
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        utf8::next(text, pos, cp);
        const std::string_view bytes = text.substr(start, pos - start);
        if (cp == utf8::kReplacement && bytes != "\xEF\xBF\xBD") continue; // a broken byte
        if (isControl(cp)) continue;
        if (out.size() + bytes.size() > room) break;
        out.append(bytes);
    }
    return out;
}

} // namespace

RefPtr<EditBox> EditBox::create(const Size& size, RefPtr<Scale9Sprite> background) {
    auto box = makeRef<EditBox>();
    return box->initWithSizeAndBackground(size, std::move(background)) ? box : nullptr;
}

EditBox::~EditBox() {
    if (focusedBox == this) focusedBox = nullptr;
    if (registered_) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

bool EditBox::initWithSizeAndBackground(const Size& size, RefPtr<Scale9Sprite> background) {
    if (!init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    background_ = std::move(background);
    if (background_) {
        background_->setPreferredSize(size);
        background_->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(background_.get(), -1);
    }
    label_ = LabelBMFont::create("", "");
    label_->setAnchorPoint(Vec2(0.f, 0.5f));
    label_->setPosition(6.f, size.height * 0.5f); // a little inside the left edge
    addChild(label_.get(), 1);
    refreshLabel();
    return true;
}

void EditBox::setFont(const std::string& name, int size) {
    const auto slash = name.rfind('/');
    const bool hasExtension = name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
    fontFile_ = hasExtension ? name : name + ".fnt";
    fontSize_ = size;
    label_->setFntFile(fontFile_);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = acceptable(text, 1024);
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setMaxLength(int bytes) {
    maxLength_ = bytes <= 0 ? kMaxBytes : std::min<std::size_t>(static_cast<std::size_t>(bytes), kMaxBytes);
    if (text_.size() > maxLength_) setText(text_);
}

void EditBox::setText(const std::string& text) {
    const std::string clean = acceptable(text, maxLength_);
    if (clean == text_) return;
    text_ = clean;
    refreshLabel();
}

void EditBox::refreshLabel() {
    const bool showPlaceholder = text_.empty();
    label_->setString(showPlaceholder ? placeholder_ : text_);
    label_->setColor(showPlaceholder ? placeholderColor_ : fontColor_);
    // The font is drawn at the asked size: its own size scaled.
    if (fontSize_ > 0 && label_->hasFont()) {
        const auto font = FontCache::font(fontFile_);
        const int native = font && font->metrics.size != 0 ? std::abs(font->metrics.size) : 0;
        label_->setScale(native > 0 ? static_cast<float>(fontSize_) / static_cast<float>(native) : 1.f);
    }
}

void EditBox::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && isFocused()) detachWithIME();
}

EditBox* EditBox::getFocused() {
    return focusedBox;
}

void EditBox::attachWithIME() {
    if (!enabled_ || focusedBox == this) return;
    if (focusedBox) focusedBox->detachWithIME();
    focusedBox = this;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::detachWithIME() {
    if (focusedBox != this) return;
    focusedBox = nullptr;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

bool EditBox::insertText(const std::string& utf8) {
    if (!enabled_) return false;
    if (utf8 == "\n" || utf8 == "\r" || utf8 == "\r\n") {
        if (delegate_) delegate_->editBoxReturn(this);
        detachWithIME();
        return true;
    }
    // All or nothing: a paste with a control character or a broken byte is refused whole.
    if (utf8.empty() || !utf8::isValid(utf8)) return false;
    for (char32_t cp : utf8::decode(utf8))
        if (isControl(cp)) return false;
    const std::string fits = acceptable(utf8, maxLength_ - std::min(maxLength_, text_.size()));
    if (fits.empty()) return false;
    text_ += fits;
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    return fits.size() == utf8.size();
}

void EditBox::deleteBackward() {
    if (!enabled_ || text_.empty()) return;
    utf8::removeLastCodePoint(text_);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

bool EditBox::hit(const Vec2& windowPoint) const {
    return Rect(Vec2::ZERO, getContentSize()).containsPoint(convertToNodeSpace(windowPoint));
}

bool EditBox::onTouchBegan(Touch* touch) {
    return enabled_ && isShownOnScreen() && hit(touch->getLocation());
}

void EditBox::onTouchEnded(Touch* touch) {
    if (enabled_ && isShownOnScreen() && hit(touch->getLocation())) attachWithIME();
}

void EditBox::onEnter() {
    Node::onEnter();
    if (!registered_) {
        // Above the screens' menus, so the field is tapped rather than a button under it.
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
            this, TouchDispatcher::kMenuPriority - 1, true);
        registered_ = true;
    }
}

void EditBox::onExit() {
    if (registered_) {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
        registered_ = false;
    }
    detachWithIME();
    Node::onExit();
}

} // namespace engine
