/*
 * Builds the shared parts of a pop-up and keeps plain pointers to them for later updates. The
 * order of calls matters: a frame call sets the panel, the menu and offer are attached to that
 * panel, and buttons go into the menu. Each step does nothing or returns null when the part it
 * needs is absent. Afterwards showOffer refreshes the offer and decides whether the buy button
 * works, while enabling, the back key and closing pass through the base layer.
 */
#include "game/shell/FormPopup.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/shell/GameplayLayerDelegate.h"

namespace {

constexpr const char* kFont = "font_20_stroke.fnt";
constexpr const char* kClickSound = "sound/click.ogg";
constexpr float kNameLeft = 100.f;
constexpr float kPriceLeft = 50.f;
// The sign sits this far right of the price line's width.
constexpr float kSignGap = 70.f;

engine::RefPtr<engine::Sprite> frameOrNull(const char* frame) {
    return frame != nullptr ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
}

// Labels are positioned by their centre, so the left edge is held by adding half the scaled width:
// left 100 with a width of 120 at scale 1 puts the centre at 160. Call it again after each text
// change, because the width changes with the text.
void keepLeft(engine::LabelBMFont* label, float left, float y) {
    label->setPosition(left + label->getContentSize().width * label->getScaleX() / 2.f, y);
}

} // namespace

const engine::Color3B FormPopup::kGreen{0, 255, 0};
const engine::Color3B FormPopup::kRed{255, 0, 0};
const engine::Color3B FormPopup::kNameColor{250, 0, 250};

bool FormPopup::init() {
    if (!GameLayer::init()) return false;
    enabled_ = true;
    return true;
}

// --- the frame ----------------------------------------------------------------------------------

bool FormPopup::buildForm(const std::string& title) {
    panel_ = buildFormPopup(title);
    return panel_ != nullptr;
}

bool FormPopup::buildItemForm(const std::string& title) {
    return buildFrame("bgitem.png", title, engine::Vec2{225.f, 240.f});
}

bool FormPopup::buildFrame(const std::string& panelFrame, const std::string& title,
                           engine::Vec2 platePosition) {
    // A null panel makes the build call answer false, which lets a screen's init() fail before
    // anything is attached.
    panel_ = buildPopupFrame(panelFrame, title, platePosition);
    return panel_ != nullptr;
}

// --- the menu -----------------------------------------------------------------------------------

engine::Menu* FormPopup::buildMenu(int tag) {
    if (panel_ == nullptr) return nullptr;
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    panel_->addChild(menu, 0, tag);
    // The panel holds the reference once the menu is its child; menu_ is a plain pointer that is
    // valid only while the panel keeps it.
    menu_ = menu.get();
    return menu_;
}

engine::MenuItemSprite* FormPopup::addButton(int itemTag, const char* frame, const char* disabledFrame,
                                             engine::Vec2 position, std::function<void()> action,
                                             const std::string& caption) {
    // buildMenu must have run first; without a menu no button is made and the caller gets null.
    if (menu_ == nullptr) return nullptr;
    auto item = engine::MenuItemSprite::create(frameOrNull(frame), nullptr, frameOrNull(disabledFrame),
                                               [action = std::move(action)](engine::Ref*) {
                                                   // An empty std::function throws when called, so a
                                                   // button without an action just ignores the tap.
                                                   if (action) action();
                                               });
    if (!item) return nullptr;
    item->setPosition(position.x, position.y);
    if (!caption.empty()) addLabel(item.get(), caption, engine::Vec2{75.f, 38.f}, 10);
    menu_->addChild(item, 0, itemTag);
    return item.get();
}

engine::MenuItemSprite* FormPopup::addBuyButton(int itemTag, int captionText, std::function<void()> action,
                                                engine::Vec2 position) {
    // The caption is looked up through the delegate, so the delegate has to be set by now;
    // otherwise the text is empty and the button gets no caption.
    buyItem_ = addButton(itemTag, "btnormal.png", "btnormal_dis.png", position, std::move(action),
                         getText(captionText));
    if (buyItem_ != nullptr) buyItem_->setEnabled(false);
    return buyItem_;
}

engine::MenuItemSprite* FormPopup::addCloseButton(int itemTag, engine::Vec2 position) {
    // The call is virtual, so a screen that overrides menuCloseCallback gets its own version from
    // this button as well as from the back key.
    return addButton(itemTag, "close.png", nullptr, position, [this] { menuCloseCallback(); });
}

// --- the offer ----------------------------------------------------------------------------------

