// The roster's rules on plain records: what items do to their wearer, equipping, swapping,
// unequipping and selling, lives, gems, the summoning offer and recruiting, and the shop's prices.
// Every refused operation leaves every record as it was.

#include "game/rules/HeroRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/Amounts.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"

namespace {

using roster::Price;

// Everything a rule may touch, compared as a whole so that a refusal is seen to change nothing.
struct Snapshot {
    // Members stand in the order snap() lists its values: the hero's fields, then the sect's, then
    // the counts. The initialiser goes by position and all of these are int, so a member moved
    // here alone would silently take another's value.
    int upc1, upc2, upc3, upc4, it1, it2, it3, count, lv, exp, status, km1, km2, km3, km4;
    int money, gold, lc, countopen, countbuy;
    // One count per item, in the order of the fixture's list. Item prices and stats are not
    // captured, so a snapshot says nothing about them.
    std::vector<int> itemCounts;
    // The defaulted comparison goes member by member, the vector included, so a field added to the
    // struct joins the refusal checks without further work, once snap() fills it.
    bool operator==(const Snapshot&) const = default;
};

// Gives each test its own sect, hero and four items, built afresh in SetUp, so a test may change
// prices, types or status freely without affecting another.
class HeroRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sect = MPObject::create();
        sect->money = 200;
        sect->gold = 1000;
        sect->lc = 100;
        hero = HeroObject::create();
        hero->id = 1;
        hero->lv = 1;
        // For a hero, count is its number of lives: 0 still means owned, and -1 means not
        // recruited yet.
        hero->count = 2;
        hero->price = 40;
        hero->upc1 = 30;
        hero->upc2 = 340;
        hero->upc3 = 60;
        hero->upc4 = 110;
        // id, type, count, lc, priceom, priceog, upc1..upc4
        addItem(1, 1, 1, 6, 0, 200, 8, 0, 0, 10);   // a sword, range +10
        // Same type as the sword, so both compete for slot it1; this pair is what makes a swap
        // happen in the tests.
        addItem(2, 1, 1, 8, 0, 450, 12, 0, 0, 0);   // a second blade
        addItem(3, 3, 2, 6, 0, 450, 4, 0, 5, 0);    // a charm: 5 frames off the attack interval
        addItem(4, 2, 0, 5, 60, 1200, 0, 50, 0, 0); // an armour the player does not hold
    }

    // The arguments are plain ints in the order of the column note in SetUp. Ids must be added as
    // 1, 2, 3 and so on, because item() turns an id into a position.
    void addItem(int id, int type, int count, int lc, int priceom, int priceog, int u1, int u2, int u3,
                 int u4) {
        auto item = ItemObject::create();
        item->id = id;
        item->type = type;
        item->count = count;
        item->lc = lc;
        item->priceom = priceom;
        item->priceog = priceog;
        item->upc1 = u1;
        item->upc2 = u2;
        item->upc3 = u3;
        item->upc4 = u4;
        items.push_back(item);
    }
    // Looks an item up by id, not by index: id 1 is items[0]. The id must be one that SetUp added,
    // 1 to 4, since the index is not checked.
    ItemObject& item(int id) { return *items[id - 1]; }

    Snapshot snap() const {
        // Filled by position in the order of Snapshot's members. The counts start as an empty list
        // and are appended below.
        Snapshot s{hero->upc1,      hero->upc2,     hero->upc3, hero->upc4,  hero->it1,    hero->it2,
                   hero->it3,       hero->count,    hero->lv,   hero->exp,   hero->status, hero->km1,
                   hero->km2,       hero->km3,      hero->km4,  sect->money, sect->gold,   sect->lc,
                   sect->countopen, sect->countbuy, {}};
        for (const auto& i : items)
            s.itemCounts.push_back(i->count);
        return s;
    }

    engine::RefPtr<MPObject> sect;
    engine::RefPtr<HeroObject> hero;
    // The whole list goes to equip, since a hero's slot holds just an id while a swap must give
    // back the old item's stats and its count.
    std::vector<engine::RefPtr<ItemObject>> items;
};

