// The chapter as the scripted player of `sect simulate --progression` plays it, on the content as
// it stands, over ten seeds (a second or two in all): nothing is a wall, the median run takes an
// hour to two, the median fight of every stage lasts 20-45 s, and the line-up the path fields wins
// every stage 70-95 % of the time and never less than half.
#include "app/ProgressionSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSeeds = 10;
constexpr int kStages = 16;

class ProgressionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ostringstream err;
        ASSERT_TRUE(ProgressionSim::prepare(SECT_TEST_ASSETS_DIR, err)) << err.str();
        for (long seed = 1; seed <= kSeeds; ++seed)
            runs().push_back(ProgressionSim::play(seed, kStages));
    }
    static std::vector<ProgressionRun>& runs() {
        static std::vector<ProgressionRun> played;
        return played;
    }
};

TEST_F(ProgressionTest, EveryRunTakesTheChapterAndTheMedianRunInAnHourToTwo) {
    ASSERT_EQ(runs().size(), static_cast<std::size_t>(kSeeds));
    std::vector<double> minutes;
    for (const ProgressionRun& run : runs()) {
        EXPECT_TRUE(run.finished) << "seed " << run.seed << " stopped after " << run.battles << " battles";
        minutes.push_back(run.minutes);
    }
    const double median = ProgressionSim::median(minutes);
    EXPECT_GE(median, 60.0);
    EXPECT_LE(median, 120.0);
}

TEST_F(ProgressionTest, EachStageIsWonMostOfTheTimeInFightsLongEnoughToWatch) {
    for (int s = 0; s < kStages; ++s) {
        int fought = 0, won = 0;
        std::vector<double> fights;
        for (const ProgressionRun& run : runs()) {
            ASSERT_EQ(run.stages.size(), static_cast<std::size_t>(kStages));
            const StageReport& stage = run.stages[static_cast<std::size_t>(s)];
            fought += stage.fought;
            won += stage.won;
            fights.insert(fights.end(), stage.fight.begin(), stage.fight.end());
        }
        ASSERT_GT(fought, 0) << "stage " << s + 1;
        EXPECT_GE(2 * won, fought) << "stage " << s + 1 << ": " << won << " of " << fought << " won";
        // The band as the report prints it, in whole percent.
        const long percent = std::lround(100.0 * won / fought);
        EXPECT_GE(percent, 70) << "stage " << s + 1 << ": " << won << " of " << fought << " won";
        EXPECT_LE(percent, 95) << "stage " << s + 1 << ": " << won << " of " << fought << " won";
        const double median = ProgressionSim::median(fights);
        EXPECT_GE(median, 20.0) << "stage " << s + 1;
        EXPECT_LE(median, 45.0) << "stage " << s + 1;
    }
}

// The report is the same for the same seed: balance work compares tables, not luck.
TEST_F(ProgressionTest, ASeedReplaysItsRun) {
    const ProgressionRun again = ProgressionSim::play(1, 2);
    ASSERT_EQ(again.stages.size(), 2u);
    const ProgressionRun& first = runs().front();
    for (std::size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(again.stages[s].fought, first.stages[s].fought);
        EXPECT_EQ(again.stages[s].fight, first.stages[s].fight);
        EXPECT_EQ(again.stages[s].killGold, first.stages[s].killGold);
    }
}

// The trace tells a battle and a purchase apart and accounts for every battle the report counts.
TEST_F(ProgressionTest, TheTraceHasALineForEveryBattleTheReportCounts) {
    std::ostringstream out, err;
    ASSERT_EQ(ProgressionSim::main(
                  {"--runs", "1", "--stages", "2", "--trace", "--assets", SECT_TEST_ASSETS_DIR}, out, err),
              0)
        << err.str();
    const ProgressionRun& first = runs().front();
    int stageLines = 0, won = 0, purchases = 0;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" s  stage ") != std::string::npos) {
            ++stageLines;
            won += line.find("  won in ") != std::string::npos ? 1 : 0;
        }
        purchases += line.find(" s  buys ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(stageLines, first.stages[0].fought + first.stages[1].fought);
    EXPECT_EQ(won, first.stages[0].won + first.stages[1].won);
    EXPECT_GT(purchases, 0);
}

} // namespace
