// The gear ladder of the item content: in every equipment slot, each grade of gear sold for gold
// buys more team power per gold than every item of the grade below it, so saving for the next
// grade always pays. Power is damage per second times health, as the progression report measures
// it, on a hero of the middle of the chapter (hero 4 at level 10). How the content plays over the
// whole chapter is the progression test's (tests/app/ProgressionTest.cpp). The combat power (lc) of
// heroes and items follows their strength in the fight, so the line-up's figures agree.
#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

using content::Document;
using content::loadDocument;
using content::rowsOf;

double power(int attack, int health, int interval) {
    // The battle holds a hero's interval to 30..120 frames; a strike's animation adds about 30.
    const int rest = std::clamp(interval, 30, 120);
    return attack * 60.0 / (rest + 30.0) * health;
}

TEST(BalanceTest, EveryGradeOfGearBuysMorePowerPerGoldThanTheGradeBelow) {
    Document heroes, items;
    ASSERT_TRUE(loadDocument("xmltumarshero.xml", heroes));
    ASSERT_TRUE(loadDocument("xmltumarsitem.xml", items));
    const std::vector<pugi::xml_node> heroRows = rowsOf(heroes.doc.child("at"));
    ASSERT_GE(heroRows.size(), 4u);
    const pugi::xml_node hero = heroRows[3];
    constexpr int kLevel = 10;
    const int attack = hero.attribute("upc1").as_int() + 2 * (kLevel - 1);
    const int health = hero.attribute("upc2").as_int() + 20 * (kLevel - 1);
    const int interval = hero.attribute("upc3").as_int();
    const double bare = power(attack, health, interval);

    struct Rated {
        int id, grade;
        double perGold;
    };
    std::map<int, std::vector<Rated>> bySlot;
    for (const pugi::xml_node& item : rowsOf(items.doc.child("at"))) {
        if (item.attribute("priceom").as_int() >= 1) continue; // sold for money only
        const int price = item.attribute("priceog").as_int();
        ASSERT_GT(price, 0) << "item " << item.attribute("id").as_int();
        const double gain =
            power(attack + item.attribute("upc1").as_int(), health + item.attribute("upc2").as_int(),
                  interval - item.attribute("upc3").as_int()) -
            bare;
        bySlot[item.attribute("type").as_int()].push_back(
            {item.attribute("id").as_int(), item.attribute("lv").as_int(), gain / price});
    }
    ASSERT_EQ(bySlot.size(), 3u);
    for (const auto& [slot, rated] : bySlot) {
        int grades = 0;
        for (const Rated& a : rated) {
            grades = std::max(grades, a.grade);
            for (const Rated& b : rated) {
                if (b.grade != a.grade - 1) continue;
                EXPECT_GT(a.perGold, b.perGold)
                    << "slot " << slot << ": item " << a.id << " (grade " << a.grade << ") against item "
                    << b.id << " (grade " << b.grade << ")";
            }
        }
        EXPECT_GE(grades, 4) << "slot " << slot;
    }
}

// The line-up shows the opponents in the units of the combat power, scaled by the team's power
// over its strength; that reads the same for every team only while each hero's lc stays one
// constant times its strength alone at level 1 (as fight::sideStrength weighs it: the square
// root of damage a second times health), and each item's lc that constant times the strength it
// adds to a level-1 hero, on average over the roster. The constant lifts the weakest hero to the
// power floor of 100, below which one hero alone would always read as 100.
TEST(BalanceTest, CombatPowerFollowsFightStrength) {
    constexpr double kPowerPerStrength = 2.3;
    Document heroes, items;
    ASSERT_TRUE(loadDocument("xmltumarshero.xml", heroes));
    ASSERT_TRUE(loadDocument("xmltumarsitem.xml", items));
    auto strength = [](int attack, int health, int interval) {
        return std::sqrt(power(attack, health, interval));
    };
    const std::vector<pugi::xml_node> heroRows = rowsOf(heroes.doc.child("at"));
    ASSERT_FALSE(heroRows.empty());
    int weakest = std::numeric_limits<int>::max();
    for (const pugi::xml_node& h : heroRows) {
        const double own = strength(h.attribute("upc1").as_int(), h.attribute("upc2").as_int(),
                                    h.attribute("upc3").as_int());
        const int lc = h.attribute("lc").as_int();
        EXPECT_NEAR(lc, kPowerPerStrength * own, 1.0) << "hero " << h.attribute("id").as_int();
        weakest = std::min(weakest, lc);
    }
    EXPECT_GE(weakest, 100);
    for (const pugi::xml_node& item : rowsOf(items.doc.child("at"))) {
        double added = 0.0;
        for (const pugi::xml_node& h : heroRows) {
            const int attack = h.attribute("upc1").as_int(), health = h.attribute("upc2").as_int();
            const int interval = h.attribute("upc3").as_int();
            added +=
                strength(attack + item.attribute("upc1").as_int(), health + item.attribute("upc2").as_int(),
                         interval - item.attribute("upc3").as_int()) -
                strength(attack, health, interval);
        }
        added /= static_cast<double>(heroRows.size());
        EXPECT_NEAR(item.attribute("lc").as_int(), kPowerPerStrength * added, 1.0)
            << "item " << item.attribute("id").as_int();
    }
}

} // namespace