// One step of the bag and what it leaves: the hero's four stats, its three slots, the bag counts
// of items 1..3 and the gold.
struct BagStep {
    const char* what;
    // SellBag takes one from the item's count and needs no hero; SellWorn empties the hero's slot
    // and leaves the count alone.
    enum Kind { Equip, Unequip, SellBag, SellWorn } kind;
    int item;
    // The result the rule must return. When it is false, the numbers in the row repeat those of
    // the row before.
    bool done;
    int upc1, upc2, upc3, upc4;
    // Ids of the worn items, 0 for an empty slot. The slot follows the item's type: type 1 goes to
    // it1, type 3 to it3.
    int it1, it2, it3;
    int count1, count2, count3;
    int gold;
};

// Checks that a swap undoes the old item before adding up the new one. Attack goes 30 + 8 = 38
// with the sword, then 38 - 8 + 12 = 42 with the blade, while range falls back from 120 to 110 and
// the sword returns to the bag.
TEST_F(HeroRulesTest, EquipSwapUnequipAndSellMoveStatsCountsAndGoldInStep) {
    // Played in order on one hero: each row starts where the last one ended.
    const BagStep steps[] = {
        {"equip the sword", BagStep::Equip, 1, true, 38, 340, 60, 120, 1, 0, 0, 0, 1, 2, 1000},
        {"a second sword is not held", BagStep::Equip, 1, false, 38, 340, 60, 120, 1, 0, 0, 0, 1, 2, 1000},
        {"the blade replaces the sword", BagStep::Equip, 2, true, 42, 340, 60, 110, 2, 0, 0, 1, 0, 2, 1000},
        {"the charm speeds attacks up", BagStep::Equip, 3, true, 46, 340, 55, 110, 2, 0, 3, 1, 0, 1, 1000},
        {"the sword is not worn", BagStep::Unequip, 1, false, 46, 340, 55, 110, 2, 0, 3, 1, 0, 1, 1000},
        {"the charm comes off", BagStep::Unequip, 3, true, 42, 340, 60, 110, 2, 0, 0, 1, 0, 2, 1000},
        {"sell a charm from the bag", BagStep::SellBag, 3, true, 42, 340, 60, 110, 2, 0, 0, 1, 0, 1, 1450},
        {"sell the worn blade", BagStep::SellWorn, 2, true, 30, 340, 60, 110, 0, 0, 0, 1, 0, 1, 1900},
        {"the blade is gone", BagStep::SellWorn, 2, false, 30, 340, 60, 110, 0, 0, 0, 1, 0, 1, 1900},
        {"none of the armour to sell", BagStep::SellBag, 4, false, 30, 340, 60, 110, 0, 0, 0, 1, 0, 1, 1900},
    };
    for (const BagStep& step : steps) {
        SCOPED_TRACE(step.what);
        // Taken before the call, so that a refused step can be compared with the state it started
        // from.
        const Snapshot before = snap();
        ItemObject& it = item(step.item);
        bool done = false;
        switch (step.kind) {
        case BagStep::Equip:
            done = roster::equip(*hero, *sect, items, it);
            break;
        case BagStep::Unequip:
            done = roster::unequip(*hero, *sect, it);
            break;
        case BagStep::SellBag:
            done = roster::sellFromBag(*sect, it);
            break;
        case BagStep::SellWorn:
            done = roster::sellEquipped(*hero, *sect, it);
            break;
        }
        EXPECT_EQ(done, step.done);
        // The columns below cover part of the state. The snapshot also catches a refused step that
        // touches lives, experience, gems, money or the armour's count.
        if (!step.done) {
            EXPECT_TRUE(snap() == before);
        }
        EXPECT_EQ(hero->upc1, step.upc1);
        EXPECT_EQ(hero->upc2, step.upc2);
        EXPECT_EQ(hero->upc3, step.upc3);
        EXPECT_EQ(hero->upc4, step.upc4);
        EXPECT_EQ(hero->it1, step.it1);
        EXPECT_EQ(hero->it2, step.it2);
        EXPECT_EQ(hero->it3, step.it3);
        EXPECT_EQ(item(1).count, step.count1);
        // Stays 0 when the worn blade is sold: it left the bag when it was equipped, so the sale
        // must not take a second one.
        EXPECT_EQ(item(2).count, step.count2);
        EXPECT_EQ(item(3).count, step.count3);
        // A sale pays the full gold price: 1000 + 450 for the charm, then + 450 for the blade,
        // gives 1900.
        EXPECT_EQ(sect->gold, step.gold);
        // The hero is not in the line-up: the sect's combat power never moves.
        EXPECT_EQ(sect->lc, 100);
    }
}

