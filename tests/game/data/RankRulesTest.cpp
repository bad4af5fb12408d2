// The ranking's rules: the order of the table, the gap table of the estimated rank, the
// neighbours' ranks and values, and the pause between ranking fights.

#include "game/rules/RankRules.h"

#include <gtest/gtest.h>

#include <deque>

#include "game/data/AppObject.h"

namespace {

int getExp(int lv) {
    return 100 * lv + 50 * (lv / 3);
}

TEST(RankRulesTest, TheGapTableGivesEachGapItsBaseAndSpread) {
    struct Case {
        int gap, base, spread;
    };
    const Case cases[] = {
        {40, 540, 50}, {31, 531, 50}, {30, 380, 50}, {21, 371, 50}, {20, 270, 50},
        {16, 266, 50}, {15, 195, 50}, {11, 191, 50}, {10, 110, 50}, {6, 106, 50},
        {5, 40, 30},   {1, 36, 30},   {0, 26, 10},   {-3, 23, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const ranking::GapRow row = ranking::gapRow(c.gap);
        EXPECT_EQ(row.base, c.base);
        EXPECT_EQ(row.spread, c.spread);
        EXPECT_EQ(ranking::estimatedRank(c.gap, 0.f), c.base);
        EXPECT_EQ(ranking::estimatedRank(c.gap, 0.99999f), c.base + c.spread - 1);
    }
    // A sect level with the 20th leader ranks 26 to 35.
    EXPECT_EQ(ranking::estimatedRank(0, 0.5f), 31);
}

TEST(RankRulesTest, NeighboursCountUpToJustAboveTheSect) {
    const int ranks[] = {ranking::neighbourRank(544, 0), ranking::neighbourRank(544, 1),
                         ranking::neighbourRank(544, 2), ranking::neighbourRank(544, 3),
                         ranking::neighbourRank(544, 4)};
    EXPECT_EQ(ranks[0], 539);
    EXPECT_EQ(ranks[4], 543);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(ranks[i], ranks[i - 1] + 1);
}

TEST(RankRulesTest, HigherLevelFirstThenMoreExperience) {
    auto row = [](int lv, int exp) {
        auto a = AppObject::create();
        a->upc1 = lv;
        a->upc4 = exp;
        return a;
    };
    auto high = row(9, 10), sameMore = row(8, 500), sameLess = row(8, 20);
    EXPECT_TRUE(ranking::rankedBefore(*high, *sameMore));
    EXPECT_TRUE(ranking::rankedBefore(*sameMore, *sameLess));
    EXPECT_FALSE(ranking::rankedBefore(*sameLess, *high));
    EXPECT_FALSE(ranking::rankedBefore(*sameLess, *sameLess));
}

// Random numbers handed out in order, so a neighbour's draws can be set one by one.
struct Draws {
    std::deque<float> next;
    float operator()() {
        const float r = next.front();
        next.pop_front();
        return r;
    }
};

TEST(RankRulesTest, ANeighbourIsDrawnBetweenTheSectAndTheLastLeader) {
    const ranking::Standing sect{3, 120, 4, 2};
    const ranking::Standing last{45, 900, 0, 0};
    int step = 0;
    // name, type, step, exp, win, lost
    Draws draws{{0.5f, 0.1f, 0.2f, 0.5f, 0.5f, 0.5f}};
    ranking::Neighbour n =
        ranking::makeNeighbour(sect, last, step, "Tử Vân", "Vô Danh", std::ref(draws), getExp);
    EXPECT_EQ(n.name, "Tử Vân");
    EXPECT_EQ(n.type, 3); // int(0.3) = 0 counts as 3
    EXPECT_EQ(step, 0);
    EXPECT_EQ(n.lv, 3);
    // At the sect's level: between its experience and the end of the level (getExp(3) - 1 = 349).
    EXPECT_FLOAT_EQ(n.exp, 120.f + 0.5f * (349.f - 120.f));
    EXPECT_FLOAT_EQ(n.win, 19.f);
    EXPECT_FLOAT_EQ(n.lost, 12.f);

    // The next one climbs a level: anywhere within level 4.
    draws.next = {0.7f, 0.5f, 0.9f, 0.25f, 0.f, 0.f};
    n = ranking::makeNeighbour(sect, last, step, "Tử Vân", "Vô Danh", std::ref(draws), getExp);
    EXPECT_EQ(n.name, "Vô Danh");
    EXPECT_EQ(n.type, 1);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(n.lv, 4);
    EXPECT_FLOAT_EQ(n.exp, 1.f + 0.25f * static_cast<float>(getExp(4) - 2));
}

TEST(RankRulesTest, NeighboursNeverPassTheLastLeader) {
    const ranking::Standing sect{44, 100, 0, 0};
    const ranking::Standing last{45, 300, 0, 0};
    int step = 3;
    Draws draws{{0.f, 0.f, 0.9f, 0.5f, 0.f, 0.f}};
    ranking::Neighbour n = ranking::makeNeighbour(sect, last, step, "a", "b", std::ref(draws), getExp);
    EXPECT_EQ(n.lv, 45);
    EXPECT_FLOAT_EQ(n.exp, 0.5f * 299.f);

    // At the last leader's level and the sect's own: between the two experiences.
    const ranking::Standing level{45, 100, 0, 0};
    step = 0;
    draws.next = {0.f, 0.f, 0.f, 0.5f, 0.f, 0.f};
    n = ranking::makeNeighbour(level, last, step, "a", "b", std::ref(draws), getExp);
    EXPECT_EQ(n.lv, 45);
    EXPECT_FLOAT_EQ(n.exp, 200.f);
}

TEST(RankRulesTest, ARankingFightWaitsTenMinutes) {
    const unsigned now = 1'700'000'000;
    const unsigned stamp = now + 600; // a ranking fight confirmed now
    EXPECT_FALSE(ranking::fightReady(stamp, now));
    EXPECT_FALSE(ranking::fightReady(stamp, now + 599));
    EXPECT_TRUE(ranking::fightReady(stamp, now + 600));
    EXPECT_TRUE(ranking::fightReady(0, now)); // a new sect
    EXPECT_EQ(ranking::fightTimer("Wait", now + 75, now), "Wait: 01:15");
    EXPECT_EQ(ranking::fightTimer("Wait", stamp, now), "Wait: 10:00");
    EXPECT_EQ(ranking::fightTimer("Wait", now, now + 5), "Wait: 00:00");
}

} // namespace
