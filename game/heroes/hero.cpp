/*
 * Runs the screen of one hero: fixed parts on the panel, and a content node that selectTab empties
 * and refills for each tab. setPlayer has to run before setHero, which finds the hero in the
 * player's list and builds the rest. Presses change the hero, sect and item records through the
 * roster rules, and the delegate is then told what to refresh. The bag, the item panel and the gem
 * panel report back through actionDelegate; itemAction works on whatever the bag has selected. The
 * enabled_ flag stops presses while the item panel is open or the screen is leaving.
 */
#include "game/heroes/hero.h"

#include "engine/base/Log.h"
#include "engine/ui/Armature.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/heroes/HeroHelpers.h"
#include "game/heroes/KMView.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/HeroRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/RateButton.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ItemView.h"
#include "game/widgets/ListHelpers.h"
#include "game/widgets/ListItem.h"

namespace {

constexpr lang::Caption kTitle{"Hiệp khách", "Heroes"};
const engine::Color3B kNoValue{180, 180, 180};

// Text ids.
constexpr int kFirstStatText = 0; // 0..3, upc1..upc4
constexpr int kCountText = 4;
constexpr int kPriceText = 5;
constexpr int kBuyOneText = 7;
constexpr int kBuyTenText = 8;
constexpr int kSoldText = 28;
// The later heroes name their third stat differently.
constexpr int kLegendRestText = 69;

constexpr engine::Vec2 kSlotAt[roster::kSlots] = {{70.f, 68.f}, {155.f, 68.f}, {240.f, 68.f}};
constexpr engine::Vec2 kTabAt[3] = {{689.f, 300.f}, {689.f, 230.f}, {689.f, 160.f}};
const char* const kTabIcon[3] = {"btoption3.png", "btoption4.png", "btoption6.png"};
constexpr float kTabIconShown = 0.5f;
constexpr float kTabIconOther = 0.4f;
constexpr int kSlotPictureZ = 305;
constexpr int kSlotMenuZ = 300;
constexpr int kTenLives = 10;

// Item 12 gives itemicon12.png; an id below 1 means nothing is worn, so slot 2 with id 0 gives
// itemtype2.png.
std::string slotFrame(int slot, int itemId) {
    return itemId >= 1 ? "itemicon" + std::to_string(itemId) + ".png"
                       : "itemtype" + std::to_string(slot) + ".png";
}

} // namespace

hero::~hero() = default;

bool hero::init() {
    return FormPopup::init() && buildForm(lang::pick(kTitle));
}

void hero::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ != nullptr && player_->showAds) InterfaceJNI::showInterstitialAd();
}