TEST_F(HeroRulesTest, AnItemWithUpc3FiveTakesFiveFramesOffAndGivesThemBack) {
    ItemObject& charm = item(3);
    // The sign says whether the item goes on (+1) or comes off (-1). For upc3 it works in reverse,
    // because the item's value shortens the interval: 60 - 5 = 55, and taking it off adds the 5
    // back.
    roster::updatehero(*hero, *sect, +1, charm);
    EXPECT_EQ(hero->upc3, 55);
    roster::updatehero(*hero, *sect, -1, charm);
    EXPECT_EQ(hero->upc3, 60);

    ASSERT_TRUE(roster::equip(*hero, *sect, items, charm));
    EXPECT_EQ(hero->upc3, 55);
    // Selling a worn item must undo its stats just as unequipping does, or the hero would keep the
    // bonus of an item already paid out.
    ASSERT_TRUE(roster::sellEquipped(*hero, *sect, charm));
    EXPECT_EQ(hero->upc3, 60);
}

TEST_F(HeroRulesTest, AHeroInTheLineUpCarriesItsItemsIntoTheSectsPower) {
    // Puts the hero in the line-up, so its items' lc counts for the sect: 100 + 6 = 106 with the
    // sword, 106 - 6 + 8 = 108 after the swap, and 100 again once the blade is off.
    hero->status = 2;
    ASSERT_TRUE(roster::equip(*hero, *sect, items, item(1)));
    EXPECT_EQ(sect->lc, 106);
    ASSERT_TRUE(roster::equip(*hero, *sect, items, item(2)));
    EXPECT_EQ(sect->lc, 108);
    ASSERT_TRUE(roster::unequip(*hero, *sect, item(2)));
    EXPECT_EQ(sect->lc, 100);
}

TEST_F(HeroRulesTest, TheBagsCountChangeIsUsedForEveryCountTheRulesMove) {
    std::vector<std::pair<int, int>> changes;
    // Passed in place of the default count change. It notes the item and the delta, then applies
    // the delta itself so that the bag stays in step with what was reported.
    auto count = [&](ItemObject& it, int delta) {
        changes.emplace_back(it.id, delta);
        it.count += delta;
    };
    ASSERT_TRUE(roster::equip(*hero, *sect, items, item(1), count));
    ASSERT_TRUE(roster::equip(*hero, *sect, items, item(2), count));
    ASSERT_TRUE(roster::sellEquipped(*hero, *sect, item(2))); // worn, not in the bag: no count moves
    ASSERT_TRUE(roster::sellFromBag(*sect, item(3), count));
    // Slot 1 was emptied by the sale of the blade, so this equip reports one change, not the two
    // of a swap.
    ASSERT_TRUE(roster::equip(*hero, *sect, items, item(1), count));
    ASSERT_TRUE(roster::unequip(*hero, *sect, item(1), count));
    // The order matters too: in the swap the new blade leaves the bag (2, -1) before the old sword
    // comes back (1, +1).
    const std::vector<std::pair<int, int>> expected = {{1, -1}, {2, -1}, {1, +1}, {3, -1}, {1, -1}, {1, +1}};
    EXPECT_EQ(changes, expected);
}

TEST_F(HeroRulesTest, AnItemOfNoSlotIsNeverWorn) {
    // The charm is held twice, so the refusal comes from its type, which matches none of the three
    // slots, and not from an empty bag.
    item(3).type = 4;
    const Snapshot before = snap();
    EXPECT_FALSE(roster::equip(*hero, *sect, items, item(3)));
    EXPECT_TRUE(snap() == before);
}

