// A battle allocates nothing once its screen is built: the monster wave, the effects and the
// counters are made with the screen, so from the second frame to the request for the result
// screen no frame takes memory, whatever the size of the fight or the monsters' rolled kinds.
// The result screen likewise from the frame after the one that builds (and saves) it, through a
// box opened, both slides and the end buttons; and the city through raid waves of every kind, a
// resident's fall and revival and the clouds' crossings.
// The count is the replaced global operator new's (engine/base/AllocationCounter.h), as
// bench_battle counts it; this is the one file of game_tests that includes it.
#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "engine/base/AllocationCounter.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/battle/BattleField.h"
#include "game/battle/BattleRun.h"
#include "game/battle/over.h"
#include "game/city/city.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/MonterObject.h"
#include "game/shell/ScreenIds.h"

#include "game/battle/play.h"
#include "game/data/GameClass.h"

namespace {

struct Fight {
    const char* name;
    int heroes;
    int playMode;
    int selectId;
};

class BattleAllocationTest : public FieldFixture, public ::testing::WithParamInterface<Fight> {};

TEST_P(BattleAllocationTest, NoFrameAfterTheFirstAllocatesUntilTheResultIsAsked) {
    const Fight& fight = GetParam();
    BattleSetup setup;
    setup.playMode = fight.playMode;
    setup.selectId = fight.selectId;
    setup.lvplay = fight.selectId;
    int lineUp = 0;
    for (const auto& hero : player.heroList) {
        setup.roster.push_back(BattleRun::copyHero(*hero));
        setup.roster.back()->status = lineUp < fight.heroes ? 1 : 0;
        if (lineUp < fight.heroes) ++lineUp;
    }
    ASSERT_EQ(lineUp, fight.heroes);
    engine::Director* director = engine::Director::getInstance();
    const float frame = static_cast<float>(engine::Director::kFixedStep);
    // Two seeds, so the monsters roll different kinds and the prepared armatures must cover both.
    for (long seed : {3L, 8L}) {
        BattleRun run(setup);
        run.open(seed);
        director->stepFrame(frame); // builds the screen
        const long long before = g_allocations.load();
        int frames = 1;
        while (!run.control().resultAsked() && frames < BattleRun::kMaxFightSeconds * 60) {
            director->stepFrame(frame);
            ++frames;
        }
        const long long allocations = g_allocations.load() - before;
        ASSERT_TRUE(run.control().resultAsked()) << fight.name << ", seed " << seed;
        ASSERT_TRUE(run.screen()->getField()->isOver());
        EXPECT_GT(run.screen()->getField()->frames(), 60) << "the battle was fought";
        EXPECT_EQ(allocations, 0) << fight.name << ", seed " << seed << ", over " << frames << " frames";

        // The result screen, as the controller lays it over the battle; its first frame builds it.
        engine::RefPtr<over> result = over::create();
        result->setTag(screen::kOver);
        // The battle's quiet controller: no sound device's log in the count.
        result->setDelegate(const_cast<QuietControl*>(&run.control()));
        result->setPlayer(&run.player());
        director->getRunningScene()->addChild(result, 0, screen::kOver);
        director->stepFrame(frame);
        const long long shown = g_allocations.load();
        for (int i = 0; i < 60; ++i)
            director->stepFrame(frame);
        auto* boxes = result->getChildByTag<engine::Menu>(over::kGiftMenuTag);
        ASSERT_NE(boxes, nullptr);
        result->menuOpenGiftCallback(boxes->getChildByTag<engine::MenuItemSprite>(1));
        for (int i = 0; i < 120; ++i)
            director->stepFrame(frame);
        auto* end = result->getChildByTag<engine::Menu>(over::kEndMenuTag);
        ASSERT_NE(end, nullptr);
        EXPECT_TRUE(end->isVisible() && end->isEnabled()) << "the end buttons came";
        EXPECT_GE(result->getGiftKind(), 1);
        EXPECT_EQ(g_allocations.load() - shown, 0)
            << fight.name << ", seed " << seed << ": the result screen";
        result->removeFromParentAndCleanup(true);
        run.finish();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fights, BattleAllocationTest,
    ::testing::Values(Fight{"2 v 2", 2, fight::kStage, 1}, Fight{"11 v 5", 11, fight::kStage, 12},
                      Fight{"ranking", 4, fight::kRanking, 12}, Fight{"boss", 6, fight::kBoss, 5}),
    [](const auto& info) {
        return std::string(info.param.name == std::string("2 v 2")    ? "TwoAgainstTwo"
                           : info.param.name == std::string("11 v 5") ? "ElevenAgainstFive"
                                                                      : info.param.name);
    });

// The city with raids: from its fourth second (the first ones start its timers) through waves
// until raiders of all four kinds have come, a resident has fallen and stood up again, the waves
// were cleared, trees have ripened and the clouds have started a second crossing, no frame
// allocates.
class CityAllocationTest : public FieldFixture {
protected:
    // The controller without the null sound device, whose call log takes memory as it records.
    class Silent : public StubControl {
    public:
        using StubControl::StubControl;
        void openSound(const std::string&) override {}
    };
    Silent silent{player};
};

TEST_F(CityAllocationTest, RaidWavesOfEveryKindAndAFallAllocateNothing) {
    loadTextsAndSects();
    MPObject* sect = player.monphaiList.at(0).get();
    player.monphai = sect;
    sect->iscreate = true;
    player.stars = 4; // waves of five
    for (std::size_t i = 0; i < player.heroList.size(); ++i)
        player.heroList[i]->count = i < 4 ? 3 : -1;
    for (int i = 1; i <= 30; ++i) {
        auto plot = MapPObject::create();
        plot->id = i;
        player.mapList.push_back(plot);
    }
    engine::RefPtr<city> screen = city::create();
    screen->setTag(screen::kCity);
    screen->setDelegate(&silent);
    screen->setPlayer(&player);
    scene_->addChild(screen, 0, screen::kCity);
    engine::Director* director = engine::Director::getInstance();
    const float frame = static_cast<float>(engine::Director::kFixedStep);
    for (int i = 0; i < 180; ++i)
        director->stepFrame(frame);
    GameClass& run = *screen->getRun();
    HeroObject* fragile = run.heroUnits.at(0).get();
    // Six trees a step from ripe, ripening in the counted time: their markers come up.
    for (int i = 0; i < 6; ++i) {
        MapPObject& tree = *player.mapList[static_cast<std::size_t>(i)];
        tree.hero = 1;
        tree.step = 3;
        tree.count = 2;
        tree.time = screen->getNow() + 5;
    }

    const long long before = g_allocations.load();
    bool kinds[5] = {};
    bool fell = false, revived = false;
    int waves = 0, frames = 0;
    for (; frames < 60 * 600; ++frames) {
        // The clock is cut short, the first resident falls to the first strike and raiders to one hit.
        if (run.monsterUnits.empty() && run.timeLeft > 1) run.timeLeft = 1;
        if (!fell && fragile->hp > 1) fragile->hp = 1;
        for (const auto& raider : run.monsterUnits) {
            if (raider->kind >= 1 && raider->kind <= 4) kinds[raider->kind] = true;
            raider->hp = std::min(raider->hp, 1);
        }
        const bool raiding = !run.monsterUnits.empty();
        director->stepFrame(frame);
        if (raiding && run.monsterUnits.empty()) ++waves;
        if (fragile->hp == 0) fell = true;
        if (fell && fragile->hp > 0) revived = true;
        const bool everyKind = kinds[1] && kinds[2] && kinds[3] && kinds[4];
        // A minute: the first cloud (30 s) starts again.
        if (everyKind && revived && run.monsterUnits.empty() && waves >= 3 && frames >= 60 * 60) break;
    }
    EXPECT_TRUE(kinds[1] && kinds[2] && kinds[3] && kinds[4]) << "raiders of every kind came";
    EXPECT_TRUE(fell);
    EXPECT_TRUE(revived);
    EXPECT_EQ(player.mapList[0]->step, 4);
    EXPECT_NE(player.mapList[0]->getChildByTag(0), nullptr) << "the ripe marker";
    EXPECT_EQ(g_allocations.load() - before, 0) << waves << " waves over " << frames << " frames";
    screen->removeFromParentAndCleanup(true);
}

} // namespace