void hero::setHero(int id) {
    if (player_ == nullptr || panel_ == nullptr) return;
    // The lower bound matters as much as the upper one: id 0 would otherwise pass the size test
    // and read index -1. An id out of range leaves hero_ as it was, which on a fresh screen means
    // empty.
    if (id >= 1 && static_cast<std::size_t>(id) <= player_->heroList.size())
        hero_ = player_->heroList[id - 1];
    if (!hero_) {
        // Nothing to show: the form still opens with its close button, so the city comes back.
        engine::logWarning("hero: no hero %d among %zu", id, player_->heroList.size());
        buildMenu();
        addCloseButton(kCloseItemTag);
        openPopup();
        return;
    }

    panel_->removeChildByTag(kArmatureTag, true);
    if (auto armature = engine::Armature::create(hero_->aname)) {
        armature->setPosition(155.f, 170.f);
        armature->getAnimation()->playByIndex(0);
        panel_->addChild(armature, 50, kArmatureTag);
    }
    if (auto* name = addLabelLeft(panel_, hero_->name, engine::Vec2{100.f, 356.f}, kLabelZ, kNameTag))
        name->setColor(widgets::qualityColor(hero_->star));

    // The slot pictures lie over their buttons.
    engine::RefPtr<engine::Menu> slots = engine::Menu::create();
    slots->setPosition(0.f, 0.f);
    panel_->addChild(slots, kSlotMenuZ, kSlotMenuTag);
    slotMenu_ = slots.get();
    for (int k = 1; k <= roster::kSlots; ++k) {
        // Starts with the empty slot's picture; showSlot then puts in the worn item's icon, the
        // same way it does after an item is equipped, taken off or sold.
        if (auto picture = getSprite(kFirstSlotPictureTag + k - 1, slotFrame(k, 0), kSlotAt[k - 1].x,
                                     kSlotAt[k - 1].y)) {
            slotPictures_[k - 1] = picture.get();
            panel_->addChild(picture, kSlotPictureZ);
        }
        showSlot(k);
        heroes::addMenuButton(slotMenu_, k, "mvitem.png", nullptr, kSlotAt[k - 1],
                              [this, k] { menuItemCallback(k); });
    }

    buildMenu();
    void (hero::*const tabs[3])() = {&hero::menuTab1Callback, &hero::menuTab2Callback,
                                     &hero::menuTab3Callback};
    // Heroes who cannot buy lives have no gem tab. Their third entry in tabItems_ stays null, and
    // selectTab turns tab 3 away because of it.
    const int tabCount = roster::buysLives(*hero_) ? 3 : 2;
    for (int k = 0; k < tabCount; ++k) {
        auto handler = tabs[k];
        // bttab.png is passed as the disabled picture because selectTab disables the button of the
        // tab being shown.
        tabItems_[k] = addButton(k + 1, "bttab_dis.png", "bttab.png", kTabAt[k],
                                 [this, handler] { (this->*handler)(); });
        if (tabItems_[k] == nullptr) continue;
        if (auto icon = getSprite(kTabIconTag, kTabIcon[k], 27.f, 32.f))
            tabItems_[k]->addChild(icon, 1, kTabIconTag);
    }
    addCloseButton(kCloseItemTag);

    // What a tab shows hangs under this one node, so changing tabs can clear it in a single call
    // without touching the armature, the slots or the tab buttons on the panel.
    engine::RefPtr<engine::Node> content = engine::Node::create();
    content->setPosition(0.f, 0.f);
    panel_->addChild(content, 10, kContentTag);
    content_ = content.get();

    // Needs the tab buttons and content_, so it follows both; the form opens with its first tab
    // already filled.
    menuTab1Callback();
    openPopup();
}

void hero::setEnable(bool on) {
    FormPopup::setEnable(on);
    // The slot menu belongs to this class, not to the base form, so it is switched here. It is
    // null until setHero has built it, also when there was no hero to show.
    if (slotMenu_ != nullptr) slotMenu_->setEnabled(on);
}

// Ids count from 1: item 5 is itemList[4]. The pointer is borrowed from the player's list, and
// null stands for an id outside it.
ItemObject* hero::itemOf(int id) const {
    if (player_ == nullptr || id < 1 || static_cast<std::size_t>(id) > player_->itemList.size())
        return nullptr;
    return player_->itemList[id - 1].get();
}

// Reads the worn item from the hero at each call, so call it after the record has changed, not
// before.
void hero::showSlot(int slot) {
    if (!hero_ || slot < 1 || slot > roster::kSlots || slotPictures_[slot - 1] == nullptr) return;
    slotPictures_[slot - 1]->setSpriteFrame(slotFrame(slot, roster::slotItem(*hero_, slot)));
}

// The rules do the arithmetic and need the sect as well as the hero; with the hero, item, player
// or sect missing nothing happens.
void hero::updatehero(int sign, ItemObject* item) {
    if (hero_ && item != nullptr && player_ != nullptr && player_->monphai != nullptr)
        roster::updatehero(*hero_, *player_->monphai, sign, *item);
}

// --- tabs ---------------------------------------------------------------------------------------

void hero::menuTab1Callback() {
    if (!enabled_) return;
    click();
    selectTab(1);
}

void hero::menuTab2Callback() {
    if (!enabled_) return;
    click();
    selectTab(2);
}

void hero::menuTab3Callback() {
    if (!enabled_) return;
    click();
    selectTab(3);
}

