// The content's balance in the real fight, seeded: the starting pair takes the first stage, the
// chapter's last stage wants a levelled line-up in fourth-grade gear, and the first boss is beaten
// at its lowest level with second-grade gear and mostly not at its highest. (`sect simulate` plays
// the same battles in larger numbers.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldFixture.h"
#include "game/battle/BattleRun.h"
#include "game/data/ItemObject.h"

namespace {

// Seeds 1 to 12 are fought for each line-up. The bounds below are integer divisions of this
// number: three quarters is 9 wins, a half 6, a quarter 3 and a sixth 2, so changing it moves them
// all.
constexpr int kRuns = 12;

class BalanceFightTest : public FieldFixture {
protected:
    // Hero and item ids count from one and the lists from zero, so lineUp takes one off. That
    // needs both content lists to stand in id order without gaps.
    struct Pick {
        int id, lv;
        std::vector<int> items;
        int gems = 0;
    };

    // Copies the whole roster with nobody in a slot, then lays the geared picks over their plain
    // copies, so size and order stay as in the player's list. An id outside the lists throws from
    // at().
    BattleSetup lineUp(const std::vector<Pick>& picks) const {
        BattleSetup setup;
        for (const auto& hero : player.heroList) {
            setup.roster.push_back(BattleRun::copyHero(*hero));
            setup.roster.back()->status = 0;
        }
        int slot = 0;
        for (const Pick& p : picks) {
            std::vector<const ItemObject*> worn;
            for (int item : p.items)
                worn.push_back(player.itemList.at(static_cast<std::size_t>(item - 1)).get());
            auto hero = BattleRun::geared(*player.heroList.at(static_cast<std::size_t>(p.id - 1)), p.lv, worn,
                                          p.gems);
            hero->status = ++slot;
            setup.roster[static_cast<std::size_t>(p.id - 1)] = hero;
        }
        return setup;
    }
    static int wins(BattleSetup setup) {
        BattleRun run(std::move(setup));
        int won = 0;
        for (int seed = 1; seed <= kRuns; ++seed) {
            const BattleOutcome out = run.fight(seed);
            // This check is not fatal: an unfinished fight fails the test, but the remaining seeds
            // are still fought and counted.
            EXPECT_TRUE(out.ended);
            won += out.won ? 1 : 0;
        }
        return won;
    }
    BattleSetup stage(std::vector<Pick> picks, int selectId) const {
        BattleSetup setup = lineUp(picks);
        setup.selectId = selectId;
        return setup;
    }
    BattleSetup boss(std::vector<Pick> picks, int level) const {
        BattleSetup setup = lineUp(picks);
        setup.playMode = fight::kBoss;
        setup.selectId = level;
        setup.drawBossLevel = false;
        return setup;
    }
    static std::vector<Pick> chapterEnd(int lv, std::vector<int> gear) {
        std::vector<Pick> team;
        for (int id : {1, 4, 2, 7, 8})
            team.push_back({id, lv, gear, 2});
        return team;
    }
};

TEST_F(BalanceFightTest, EveryStartingPairTakesTheFirstSubLevel) {
    // The pairs are heroes 1 and 4, 2 and 5, 3 and 6, bare and at level 1. All twelve seeds must
    // be won.
    for (int t = 1; t <= 3; ++t)
        EXPECT_EQ(wins(stage({{t, 1, {}}, {t + 3, 1, {}}}, 1)), kRuns) << "sect type " << t;
}

TEST_F(BalanceFightTest, TheChaptersLastStageWantsALevelledLineUpInFourthGradeGear) {
    // The later three checks each change one thing from this one: weaker gear, no gear, then level
    // 1 in the same gear. The bounds are at least 9 wins, at most 2, none, and at most 2.
    EXPECT_GE(wins(stage(chapterEnd(13, {7, 15, 21}), 64)), kRuns * 3 / 4);
    EXPECT_LE(wins(stage(chapterEnd(13, {5, 13, 19}), 64)), kRuns / 6);
    EXPECT_EQ(wins(stage(chapterEnd(13, {}), 64)), 0);
    EXPECT_LE(wins(stage(chapterEnd(1, {7, 15, 21}), 64)), kRuns / 6);
}

TEST_F(BalanceFightTest, TheFirstBossIsHardButBeatable) {
    const std::vector<Pick> secondGrade = {{1, 5, {3, 11, 19}}, {4, 5, {4, 12, 20}}, {2, 5, {3, 11}}};
    const std::vector<Pick> kitOnly = {{1, 5, {1, 9}}, {4, 5, {9}}, {2, 5, {10}}};
    EXPECT_GE(wins(boss(secondGrade, 19)), kRuns * 3 / 4);
    EXPECT_LE(wins(boss(secondGrade, 28)), kRuns / 2);
    EXPECT_LE(wins(boss(kitOnly, 19)), kRuns / 4);
    EXPECT_EQ(wins(boss({{1, 1, {}}, {4, 1, {}}}, 11)), 0);
}

} // namespace
