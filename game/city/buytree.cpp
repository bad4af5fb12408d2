#include "game/city/buytree.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/AppObject.h"
#include "game/data/FarmRules.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListApp.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kTitle = "Trồng trọt";
const engine::Color3B kRed{255, 0, 0};
const engine::Color3B kGreen{0, 255, 0};
const engine::Color3B kNameColor{250, 0, 250};

// Text ids.
constexpr int kPriceText = 5;
constexpr int kFirstNameText = 70;
constexpr int kLevelText = 77;
constexpr int kBuyText = 78;

engine::RefPtr<engine::MenuItemSprite> makeItem(const char* frame, const char* disabled,
                                                std::function<void()> action) {
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr,
                                          disabled ? engine::Sprite::createWithSpriteFrameName(disabled)
                                                   : nullptr,
                                          [action = std::move(action)](engine::Ref*) { action(); });
}

} // namespace

engine::RefPtr<buytree> buytree::create() {
    engine::RefPtr<buytree> screen(new buytree());
    if (!screen->init()) return nullptr;
    return screen;
}

buytree::~buytree() = default;

bool buytree::init() {
    if (!GameLayer::init()) return false;
    enabled_ = true;
    panel_ = buildFormPopup(kTitle);
    return panel_ != nullptr;
}

std::string buytree::getText(int id) {
    return delegate_ != nullptr ? delegate_->getText(id) : std::string();
}

void buytree::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    if (auto label = widgets::makeLabel("")) {
        label->setColor(kGreen);
        label->setPosition(50.f, 356.f);
        name_ = label.get();
        panel_->addChild(label, 300, kNameTag);
    }
    if (auto label = widgets::makeLabel("")) {
        label->setPosition(50.f, 150.f);
        price_ = label.get();
        panel_->addChild(label, 300, kPriceTag);
    }
    if (auto sign = getSprite(kSignTag, "mvgold.png", 70.f, 147.f)) {
        sign->setScale(0.6f);
        sign_ = sign.get();
        panel_->addChild(sign);
    }
    if (auto picture = getSprite(kPictureTag, "mvgold.png", 155.f, 225.f)) {
        picture_ = picture.get();
        panel_->addChild(picture);
    }

    auto buy = makeItem("btnormal.png", "btnormal_dis.png", [this] { menuBuy1Callback(); });
    auto close = makeItem("close.png", nullptr, [this] { menuCloseCallback(); });
    auto buttons = engine::Menu::create();
    buttons->setPosition(0.f, 0.f);
    if (buy) {
        buy->setPosition(155.f, 70.f);
        if (auto caption = widgets::makeLabel(getText(kBuyText))) {
            caption->setPosition(75.f, 38.f);
            buy->addChild(caption, 10);
        }
        buyItem_ = buy.get();
        buttons->addChild(buy, 0, kBuyItemTag);
    }
    if (close) {
        close->setPosition(660.f, 400.f);
        buttons->addChild(close, 0, kCloseItemTag);
    }
    menu_ = buttons.get();
    panel_->addChild(buttons, 0, kMenuTag);

    openbag(0);
    openPopup();
}

void buytree::setEnable(bool on) {
    GameLayer::setEnable(on);
    if (menu_ != nullptr) menu_->setEnabled(on);
}

// --- the entries --------------------------------------------------------------------------------

engine::RefPtr<AppObject> buytree::makeEntry(int kind) {
    engine::RefPtr<AppObject> entry = AppObject::create();
    if (!entry) return nullptr;
    MPObject* sect = player_->monphai;
    entry->id = static_cast<unsigned>(kind);
    entry->name = getText(kFirstNameText - 1 + kind);
    entry->price = farm::priceOf(kind);
    entry->upc1 = farm::levelOf(kind);
    entry->upc2 = kind;
    entry->gold = 0;
    entry->isget = sect != nullptr && sect->lv >= entry->upc1;

    entry->setPro(entry->isget ? "mvlist.png" : "mvlist_dis.png", 0, 0);
    const std::string line = entry->isget ? widgets::valueLine(getText(kPriceText), entry->price)
                                          : widgets::valueLine(getText(kLevelText), entry->upc1);
    if (auto label = widgets::makeLabel(line)) {
        widgets::placeLeft(label.get(), 100.f, 25.f);
        if (!entry->isget) label->setColor(kRed);
        const float width = label->getContentSize().width;
        entry->addChild(label, 10, kEntryLabelTag);
        if (entry->isget)
            if (auto sign = getSprite(engine::Node::kInvalidTag, "mvgold.png", width + 120.f, 22.f)) {
                sign->setScale(0.6f);
                entry->addChild(sign);
            }
    }
    std::snprintf(buffer_, sizeof buffer_, "treeicon%d.png", kind);
    if (auto icon = getSprite(engine::Node::kInvalidTag, buffer_, 50.f, 40.f)) {
        icon->setScale(0.8f);
        entry->addChild(icon);
    }
    if (auto label = widgets::makeLabel(entry->name)) {
        widgets::placeLeft(label.get(), 100.f, 55.f);
        label->setColor(kNameColor);
        entry->addChild(label, 10, kEntryLabelTag);
    }
    return entry;
}

