/*
 * Turns the sect's money into gold through three fixed offers kept in one table. setPlayer builds
 * the tiles and buttons, and openList adds the message line, icons and captions before the form
 * opens. A tapped tile ends in chooseOffer, which keeps the number in choice_, swaps the message
 * and switches the buy button by the sect's money and the gold limit. menuNap1Callback tests
 * choice_ again, moves the amounts, saves, and gives way to a dialog. Offers are numbered from 1,
 * while the table and tiles_ are indexed from 0.
 */
#include "game/city/buysilver.h"

#include <functional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/Amounts.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr lang::Caption kTitle{"Mua lúa", "Rice Market"};

// Text ids.
constexpr int kBuyText = 35;
constexpr int kFirstMessageText = 36;
// Shown in two cases: a tile is tapped while the gold is at the limit, or a purchase has just
// reached it.
constexpr int kLimitText = 37;
constexpr int kBoughtText = 38;
// chooseOffer shows kFirstOfferText - 1 + offer, so offer 2 gives text 40. The three ids must stay
// consecutive and in the order of kOfferTable.
constexpr int kFirstOfferText = 39; // 39, 40, 41

// The chosen tile cannot be chosen again: its disabled picture is the one that marks it chosen.
constexpr const char* kChosenTile = "mvitem_select.png";

const engine::Color3B kCaptionColor{255, 50, 0};
const engine::Color3B kOfferColor{255, 0, 210};

// One row for each tile; x is the column shared by the tile, its icon and its caption. The caption
// is separate text and does not follow the gold field, so a changed amount needs both edited.
struct Offer {
    int cost;
    int gold;
    float x;
    const char* caption;
};
// The dearer offers give a better rate: 1000 gold for 30 is about 33 for each unit of money, 4000
// for 75 about 53.
constexpr Offer kOfferTable[buysilver::kOffers] = {
    {30, 1000, 100.f, "1K"},
    {45, 2000, 225.f, "2K"},
    {75, 4000, 350.f, "4K"},
};
// The tiles sit low enough for the message line to clear both them and the title ribbon.
constexpr float kTileY = 133.f;
constexpr float kMessageWidth = 400.f;
constexpr float kCaptionY = 113.f;

// Null for a number outside 1..3, which includes the 0 that choice_ holds before a tile is tapped.
const Offer* offerOf(int offer) {
    return offer >= 1 && offer <= buysilver::kOffers ? &kOfferTable[offer - 1] : nullptr;
}

} // namespace

// A result of 0 means that there is no such offer, not a free one. That is why menuNap1Callback
// tests offerOf beside the cost.
int buysilver::costOf(int offer) {
    const Offer* o = offerOf(offer);
    return o != nullptr ? o->cost : 0;
}

int buysilver::goldOf(int offer) {
    const Offer* o = offerOf(offer);
    return o != nullptr ? o->gold : 0;
}

bool buysilver::init() {
    if (!FormPopup::init()) return false;
    choice_ = 0;
    return buildItemForm(lang::pick(kTitle));
}

void buysilver::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) {
        InterfaceJNI::showInterstitialAd();
        InterfaceJNI::addAds();
    }

    buildMenu(kMenuTag);
    const std::function<void()> choose[kOffers] = {[this] { menubuysilver1Callback(); },
                                                   [this] { menubuysilver2Callback(); },
                                                   [this] { menubuysilver3Callback(); }};
    for (int i = 0; i < kOffers; ++i)
        tiles_[i] = addButton(kFirstTileItemTag + i, "mvitem.png", kChosenTile,
                              engine::Vec2{kOfferTable[i].x, kTileY}, choose[i]);
    addBuyButton(
        kBuyItemTag, kBuyText, [this] { menuNap1Callback(); }, engine::Vec2{140.f, 55.f});
    addCloseButton(kCloseItemTag, engine::Vec2{440.f, 240.f});

    openList();
}

