// The host's life-cycle hooks on the real game: going to the background stops the frames and
// pauses audible music once, however often the window says so; coming back undoes it; a finger
// that was down is cancelled; shutting down drops the controller. The game's own close button
// reaches the host's `quit` import, and keys the game cannot take say so.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/GameHost.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudio.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/TouchDispatcher.h"
#include "game/platform/HostRequests.h"
#include "game/shell/GameControl.h"
#include "tests/support/TempDir.h"

namespace {

class GameHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Audio::set(nullptr);
        AppOptions o;
        o.headless = true;
        o.dataDir = dir_.file("data");
        o.assetsDir = SECT_TEST_ASSETS_DIR;
        ASSERT_TRUE(host_.configure(o, 800, 480));
        host_.imports().quit = [this] { ++quits_; };
        ASSERT_TRUE(host_.launch());
        engine::Director::getInstance()->advance(3.5); // the title screen, music playing
    }
    void TearDown() override { host_.shutDown(); }
    engine::NullAudio& audio() { return *engine::NullAudio::current(); }

    TempDir dir_;
    GameHost host_;
    int quits_ = 0;
};

TEST_F(GameHostTest, BackgroundStopsFramesAndPausesMusicOnce) {
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(engine::NullAudio::current(), nullptr);
    audio().clearCalls();
    director->getTouchDispatcher()->touchBegan(0, {10, 10});

    host_.enterBackground();
    host_.enterBackground(); // minimised and unfocused: two events, one hook
    EXPECT_TRUE(host_.isInBackground());
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(audio().count("pauseBackgroundMusic"), 1u);
    EXPECT_EQ(director->getTouchDispatcher()->activeTouchCount(), 0u);
    const auto frames = director->getFrameCount();
    director->advance(1.0);
    EXPECT_EQ(director->getFrameCount(), frames);

    host_.enterForeground();
    host_.enterForeground();
    EXPECT_FALSE(host_.isInBackground());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(audio().count("resumeBackgroundMusic"), 1u);
}

TEST_F(GameHostTest, SilentMusicIsNotPaused) {
    engine::Audio::get().setBackgroundMusicVolume(0.f);
    audio().clearCalls();
    host_.enterBackground();
    host_.enterForeground();
    EXPECT_EQ(audio().count("pauseBackgroundMusic"), 0u);
    EXPECT_EQ(audio().count("resumeBackgroundMusic"), 0u);
}

TEST_F(GameHostTest, ShutDownDropsTheController) {
    ASSERT_NE(GameHost::controller(), nullptr);
    host_.shutDown();
    EXPECT_EQ(GameHost::controller(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(GameHostTest, TheGamesCloseButtonReachesTheQuitImportOnce) {
    const GameExports& game = host_.game();
    engine::Node* close = GameHost::controller()->getChildByTag(1)->getChildByTag(6)->getChildByTag(6);
    ASSERT_NE(close, nullptr);
    const engine::Size& s = close->getContentSize();
    const engine::Vec2 p = close->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
    game.touch(TouchPhase::Began, 0, p);
    EXPECT_EQ(quits_, 0);
    game.touch(TouchPhase::Ended, 0, p);
    EXPECT_EQ(quits_, 1);
    // Answered, so nothing is left for a host that polls.
    EXPECT_FALSE(quitRequested());
    game.advance(0.5);
    EXPECT_EQ(quits_, 1);
}

TEST_F(GameHostTest, KeysForATextFieldAreRefusedWithoutOne) {
    const GameExports& game = host_.game();
    EXPECT_FALSE(game.key(GameKey::Backspace));
    EXPECT_FALSE(game.key(GameKey::Enter));
    EXPECT_FALSE(game.text("a"));
    EXPECT_EQ(game.screen(), screen::kMenu);
}

} // namespace