// A tab without a button cannot be opened. The button of the tab shown is disabled, so another
// press on it does not throw away and rebuild the content.
void hero::selectTab(int tab) {
    if (!hero_ || content_ == nullptr || tab < 1 || tab > 3 || tabItems_[tab - 1] == nullptr) return;
    for (int k = 0; k < 3; ++k) {
        if (tabItems_[k] == nullptr) continue;
        tabItems_[k]->setEnabled(k + 1 != tab);
        if (engine::Node* icon = tabItems_[k]->getChildByTag(kTabIconTag))
            icon->setScale(k + 1 == tab ? kTabIconShown : kTabIconOther);
    }
    tab_ = tab;
    // The bag and the buy buttons live under content_, so the pointers to them are cleared
    // together with it. The tab opened below sets the ones it needs.
    content_->removeAllChildrenWithCleanup(true);
    bag_ = nullptr;
    buyOneItem_ = buyTenItem_ = nullptr;
    if (tab == 1) openinfo();
    if (tab == 2) openbag();
    if (tab == 3) openkinhmach();
}

// Adds to content_ without clearing it, so a direct second call would lay one set of labels over
// the other; selectTab empties the node first.
void hero::openinfo() {
    if (!hero_ || content_ == nullptr || delegate_ == nullptr) return;
    HeroObject& shown = *hero_;
    content_->addChild(getSprite(-1, "mvexpct.png", 390.f, 350.f));
    if (auto bar = getSprite(-1, "mvexp.png", 319.f, 350.f)) {
        // Anchored at the left edge, so the horizontal scale below makes the bar grow to the right
        // instead of from its middle.
        bar->setAnchorPoint(engine::Vec2{0.f, 0.5f});
        const int need = delegate_->getExp(shown.lv);
        // With 30 exp of 120 needed the scale is 0.25. A need of 0 or less shows an empty bar and
        // avoids a division by zero.
        bar->setScaleX(need > 0 ? static_cast<float>(shown.exp) / static_cast<float>(need) : 0.f);
        content_->addChild(bar);
    }
    content_->addChild(getSprite(-1, "mvlevel.png", 320.f, 350.f));
    addLabel(content_, std::to_string(shown.lv), engine::Vec2{320.f, 353.f});
    heroes::showStars(content_, shown.star, kFirstStarTag);

    const bool mortal = roster::buysLives(shown);
    const int stats[4] = {shown.upc1, shown.upc2, shown.upc3, shown.upc4};
    for (int i = 0; i < 4; ++i) {
        // Only the third line changes its caption: text 69 for heroes who cannot buy lives, text 2
        // for the rest. The value is upc3 either way.
        const int nameText = i == 2 && !mortal ? kLegendRestText : kFirstStatText + i;
        heroes::showStatLine(addLabel(content_, "", engine::Vec2{heroes::kStatLeft, heroes::kStatY[i]},
                                      kLabelZ, kFirstStatTag + i),
                             getText(nameText), stats[i]);
    }

    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    content_->addChild(menu, 0, kContentMenuTag);
    // These heroes get the rate button in place of count, price and buy buttons. The two buy
    // pointers stay null, as selectTab left them.
    if (!mortal) {
        heroes::addMenuButton(
            menu.get(), kRateItemTag, "btnormal.png", nullptr, engine::Vec2{380.f, 70.f},
            [this] { menuMoreCallback(); }, getText(rating::captionText()));
        return;
    }

    if (auto* count = addLabelLeft(content_, widgets::valueLine(getText(kCountText), shown.count),
                                   engine::Vec2{heroes::kStatLeft, 180.f}, kLabelZ, kCountTag))
        count->setColor(shown.count < 1 ? kNoValue : engine::Color3B::WHITE);
    engine::LabelBMFont* price =
        addLabelLeft(content_, getText(kPriceText) + "/1: " + std::to_string(shown.price),
                     engine::Vec2{heroes::kStatLeft, 150.f}, kLabelZ, kPriceTag);
    if (price != nullptr)
        if (auto sign =
                getSprite(kPriceSignTag, "mvgold.png", price->getContentSize().width + 330.f, 147.f)) {
            sign->setScale(0.6f);
            content_->addChild(sign, kLabelZ, kPriceSignTag);
        }
    buyOneItem_ = heroes::addMenuButton(
        menu.get(), kBuyOneItemTag, "btnormal.png", "btnormal_dis.png", engine::Vec2{380.f, 70.f},
        [this] { menuBuy1Callback(); }, getText(kBuyOneText));
    buyTenItem_ = heroes::addMenuButton(
        menu.get(), kBuyTenItemTag, "btnormal.png", "btnormal_dis.png", engine::Vec2{550.f, 70.f},
        [this] { menuBuy10Callback(); }, getText(kBuyTenText));
    const MPObject* sect = player_->monphai;
    // One life and ten are tested apart, and the price, quoted per life, takes its colour from the
    // first test: a sect that can buy one but not ten sees a green price and loses only the second
    // button.
    const bool one = sect != nullptr && roster::canBuyLives(shown, *sect, 1);
    const bool ten = sect != nullptr && roster::canBuyLives(shown, *sect, kTenLives);
    if (price != nullptr) price->setColor(one ? kGreen : kRed);
    if (buyOneItem_ != nullptr) buyOneItem_->setEnabled(one);
    if (buyTenItem_ != nullptr) buyTenItem_->setEnabled(ten);
}