void buysilver::openList() {
    if (panel_ == nullptr) return;
    if (message_ == nullptr)
        message_ = addLabel(panel_, "", engine::Vec2{214.f, 183.f}, kLabelZ, kMessageTag);
    // The longest message ("Đã có 10000 vàng, kho đầy") stays within the panel.
    if (message_ != nullptr) message_->setMaxWidth(kMessageWidth);
    showMessage(kFirstMessageText);
    for (int i = 0; i < kOffers; ++i) {
        const Offer& offer = kOfferTable[i];
        // Icons and captions are looked up by tag before they are made, so calling openList again
        // adds no second set.
        if (panel_->getChildByTag(kFirstIconTag + i) == nullptr)
            if (auto icon = getSprite(kFirstIconTag + i, "mvgold.png", offer.x, kTileY))
                panel_->addChild(icon, 200);
        if (panel_->getChildByTag(kFirstCaptionTag + i) == nullptr)
            if (engine::LabelBMFont* caption = addLabel(
                    panel_, offer.caption, engine::Vec2{offer.x, kCaptionY}, kLabelZ, kFirstCaptionTag + i))
                caption->setColor(kCaptionColor);
    }
    openPopup();
}

engine::MenuItemSprite* buysilver::getTile(int offer) const {
    return offer >= 1 && offer <= kOffers ? tiles_[offer - 1] : nullptr;
}

void buysilver::showMessage(int textId) {
    if (message_ != nullptr && delegate_ != nullptr) message_->setString(delegate_->getText(textId));
}

// A missing sect counts as being at the limit. chooseOffer relies on this: it reads sect->money
// only when this returns false.
bool buysilver::atGoldLimit() const {
    const MPObject* sect = player_ != nullptr ? player_->monphai : nullptr;
    return sect == nullptr || sect->gold >= kGoldLimit;
}

// --- choosing and buying ------------------------------------------------------------------------

void buysilver::chooseOffer(int offer) {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || offerOf(offer) == nullptr) return;
    click();
    // The chosen tile cannot be chosen again; the others can.
    for (int i = 1; i <= kOffers; ++i)
        if (engine::MenuItemSprite* tile = getTile(i)) tile->setEnabled(i != offer);
    choice_ = offer;
    showMessage(kFirstOfferText - 1 + offer);
    if (message_ != nullptr) message_->setColor(kOfferColor);
    const MPObject* sect = player_->monphai;
    bool canBuy = false;
    // With 50 money offer 2 (45) switches the buy button on and offer 3 (75) leaves it off, though
    // tile 3 is still marked as chosen. At the limit the offer's text set above is replaced.
    if (!atGoldLimit())
        canBuy = sect->money >= costOf(offer);
    else
        showMessage(kLimitText);
    if (buyItem_ != nullptr) buyItem_->setEnabled(canBuy);
}

void buysilver::menuNap1Callback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr) return;
    MPObject* sect = player_->monphai;
    if (sect == nullptr) return;
    // The button is the guard, but a call that still arrives without an offer, over the gold
    // limit or short of money must neither take money the sect does not have nor report a sale.
    const int cost = costOf(choice_);
    if (offerOf(choice_) == nullptr || atGoldLimit() || sect->money < cost) {
        refuse("offer " + std::to_string(choice_) + " cannot be bought (money " +
               std::to_string(sect->money) + ", gold " + std::to_string(sect->gold) + ")");
        return;
    }
    // Switched off before the amounts change, so a second call stops at the enabled_ test and
    // cannot pay twice.
    setEnable(false);
    click();
    sect->money -= cost;
    sect->gold = amounts::add(sect->gold, goldOf(choice_));
    // The same offer must be payable once more for the button to stay on: 100 money less 75 leaves
    // 25, so it goes off.
    if (sect->money < cost && buyItem_ != nullptr) buyItem_->setEnabled(false);
    delegate_->saveMonphai(player_->monphaiList);
    delegate_->sendModel(refresh::kMoneyGold);
    if (sect->gold >= kGoldLimit) {
        showMessage(kLimitText);
        if (buyItem_ != nullptr) buyItem_->setEnabled(false);
    }
    // The dialog is opened before this screen is removed, and nothing here is used after the
    // removal.
    delegate_->openDialog(1, delegate_->getText(kBoughtText), "");
    delegate_->removeModel(screen::kSilver, true, true);
}

// --- closing ------------------------------------------------------------------------------------

void buysilver::onClosed() {
    InterfaceJNI::removeAds();
}
