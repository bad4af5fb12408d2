// The fight inside the real battle screen: the end of a battle with its survivors' lives and the
// result screen 1.5 s later, and the clock that runs out and starts again.
#include <gtest/gtest.h>

#include "FieldFixture.h"
#include "engine/scene/Director.h"
#include "engine/ui/LabelBMFont.h"
#include "game/battle/BattleRun.h"
#include "game/battle/play.h"

namespace {

class PlayFightTest : public FieldFixture {
protected:
    BattleSetup pair() const {
        BattleSetup setup;
        for (const auto& hero : player.heroList) {
            setup.roster.push_back(BattleRun::copyHero(*hero));
            setup.roster.back()->status = hero->id == 1 ? 1 : hero->id == 4 ? 2 : 0;
            setup.roster.back()->count = 2;
        }
        return setup;
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i)
            engine::Director::getInstance()->stepFrame(static_cast<float>(engine::Director::kFixedStep));
    }
};

TEST_F(PlayFightTest, SurvivorsGainALifeAndTheResultFollowsAfterOneAndAHalfSeconds) {
    BattleRun run(pair());
    run.begin(5);
    play* screen = run.screen();
    GameClass* game = screen->getGame();
    ASSERT_EQ(game->heroUnits.size(), 2u);
    ASSERT_EQ(game->monsterUnits.size(), 2u);
    // Hero 1, the first a monster finds in range, falls to the first blow; hero 4 outlasts all.
    game->heroUnits[0]->hp = 1;
    game->heroUnits[1]->hp = 100000;
    for (int i = 0; i < 60 * 120 && !screen->hasEnded(); ++i)
        step(1);
    ASSERT_TRUE(screen->hasEnded());
    EXPECT_TRUE(run.player().lastWin);
    ASSERT_EQ(game->heroUnits.size(), 1u);
    EXPECT_EQ(run.player().findHero(1)->count, 2);
    EXPECT_EQ(run.player().findHero(4)->count, 3);
    EXPECT_GT(run.player().score, 0);
    EXPECT_GT(run.player().findHero(4)->expGained, 0);
    step(89);
    EXPECT_FALSE(run.control().resultAsked());
    step(2);
    EXPECT_TRUE(run.control().resultAsked());
}

TEST_F(PlayFightTest, TheClockRunsOutStaysAtNoughtForASecondAndStartsAgain) {
    BattleSetup setup = pair();
    setup.bonusTime = 30;
    BattleRun run(std::move(setup));
    run.begin(5);
    play* screen = run.screen();
    // Nobody falls: the clock goes on regardless.
    for (const auto& unit : screen->getGame()->heroUnits)
        unit->hp = 1 << 30;
    for (const auto& unit : screen->getGame()->monsterUnits)
        unit->hp = 1 << 30;
    screen->getGame()->timeLeft = 1;
    step(60);
    EXPECT_EQ(screen->getGame()->timeLeft, 0);
    auto* clock = screen->getChildByTag<engine::LabelBMFont>(play::kClockLabelTag);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getString(), "00:00");
    step(60);
    EXPECT_EQ(screen->getGame()->timeLeft, 210);
    EXPECT_EQ(clock->getString(), "00:00");
    step(60);
    EXPECT_EQ(clock->getString(), "03:29");
    EXPECT_FALSE(screen->hasEnded());
}

} // namespace