void hero::openbag() {
    if (content_ == nullptr || player_ == nullptr) return;
    engine::RefPtr<ListItem> bag = ListItem::create();
    if (!bag) return;
    // A touched row comes back through actionDelegate as kind 0.
    bag->setDelegate(this);
    bag->setTable(360, 335, 295, 40);
    bag->setPro(player_->itemList);
    content_->addChild(bag, 0, kBagTag);
    // A plain pointer: the content node keeps the bag alive, and selectTab clears both together.
    bag_ = bag.get();
}

void hero::openkinhmach() {
    if (content_ == nullptr || !hero_) return;
    engine::RefPtr<KMView> gems = KMView::create();
    if (!gems) return;
    // Set before setPro, which fetches the panel's captions through this delegate.
    gems->setDelegate(this);
    gems->setPro(player_, hero_.get(), 0, 0);
    content_->addChild(gems, 0, kGemsTag);
}

// --- lives --------------------------------------------------------------------------------------

void hero::menuBuy1Callback() {
    buyLives(1);
}

void hero::menuBuy10Callback() {
    buyLives(kTenLives);
}

void hero::buyLives(int lives) {
    if (!enabled_ || !hero_ || player_ == nullptr || player_->monphai == nullptr || delegate_ == nullptr)
        return;
    click();
    MPObject& sect = *player_->monphai;
    if (!roster::buyLives(*hero_, sect, lives)) {
        refuse("hero " + std::to_string(hero_->id) + " cannot buy " + std::to_string(lives) + " lives for " +
               std::to_string(roster::livesPrice(*hero_, lives)) + " gold with " + std::to_string(sect.gold));
        // Both buttons are worked out again from the gold now held, so that they agree with the
        // refusal.
        if (buyOneItem_ != nullptr) buyOneItem_->setEnabled(roster::canBuyLives(*hero_, sect, 1));
        if (buyTenItem_ != nullptr) buyTenItem_->setEnabled(roster::canBuyLives(*hero_, sect, kTenLives));
        return;
    }
    // The purchase is done and the screen is about to go, so input is shut off before the delegate
    // is called.
    setEnable(false);
    delegate_->sendModel(refresh::kMoneyGold);
    // Set ahead of the kHeroLives message, so that it already names this hero when the message
    // arrives.
    player_->selectId = hero_->id;
    delegate_->sendModel(refresh::kHeroLives);
    // The screen goes at once, without its closing animation.
    delegate_->removeModel(screen::kHero, false, true);
}

void hero::menuMoreCallback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr) return;
    click();
    // The button is found by tag because no member keeps it; null is passed on when the content or
    // its menu is not there.
    engine::Node* menu = content_ != nullptr ? content_->getChildByTag(kContentMenuTag) : nullptr;
    heroes::saveAndRate(*delegate_, *player_, menu != nullptr ? menu->getChildByTag(kRateItemTag) : nullptr);
}

// --- the bag and the item panel -----------------------------------------------------------------

void hero::menuItemCallback(int slot) {
    if (!enabled_ || !hero_) return;
    // The bag has to exist before an item can be selected in it. From another tab menuTab2Callback
    // builds it and clicks; on tab 2 only the click is left to do, so a press clicks once either
    // way.
    if (tab_ != 2)
        menuTab2Callback();
    else
        click();
    const int id = roster::slotItem(*hero_, slot);
    // Pressing an empty slot just brings up the bag.
    if (id < 1 || bag_ == nullptr) return;
    ItemObject* item = itemOf(id);
    if (item == nullptr) {
        engine::logWarning("hero: slot %d holds item %d, which the game does not have", slot, id);
        return;
    }
    // itemAction takes its item from the bag's selection, not from the panel, so the worn item has
    // to be selected before the panel opens.
    bag_->setSelected(item);
    openItemView(item, true);
}

