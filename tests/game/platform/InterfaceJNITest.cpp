// The bridge without a Java VM, as on the desktop and in the headless runner.

#include "game/platform/InterfaceJNI.h"
#include "game/platform/HostRequests.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        InterfaceJNI::setJavaVM(nullptr);
        clearQuitRequest();
        previousLevel_ = engine::logLevel();
        engine::setLogLevel(engine::LogLevel::Debug);
        engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
            lines_.push_back({level, std::string(line)});
        });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::setLogLevel(previousLevel_);
        clearQuitRequest();
    }

    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines_;
    engine::LogLevel previousLevel_ = engine::LogLevel::Info;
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
        {"postRate", &InterfaceJNI::postRate},
        {"postMessageToFB", &InterfaceJNI::postMessageToFB},
    };
    for (const Case& c : cases) {
        lines_.clear();
        c.call();
        ASSERT_EQ(lines_.size(), 1u) << c.name;
        EXPECT_EQ(lines_[0].level, engine::LogLevel::Debug) << c.name;
        EXPECT_NE(lines_[0].text.find(c.name), std::string::npos) << lines_[0].text;
        EXPECT_FALSE(quitRequested()) << c.name;
    }

    lines_.clear();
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
    EXPECT_FALSE(InterfaceJNI::callStaticVoid(nullptr, nullptr));
    for (const Line& line : lines_)
        EXPECT_EQ(line.level, engine::LogLevel::Debug) << line.text;
}

} // namespace
