// The host's life-cycle hooks: launch runs the game's scene, background and foreground stop and
// restart the frame loop and the music.

#include "tests/support/ShellFixture.h"

#include "game/shell/AppDelegate.h"

namespace {

using AppDelegateTest = ShellFixture;

TEST_F(AppDelegateTest, LaunchRunsTheSceneWithTheControllerAtTagZero) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getRunningScene(), nullptr);
    GameControl* control = director->getRunningScene()->getChildByTag<GameControl>(0);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getLocalZOrder(), 0);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
}

TEST_F(AppDelegateTest, BackgroundPausesAudibleMusicAndForegroundResumesIt) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Director* director = engine::Director::getInstance();

    audio().setBackgroundMusicVolume(1.f);
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(audio().count("pauseBackgroundMusic"), 1u);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(audio().count("resumeBackgroundMusic"), 1u);

    // Muted music is neither paused nor resumed.
    audio().setBackgroundMusicVolume(0.f);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(audio().count("pauseBackgroundMusic"), 1u);
    EXPECT_EQ(audio().count("resumeBackgroundMusic"), 1u);
}

} // namespace
