/*
 * Builds the shop form and keeps its display in step with the item selected in the list. setPlayer
 * leads to setHero, which creates the widgets and then opens the first tab; a tab fills the list,
 * and the list's selection comes back through actionDelegate to showSelected. A purchase reads
 * that same selection again, charges the sect, then refreshes, saves and reports. The list,
 * picture and tab pointers can be null, and the code that uses them checks first.
 */
#include "game/heroes/openshop.h"

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/ItemObject.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/HeroRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"
#include "game/widgets/ListItem.h"

namespace {

constexpr lang::Caption kTitle{"Cửa hàng", "Shop"};

// Text ids.
constexpr int kPriceText = 5;
constexpr int kBuyText = 6;
constexpr int kBoughtText = 21;

// Index k belongs to category k + 1; the tabs stand in one column, 70 apart.
constexpr engine::Vec2 kTabAt[3] = {{689.f, 300.f}, {689.f, 230.f}, {689.f, 160.f}};
constexpr float kTabIconShown = 0.6f;
constexpr float kTabIconOther = 0.5f;

const char* currencyOf(roster::Price price) {
    return price.inMoney ? "mvmoney.png" : "mvgold.png";
}

} // namespace

openshop::~openshop() = default;

bool openshop::init() {
    return FormPopup::init() && buildForm(lang::pick(kTitle));
}

// Without a player or a panel nothing is built and the form is not opened, since openPopup is
// reached only through setHero.
void openshop::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::showInterstitialAd();
    setHero(1);
}

// Meant to run once per form: each call adds a new list, picture and set of buttons. The widgets
// come first because opening a tab at the end writes to them.
void openshop::setHero(int) {
    engine::RefPtr<ListItem> list = ListItem::create();
    if (list) {
        list->setDelegate(this);
        list->setTable(360, 335, 295, 40);
        panel_->addChild(list);
        // The panel holds the list as its child after the local reference ends; list_ is a plain
        // pointer to it.
        list_ = list.get();
    }

    if (auto picture = getSprite(kPictureTag, "mvitem.png", 155.f, 250.f)) {
        picture_ = picture.get();
        panel_->addChild(picture, 10, kPictureTag);
    }
    buildOffer({"mvmoney.png", kNameTag, kPriceTag, kSignTag});

    buildMenu();
    addBuyButton(kBuyItemTag, kBuyText, [this] { menuBuy1Callback(); });
    void (openshop::*const tabs[3])() = {&openshop::menuTab1Callback, &openshop::menuTab2Callback,
                                         &openshop::menuTab3Callback};
    for (int k = 0; k < 3; ++k) {
        // Copied into the lambda by value, as the tabs array is gone when a button is pressed. For
        // k = 2 the button gets tag 4, menuTab3Callback and itemtype3.png.
        auto handler = tabs[k];
        tabItems_[k] = addButton(kFirstTabItemTag + k, "bttab_dis.png", "bttab.png", kTabAt[k],
                                 [this, handler] { (this->*handler)(); });
        if (tabItems_[k] == nullptr) continue;
        if (auto icon = getSprite(kTabIconTag, "itemtype" + std::to_string(k + 1) + ".png", 27.f, 32.f)) {
            icon->setScale(kTabIconOther);
            tabItems_[k]->addChild(icon, 1, kTabIconTag);
        }
    }
    addCloseButton(kCloseItemTag);

    menuTab1Callback();
    openPopup();
}

// --- categories ---------------------------------------------------------------------------------

void openshop::menuTab1Callback() {
    selectTab(1);
}

void openshop::menuTab2Callback() {
    selectTab(2);
}

void openshop::menuTab3Callback() {
    selectTab(3);
}

// The chosen tab is disabled so that it cannot be pressed again, and its icon grows: type 2
// disables k = 1 and scales its icon to 0.6, while the other two are enabled with icons at 0.5.
void openshop::selectTab(int type) {
    // The tabs play no click.
    if (!enabled_) return;
    for (int k = 0; k < 3; ++k) {
        if (tabItems_[k] == nullptr) continue;
        tabItems_[k]->setEnabled(k + 1 != type);
        if (engine::Node* icon = tabItems_[k]->getChildByTag(kTabIconTag))
            icon->setScale(k + 1 == type ? kTabIconShown : kTabIconOther);
    }
    openbag(type);
}

void openshop::openbag(int type) {
    if (list_ == nullptr || player_ == nullptr) return;
    category_ = type;
    // An empty category sends nothing: the item shown before stays, with its buy button.
    list_->setProType(player_->itemList, type);
}

// --- the item on display ------------------------------------------------------------------------

void openshop::actionDelegate(int, int) {
    showSelected();
}

void openshop::showSelected() {
    ItemObject* item = list_ != nullptr ? list_->getSelected() : nullptr;
    if (item == nullptr || player_ == nullptr) return;
    if (picture_ != nullptr) picture_->setSpriteFrame("itemicon" + std::to_string(item->id) + ".png");
    const roster::Price price = roster::shopPrice(*item);
    setCurrency(currencyOf(price));
    // With no sect in play the item still shows, but as not affordable.
    const bool affordable = player_->monphai != nullptr && roster::canAfford(*player_->monphai, price);
    showOffer(item->name, widgets::valueLine(getText(kPriceText), price.amount), affordable);
}

void openshop::menuBuy1Callback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    ItemObject* item = list_ != nullptr ? list_->getSelected() : nullptr;
    MPObject& sect = *player_->monphai;
    // The button is the guard, but a press that still arrives with nothing on display or short of
    // the price takes nothing.
    if (item == nullptr) {
        refuse("no item on display");
        return;
    }
    const roster::Price price = roster::shopPrice(*item);
    // buyItem both checks and carries out the purchase, so nothing may be charged again below.
    if (!roster::buyItem(*item, sect)) {
        refuse("item " + std::to_string(item->id) + " costs " + std::to_string(price.amount) +
               (price.inMoney ? " money, held " + std::to_string(sect.money)
                              : " gold, held " + std::to_string(sect.gold)));
        return;
    }
    // Refusals have returned by now, so only a completed purchase switches the form off.
    setEnable(false);
    click();
    // The buy button stays only while the sect can pay for one more.
    showSelected();
    delegate_->sendModel(refresh::kMoneyGold);
    delegate_->saveMonphai(player_->monphaiList);
    delegate_->saveItem(player_->itemList);
    delegate_->saveMap(player_->mapList);
    delegate_->openDialog(0, getText(kBoughtText), item->name);
}
