// Draw calls over the loop a player goes round, as `sect --headless --profile` counts them: every
// frame of every screen, its pop-ups and doors, drawn by the software renderer. Draw calls depend
// on the assets' pages and the draw order, not on the machine, so the limit is asserted here; a
// change that puts what a screen draws together onto two pages again, or interleaves them, fails.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/FrameProfile.h"
#include "app/GameHost.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/StateDump.h"
#include "tests/support/TempDir.h"

namespace {

// A seed whose raids fell both residents soon, to keep the test short; any seed ends the same way.
constexpr const char* kToTheCity = R"(clock 1700000000
seed 8
wait 3.5
tap 200 260
wait 1.0
tapnode 2/5/77/1
wait 2.1
expect screen 3
)";
// The rest of bench/playthrough.scn: the stage map, the line-up, the door into a battle, the
// fight, the result and the door back to the city.
constexpr const char* kRoundTheLoop = R"(tapframe btoption2.png
wait 1
expect screen 10
taptext "1"
wait 0.5
tapframe btoption2.png
wait 1
expect screen 11
tapframe heroicon1.png
tapframe heroicon4.png
taptext "Xuất chiến"
wait 5.5
expect screen 30
wait 52
expect screen 40
tap 400 220
wait 1.2
taptext "Tiếp tục"
wait 4
expect screen 3
wait 2
)";
// The city is played until the raids have felled both of the new sect's heroes with raiders on
// the map (they stay, with no one left to strike), then a little longer.
constexpr int kCityLimitSeconds = 900;
constexpr int kAfterTheFallSeconds = 10;
constexpr int kMaxDrawCalls = 8;

class DrawCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.headless = true;
        o.dataDir = dir_.file("data");
        o.assetsDir = SECT_TEST_ASSETS_DIR;
        ASSERT_TRUE(host_.configure(o, 800, 480));
        runner_ = std::make_unique<ScenarioRunner>("draw calls", host_);
        runner_->setProfile(&profile_);
        ASSERT_TRUE(host_.launch());
    }
    void TearDown() override {
        runner_.reset();
        host_.shutDown();
    }

    // Runs the script's lines; false (with the runner's message) when one fails.
    bool play(const std::string& script) {
        std::istringstream lines(script);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            const ScenarioScript::Parsed p = ScenarioScript::parseLine(line, ++number);
            EXPECT_TRUE(p.ok()) << line;
            if (!p.ok()) return false;
            if (p.command && runner_->run(*p.command) != ScenarioRunner::kOk) return false;
        }
        return true;
    }

    // "profile: screen N: F frames, draw calls max K (frame X), ..." for each screen shown.
    std::map<int, int> worstDrawCalls(std::string& printed) const {
        std::FILE* out = std::tmpfile();
        profile_.print(out);
        std::rewind(out);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out))
            printed += buffer;
        std::fclose(out);
        std::map<int, int> worst;
        const std::regex line(R"(profile: screen (\d+): \d+ frames, draw calls max (\d+))");
        for (std::sregex_iterator it(printed.begin(), printed.end(), line), end; it != end; ++it)
            worst[std::stoi((*it)[1])] = std::stoi((*it)[2]);
        return worst;
    }

    TempDir dir_;
    GameHost host_;
    FrameProfile profile_;
    std::unique_ptr<ScenarioRunner> runner_;
};

TEST_F(DrawCallsTest, EveryScreenOfThePlayedLoopDrawsInEightCallsAtMost) {
    ASSERT_TRUE(play(kToTheCity));
    int seconds = 0;
    bool fallen = false;
    for (; seconds < kCityLimitSeconds && !fallen; ++seconds) {
        ASSERT_TRUE(play("wait 1\n"));
        const nlohmann::json raid = StateDump::capture()["raid"];
        ASSERT_TRUE(raid.is_object()) << "not in the city after " << seconds << " s";
        fallen = raid["deadHeroes"].size() >= 2 && !raid["monsterUnits"].empty();
    }
    ASSERT_TRUE(fallen) << "the raids did not fell both residents in " << kCityLimitSeconds << " s";
    ASSERT_TRUE(play("wait " + std::to_string(kAfterTheFallSeconds) + "\n"));
    EXPECT_FALSE(StateDump::capture()["raid"]["monsterUnits"].empty()) << "the raiders left";
    ASSERT_TRUE(play(kRoundTheLoop));

    std::string printed;
    std::map<int, int> worst = worstDrawCalls(printed);
    // Loading and its door, menu, slots, city, stage map, line-up (over the city, with the door
    // into the battle), battle, result (with the door back).
    for (int screen : {0, 1, 2, 3, 10, 11, 30, 40}) {
        SCOPED_TRACE("screen " + std::to_string(screen) + " (city played " + std::to_string(seconds) + " s)");
        ASSERT_EQ(worst.count(screen), 1u) << printed;
        EXPECT_GE(worst[screen], 1);
        EXPECT_LE(worst[screen], kMaxDrawCalls);
    }
}

} // namespace
