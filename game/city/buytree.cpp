/*
 * Sells trees to plant on a city plot. setPlayer builds the offer side and the menu, then openbag
 * fills the list with one AppObject for each kind, locked or priced by the sect's level. The list
 * reports a choice to actionDelegate, which shows that entry's price or needed level.
 * menuBuy1Callback reads the selected entry from the list again, takes the gold, and passes the
 * kind to the city through player_->selectId.
 */
#include "game/city/buytree.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/AppObject.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/FarmRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListApp.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr lang::Caption kTitle{"Trồng trọt", "Farming"};

// Text ids.
constexpr int kPriceText = 5;
// Kinds count from 1, so makeEntry reads kFirstNameText - 1 + kind: kind 1 has text 70, kind 3
// text 72.
constexpr int kFirstNameText = 70;
constexpr int kLevelText = 77;
constexpr int kBuyText = 78;

} // namespace

bool buytree::init() {
    return FormPopup::init() && buildForm(lang::pick(kTitle));
}

void buytree::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    buildOffer({"mvgold.png", kNameTag, kPriceTag, kSignTag});
    if (auto picture = getSprite(kPictureTag, "mvgold.png", 155.f, 225.f)) {
        picture_ = picture.get();
        panel_->addChild(picture);
    }
    buildMenu(kMenuTag);
    addBuyButton(kBuyItemTag, kBuyText, [this] { menuBuy1Callback(); });
    addCloseButton(kCloseItemTag);

    openbag(0);
    openPopup();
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
    // Decides the whole look of the entry and, later, whether it can be bought. It is worked out
    // once here and not refreshed while the screen is open; a missing sect locks every kind.
    entry->isget = sect != nullptr && sect->lv >= entry->upc1;

    // buffer_ is shared with actionDelegate and written anew for each entry, so a name in it lasts
    // only until the next write.
    std::snprintf(buffer_, sizeof buffer_, "treeicon%d.png", kind);
    ListApp::EntryLook look;
    look.background = entry->isget ? "mvlist.png" : "mvlist_dis.png";
    look.icon = buffer_;
    look.name = entry->name;
    if (entry->isget) {
        look.line = widgets::valueLine(getText(kPriceText), entry->price);
        look.sign = "mvgold.png";
    } else {
        look.line = widgets::valueLine(getText(kLevelText), entry->upc1);
        look.lineColor = kRed;
    }
    ListApp::dressEntry(*entry, look);
    return entry;
}

void buytree::openbag(int) {
    if (player_ == nullptr) return;
    // Passing this makes the form the receiver of the list's reports, which arrive in
    // actionDelegate.
    list_ = ListApp::addToForm(panel_, this);
    if (list_ == nullptr) return;
    for (int kind = 1; kind <= farm::kKinds; ++kind)
        if (auto entry = makeEntry(kind)) list_->rows.push_back(entry);
    // Called once all rows are in, so the list is set up from the complete set.
    list_->setPro();
}

// --- choosing and buying ------------------------------------------------------------------------

void buytree::actionDelegate(int kind, int) {
    if (kind != 0 || list_ == nullptr || player_ == nullptr) return;
    AppObject* entry = list_->getSelected();
    if (entry == nullptr) return;
    const MPObject* sect = player_->monphai;
    // An open kind shows its price, and the buy button depends on the gold; equal gold is enough.
    // A locked kind shows the level it needs, with buying off and the currency picture hidden,
    // since that number is not a price.
    if (entry->isget) {
        setCurrency("mvgold.png");
        showOffer(entry->name, widgets::valueLine(getText(kPriceText), entry->price),
                  sect != nullptr && sect->gold >= entry->price);
    } else {
        showOffer(entry->name, widgets::valueLine(getText(kLevelText), entry->upc1), false);
        hideCurrency();
    }
    if (picture_ != nullptr) {
        // The frame name is built from the kind and a fixed 4, so kind 3 shows hero3_4.png. The
        // city names its plot pictures the same way, from the record's hero and step.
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
        refuse("kind " + std::to_string(entry->id) + " cannot be bought (gold " + std::to_string(sect->gold) +
               ", price " + std::to_string(entry->price) + ")");
        return;
    }
    setEnable(false);
    click();
    sect->gold -= entry->price;
    // Must be set before kPlantTree is sent, because that code carries no kind of its own.
    player_->selectId = static_cast<int>(entry->id);
    delegate_->sendModel(refresh::kMoneyGold);
    delegate_->sendModel(refresh::kPlantTree);
    // Saved after the plant code, so the stored plots and the stored gold both include this
    // purchase.
    delegate_->saveMap(player_->mapList);
    delegate_->saveMonphai(player_->monphaiList);
    if (buyItem_ != nullptr) buyItem_->setEnabled(false);
    delegate_->removeModel(screen::kTree, false, true);
}
