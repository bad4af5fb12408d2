#pragma once
// A one-line text field. A tap on it focuses it; the host (on-screen keyboard, desktop keys, the
// runner's "type") then sends text to EditBox::getFocused() as inserted UTF-8 and as
// delete-backward, which removes one code point. Only valid UTF-8 without control characters is
// taken, and at most kMaxBytes bytes in all (the sect name field holds 30 with its terminator).

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Touch.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(EditBox* editBox) {}
};

class EditBox : public Node, public TouchDelegate {
public:
    static constexpr std::size_t kMaxBytes = 29;

    enum class KeyboardReturnType { Default, Done, Send, Search, Go };
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };

    static RefPtr<EditBox> create(const Size& size, RefPtr<Scale9Sprite> background);
    ~EditBox() override;
    const char* typeName() const override { return "EditBox"; }

    virtual bool initWithSizeAndBackground(const Size& size, RefPtr<Scale9Sprite> background);

    // A name without an extension means "<name>.fnt"; the size scales the font to that height.
    void setFont(const std::string& name, int size);
    void setFontColor(const Color3B& color);
    void setPlaceHolder(const std::string& text);
    void setPlaceholderFontColor(const Color3B& color);
    // At most kMaxBytes whatever is asked.
    void setMaxLength(int bytes);
    int getMaxLength() const { return static_cast<int>(maxLength_); }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }

    // Text from the game goes through the same rules: control characters and broken bytes are
    // dropped, and it is cut at the byte limit on a code-point boundary.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    const std::string& getPlaceHolder() const { return placeholder_; }
    // The label on show: the text, or the placeholder while the text is empty.
    LabelBMFont* getLabel() const { return label_.get(); }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // --- host entry points ----------------------------------------------------------------------
    static EditBox* getFocused();
    void attachWithIME();
    void detachWithIME();
    bool isFocused() const { return getFocused() == this; }
    // A text with a control character or a broken byte is refused whole (false, nothing changes);
    // one that would pass the byte limit is cut after the last whole code point that fits (false
    // when anything was cut). "\n" or "\r" alone is the return key.
    bool insertText(const std::string& utf8);
    void deleteBackward();

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onEnter() override;
    void onExit() override;

private:
    void refreshLabel();
    bool hit(const Vec2& windowPoint) const;

    RefPtr<Scale9Sprite> background_;
    RefPtr<LabelBMFont> label_;
    std::string text_;
    std::string placeholder_;
    std::string fontFile_;
    int fontSize_ = 0;
    Color3B fontColor_ = Color3B::WHITE;
    Color3B placeholderColor_ = Color3B::GRAY;
    std::size_t maxLength_ = kMaxBytes;
    KeyboardReturnType returnType_ = KeyboardReturnType::Default;
    InputMode inputMode_ = InputMode::SingleLine;
    EditBoxDelegate* delegate_ = nullptr; // not owned
    bool enabled_ = true;
    bool registered_ = false;
};

} // namespace engine
