// The hero screen, its gem panel, summoning and the shop over a real city in the real controller:
// what each button leaves behind in the records, the bag and the city, and the presses that
// arrive past a disabled button, which change nothing.

#include <string>
#include <vector>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/city/city.h"
#include "game/data/GameClass.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/heroes/KMView.h"
#include "game/heroes/hero.h"
#include "game/heroes/openhero.h"
#include "game/heroes/openshop.h"
#include "game/shell/GameControl.h"
#include "game/widgets/ItemView.h"
#include "game/widgets/ListHero.h"
#include "game/widgets/ListItem.h"
#include "tests/support/ScreensFixture.h"

class HeroScreensTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        control_ = startGame();
        ASSERT_NE(control_, nullptr);
        hub_ = walkIntoCity(control_);
        ASSERT_NE(hub_, nullptr);
        p_ = control_->getPlayer();
        sect_ = p_->monphai;
        ASSERT_NE(sect_, nullptr);
        for (const auto& h : p_->heroList)
            if (h->count >= 0) {
                owned_ = h.get();
                break;
            }
        ASSERT_NE(owned_, nullptr);
    }

    // As the city does it: disabled first, then the controller opens the screen, fully.
    template <class T> T* openScreen(int id, int arg = 0) {
        hub_->setEnable(false);
        control_->changeModel(id, arg);
        advance(0.8);
        T* shown = control_->getScreen<T>(id);
        EXPECT_NE(shown, nullptr);
        return shown;
    }
    hero* openHero(HeroObject* h) { return openScreen<hero>(screen::kHero, h->id); }
    ItemObject& item(int id) { return *p_->itemList[id - 1]; }

    // Every number a purchase, sale or recruit could move.
    std::vector<int> everything() const {
        std::vector<int> all{sect_->money, sect_->gold, sect_->lc, sect_->countopen, sect_->countbuy};
        for (const auto& h : p_->heroList)
            all.insert(all.end(), {h->count, h->lv, h->exp, h->upc1, h->upc2, h->upc3, h->upc4, h->it1,
                                   h->it2, h->it3, h->km1, h->km2, h->km3, h->km4});
        for (const auto& i : p_->itemList)
            all.push_back(i->count);
        return all;
    }
    std::string moneyLabel() const {
        return hub_->getChildByTag<engine::LabelBMFont>(city::kMoneyTag)->getString();
    }
    std::string goldLabel() const {
        return hub_->getChildByTag<engine::LabelBMFont>(city::kGoldTag)->getString();
    }

    GameControl* control_ = nullptr;
    city* hub_ = nullptr;
    PlayerClass* p_ = nullptr;
    MPObject* sect_ = nullptr;
    HeroObject* owned_ = nullptr; // the first hero of the starting kit
};

TEST_F(HeroScreensTest, EquippingThroughTheItemPanelKeepsTheBagInStep) {
    // The kit's sword (1) and armour (9), and a second blade (2).
    item(2).count = 1;
    hero* screen = openHero(owned_);
    ASSERT_NE(screen, nullptr);
    screen->menuTab2Callback();
    ListItem* bag = screen->getBag();
    ASSERT_NE(bag, nullptr);
    auto rows = [bag] {
        std::vector<int> ids;
        for (std::size_t i = 0; i < bag->rowCount(); ++i)
            ids.push_back(bag->rowAt(i)->id);
        return ids;
    };
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 9}));
    const int attack = owned_->upc1;

    // A touched row opens its panel over a disabled screen; equip closes it.
    bag->setSelected(&item(1));
    screen->actionDelegate(0, 1);
    EXPECT_FALSE(screen->isEnable());
    ASSERT_NE(screen->getChildByTag<ItemView>(ItemView::kPanelTag), nullptr);
    screen->actionDelegate(ItemView::kCode, ItemView::kEquip);
    EXPECT_TRUE(screen->isEnable());
    EXPECT_EQ(screen->getChildByTag(ItemView::kPanelTag), nullptr);
    EXPECT_EQ(owned_->it1, 1);
    EXPECT_EQ(rows(), (std::vector<int>{2, 9}));

    // The blade takes the slot; the sword comes back at the end of the bag.
    bag->setSelected(&item(2));
    screen->actionDelegate(0, 2);
    screen->actionDelegate(ItemView::kCode, ItemView::kEquip);
    EXPECT_EQ(owned_->it1, 2);
    EXPECT_EQ(rows(), (std::vector<int>{9, 1}));
    EXPECT_EQ(owned_->upc1, attack + item(2).upc1);

    // The worn blade is sold from its slot: the slot empties, the gold and the city follow, and
    // the screen waits for the message.
    const int gold = sect_->gold;
    screen->menuItemCallback(1);
    ASSERT_NE(screen->getChildByTag<ItemView>(ItemView::kPanelTag), nullptr);
    screen->actionDelegate(ItemView::kCode, ItemView::kSellEquipped);
    EXPECT_EQ(owned_->it1, 0);
    EXPECT_EQ(owned_->upc1, attack);
    EXPECT_EQ(sect_->gold, gold + item(2).priceog);
    EXPECT_EQ(goldLabel(), std::to_string(sect_->gold));
    EXPECT_FALSE(screen->isEnable());
    EXPECT_NE(control_->getChildByTag(GameControl::kDialogTag), nullptr);
    control_->closeDialog();
    EXPECT_TRUE(screen->isEnable());
    EXPECT_EQ(rows(), (std::vector<int>{9, 1}));
}

