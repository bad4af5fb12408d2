// The bridge without a Java VM, as on the desktop and in the headless runner.

#include "game/platform/InterfaceJNI.h"
#include "game/platform/HostRequests.h"

#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks what the bridge does when it has no VM: its operations write a debug line, and exitGame
// also raises the host's quit request. The fixture clears the VM pointer and the quit request,
// which both live outside the test object, and captures the log so that each call's lines can be
// counted.
class DesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        InterfaceJNI::setJavaVM(nullptr);
        clearQuitRequest();
    }
    void TearDown() override {
        log_.restore();
        clearQuitRequest();
    }

    using Line = LogCapture::Line;
    LogCapture log_{engine::LogLevel::Debug};
    // This binds to a member of log_, so it must stay declared after it.
    std::vector<Line>& lines_ = log_.entries;
};

TEST_F(DesktopBridgeTest, EveryCallIsLoggedAtDebugLevelAndOnlyExitGameAsksToQuit) {
    struct Case {
        const char* name;
        void (*call)();
    };
    const Case cases[] = {
        {"addInterstitialAd", &InterfaceJNI::addInterstitialAd},
        {"checkPack", &InterfaceJNI::checkPack},
        {"checkPack2", &InterfaceJNI::checkPack2},
        {"showInterstitialAd", &InterfaceJNI::showInterstitialAd},
        {"addAds", &InterfaceJNI::addAds},
        {"addAds2", &InterfaceJNI::addAds2},
        {"removeAds", &InterfaceJNI::removeAds},
        {"postRate", [] { EXPECT_FALSE(InterfaceJNI::postRate()) << "no rating page opens here"; }},
        {"postMessageToFB", &InterfaceJNI::postMessageToFB},
    };
    for (const Case& c : cases) {
        // Clearing before each call makes the count of one belong to that call alone.
        lines_.clear();
        c.call();
        // This must be fatal, since the next lines read lines_[0].
        ASSERT_EQ(lines_.size(), 1u) << c.name;
        EXPECT_EQ(lines_[0].level, engine::LogLevel::Debug) << c.name;
        EXPECT_NE(lines_[0].text.find(c.name), std::string::npos) << lines_[0].text;
        EXPECT_FALSE(quitRequested()) << c.name;
    }

    lines_.clear();
    // exitGame stays out of the table because the loop demands that no quit was requested.
    InterfaceJNI::exitGame();
    EXPECT_TRUE(quitRequested());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].level, engine::LogLevel::Debug);
    EXPECT_NE(lines_[0].text.find("exitGame"), std::string::npos) << lines_[0].text;

    clearQuitRequest();
    EXPECT_FALSE(quitRequested());
}

TEST_F(DesktopBridgeTest, CallingJavaWithoutAVmFailsQuietly) {
    EXPECT_FALSE(InterfaceJNI::callStaticVoid("com.tuma.tumarendaso.tumarendaso", "addAds"));
    // Null names must also give false when there is no VM.
    EXPECT_FALSE(InterfaceJNI::callStaticVoid(nullptr, nullptr));
    // Logging nothing passes too; only a line above debug level fails.
    for (const Line& line : lines_)
        EXPECT_EQ(line.level, engine::LogLevel::Debug) << line.text;
}

} // namespace