void buytree::openbag(int) {
    if (panel_ == nullptr || player_ == nullptr) return;
    engine::RefPtr<ListApp> list = ListApp::create();
    if (!list) return;
    list->setTable(360, 335, 295, 40);
    list->setDelegate(this);
    panel_->addChild(list);
    list_ = list.get();
    for (int kind = 1; kind <= farm::kKinds; ++kind)
        if (auto entry = makeEntry(kind)) list_->rows.push_back(entry);
    list_->setPro();
}

// --- choosing and buying ------------------------------------------------------------------------

void buytree::actionDelegate(int kind, int) {
    if (kind != 0 || list_ == nullptr || player_ == nullptr) return;
    AppObject* entry = list_->getSelected();
    if (entry == nullptr) return;
    MPObject* sect = player_->monphai;
    bool canBuy = entry->isget;
    if (name_ != nullptr) widgets::setTextLeft(name_, entry->name, 100.f, name_->getPositionY());
    if (price_ != nullptr) {
        const float y = price_->getPositionY();
        if (!entry->isget) {
            widgets::setTextLeft(price_, widgets::valueLine(getText(kLevelText), entry->upc1), 50.f, y);
            price_->setColor(kRed);
            if (sign_ != nullptr) sign_->setVisible(false);
        } else {
            widgets::setTextLeft(price_, widgets::valueLine(getText(kPriceText), entry->price), 50.f, y);
            if (sect == nullptr || sect->gold < entry->price) {
                canBuy = false;
                price_->setColor(kRed);
            } else {
                price_->setColor(kGreen);
            }
            if (sign_ != nullptr) {
                sign_->setVisible(true);
                sign_->setPositionX(price_->getContentSize().width + 70.f);
            }
        }
    }
    if (buyItem_ != nullptr) buyItem_->setEnabled(canBuy);
    if (picture_ != nullptr) {
        std::snprintf(buffer_, sizeof buffer_, "hero%u_%d.png", entry->id, 4);
        picture_->setSpriteFrame(buffer_);
    }
}

void buytree::menuBuy1Callback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || list_ == nullptr) return;
    AppObject* entry = list_->getSelected();
    MPObject* sect = player_->monphai;
    if (entry == nullptr || sect == nullptr) return;
    // The button is the guard, but a call that still arrives for a locked kind or one the sect
    // cannot pay must not plant a tree or leave the gold below zero.
    if (!entry->isget || sect->gold < entry->price) {
        engine::logWarning("buytree: kind %u cannot be bought (gold %d, price %d)", entry->id,
                           static_cast<int>(sect->gold), entry->price);
        if (buyItem_ != nullptr) buyItem_->setEnabled(false);
        return;
    }
    engine::RefPtr<buytree> keep(this);
    setEnable(false);
    delegate_->openSound(kClick);
    sect->gold -= entry->price;
    player_->selectId = static_cast<int>(entry->id);
    delegate_->sendModel(refresh::kMoneyGold);
    delegate_->sendModel(refresh::kPlantTree);
    delegate_->saveMap(player_->mapList);
    delegate_->saveMonphai(player_->monphaiList);
    if (buyItem_ != nullptr) buyItem_->setEnabled(false);
    delegate_->removeModel(screen::kTree, false, true);
}

void buytree::menuCloseCallback() {
    closePopup();
}

void buytree::keyBackClicked() {
    if (enabled_) menuCloseCallback();
}
