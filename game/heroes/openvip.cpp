#include "game/heroes/openvip.h"

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/Amounts.h"
#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/data/Translations.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/VipRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListApp.h"
#include "game/widgets/ListHelpers.h"

namespace {

// The widest a bonus line is drawn.
constexpr float kBonusWidth = 218.f;
constexpr const char* kTitle = "V.I.P";
constexpr const char* kActiveRow = "mvlist.png";
constexpr const char* kOtherRow = "mvlist_dis.png";
constexpr const char* kChosenMark = "mvitem_select.png";
// Where an entry's icon sits, and how large the mark around it is drawn.
constexpr float kIconX = 50.f;
constexpr float kIconY = 40.f;
constexpr float kMarkScale = 1.f;

// Text ids.
constexpr int kPriceText = 5;
constexpr int kBuyText = 6;
constexpr int kBoughtText = 23;
constexpr int kFirstBonusText = 55; // 55..59, bonuses 1..5

// Top to bottom, 30 apart. An entry left out would become 0.f and move its line to the bottom of
// the panel.
constexpr float kBonusY[openvip::kBonusCount] = {310.f, 280.f, 250.f, 220.f, 190.f};

} // namespace

bool openvip::init() {
    return FormPopup::init() && buildForm(kTitle);
}

void openvip::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    buildOffer({"mvmoney.png", kNameTag, kPriceTag, kSignTag});
    for (int i = 0; i < kBonusCount; ++i) {
        bonus_[i] = addLabel(panel_, "", engine::Vec2{50.f, kBonusY[i]}, kLabelZ, kFirstBonusTag + i);
        // Within the picture frame behind them (its inner edge is at x 272).
        if (bonus_[i] != nullptr) bonus_[i]->setMaxWidth(kBonusWidth);
    }
    buildMenu(kMenuTag);
    addBuyButton(kBuyItemTag, kBuyText, [this] { menuBuy1Callback(); });
    addCloseButton(kCloseItemTag);

    openbag(1);
    openPopup();
}

// --- the packs ----------------------------------------------------------------------------------

void openvip::dress(AppObject& pack) {
    ListApp::EntryLook look;
    look.background = pack.isget ? kActiveRow : kOtherRow;
    look.icon = "mvstar1.png";
    look.name = pack.name;
    look.line = widgets::valueLine(getText(kPriceText), pack.price);
    look.sign = "mvmoney.png";
    // Added before the entry's icon, so the icon is drawn over the frame's middle.
    if (auto mark = engine::Sprite::createWithSpriteFrameName(kChosenMark)) {
        mark->setPosition(kIconX, kIconY);
        mark->setScale(kMarkScale);
        mark->setVisible(false);
        pack.addChild(mark, 0, kChosenMarkTag);
    }
    ListApp::dressEntry(pack, look);
}

void openvip::openbag(int) {
    if (player_ == nullptr) return;
    list_ = ListApp::addToForm(panel_, this);
    if (list_ == nullptr) return;
    MPObject* sect = player_->monphai;
    if (sect == nullptr) {
        engine::logWarning("openvip: no sect in play, no packs");
        list_->setPro();
        return;
    }
    const pugi::xml_document doc =
        GameFiles::loadOrCreate(GameFiles::slotFileName(GameFiles::kVipSave, sect->id), GameFiles::kVipFile);
    std::vector<engine::RefPtr<AppObject>> packs = GameFiles::readApps(doc);
    translations::apply(packs, GameFiles::kVipFile);
    for (engine::RefPtr<AppObject>& pack : packs) {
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
    for (const auto& row : list_->rows)
        if (engine::Node* mark = row->getChildByTag(kChosenMarkTag)) mark->setVisible(row.get() == pack);
    const MPObject* sect = player_->monphai;
    showOffer(pack->name, widgets::valueLine(getText(kPriceText), pack->price),
              sect != nullptr && sect->money >= pack->price, !pack->isget);
    const int values[kBonusCount] = {pack->upc1, pack->upc2, pack->upc3, pack->upc4, pack->gold};
    for (int i = 0; i < kBonusCount; ++i)
        if (bonus_[i] != nullptr)
            widgets::setTextLeft(bonus_[i], getText(kFirstBonusText + i) + ": +" + std::to_string(values[i]),
                                 50.f, bonus_[i]->getPositionY());
}

void openvip::menuBuy1Callback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || list_ == nullptr) return;
    AppObject* pack = list_->getSelected();
    MPObject* sect = player_->monphai;
    if (pack == nullptr || sect == nullptr) return;
    // The button is the guard, but a call that still arrives for the active pack or one the sect
    // cannot pay must not charge twice, count twice or leave the money below zero.
    if (pack->isget || sect->money < pack->price) {
        refuse("pack " + std::to_string(pack->id) + " cannot be bought (active " +
               std::to_string(pack->isget) + ", money " + std::to_string(sect->money) + ", price " +
               std::to_string(pack->price) + ")");
        return;
    }
    setEnable(false);
    click();
    sect->money -= pack->price;
    for (const auto& row : list_->rows)
        row->isget = false;
    pack->isget = true;
    sect->vip = amounts::add(sect->vip, 1);
    vip::applyPack(*player_, *pack);
    pack->setPro(kActiveRow, 0, 0);
    delegate_->sendModel(refresh::kMoneyGold);
    delegate_->saveVip(static_cast<int>(pack->id));
    delegate_->saveMonphai(player_->monphaiList);
    delegate_->openDialog(0, getText(kBoughtText), pack->name);
    if (buyItem_ != nullptr) buyItem_->setEnabled(false);
}
