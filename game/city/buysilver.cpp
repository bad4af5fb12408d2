#include "game/city/buysilver.h"

#include <functional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kTitle = "Mua lúa";

// Text ids.
constexpr int kBuyText = 35;
constexpr int kFirstMessageText = 36;
constexpr int kLimitText = 37;
constexpr int kBoughtText = 38;
constexpr int kFirstOfferText = 39; // 39, 40, 41

const engine::Color3B kCaptionColor{255, 50, 0};
const engine::Color3B kOfferColor{255, 0, 210};

struct Offer {
    int cost;
    int gold;
    float x;
    const char* caption;
};
constexpr Offer kOfferTable[buysilver::kOffers] = {
    {30, 1000, 100.f, "1K"},
    {45, 2000, 225.f, "2K"},
    {75, 4000, 350.f, "4K"},
};
constexpr float kTileY = 138.f;
constexpr float kCaptionY = 118.f;

const Offer* offerOf(int offer) {
    return offer >= 1 && offer <= buysilver::kOffers ? &kOfferTable[offer - 1] : nullptr;
}

engine::RefPtr<engine::MenuItemSprite> makeItem(const char* frame, const char* disabled,
                                                std::function<void()> action) {
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr,
                                          disabled ? engine::Sprite::createWithSpriteFrameName(disabled)
                                                   : nullptr,
                                          [action = std::move(action)](engine::Ref*) { action(); });
}

} // namespace

int buysilver::costOf(int offer) {
    const Offer* o = offerOf(offer);
    return o != nullptr ? o->cost : 0;
}

int buysilver::goldOf(int offer) {
    const Offer* o = offerOf(offer);
    return o != nullptr ? o->gold : 0;
}

engine::RefPtr<buysilver> buysilver::create() {
    engine::RefPtr<buysilver> screen(new buysilver());
    if (!screen->init()) return nullptr;
    return screen;
}

buysilver::~buysilver() = default;

bool buysilver::init() {
    if (!GameLayer::init()) return false;
    enabled_ = true;
    choice_ = 0;
    panel_ = buildPopupFrame("bgitem.png", kTitle, engine::Vec2{225.f, 240.f});
    return panel_ != nullptr;
}

void buysilver::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) {
        InterfaceJNI::showInterstitialAd();
        InterfaceJNI::addAds();
    }

    auto buttons = engine::Menu::create();
    buttons->setPosition(0.f, 0.f);
    const std::function<void()> choose[kOffers] = {[this] { menubuysilver1Callback(); },
                                                   [this] { menubuysilver2Callback(); },
                                                   [this] { menubuysilver3Callback(); }};
    for (int i = 0; i < kOffers; ++i)
        if (auto tile = makeItem("mvitem.png", "mvitem.png", choose[i])) {
            tile->setPosition(kOfferTable[i].x, kTileY);
            tiles_[i] = tile.get();
            buttons->addChild(tile, 0, kFirstTileItemTag + i);
        }
    if (auto buy = makeItem("btnormal.png", "btnormal_dis.png", [this] { menuNap1Callback(); })) {
        buy->setPosition(140.f, 55.f);
        if (auto caption = widgets::makeLabel(delegate_ != nullptr ? delegate_->getText(kBuyText) : "")) {
            caption->setPosition(75.f, 38.f);
            buy->addChild(caption, 10);
        }
        buy->setEnabled(false);
        buyItem_ = buy.get();
        buttons->addChild(buy, 0, kBuyItemTag);
    }
    if (auto close = makeItem("close.png", nullptr, [this] { menuCloseCallback(); })) {
        close->setPosition(440.f, 240.f);
        buttons->addChild(close, 0, kCloseItemTag);
    }
    menu_ = buttons.get();
    panel_->addChild(buttons, 0, kMenuTag);

    openList();
}

void buysilver::openList() {
    if (panel_ == nullptr) return;
    if (message_ == nullptr)
        if (auto label = widgets::makeLabel("")) {
            label->setPosition(214.f, 197.f);
            message_ = label.get();
            panel_->addChild(label, 300, kMessageTag);
        }
    showMessage(kFirstMessageText);
    for (int i = 0; i < kOffers; ++i) {
        const Offer& offer = kOfferTable[i];
        if (panel_->getChildByTag(kFirstIconTag + i) == nullptr)
            if (auto icon = getSprite(kFirstIconTag + i, "mvgold.png", offer.x, kTileY))
                panel_->addChild(icon, 200);
        if (panel_->getChildByTag(kFirstCaptionTag + i) == nullptr)
            if (auto caption = widgets::makeLabel(offer.caption)) {
                caption->setColor(kCaptionColor);
                caption->setPosition(offer.x, kCaptionY);
                panel_->addChild(caption, 300, kFirstCaptionTag + i);
            }
    }
    openPopup();
}

void buysilver::setEnable(bool on) {
    GameLayer::setEnable(on);
    if (menu_ != nullptr) menu_->setEnabled(on);
}

engine::MenuItemSprite* buysilver::getTile(int offer) const {
    return offer >= 1 && offer <= kOffers ? tiles_[offer - 1] : nullptr;
}

void buysilver::showMessage(int textId) {
    if (message_ != nullptr && delegate_ != nullptr) message_->setString(delegate_->getText(textId));
}

bool buysilver::atGoldLimit() const {
    const MPObject* sect = player_ != nullptr ? player_->monphai : nullptr;
    return sect == nullptr || sect->gold >= kGoldLimit;
}

// --- choosing and buying ------------------------------------------------------------------------

void buysilver::chooseOffer(int offer) {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || offerOf(offer) == nullptr) return;
    delegate_->openSound(kClick);
    // The chosen tile cannot be chosen again; the others can.
    for (int i = 1; i <= kOffers; ++i)
        if (engine::MenuItemSprite* tile = getTile(i)) tile->setEnabled(i != offer);
    choice_ = offer;
    showMessage(kFirstOfferText - 1 + offer);
    if (message_ != nullptr) message_->setColor(kOfferColor);
    const MPObject* sect = player_->monphai;
    bool canBuy = false;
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
        engine::logWarning("buysilver: offer %d cannot be bought (money %d, gold %d)", choice_, sect->money,
                           sect->gold);
        if (buyItem_ != nullptr) buyItem_->setEnabled(false);
        return;
    }
    // The controller removes this screen below: keep it alive until the call returns.
    engine::RefPtr<buysilver> keep(this);
    setEnable(false);
    delegate_->openSound(kClick);
    sect->money -= cost;
    sect->gold += goldOf(choice_);
    if (sect->money < cost && buyItem_ != nullptr) buyItem_->setEnabled(false);
    delegate_->saveMonphai(player_->monphaiList);
    delegate_->sendModel(refresh::kMoneyGold);
    if (sect->gold >= kGoldLimit) {
        showMessage(kLimitText);
        if (buyItem_ != nullptr) buyItem_->setEnabled(false);
    }
    delegate_->openDialog(1, delegate_->getText(kBoughtText), "");
    delegate_->removeModel(screen::kSilver, true, true);
}

// --- closing ------------------------------------------------------------------------------------

void buysilver::menuCloseCallback() {
    closePopup();
}

void buysilver::keyBackClicked() {
    if (enabled_) menuCloseCallback();
}

void buysilver::closefinish(engine::Node* node) {
    if (node != nullptr) node->stopAllActions();
    InterfaceJNI::removeAds();
    engine::RefPtr<buysilver> keep(this);
    if (delegate_ != nullptr) delegate_->removeModel(screen::kSilver, false, true);
}
