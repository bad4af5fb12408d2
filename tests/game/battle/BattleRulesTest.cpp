// The numbers the stage map, the line-up and the battle agree on, case by case.

#include "game/rules/BattleRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"

using battle::SubLevel;

TEST(BattleRulesTest, ProgressDecidesTheChapterItsStarsAndTheListedStages) {
    struct Case {
        int progress;
        int stars; // chapter stars lit
        int firstStage;
        int lastListed; // the last stage listed, counting from firstStage
        int marked;     // the first listed stage with the pulsing marker
    };
    const Case cases[] = {
        {1, 1, 1, 1, 1},    // a new sect: one stage, marked
        {6, 1, 1, 2, 2},    // stage 2 holds sub-level 6
        {64, 1, 1, 16, 16}, // the whole first chapter
        {65, 2, 17, 17, 17}, {129, 3, 33, 33, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        int lit = 0;
        for (int star = 0; star < battle::kChapterStars; ++star)
            lit += battle::chapterStarLit(star, c.progress) ? 1 : 0;
        EXPECT_EQ(lit, c.stars);
        EXPECT_EQ(battle::chapterFirstStage(c.progress), c.firstStage);
        int last = 0, marked = 0;
        for (int stage = c.firstStage; battle::stageListed(stage, c.progress); ++stage) {
            last = stage;
            if (marked == 0 && battle::stageHoldsNext(stage, c.progress)) marked = stage;
        }
        EXPECT_EQ(last, c.lastListed);
        EXPECT_EQ(marked, c.marked);
    }
}

TEST(BattleRulesTest, SubLevelsArePlayedNextOrLocked) {
    struct Case {
        int progress, stage;
        SubLevel k1, k2, k3, k4;
    };
    const Case cases[] = {
        {1, 1, SubLevel::Next, SubLevel::Locked, SubLevel::Locked, SubLevel::Locked},
        {6, 1, SubLevel::Played, SubLevel::Played, SubLevel::Played, SubLevel::Played},
        {6, 2, SubLevel::Played, SubLevel::Next, SubLevel::Locked, SubLevel::Locked},
        {65, 17, SubLevel::Next, SubLevel::Locked, SubLevel::Locked, SubLevel::Locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.progress << " stage " << c.stage);
        EXPECT_EQ(battle::subLevelState(c.stage, 1, c.progress), c.k1);
        EXPECT_EQ(battle::subLevelState(c.stage, 2, c.progress), c.k2);
        EXPECT_EQ(battle::subLevelState(c.stage, 3, c.progress), c.k3);
        EXPECT_EQ(battle::subLevelState(c.stage, 4, c.progress), c.k4);
    }
}

TEST(BattleRulesTest, ASubLevelNamesItsBattleAndMap) {
    struct Case {
        int stage, k, selectId, mapId;
    };
    const Case cases[] = {{1, 1, 1, 1},  {3, 4, 12, 2}, {2, 3, 7, 2},
                          {3, 3, 11, 1}, {2, 1, 5, 5},  {17, 1, 65, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " sub-level " << c.k);
        EXPECT_EQ(battle::stageSelectId(c.stage, c.k), c.selectId);
        EXPECT_EQ(PlayerClass::stageMapOf(c.selectId), c.mapId);
    }
}

TEST(BattleRulesTest, SlotsOpenWithTheSectLevel) {
    // level -> which of the slots 1..8 are locked
    struct Case {
        int level;
        bool locked[8];
    };
    const Case cases[] = {
        {1, {false, false, true, true, true, true, true, true}},
        {2, {false, false, true, true, true, true, true, true}},
        {3, {false, false, false, true, true, true, true, true}},
        {6, {false, false, false, false, true, true, true, true}},
        {11, {false, false, false, false, false, true, true, true}},
        {21, {false, false, false, false, false, false, true, true}},
        {99, {false, false, false, false, false, false, true, true}},
    };
    for (const Case& c : cases)
        for (int slot = 1; slot <= battle::kSlots; ++slot)
            EXPECT_EQ(battle::slotLocked(slot, c.level), c.locked[slot - 1])
                << "level " << c.level << " slot " << slot;
    const int labels[] = {0, 0, 2, 5, 10, 20, -1, -1};
    for (int slot = 1; slot <= battle::kSlots; ++slot)
        EXPECT_EQ(battle::slotLockLevel(slot), labels[slot - 1]) << slot;
}

TEST(BattleRulesTest, AHeroAddsItsPowerTimesItsLevelAndWhatItWears) {
    std::vector<engine::RefPtr<ItemObject>> items;
    for (int id = 1; id <= 3; ++id) {
        items.push_back(ItemObject::create());
        items.back()->id = id;
        items.back()->lc = id * 4; // 4, 8, 12
    }
    auto hero = HeroObject::create();
    hero->lc = 10;
    hero->lv = 3;
    EXPECT_EQ(battle::heroContribution(*hero, items), 30);
    hero->it2 = 1;
    EXPECT_EQ(battle::heroContribution(*hero, items), 34);
    hero->it1 = 3;
    hero->it3 = 2;
    EXPECT_EQ(battle::heroContribution(*hero, items), 54);
    // An id the item list does not have adds nothing.
    hero->it1 = 9;
    EXPECT_EQ(battle::heroContribution(*hero, items), 42);

    EXPECT_EQ(battle::withPowerFloor(34), 100);
    EXPECT_EQ(battle::withPowerFloor(-20), 100);
    EXPECT_EQ(battle::withPowerFloor(100), 100);
    EXPECT_EQ(battle::withPowerFloor(134), 134);
}

TEST(BattleRulesTest, OnlyRankingAndBossFightsStartACooldown) {
    constexpr unsigned now = 1'700'000'000;
    struct Case {
        int mode;
        unsigned timetop, timeboss;
    };
    const Case cases[] = {{0, 5, 7}, {1, now + 600, 7}, {2, 5, now + 600}};
    for (const Case& c : cases) {
        auto sect = MPObject::create();
        sect->timetop = 5;
        sect->timeboss = 7;
        battle::stampCooldown(*sect, c.mode, now);
        EXPECT_EQ(sect->timetop, c.timetop) << c.mode;
        EXPECT_EQ(sect->timeboss, c.timeboss) << c.mode;
    }
}

TEST(BattleRulesTest, MonstersComeByStageAndOneBoss) {
    struct Case {
        int mode, selectId, monsters;
    };
    const Case cases[] = {{0, 1, 2},  {0, 4, 2},  {0, 5, 3}, {0, 7, 3},  {0, 8, 4}, {0, 11, 4},
                          {0, 12, 5}, {0, 64, 5}, {1, 3, 2}, {1, 30, 5}, {2, 1, 1}, {2, 40, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(battle::monsterCount(c.mode, c.selectId), c.monsters) << c.mode << " " << c.selectId;
}

TEST(BattleRulesTest, TheClockShowsMinutesAndSeconds) {
    EXPECT_EQ(battle::battleClock(0), 180);
    EXPECT_EQ(battle::battleClock(75), 255);
    struct Case {
        int seconds;
        const char* text;
    };
    const Case cases[] = {{180, "03:00"}, {255, "04:15"}, {179, "02:59"},
                          {9, "00:09"},   {0, "00:00"},   {270, "04:30"}};
    for (const Case& c : cases)
        EXPECT_EQ(battle::clockText(c.seconds), c.text) << c.seconds;
}
