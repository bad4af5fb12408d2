/*
 * Builds the item panel, slides it in and out, and passes button presses to the owner as codes.
 * setPro rebuilds all children on each call and starts the opening move with the menu disabled;
 * movefinish then enables it. menuCloseCallback runs the move backwards, and closefinish sends the
 * closing code. The closing_ flag links the two moves, so a panel on its way out does not take
 * presses again.
 */
#include "game/widgets/ItemView.h"

#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/data/ItemObject.h"
#include "game/shell/ActionDelegate.h"
#include "game/widgets/ListHelpers.h"

namespace {
constexpr const char* kPanelFrame = "bgitem.png";
constexpr const char* kButtonFrame = "btsmall.png";
constexpr int kTextZ = 300;
constexpr int kCoinZ = 200;
constexpr int kMenuZ = 250;
const engine::Vec2 kHiddenAt{1000.f, 600.f};
const engine::Vec2 kShownAt{400.f, 240.f};
const engine::Color3B kNoValue{180, 180, 180};
constexpr float kStatLeft = 200.f;
constexpr float kStatY[4] = {215.f, 185.f, 155.f, 125.f};
} // namespace

engine::RefPtr<ItemView> ItemView::create() {
    engine::RefPtr<ItemView> view(new ItemView());
    if (!view->init()) return nullptr;
    return view;
}

bool ItemView::init() {
    return engine::Sprite::init();
}

ItemView::~ItemView() {
    removeAllChildrenWithCleanup(true);
}

engine::RefPtr<engine::Sprite> ItemView::getSprite(int tag, const std::string& frameName, float x, float y) {
    return widgets::frameSprite(tag, frameName, x, y);
}

std::string ItemView::text(int id) const {
    return delegate_ != nullptr ? delegate_->getText(id) : std::string();
}

engine::Menu* ItemView::getMenu() const {
    return getChildByTag<engine::Menu>(kMenuTag);
}

void ItemView::addItemContent(const ItemObject& item) {
    if (auto icon = getSprite(kIconTag, "itemicon" + std::to_string(item.id) + ".png", 100.f, 150.f))
        addChild(icon, 0, kIconTag);

    if (auto name = widgets::makeLabel(item.name)) {
        name->setColor(widgets::qualityColor(item.lv));
        widgets::placeLeft(name.get(), 30.f, 215.f);
        addChild(name, kTextZ, kNameTag);
    }

    // One index drives text, tag and height: i = 2 shows upc3 with text id 2, tag 5 and y 155.
    // Values below 1 are greyed, so 0 is grey and 1 is white.
    const int stats[4] = {item.upc1, item.upc2, item.upc3, item.upc4};
    for (int i = 0; i < 4; ++i) {
        auto line = widgets::makeLabel(widgets::valueLine(text(kStatText + i), stats[i]));
        if (!line) continue;
        line->setColor(stats[i] < 1 ? kNoValue : engine::Color3B::WHITE);
        widgets::placeLeft(line.get(), kStatLeft, kStatY[i]);
        addChild(line, kTextZ, kFirstStatTag + i);
    }

    // Money wins: an item with a money price is sold for money only.
    const bool forMoney = item.priceom >= 1;
    // An item with priceom 50 and priceog 3 shows 50 with the money coin; with priceom 0 it shows
    // 3 with the gold coin.
    if (auto price = widgets::makeLabel(
            widgets::valueLine(text(kPriceText), forMoney ? item.priceom : item.priceog))) {
        widgets::placeLeft(price.get(), kStatLeft, 95.f);
        addChild(price, kTextZ, kPriceTag);
        // The label starts at x 200, so the coin sits 20 points past its end: a label 80 wide puts
        // it at 300.
        if (auto coin = getSprite(kCoinTag, forMoney ? "mvmoney.png" : "mvgold.png",
                                  price->getContentSize().width + 220.f, 95.f)) {
            coin->setScale(0.6f);
            addChild(coin, kCoinZ, kCoinTag);
        }
    }
}