TEST_F(HeroScreensTest, LivesBoughtWithExactlyTheirPriceLeaveNoGoldAndGiveTheCityBack) {
    sect_->gold = owned_->price;
    const int lives = owned_->count;
    hero* screen = openHero(owned_);
    ASSERT_NE(screen, nullptr);
    auto* menu = screen->getContent()->getChildByTag(hero::kContentMenuTag);
    ASSERT_NE(menu, nullptr);
    auto* one = menu->getChildByTag<engine::MenuItemSprite>(hero::kBuyOneItemTag);
    auto* ten = menu->getChildByTag<engine::MenuItemSprite>(hero::kBuyTenItemTag);
    ASSERT_TRUE(one != nullptr && ten != nullptr);
    EXPECT_TRUE(one->isEnabled());
    EXPECT_FALSE(ten->isEnabled());

    // Ten lives past the disabled button take nothing and keep the screen.
    const std::vector<int> before = everything();
    screen->menuBuy10Callback();
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(control_->getScreen<hero>(screen::kHero), screen);

    screen->menuBuy1Callback();
    EXPECT_EQ(sect_->gold, 0);
    EXPECT_EQ(owned_->count, lives + 1);
    EXPECT_EQ(p_->selectId, owned_->id);
    EXPECT_EQ(goldLabel(), "0");
    EXPECT_EQ(control_->getScreen<hero>(screen::kHero), nullptr);
    EXPECT_EQ(control_->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub_->isEnable());
}

TEST_F(HeroScreensTest, AGemRisesOnceAtLevelOneAndTheCitysGoldFollows) {
    sect_->gold = 1000;
    hero* screen = openHero(owned_);
    ASSERT_NE(screen, nullptr);
    screen->menuTab3Callback();
    auto* gems = screen->getContent()->getChildByTag<KMView>(hero::kGemsTag);
    ASSERT_NE(gems, nullptr);
    ASSERT_EQ(owned_->lv, 1);
    EXPECT_TRUE(gems->getUpgradeItem()->isEnabled());
    gems->menuUpCallback();
    EXPECT_EQ(owned_->km1, 1);
    EXPECT_EQ(sect_->gold, 600);
    EXPECT_EQ(goldLabel(), "600");
    // 1/1: the button is off with gold to spare, and a press past it takes nothing.
    EXPECT_FALSE(gems->getUpgradeItem()->isEnabled());
    const std::vector<int> before = everything();
    gems->menuUpCallback();
    EXPECT_EQ(everything(), before);
}

