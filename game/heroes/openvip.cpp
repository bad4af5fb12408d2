#include "game/heroes/openvip.h"

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/data/VipRules.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListApp.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kTitle = "V.I.P";
constexpr const char* kActiveRow = "mvlist.png";
constexpr const char* kOtherRow = "mvlist_dis.png";
const engine::Color3B kRed{255, 0, 0};
const engine::Color3B kGreen{0, 255, 0};
const engine::Color3B kNameColor{250, 0, 250};

// Text ids.
constexpr int kPriceText = 5;
constexpr int kBuyText = 6;
constexpr int kBoughtText = 23;
constexpr int kFirstBonusText = 55; // 55..59, bonuses 1..5

constexpr float kBonusY[openvip::kBonusCount] = {310.f, 280.f, 250.f, 220.f, 190.f};

engine::RefPtr<engine::MenuItemSprite> makeItem(const char* frame, const char* disabled,
                                                std::function<void()> action) {
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr,
                                          disabled ? engine::Sprite::createWithSpriteFrameName(disabled)
                                                   : nullptr,
                                          [action = std::move(action)](engine::Ref*) { action(); });
}

std::string vipSaveName(const MPObject& sect) {
    return GameFiles::slotFileName(GameFiles::kVipSave, sect.id);
}

} // namespace

engine::RefPtr<openvip> openvip::create() {
    engine::RefPtr<openvip> screen(new openvip());
    if (!screen->init()) return nullptr;
    return screen;
}

openvip::~openvip() = default;

bool openvip::init() {
    if (!GameLayer::init()) return false;
    enabled_ = true;
    panel_ = buildFormPopup(kTitle);
    return panel_ != nullptr;
}

std::string openvip::getText(int id) {
    return delegate_ != nullptr ? delegate_->getText(id) : std::string();
}

void openvip::setPlayer(PlayerClass* player) {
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
    if (auto sign = getSprite(kSignTag, "mvmoney.png", 70.f, 147.f)) {
        sign->setScale(0.6f);
        sign_ = sign.get();
        panel_->addChild(sign);
    }
    for (int i = 0; i < kBonusCount; ++i)
        if (auto label = widgets::makeLabel("")) {
            label->setPosition(50.f, kBonusY[i]);
            bonus_[i] = label.get();
            panel_->addChild(label, 300, kFirstBonusTag + i);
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

    openbag(1);
    openPopup();
}

void openvip::setEnable(bool on) {
    GameLayer::setEnable(on);
    if (menu_ != nullptr) menu_->setEnabled(on);
}

// --- the packs ----------------------------------------------------------------------------------

void openvip::dress(AppObject& pack) {
    pack.setPro(pack.isget ? kActiveRow : kOtherRow, 0, 0);
    if (auto icon = getSprite(engine::Node::kInvalidTag, "mvstar1.png", 50.f, 40.f)) {
        icon->setScale(0.8f);
        pack.addChild(icon);
    }
    if (auto label = widgets::makeLabel(pack.name)) {
        widgets::placeLeft(label.get(), 100.f, 55.f);
        label->setColor(kNameColor);
        pack.addChild(label, 10, kEntryLabelTag);
    }
    if (auto label = widgets::makeLabel(widgets::valueLine(getText(kPriceText), pack.price))) {
        widgets::placeLeft(label.get(), 100.f, 25.f);
        const float width = label->getContentSize().width;
        pack.addChild(label, 10, kEntryLabelTag);
        if (auto sign = getSprite(engine::Node::kInvalidTag, "mvmoney.png", width + 120.f, 22.f)) {
            sign->setScale(0.6f);
            pack.addChild(sign);
        }
    }
}

void openvip::openbag(int) {
    if (panel_ == nullptr || player_ == nullptr) return;
    engine::RefPtr<ListApp> list = ListApp::create();
    if (!list) return;
    list->setTable(360, 335, 295, 40);
    list->setDelegate(this);
    panel_->addChild(list);
    list_ = list.get();
    MPObject* sect = player_->monphai;
    if (sect == nullptr) {
        engine::logWarning("openvip: no sect in play, no packs");
        list_->setPro();
        return;
    }
    const pugi::xml_document doc = GameFiles::loadOrCreate(vipSaveName(*sect), GameFiles::kVipFile);
    for (engine::RefPtr<AppObject>& pack : GameFiles::readApps(doc)) {
        dress(*pack);
        // The bonuses live in memory only: after a restart the pack the file names active would
        // give nothing and could not be bought again, so its values are taken up here.
        if (pack->isget) vip::applyPack(*player_, *pack);
        list_->rows.push_back(pack);
    }
    list_->setPro();
}

// --- choosing and buying ------------------------------------------------------------------------

void openvip::actionDelegate(int, int) {
    if (list_ == nullptr || player_ == nullptr) return;
    AppObject* pack = list_->getSelected();
    if (pack == nullptr) return;
    const MPObject* sect = player_->monphai;
    bool canBuy = !pack->isget;
    if (name_ != nullptr) widgets::setTextLeft(name_, pack->name, 100.f, name_->getPositionY());
    if (price_ != nullptr) {
        widgets::setTextLeft(price_, widgets::valueLine(getText(kPriceText), pack->price), 50.f,
                             price_->getPositionY());
        if (sect == nullptr || sect->money < pack->price) {
            canBuy = false;
            price_->setColor(kRed);
        } else {
            price_->setColor(kGreen);
        }
        if (sign_ != nullptr) sign_->setPositionX(price_->getContentSize().width + 70.f);
    }
    const int values[kBonusCount] = {pack->upc1, pack->upc2, pack->upc3, pack->upc4, pack->gold};
    for (int i = 0; i < kBonusCount; ++i)
        if (bonus_[i] != nullptr)
            widgets::setTextLeft(bonus_[i], getText(kFirstBonusText + i) + ": +" + std::to_string(values[i]),
                                 50.f, bonus_[i]->getPositionY());
    if (buyItem_ != nullptr) buyItem_->setEnabled(canBuy);
}

void openvip::menuBuy1Callback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || list_ == nullptr) return;
    AppObject* pack = list_->getSelected();
    MPObject* sect = player_->monphai;
    if (pack == nullptr || sect == nullptr) return;
    // The button is the guard, but a call that still arrives for the active pack or one the sect
    // cannot pay must not charge twice, count twice or leave the money below zero.
    if (pack->isget || sect->money < pack->price) {
        engine::logWarning("openvip: pack %u cannot be bought (active %d, money %d, price %d)", pack->id,
                           pack->isget ? 1 : 0, sect->money, pack->price);
        if (buyItem_ != nullptr) buyItem_->setEnabled(false);
        return;
    }
    engine::RefPtr<openvip> keep(this);
    setEnable(false);
    delegate_->openSound(kClick);
    sect->money -= pack->price;
    for (const auto& row : list_->rows)
        row->isget = false;
    pack->isget = true;
    sect->vip += 1;
    vip::applyPack(*player_, *pack);
    pack->setPro(kActiveRow, 0, 0);
    delegate_->sendModel(refresh::kMoneyGold);
    delegate_->saveVip(static_cast<int>(pack->id));
    delegate_->saveMonphai(player_->monphaiList);
    delegate_->openDialog(0, getText(kBoughtText), pack->name);
    if (buyItem_ != nullptr) buyItem_->setEnabled(false);
}

void openvip::menuCloseCallback() {
    closePopup();
}

void openvip::keyBackClicked() {
    if (enabled_) menuCloseCallback();
}