void FormPopup::buildOffer(const OfferDef& def) {
    if (panel_ == nullptr) return;
    offerName_ = addLabel(panel_, "", engine::Vec2{50.f, 356.f}, kLabelZ, def.nameTag);
    if (offerName_ != nullptr) offerName_->setColor(kGreen);
    offerPrice_ = addLabel(panel_, "", engine::Vec2{50.f, 150.f}, kLabelZ, def.priceTag);
    // The sign is optional: if no sprite comes back, offerSign_ stays null and the later calls
    // that move, change or hide it skip it.
    if (auto sign = getSprite(def.signTag, def.currencyFrame, 70.f, 147.f)) {
        sign->setScale(0.6f);
        offerSign_ = sign.get();
        panel_->addChild(sign);
    }
}

bool FormPopup::showOffer(const std::string& name, const std::string& priceLine, bool affordable,
                          bool canBuy) {
    if (offerName_ != nullptr) {
        offerName_->setString(name);
        // Realigned after setString, since the new text has a new width; the height is read back
        // from the label and so stays as it was.
        keepLeft(offerName_, kNameLeft, offerName_->getPositionY());
    }
    if (offerPrice_ != nullptr) {
        offerPrice_->setString(priceLine);
        keepLeft(offerPrice_, kPriceLeft, offerPrice_->getPositionY());
        offerPrice_->setColor(affordable ? kGreen : kRed);
        if (offerSign_ != nullptr) offerSign_->setPositionX(offerPrice_->getContentSize().width + kSignGap);
    }
    // Both conditions gate the button, but only affordable picks the colour: a price the sect can
    // pay stays green even when canBuy is false.
    const bool buyable = affordable && canBuy;
    if (buyItem_ != nullptr) buyItem_->setEnabled(buyable);
    return buyable;
}

void FormPopup::setCurrency(const char* frame) {
    if (offerSign_ == nullptr) return;
    offerSign_->setSpriteFrame(frame);
    // Shown again here because an earlier hideCurrency may have left the sign invisible; showOffer
    // does not touch its visibility.
    offerSign_->setVisible(true);
}

void FormPopup::hideCurrency() {
    if (offerSign_ != nullptr) offerSign_->setVisible(false);
}

// --- labels, sounds, refusals -------------------------------------------------------------------

engine::LabelBMFont* FormPopup::addLabel(engine::Node* parent, const std::string& text, engine::Vec2 position,
                                         int z, int tag) {
    // A null parent means the panel; if that is missing too, no label is made.
    if (parent == nullptr) parent = panel_;
    if (parent == nullptr) return nullptr;
    engine::RefPtr<engine::LabelBMFont> label = engine::LabelBMFont::create(text, kFont);
    if (!label) return nullptr;
    label->setPosition(position.x, position.y);
    parent->addChild(label, z, tag);
    return label.get();
}

engine::LabelBMFont* FormPopup::addLabelLeft(engine::Node* parent, const std::string& text,
                                             engine::Vec2 position, int z, int tag) {
    engine::LabelBMFont* label = addLabel(parent, text, position, z, tag);
    // addLabel has put the centre at position.x, so the label is moved right by half its width to
    // bring its left edge there.
    if (label != nullptr) keepLeft(label, position.x, position.y);
    return label;
}

void FormPopup::click() {
    if (delegate_ != nullptr) delegate_->openSound(kClickSound);
}

bool FormPopup::refuse(const std::string& why) {
    engine::logWarning("%s: %s", typeName(), why.c_str());
    if (buyItem_ != nullptr) buyItem_->setEnabled(false);
    // The fixed false lets a handler end with "return refuse(...)".
    return false;
}

// --- enabling and closing -----------------------------------------------------------------------

void FormPopup::setEnable(bool on) {
    GameLayer::setEnable(on);
    // The menu is switched along with the base flag, so buttons and the back key stop and start
    // together; the buy button's own enabled state is not changed here.
    if (menu_ != nullptr) menu_->setEnabled(on);
}

void FormPopup::keyBackClicked() {
    if (enabled_) menuCloseCallback();
}

void FormPopup::menuCloseCallback() {
    closePopup();
}

std::string FormPopup::getText(int id) {
    return delegate_ != nullptr ? delegate_->getText(id) : std::string();
}

void FormPopup::closefinish(engine::Node* node) {
    // Runs before the base call, while the panel and the other parts are still there for onClosed
    // to use.
    onClosed();
    GameLayer::closefinish(node);
}
