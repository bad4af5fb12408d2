// The numbers the stage map, the line-up and the battle agree on, case by case.

#include "game/rules/BattleRules.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/rules/FightRules.h"

using battle::SubLevel;

// Progress is the number of the next sub-level to play. A stage holds four of them and a chapter
// 64, so progress 6 falls in stage 2 (sub-levels 5 to 8), and 65 is the first of chapter two,
// which opens at stage 17. Likewise 129 is 2 x 64 + 1: three stars and first stage 33.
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
        // The lit stars are counted, so the expected value is how many are lit and not which.
        for (int star = 0; star < battle::kChapterStars; ++star)
            lit += battle::chapterStarLit(star, c.progress) ? 1 : 0;
        EXPECT_EQ(lit, c.stars);
        EXPECT_EQ(battle::chapterFirstStage(c.progress), c.firstStage);
        int last = 0, marked = 0;
        // The loop has no bound of its own: it ends when stageListed first says no, so that
        // function must turn false past the stage in play. If even the first stage were unlisted,
        // last would stay 0 and the comparison below would fail.
        for (int stage = c.firstStage; battle::stageListed(stage, c.progress); ++stage) {
            last = stage;
            // Stages count from 1, so 0 can stand for "none marked yet", and a later marked stage
            // does not replace the first.
            if (marked == 0 && battle::stageHoldsNext(stage, c.progress)) marked = stage;
        }
        EXPECT_EQ(last, c.lastListed);
        EXPECT_EQ(marked, c.marked);
    }
}

// Sub-level k of a stage has the number 4 x (stage - 1) + k, and its state comes from comparing
// that with progress: below is Played, equal is Next, above is Locked. At progress 6, stage 2
// holds 5, 6, 7 and 8, hence Played, Next, Locked, Locked, while stage 1 ends at 4 and is wholly
// played.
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
    // The battle number is 4 x (stage - 1) + k: stage 3, sub-level 4 gives 12 and stage 17,
    // sub-level 1 gives 65. The map does not rise with it: battles 1 and 11 share map 1, while 7
    // and 12 share map 2.
    const Case cases[] = {{1, 1, 1, 1},  {3, 4, 12, 2}, {2, 3, 7, 2},
                          {3, 3, 11, 1}, {2, 1, 5, 5},  {17, 1, 65, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " sub-level " << c.k);
        EXPECT_EQ(battle::stageSelectId(c.stage, c.k), c.selectId);
        // The map is looked up from the expected number, not from what stageSelectId returned, so
        // an error in one function does not show up as a failure of the other.
        EXPECT_EQ(PlayerClass::stageMapOf(c.selectId), c.mapId);
    }
}