// Locks the screen beneath the panel; actionDelegate unlocks it when the panel reports. The lock
// comes after the null check, so a view that could not be created does not leave the screen
// locked.
void hero::openItemView(ItemObject* item, bool equipped) {
    engine::RefPtr<ItemView> view = ItemView::create();
    if (!view) return;
    setEnable(false);
    view->setDelegate(this);
    view->setPro(item, equipped);
    addChild(view, ItemView::kPanelZ, ItemView::kPanelTag);
}

void hero::actionDelegate(int kind, int value) {
    switch (kind) {
    case 0:
        // enabled_ is off while an item panel is up, so a row touched then does not open a second
        // one on top.
        if (enabled_ && bag_ != nullptr && bag_->getSelected() != nullptr)
            openItemView(bag_->getSelected(), false);
        break;
    case ItemView::kCode: {
        // The panel reports from inside its own call; it goes now.
        removeChildByTag(ItemView::kPanelTag, true);
        // Enabled before itemAction runs, because a sale locks the screen again for its dialog; in
        // the other order that lock would be undone.
        setEnable(true);
        itemAction(value);
        break;
    }
    case KMView::kUpgraded:
        // Only the gold shown outside the gem panel is refreshed here; the panel redraws its own
        // lines once this call returns.
        if (delegate_ != nullptr) delegate_->sendModel(refresh::kMoneyGold);
        break;
    default:
        break;
    }
}

// Carries out what was pressed in the item panel. Closing it, an unknown value or a missing
// selection changes nothing.
void hero::itemAction(int value) {
    if (value == ItemView::kClosed) return;
    ItemObject* item = bag_ != nullptr ? bag_->getSelected() : nullptr;
    if (item == nullptr || !hero_ || player_ == nullptr || player_->monphai == nullptr ||
        delegate_ == nullptr)
        return;
    // Keeps the bag's rows in step with every count the rules move.
    roster::CountChange count = roster::plainCount;
    if (bag_ != nullptr)
        count = [bag = bag_](ItemObject& changed, int delta) {
            // updateItem is given no item, just the difference, so the item that changed is
            // selected first. It need not be the one the player picked.
            bag->setSelected(&changed);
            bag->updateItem(delta);
        };
    MPObject& sect = *player_->monphai;
    // Held for the rest of the call: the count callback can move the bag's selection, while the
    // type, name and count are still read after the rules have run.
    engine::RefPtr<ItemObject> shown(item);
    // The item's type serves as its slot number, so type 2 redraws slot 2; showSlot ignores a
    // number outside 1..3.
    const int slot = shown->type;
    bool done = false;
    bool sold = false;
    switch (value) {
    case ItemView::kEquip:
        done = roster::equip(*hero_, sect, player_->itemList, *shown, count);
        break;
    case ItemView::kUnequip:
        done = roster::unequip(*hero_, sect, *shown, count);
        break;
    case ItemView::kSell:
        // `sold` is set only by the two sales and decides below whether the gold is refreshed and
        // the dialog opens.
        done = sold = roster::sellFromBag(sect, *shown, count);
        break;
    case ItemView::kSellEquipped:
        // A worn item is sold straight from its slot, so this rule takes no count callback and the
        // bag's rows stay as they are.
        done = sold = roster::sellEquipped(*hero_, sect, *shown);
        break;
    default:
        return;
    }
    if (!done) {
        refuse("item " + std::to_string(shown->id) + " cannot be " +
               (value == ItemView::kEquip     ? "equipped"
                : value == ItemView::kUnequip ? "taken off"
                                              : "sold") +
               " (held " + std::to_string(shown->count) + ", worn " +
               std::to_string(roster::slotItem(*hero_, slot)) + ")");
        return;
    }
    // Redrawn after a sale from the bag too, where the slot simply gets the picture of whatever it
    // holds.
    showSlot(slot);
    if (!sold) return;
    setEnable(false);
    delegate_->sendModel(refresh::kMoneyGold);
    delegate_->openDialog(0, getText(kSoldText), shown->name);
}
