// Balance guards for the hero and item content against the battle's fixed monster curve.
//
// The model is deliberately plain: each side strikes its front enemy with its whole damage per
// second (the units close in and pile onto the nearest target), a strike cycle is the unit's
// rest frames plus about half a second of attack animation, and the element factor is its
// average over a random opponent (1.6 on one element of five, 0.6 on another: 1.04). Monster
// statistics follow the battle: attack int(3L + 10 + 10r), health int(10L + 200 + 50r), 90 rest
// frames, 2 to 5 of them by stage number, one boss with twice the attack and four times the health.
#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using content::Document;
using content::loadDocument;
using content::rowsOf;

constexpr double kAnimationFrames = 30.0;
constexpr double kElementFactor = 1.04;
constexpr double kFps = 60.0;

struct Unit {
    double dps;
    double hp;
};

struct Stats {
    int upc1, upc2, upc3, upc4;
};

Stats statsOf(const pugi::xml_node& row) {
    return {row.attribute("upc1").as_int(), row.attribute("upc2").as_int(), row.attribute("upc3").as_int(),
            row.attribute("upc4").as_int()};
}

class BalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadDocument("xmltumarshero.xml", heroes_));
        ASSERT_TRUE(loadDocument("xmltumarsitem.xml", items_));
        heroRows_ = rowsOf(heroes_.doc.child("at"));
        itemRows_ = rowsOf(items_.doc.child("at"));
        ASSERT_EQ(heroRows_.size(), 12u);
        ASSERT_EQ(itemRows_.size(), 24u);
    }

    // A hero of the given level (each level adds 2 attack and 20 health) wearing the items, with
    // its first two gem slots raised to the given level (3 + 1 and 1 + 10 per level).
    Unit hero(int id, int lv, std::vector<int> worn = {}, int gems = 0) const {
        Stats s = statsOf(heroRows_[id - 1]);
        s.upc1 += 2 * (lv - 1) + 4 * gems;
        s.upc2 += 20 * (lv - 1) + 11 * gems;
        for (int item : worn) {
            const Stats b = statsOf(itemRows_[item - 1]);
            s.upc1 += b.upc1;
            s.upc2 += b.upc2;
            s.upc3 -= b.upc3;
        }
        const int rest = std::clamp(s.upc3, 30, 120);
        return {s.upc1 * kElementFactor * kFps / (rest + kAnimationFrames), static_cast<double>(s.upc2)};
    }

    static std::vector<Unit> monsters(int stage, double roll, bool boss = false) {
        const int n = boss ? 1 : stage <= 4 ? 2 : stage <= 7 ? 3 : stage <= 11 ? 4 : 5;
        int attack = static_cast<int>(3 * stage + 10 + roll * 10);
        int hp = static_cast<int>(10 * stage + 200 + roll * 50);
        if (boss) {
            attack *= 2;
            hp *= 4;
        }
        return std::vector<Unit>(
            n, Unit{attack * kElementFactor * kFps / (90 + kAnimationFrames), static_cast<double>(hp)});
    }

    // True when the heroes are left standing. Both sides fall front first.
    static bool heroesWin(std::vector<Unit> team, std::vector<Unit> foes) {
        const double dt = 1.0 / kFps;
        size_t hero = 0, foe = 0;
        for (int frame = 0; frame < 180 * 60; ++frame) {
            double out = 0;
            for (size_t i = hero; i < team.size(); ++i)
                out += team[i].dps * dt;
            if ((foes[foe].hp -= out) <= 0 && ++foe == foes.size()) return true;
            double in = 0;
            for (size_t i = foe; i < foes.size(); ++i)
                in += foes[i].dps * dt;
            if ((team[hero].hp -= in) <= 0 && ++hero == team.size()) return false;
        }
        return false;
    }

    // A new sect of type t gets heroes t and t + 3, one item 1 and two items 9.
    std::vector<Unit> starters(int t, int lv = 1) const {
        return {hero(t, lv, {1, 9}), hero(t + 3, lv, {9})};
    }

    Document heroes_, items_;
    std::vector<pugi::xml_node> heroRows_, itemRows_;
};

TEST_F(BalanceTest, EveryStarterPairWinsTheFirstStageEvenAgainstTopRolls) {
    for (int t = 1; t <= 3; ++t)
        for (int stage = 1; stage <= 4; ++stage)
            EXPECT_TRUE(heroesWin(starters(t), monsters(stage, 0.999)))
                << "sect type " << t << ", stage " << stage;
}

TEST_F(BalanceTest, AFreshSectCannotRushTheChapterOrTheBoss) {
    for (int t = 1; t <= 3; ++t) {
        EXPECT_FALSE(heroesWin(starters(t), monsters(61, 0.0))) << "sect type " << t;
        // The gate is open on the first visit; its weakest boss is 10 stages above the sect.
        EXPECT_FALSE(heroesWin(starters(t), monsters(11, 0.0, true))) << "sect type " << t;
    }
}

TEST_F(BalanceTest, TheLastStageWantsALevelledEquippedLineUp) {
    const std::vector<int> lineUp = {1, 4, 2, 7, 8};
    auto team = [&](int lv, std::vector<int> worn, int gems = 0) {
        std::vector<Unit> units;
        for (int id : lineUp)
            units.push_back(hero(id, lv, worn, gems));
        return units;
    };
    const std::vector<int> fourthGrade = {7, 15, 21}; // long sword, black-turtle armour, night pearl
    for (int stage = 61; stage <= 64; ++stage) {
        EXPECT_TRUE(heroesWin(team(13, fourthGrade, 2), monsters(stage, 0.5))) << "stage " << stage;
        EXPECT_FALSE(heroesWin(team(13, {}, 2), monsters(stage, 0.5))) << "stage " << stage << " unequipped";
        EXPECT_FALSE(heroesWin(team(1, fourthGrade, 2), monsters(stage, 0.5)))
            << "stage " << stage << " unlevelled";
        // Third-grade gear at the same level falls short: the chapter's end asks for the best.
        EXPECT_FALSE(heroesWin(team(13, {5, 13, 19}, 2), monsters(stage, 0.5))) << "stage " << stage;
    }
}

TEST_F(BalanceTest, TheFirstBossIsHardButBeatable) {
    // Around the third stage group (sub-level 9) with three heroes at level 5: the boss stands
    // 10 to 19 sub-levels above the sect.
    const int lvplay = 9;
    const std::vector<Unit> kitOnly = {hero(1, 5, {1, 9}), hero(4, 5, {9}), hero(2, 5, {10})};
    const std::vector<Unit> secondGrade = {hero(1, 5, {3, 11, 19}), hero(4, 5, {4, 12, 20}),
                                           hero(2, 5, {3, 11})};
    EXPECT_FALSE(heroesWin(kitOnly, monsters(lvplay + 10, 0.5, true)));
    EXPECT_TRUE(heroesWin(secondGrade, monsters(lvplay + 10, 0.0, true)));
    EXPECT_FALSE(heroesWin(secondGrade, monsters(lvplay + 19, 0.5, true)));
}

} // namespace