TEST(BattleRulesTest, SlotsOpenWithTheSectLevel) {
    // level -> which of the slots 1..8 are locked
    struct Case {
        int level;
        // One entry per slot, as in labels below: both loops run to battle::kSlots and read at
        // slot - 1, so a change of that constant needs both tables changed with it.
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
    // A slot opens one level past its label: slot 3 has label 2, is locked at level 2 and open at
    // 3, and slots 4, 5 and 6 open at 6, 11 and 21 in the same way. The -1 belongs to slots 7 and
    // 8, which are still locked at level 99.
    const int labels[] = {0, 0, 2, 5, 10, 20, -1, -1};
    for (int slot = 1; slot <= battle::kSlots; ++slot)
        EXPECT_EQ(battle::slotLockLevel(slot), labels[slot - 1]) << slot;
}

// The contribution is lc x lv plus the lc of each worn item, and the hero's level does not
// multiply the items. Here the hero alone gives 10 x 3 = 30.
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
    // 30 for the hero, then 12 for item 3, 4 for item 1 and 8 for item 2.
    EXPECT_EQ(battle::heroContribution(*hero, items), 54);
    // An id the item list does not have adds nothing.
    hero->it1 = 9;
    // Item 3's 12 is gone and the unknown id puts nothing in its place: 30 + 4 + 8.
    EXPECT_EQ(battle::heroContribution(*hero, items), 42);

    // The floor lifts anything below 100, negatives included, and leaves 100 and above as they
    // are.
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
    // The stamp is the moment the wait ends, now + 600, not a duration. Mode 1 writes timetop and
    // mode 2 timeboss; the other field must keep its starting 5 or 7, which differ so that a
    // mix-up shows.
    const Case cases[] = {{0, 5, 7}, {1, now + 600, 7}, {2, 5, now + 600}};
    for (const Case& c : cases) {
        // A new sect for each case, so a stamp from one mode cannot be mistaken for the work of
        // the next.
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
    // The pairs 4 and 5, 7 and 8, 11 and 12 stand on either side of a step, and the steps are not
    // evenly spaced. Ranking fights (mode 1) agree with the stage counts at the two ids tried,
    // while a boss (mode 2) stands alone whatever the id.
    const Case cases[] = {{0, 1, 2},  {0, 4, 2},  {0, 5, 3}, {0, 7, 3},  {0, 8, 4}, {0, 11, 4},
                          {0, 12, 5}, {0, 64, 5}, {1, 3, 2}, {1, 30, 5}, {2, 1, 1}, {2, 40, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(battle::monsterCount(c.mode, c.selectId), c.monsters) << c.mode << " " << c.selectId;
}

TEST(BattleRulesTest, TheClockShowsMinutesAndSeconds) {
    // The argument is added to a base of 180 seconds, so 75 gives 255, which the table below reads
    // as 4 x 60 + 15, "04:15".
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

namespace {

// A roster of recruited heroes: (attack, health, saved slot) each, lc 10 at level 1.
std::vector<engine::RefPtr<HeroObject>> roster(std::initializer_list<std::array<int, 3>> heroes) {
    std::vector<engine::RefPtr<HeroObject>> list;
    int id = 0;
    for (const auto& [attack, health, slot] : heroes) {
        list.push_back(HeroObject::create());
        HeroObject& h = *list.back();
        // Ids run from 1 in roster order, so the id lists the tests expect can be read as
        // positions in the roster.
        h.id = ++id;
        // A count of 0 already means recruited; tests that need a hero not yet recruited set it to
        // -1 afterwards.
        h.count = 0;
        // With lc 10 at level 1 and nothing worn, each hero adds exactly 10 power, which the
        // expected team powers below rely on.
        h.lc = 10;
        h.lv = 1;
        h.upc1 = attack;
        h.upc2 = health;
        h.upc3 = 90;
        h.status = slot;
    }
    return list;
}

// The pointers are borrowed: the roster they came from owns the heroes and must still be alive
// here.
std::vector<int> idsOf(const std::vector<HeroObject*>& heroes) {
    std::vector<int> ids;
    for (const HeroObject* h : heroes)
        ids.push_back(h->id);
    return ids;
}

} // namespace

TEST(BattleRulesTest, TheLineUpOpensWithTheHeroesSavedInOpenSlots) {
    struct Case {
        const char* what;
        std::vector<int> slots; // saved slot per hero, in roster order
        int sectLevel;
        std::vector<int> standing;
    };
    // Those standing come back in roster order, not slot order: in the first case hero 1 has slot
    // 2 and hero 3 slot 1, yet the answer is 1, 3. In the last case slot 7 is a real slot, but
    // still locked at level 99.
    const Case cases[] = {
        {"two in the open slots", {2, 0, 1}, 1, {1, 3}},
        {"slot 3 locked until past level 2", {3, 1, 0}, 2, {2}},
        {"slot 3 open at level 3", {3, 1, 0}, 3, {1, 2}},
        {"two saved in one slot: the earlier keeps it", {1, 1, 2}, 1, {1, 3}},
        {"slots past the last and below the first", {9, -1, 7}, 99, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto heroes = roster({{10, 100, 0}, {10, 100, 0}, {10, 100, 0}});
        // Each slots list needs one entry per hero in the roster above, since it is read by the
        // same index.
        for (std::size_t i = 0; i < heroes.size(); ++i)
            heroes[i]->status = c.slots[i];
        EXPECT_EQ(idsOf(battle::openingLineUp(heroes, c.sectLevel)), c.standing);
    }
    // A hero not yet recruited never stands, whatever its record says.
    auto heroes = roster({{10, 100, 1}, {10, 100, 2}});
    heroes[0]->count = -1;
    EXPECT_EQ(idsOf(battle::openingLineUp(heroes, 1)), std::vector<int>{2});
}

TEST(BattleRulesTest, TheMapWeighsTheSavedLineUpElseTheStrongestTheOpenSlotsTake) {
    const std::vector<engine::RefPtr<ItemObject>> items;
    // A saved line-up is the team, at the power the sect has.
    auto heroes = roster({{30, 900, 0}, {10, 300, 2}, {50, 1200, 0}});
    // Hero 2 is the weakest of the three but the one with a saved slot, so the stronger two are
    // passed over and the 140 comes back with nothing added.
    battle::ExpectedTeam team = battle::expectedTeam(heroes, items, 1, 140);
    EXPECT_EQ(idsOf(team.heroes), std::vector<int>{2});
    EXPECT_EQ(team.power, 140);

    // None saved: the two strongest for the two open slots, in roster order, the power grown as
    // the line-up grows it (from 0 the first hero lifts it to the floor).
    heroes[1]->status = 0;
    team = battle::expectedTeam(heroes, items, 1, 0);
    EXPECT_EQ(idsOf(team.heroes), (std::vector<int>{1, 3}));
    // The first hero makes 0 + 10, which the floor lifts to 100, and the second adds 10 more.
    EXPECT_EQ(team.power, 110);
    // A third slot opens past level 2; ties go to the earlier hero.
    EXPECT_EQ(idsOf(battle::expectedTeam(heroes, items, 3, 0).heroes), (std::vector<int>{1, 2, 3}));
    auto alike = roster({{10, 300, 0}, {10, 300, 0}, {10, 300, 0}});
    EXPECT_EQ(idsOf(battle::expectedTeam(alike, items, 1, 200).heroes), (std::vector<int>{1, 2}));
    // Starting above the floor, the same two steps just add: 200 + 10 + 10.
    EXPECT_EQ(battle::expectedTeam(alike, items, 1, 200).power, 220);
    // No hero recruited: nobody, and the power as it stands.
    for (auto& h : alike)
        h->count = -1;
    team = battle::expectedTeam(alike, items, 1, 0);
    EXPECT_TRUE(team.heroes.empty());
    // The floor comes in as a hero is added, so with nobody to add the power stays 0 and does not
    // become 100.
    EXPECT_EQ(team.power, 0);
}

TEST(BattleRulesTest, TheStrengthLineIsTheFightsOwnArithmetic) {
    auto heroes = roster({{15, 612, 1}, {13, 504, 2}});
    const std::vector<HeroObject*> pair = {heroes[0].get(), heroes[1].get()};
    const fight::Fighter side[] = {fight::heroFighter(*pair[0]), fight::heroFighter(*pair[1])};
    struct Case {
        int playMode, selectId;
    };
    // The pair's strength is about 125, from sqrt((7.5 + 6.5) x 1116). Stage battle 1 has 92 and
    // is not too strong, while the boss at 12 has 265 and is, so the cases reach both verdicts.
    for (const Case c : {Case{fight::kStage, 1}, Case{fight::kStage, 12}, Case{fight::kBoss, 12},
                         Case{fight::kRanking, 63}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.playMode << " battle " << c.selectId);
        const battle::StrengthLine line = battle::strengthLine(pair, 111, c.playMode, c.selectId);
        // The expected values are rebuilt from the fight's own functions, so this checks that
        // strengthLine combines them with the right arguments; the figures themselves are pinned
        // in the fight rules' tests.
        EXPECT_EQ(line.team, fight::sideStrength(side, 2));
        EXPECT_EQ(line.opponents,
                  fight::opponentStrength(c.selectId, battle::monsterCount(c.playMode, c.selectId),
                                          c.playMode == fight::kBoss));
        EXPECT_EQ(line.shown, fight::inPowerUnits(line.opponents, line.team, 111));
        EXPECT_EQ(line.outmatched, fight::clearlyWeaker(line.team, line.opponents));
    }
    // Nobody against sub-level 1: the opponents' own strength, and clearly too strong.
    const battle::StrengthLine alone = battle::strengthLine({}, 100, fight::kStage, 1);
    EXPECT_EQ(alone.team, 0);
    // With a team strength of 0 there is nothing to scale by, so the figure is shown unscaled.
    EXPECT_EQ(alone.shown, alone.opponents);
    EXPECT_TRUE(alone.outmatched);
}

TEST(BattleRulesTest, AnEmptyLineUpShowsTheMapsFigureWithNoVerdict) {
    const std::vector<engine::RefPtr<ItemObject>> items;
    auto heroes = roster({{15, 612, 0}, {13, 504, 0}, {40, 1500, 0}});
    // The standing heroes are passed apart from the roster, whose saved slots are all 0, so this
    // line-up counts although no hero is saved in it.
    const std::vector<HeroObject*> one = {heroes[0].get()};
    struct Case {
        int playMode, selectId;
        bool mapOutmatched; // the map's verdict on the expected team
    };
    for (const Case c :
         {Case{fight::kStage, 1, false}, Case{fight::kBoss, 40, true}, Case{fight::kRanking, 63, true}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.playMode << " battle " << c.selectId);
        // Somebody standing: that line-up's own line, verdict and all.
        const battle::StrengthLine own =
            battle::lineUpStrengthLine(one, heroes, items, 1, 110, c.playMode, c.selectId);
        const battle::StrengthLine mine = battle::strengthLine(one, 110, c.playMode, c.selectId);
        EXPECT_EQ(own.shown, mine.shown);
        EXPECT_EQ(own.outmatched, mine.outmatched);
        EXPECT_FALSE(own.expected);
        // Nobody: the stage map's figure for the team it expects, never "too strong".
        const battle::ExpectedTeam team = battle::expectedTeam(heroes, items, 1, 0);
        const battle::StrengthLine map =
            battle::strengthLine(team.heroes, team.power, c.playMode, c.selectId);
        EXPECT_EQ(map.outmatched, c.mapOutmatched);
        const battle::StrengthLine empty =
            battle::lineUpStrengthLine({}, heroes, items, 1, 0, c.playMode, c.selectId);
        EXPECT_EQ(empty.team, map.team);
        EXPECT_EQ(empty.shown, map.shown);
        // The map calls the boss and ranking cases outmatched for this same team, so the verdict
        // has to be dropped here while the figures stay equal; the expected flag tells the two
        // kinds of line apart.
        EXPECT_FALSE(empty.outmatched);
        EXPECT_TRUE(empty.expected);
    }
}
