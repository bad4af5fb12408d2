// The raids' arithmetic: wave sizes by the wave counter, raider strength, rewards and the counter
// running round.

#include "game/rules/RaidRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RaidRulesTest, AWaveBringsOneMoreRaiderThanTheCounterUpToFive) {
    // Pairs of counter and expected size: 3 still gives 4, 4 reaches the cap of five, and 10 is
    // the last value before the counter returns to 0.
    const int sizes[][2] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {7, 5}, {10, 5}};
    for (const auto& [stars, size] : sizes)
        EXPECT_EQ(raid::waveSize(stars), size) << stars;
    // The result is the argument plus 30, so 75 gives 105.
    EXPECT_EQ(raid::clockOf(0), 30);
    EXPECT_EQ(raid::clockOf(75), 105);
}

TEST(RaidRulesTest, RaidersGrowWithTheCounterAndReachFartherDownTheWave) {
    // A fraction of 0.f pins the low end of a roll and 0.99f a point near its top.
    EXPECT_EQ(raid::raiderAttack(0, 0.f), 5);
    EXPECT_EQ(raid::raiderAttack(3, 0.99f), 12);
    EXPECT_EQ(raid::raiderHp(0, 0.f), 50);
    EXPECT_EQ(raid::raiderHp(4, 0.5f), 110);
    EXPECT_EQ(raid::raiderRange(0, 0.f), 80);
    EXPECT_EQ(raid::raiderRange(4, 0.99f), 209);
    // Kind 1 with probability 2/5, the others 1/5 each.
    const float draws[][2] = {{0.f, 1}, {0.19f, 1}, {0.2f, 1}, {0.39f, 1}, {0.4f, 2}, {0.6f, 3}, {0.99f, 4}};
    // The table is all floats, so the kind is cast back to int before comparing.
    for (const auto& [r, kind] : draws)
        EXPECT_EQ(raid::raiderKind(r), static_cast<int>(kind)) << r;
}

TEST(RaidRulesTest, HitsAndKillsPayAndTheCounterRunsRound) {
    EXPECT_EQ(raid::killGold(1, 0.f), 11);
    EXPECT_EQ(raid::killGold(4, 0.99f), 28);
    EXPECT_EQ(raid::hitExp(0, 2, 0.f), 12);
    EXPECT_EQ(raid::hitExp(100, 4, 0.99f), 118);
    EXPECT_EQ(raid::nextStars(0), 1);
    EXPECT_EQ(raid::nextStars(9), 10);
    EXPECT_EQ(raid::nextStars(10), 0); // the eleventh cleared wave
    // Unlike the star counter, this one stops at its top: 998 gives 999, and 999 stays there.
    EXPECT_EQ(raid::nextWin(5), 6);
    EXPECT_EQ(raid::nextWin(998), 999);
    EXPECT_EQ(raid::nextWin(999), 999);
}

TEST(RaidRulesTest, HitEffectsByHeroIdOrRaiderKind) {
    const std::pair<int, std::string> effects[] = {
        {0, "Skill_26_Before"}, {1, "Skill_22_Over"}, {2, "Skill_24_Over"}, {3, "Skill_30_Over"},
        {4, "Skill_36_Over"},   {5, "Skill_37_Over"}, {7, "Skill_37_Over"}};
    for (const auto& [type, name] : effects)
        EXPECT_EQ(raid::effectArmature(type), name) << type;
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(raid::raiderArmature(1), "zb01");
    EXPECT_STREQ(raid::raiderArmature(4), "zb04");
}

} // namespace
