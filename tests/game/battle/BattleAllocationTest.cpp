// A battle allocates nothing once its screen is built: the monster wave, the effects and the
// counters are made with the screen, so from the second frame to the request for the result
// screen no frame takes memory, whatever the size of the fight or the monsters' rolled kinds.
// The result screen likewise from the frame after the one that builds (and saves) it, through a
// box opened, both slides and the end buttons.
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

} // namespace