// With a price of 40, ten lives cost 400. Hero 9 may still buy and hero 10 may not, whatever the
// gold, and a request for 0 lives is refused rather than accepted as a free purchase.
TEST_F(HeroRulesTest, LivesCostTheirPriceEachAndAreRefusedWhenGoldIsShort) {
    struct Case {
        int id, gold, lives;
        bool done;
        int goldAfter, countAfter;
    };
    const Case cases[] = {
        {1, 1000, 1, true, 960, 3},    // one life
        {1, 1000, 10, true, 600, 12},  // ten lives
        {9, 40, 1, true, 0, 3},        // exactly the price: gold ends at 0
        {1, 40, 10, false, 40, 2},     // one life's gold, not ten
        {1, 39, 1, false, 39, 2},      // short of one life
        {10, 1000, 1, false, 1000, 2}, // the later heroes buy no lives
        {1, 1000, 0, false, 1000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hero " << c.id << ", gold " << c.gold << ", " << c.lives << " lives");
        // Every field a purchase depends on or changes is set again, so the cases do not build on
        // one another.
        hero->id = c.id;
        hero->count = 2;
        sect->gold = c.gold;
        const Snapshot before = snap();
        // Asked before buying, because the purchase itself changes the answer: with 40 gold, one
        // life is affordable before it and not after.
        EXPECT_EQ(roster::canBuyLives(*hero, *sect, c.lives), c.done);
        EXPECT_EQ(roster::buyLives(*hero, *sect, c.lives), c.done);
        EXPECT_EQ(sect->gold, c.goldAfter);
        EXPECT_EQ(hero->count, c.countAfter);
        if (!c.done) {
            EXPECT_TRUE(snap() == before);
        }
    }
}

// Prices and statistics as large as a file can give (clamped when read) never overflow a sum.
TEST_F(HeroRulesTest, ValuesAtTheLimitsOfTheFilesStayInRange) {
    // The gold held would pay for exactly one life. The total for ten has to be worked out without
    // wrapping, since a wrapped total could look affordable.
    hero->price = amounts::kMax;
    sect->gold = amounts::kMax;
    EXPECT_FALSE(roster::buyLives(*hero, *sect, 10)); // ten lives cost more than any gold held
    EXPECT_EQ(sect->gold, amounts::kMax);
    item(1).priceog = amounts::kMax;
    EXPECT_TRUE(roster::sellFromBag(*sect, item(1), {}));
    // The gold was already at the limit, so the sale still succeeds but its proceeds are cut off
    // there.
    EXPECT_EQ(sect->gold, amounts::kMax);
    // The blade and the charm use different slots, so neither replaces the other and both add
    // their limit values to the same totals.
    for (int id : {2, 3}) {
        item(id).upc1 = amounts::kMax;
        item(id).lc = amounts::kMax;
    }
    hero->upc1 = amounts::kMax;
    // Needed for the items' lc to reach the sect's total at all; without it that sum would not be
    // put to the test.
    hero->status = 1;
    sect->lc = amounts::kMax;
    EXPECT_TRUE(roster::equip(*hero, *sect, items, item(2), {}));
    EXPECT_TRUE(roster::equip(*hero, *sect, items, item(3), {}));
    // A lower bound is enough here: the start value is already the limit, so a sum that wrapped
    // round to a negative number would fail.
    EXPECT_GE(hero->upc1, amounts::kMax);
    EXPECT_GE(sect->lc, amounts::kMax);
}

TEST_F(HeroRulesTest, AGemRisesToItsHerosLevelAndNoFurther) {
    // Level 1: each gem reaches 1 only, whatever the gold.
    sect->gold = 100000;
    // Gem slots are numbered from 1, and there are four of them: 0 and 5 are refused below.
    for (int slot = 1; slot <= roster::kGemSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(roster::canUpgradeGem(*hero, *sect, slot));
        EXPECT_TRUE(roster::upgradeGem(*hero, *sect, slot));
        EXPECT_EQ(roster::gemLevel(*hero, slot), 1);
        EXPECT_TRUE(roster::gemAtLimit(*hero, slot));
        const Snapshot before = snap();
        // Plenty of gold is left, so it is the hero's level of 1 that stops the second upgrade.
        EXPECT_FALSE(roster::upgradeGem(*hero, *sect, slot));
        EXPECT_TRUE(snap() == before);
    }
    EXPECT_EQ(sect->gold, 100000 - 4 * 400);
    // 3 + 1 + 2 + 2 attack, 1 + 10 + 3 + 3 health.
    EXPECT_EQ(hero->upc1, 30 + 8);
    // Expected health is 340 + 17 = 357, the second gem giving 10 of the 17.
    EXPECT_EQ(hero->upc2, 340 + 17);
    EXPECT_FALSE(roster::upgradeGem(*hero, *sect, 0));
    EXPECT_FALSE(roster::upgradeGem(*hero, *sect, 5));
}

TEST_F(HeroRulesTest, RaisingGemTwoToThreeCosts2400AndLeavesThePowerAlone) {
    // A level of 5 keeps the level limit out of the way, so the refusal at the end is due to gold
    // alone.
    hero->lv = 5;
    hero->status = 1;
    sect->gold = 2400;
    for (int level = 0; level < 3; ++level) {
        // The cost is asked for the level the gem has now, not the one it will reach: levels 0, 1
        // and 2 give 400 + 800 + 1200 = 2400.
        EXPECT_EQ(roster::gemCost(level), (level + 1) * 400);
        ASSERT_TRUE(roster::upgradeGem(*hero, *sect, 2));
    }
    EXPECT_EQ(hero->km2, 3);
    EXPECT_EQ(sect->gold, 0);
    // Each level of this gem adds 1 attack and 10 health, so three give 30 + 3 = 33 and 340 + 30 =
    // 370.
    EXPECT_EQ(hero->upc1, 33);
    EXPECT_EQ(hero->upc2, 370);
    // The hero is in the line-up, where an item would have moved this number; a gem must not.
    EXPECT_EQ(sect->lc, 100);
    // The next level costs 1600, and none is left.
    const Snapshot before = snap();
    EXPECT_FALSE(roster::canUpgradeGem(*hero, *sect, 2));
    EXPECT_FALSE(roster::upgradeGem(*hero, *sect, 2));
    EXPECT_TRUE(snap() == before);
}

TEST(HeroRulesSummonTest, TheOfferIsTheFirstHeroNotRecruitedInListOrder) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        // Counted from 1 so that 0 is free to mean that no offer is expected.
        int offer; // 1-based position, 0: none
    };
    const Case cases[] = {
        {"the first two owned", {3, 3, -1, -1}, 3},
        {"a gap before an owned hero", {3, -1, 0, -1}, 2},
        {"owned heroes after the gap are skipped", {-1, 2, -1}, 1},
        {"a fallen hero (0 lives) is owned", {0, 0, -1}, 3},
        {"every hero owned", {1, 0, 2}, 0},
        {"an empty roster", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vector shares its name with the namespace. The call roster::summonOffer still
        // compiles because a name before :: is looked up among namespaces and types, not
        // variables.
        std::vector<engine::RefPtr<HeroObject>> roster;
        for (int count : c.counts) {
            roster.push_back(HeroObject::create());
            roster.back()->id = static_cast<int>(roster.size());
            roster.back()->count = count;
        }
        HeroObject* offer = roster::summonOffer(roster);
        if (c.offer == 0)
            EXPECT_EQ(offer, nullptr);
        else
            EXPECT_EQ(offer, roster[c.offer - 1].get());
    }
}