TEST_F(HeroScreensTest, APressPastADisabledButtonChangesNothing) {
    // A panel report for an item that is neither held nor worn.
    {
        hero* screen = openHero(owned_);
        ASSERT_NE(screen, nullptr);
        screen->menuTab2Callback();
        item(5).count = 0;
        screen->getBag()->setSelected(&item(5));
        const std::vector<int> before = everything();
        for (int value : {ItemView::kEquip, ItemView::kUnequip, ItemView::kSell, ItemView::kSellEquipped}) {
            SCOPED_TRACE(value);
            screen->actionDelegate(ItemView::kCode, value);
            EXPECT_EQ(everything(), before);
            EXPECT_TRUE(screen->isEnable());
        }
        screen->menuCloseCallback();
        advance(1.0);
    }
    // Summoning with every hero owned: no offer, the button off, a press takes nothing.
    {
        for (const auto& h : p_->heroList)
            if (h->count < 0) h->count = 0;
        openhero* screen = openScreen<openhero>(screen::kOpenHero);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getOffer(), nullptr);
        EXPECT_FALSE(screen->getBuyItem()->isEnabled());
        const std::vector<int> before = everything();
        screen->menuOpenCallback();
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(control_->getCurrentModel(), screen::kOpenHero);
        screen->menuCloseCallback();
        advance(1.0);
    }
    // The shop, short of the money price of an item that also has a gold price.
    {
        sect_->money = 59;
        sect_->gold = 5000;
        openshop* screen = openScreen<openshop>(screen::kOpenShop);
        ASSERT_NE(screen, nullptr);
        screen->getList()->setSelected(&item(6)); // 60 money or 1200 gold: money wins
        screen->actionDelegate(0, 6);
        EXPECT_FALSE(screen->getBuyItem()->isEnabled());
        const std::vector<int> before = everything();
        screen->menuBuy1Callback();
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(control_->getChildByTag(GameControl::kDialogTag), nullptr);
    }
}

TEST_F(HeroScreensTest, RecruitingPaysBothPricesAndTheHeroJoinsTheStripAndTheMap) {
    HeroObject* next = nullptr;
    for (const auto& h : p_->heroList)
        if (h->count < 0) {
            next = h.get();
            break;
        }
    ASSERT_NE(next, nullptr);
    next->priceom = 20;
    sect_->money = 200;
    sect_->gold = next->priceog;
    const std::size_t cards = hub_->getStrip()->rowCount();
    const std::size_t residents = hub_->getRun()->heroUnits.size();
    openhero* screen = openScreen<openhero>(screen::kOpenHero);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getOffer(), next);
    ASSERT_TRUE(screen->getBuyItem()->isEnabled());
    screen->menuOpenCallback();
    EXPECT_EQ(sect_->money, 180);
    EXPECT_EQ(sect_->gold, 0);
    EXPECT_EQ(moneyLabel(), "180");
    EXPECT_EQ(sect_->countopen, 1);
    // Recruited with one life, which the city spends on the copy it places.
    EXPECT_EQ(next->count, 0);
    EXPECT_EQ(hub_->getStrip()->rowCount(), cards + 1);
    EXPECT_EQ(hub_->getStrip()->rowAt(cards), next);
    EXPECT_EQ(hub_->getRun()->heroUnits.size(), residents + 1);
    EXPECT_EQ(control_->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub_->isEnable());
    // Saved at once.
    bool saved = false;
    for (const auto& row :
         GameFiles::readHeroes(GameFiles::loadSave(GameFiles::slotFileName(GameFiles::kHeroSave, sect_->id))))
        if (row->id == next->id) saved = row->count == 0 && row->lv == 1;
    EXPECT_TRUE(saved);
}

TEST_F(HeroScreensTest, ALaterHeroIsRatedInsteadAndAnEmptySlotOnlyOpensTheBag) {
    HeroObject& later = *p_->heroList[9];
    ASSERT_EQ(later.id, 10);
    later.count = 1;
    hero* screen = openHero(&later);
    ASSERT_NE(screen, nullptr);
    engine::Node* content = screen->getContent();
    auto* tabs = screen->getPanel()->getChildByTag(FormPopup::kMenuTag);
    ASSERT_NE(tabs, nullptr);
    EXPECT_NE(tabs->getChildByTag(2), nullptr);
    EXPECT_EQ(tabs->getChildByTag(3), nullptr); // no gems
    EXPECT_EQ(content->getChildByTag(hero::kCountTag), nullptr);
    EXPECT_EQ(content->getChildByTag(hero::kPriceTag), nullptr);
    auto* menu = content->getChildByTag(hero::kContentMenuTag);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_NE(menu->getChildByTag(hero::kRateItemTag), nullptr);
    auto* rest = content->getChildByTag<engine::LabelBMFont>(hero::kFirstStatTag + 2);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->getString(), p_->getText(69) + ": " + std::to_string(later.upc3));

    ASSERT_EQ(later.it2, 0);
    screen->menuItemCallback(2);
    EXPECT_EQ(screen->getTab(), 2);
    EXPECT_NE(screen->getBag(), nullptr);
    EXPECT_EQ(screen->getChildByTag(ItemView::kPanelTag), nullptr);
    EXPECT_TRUE(screen->isEnable());
}