void ItemView::setPro(ItemObject* item, bool equipped) {
    // Old actions stop before the rebuild, so the end callback of an earlier move cannot act on
    // the new contents.
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    closing_ = false;
    setSpriteFrame(kPanelFrame);
    setPosition(kHiddenAt);
    // Without an item the panel still gets its buttons, so the owner can close it.
    if (item != nullptr) addItemContent(*item);

    auto button = [this](int textId, float x, float y, int tag, void (ItemView::*handler)()) {
        auto item =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(kButtonFrame), nullptr,
                                           nullptr, [this, handler](engine::Ref*) { (this->*handler)(); });
        item->setPosition(x, y);
        item->setTag(tag);
        if (auto caption = widgets::makeLabel(text(textId))) {
            caption->setPosition(60.f, 30.f);
            item->addChild(caption, 0, kCaptionTag);
        }
        return item;
    };
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    // Both cases use the same tags and places; only the handlers and the left caption differ. The
    // two sell buttons look alike but send different codes, which tells the owner where the item
    // is.
    if (equipped) {
        menu->addItem(button(kUnequipText, 155.f, 50.f, kLeftButtonTag, &ItemView::menuDisequipCallback), 0,
                      kLeftButtonTag);
        menu->addItem(button(kSellText, 295.f, 50.f, kRightButtonTag, &ItemView::menuSell2Callback), 0,
                      kRightButtonTag);
    } else {
        menu->addItem(button(kEquipText, 155.f, 50.f, kLeftButtonTag, &ItemView::menuEquipCallback), 0,
                      kLeftButtonTag);
        menu->addItem(button(kSellText, 295.f, 50.f, kRightButtonTag, &ItemView::menuSellCallback), 0,
                      kRightButtonTag);
    }
    auto close =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("close.png"), nullptr,
                                       nullptr, [this](engine::Ref*) { menuCloseCallback(); });
    close->setPosition(440.f, 240.f);
    menu->addItem(close, 0, kCloseButtonTag);
    menu->setEnabled(false); // until the panel has arrived
    addChild(menu, kMenuZ, kMenuTag);

    setOpacity(0);
    // Fade and move run side by side. The fade (0.19 s) must stay shorter than the move (0.2 s),
    // because movefinish and closefinish stop all actions and would cut a longer fade short.
    runAction(engine::FadeTo::create(kFadeSeconds, 255));
    runAction(engine::Sequence::create({engine::MoveTo::create(kMoveSeconds, kShownAt),
                                        engine::CallFunc::create([this] { movefinish(); })}));
}

void ItemView::movefinish() {
    stopAllActions();
    if (engine::Menu* menu = getMenu()) menu->setEnabled(!closing_);
}

// Sending comes last because the owner removes the panel on this code; no member may be used after
// it.
void ItemView::closefinish() {
    stopAllActions();
    send(kClosed);
}

void ItemView::send(int value) {
    if (delegate_ != nullptr) delegate_->actionDelegate(kCode, value);
}

void ItemView::menuEquipCallback() {
    send(kEquip);
}
void ItemView::menuDisequipCallback() {
    send(kUnequip);
}
void ItemView::menuSellCallback() {
    send(kSell);
}
void ItemView::menuSell2Callback() {
    send(kSellEquipped);
}

void ItemView::menuCloseCallback() {
    if (closing_) return;
    closing_ = true;
    if (engine::Menu* menu = getMenu()) menu->setEnabled(false);
    // Cancels an opening move still under way, so movefinish cannot fire during the close. The
    // panel then leaves from wherever it has got to.
    stopAllActions();
    runAction(engine::FadeTo::create(kFadeSeconds, 0));
    runAction(engine::Sequence::create({engine::MoveTo::create(kMoveSeconds, kHiddenAt),
                                        engine::CallFunc::create([this] { closefinish(); })}));
}