// Both prices must be covered before either is taken. In the short-of-gold case the 10 money is at
// hand, yet it must stay unspent because the gold is one short.
TEST_F(HeroRulesTest, RecruitingPaysBothPricesAndStartsTheHeroAfresh) {
    struct Case {
        const char* what;
        int priceom, priceog, money, gold;
        bool done;
        int moneyAfter, goldAfter;
    };
    const Case cases[] = {
        {"both prices", 10, 500, 200, 1000, true, 190, 500},
        {"exactly both prices", 200, 1000, 200, 1000, true, 0, 0},
        {"gold alone", 0, 1500, 0, 1500, true, 0, 0},
        {"money alone", 120, 0, 120, 0, true, 0, 0},
        {"short of gold", 10, 1500, 200, 1499, false, 200, 1499},
        {"short of money", 11, 500, 10, 1000, false, 10, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hero is not recruited but carries leftovers of level, experience and status, which
        // show that recruiting resets them and does not merely set the lives.
        hero->count = -1;
        hero->lv = 7;
        hero->exp = 55;
        hero->status = 2;
        hero->priceom = c.priceom;
        hero->priceog = c.priceog;
        sect->money = c.money;
        sect->gold = c.gold;
        sect->countopen = 0;
        const Snapshot before = snap();
        EXPECT_EQ(roster::canRecruit(*hero, *sect), c.done);
        EXPECT_EQ(roster::recruit(*hero, *sect), c.done);
        EXPECT_EQ(sect->money, c.moneyAfter);
        EXPECT_EQ(sect->gold, c.goldAfter);
        if (c.done) {
            EXPECT_EQ(hero->count, 1);
            EXPECT_EQ(hero->lv, 1);
            EXPECT_EQ(hero->exp, 0);
            EXPECT_EQ(hero->status, 0);
            EXPECT_EQ(sect->countopen, 1);
            // Recruited once: a second call pays nothing.
            const Snapshot after = snap();
            // In the first case 190 money and 500 gold remain, enough to pay 10 and 500 again, so
            // the refusal must come from the hero being owned already.
            EXPECT_FALSE(roster::recruit(*hero, *sect));
            EXPECT_TRUE(snap() == after);
        } else {
            EXPECT_TRUE(snap() == before);
        }
    }
}

TEST_F(HeroRulesTest, TheShopChargesMoneyWheneverAnItemHasAMoneyPrice) {
    struct Case {
        const char* what;
        int priceom, priceog, money, gold;
        // The expected choice as a pair: whether the price is in money, then the amount.
        Price price;
        bool done;
        int moneyAfter, goldAfter;
    };
    const Case cases[] = {
        {"gold only", 0, 200, 5, 1000, {false, 200}, true, 5, 800},
        {"both prices: money wins", 60, 1200, 200, 1000, {true, 60}, true, 140, 1000},
        {"money, with gold enough for the gold price", 60, 1200, 59, 5000, {true, 60}, false, 59, 5000},
        {"exactly the gold", 0, 450, 0, 450, {false, 450}, true, 0, 0},
        {"exactly the money", 150, 3000, 150, 0, {true, 150}, true, 0, 0},
        {"short of gold", 0, 450, 999, 449, {false, 450}, false, 999, 449},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The armour is used as a plain carrier; its prices and count are overwritten in every
        // case.
        ItemObject& it = item(4);
        it.priceom = c.priceom;
        it.priceog = c.priceog;
        it.count = 0;
        sect->money = c.money;
        sect->gold = c.gold;
        sect->countbuy = 3;
        // A money price above 0 decides the currency even if the player cannot pay it: with 59
        // money and 5000 gold, an item at 60 money or 1200 gold is refused, not charged in gold.
        const Price price = roster::shopPrice(it);
        EXPECT_EQ(price.inMoney, c.price.inMoney);
        EXPECT_EQ(price.amount, c.price.amount);
        const Snapshot before = snap();
        EXPECT_EQ(roster::canAfford(*sect, price), c.done);
        EXPECT_EQ(roster::buyItem(it, *sect), c.done);
        EXPECT_EQ(sect->money, c.moneyAfter);
        EXPECT_EQ(sect->gold, c.goldAfter);
        EXPECT_EQ(it.count, c.done ? 1 : 0);
        // Purchases are counted from 3 rather than 0, so a counter that was set to 1 instead of
        // raised would show.
        EXPECT_EQ(sect->countbuy, c.done ? 4 : 3);
        if (!c.done) {
            EXPECT_TRUE(snap() == before);
        }
    }
}

} // namespace
