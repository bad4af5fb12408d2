#pragma once
// `sect simulate --progression`: a scripted player plays a new sect through the first chapter with
// the real battle and the game's rules for results, purchases, trees, the gift and achievements,
// and reports per stage what it fielded, how often that won, how long the fights lasted, where
// its gold and experience came from, and the time and battles it took. Balance work reads the
// report; the balance tests assert its bounds.
//
// The player's path, in game time:
// - it fights the frontier sub-level (the sect's progress) each time, a boss fight whenever the
//   boss gate's ten minutes have passed and a ranking fight against its own row whenever the
//   ranking's have, the first of each after ten minutes of play;
// - between battles it collects the city's gift when ready, harvests every ripe tree and plants
//   the best kind its level allows on every empty plot, and claims every achievement met;
// - it spends gold on whatever adds the most team power per gold (a hero on offer, an item, a
//   gem level; lives add nothing in battle), saving up when that is not yet affordable, and money
//   the same way on what only money buys; the line-up is the strongest owned heroes in the open
//   slots, each wearing the best owned item of every slot, and any item left over is sold.
// Team power is the line-up's summed damage per second times its summed health. A battle costs
// its fight plus kScreenSeconds of screens (line-up, doors, arrival, result) and city taps.

#include <iosfwd>
#include <string>
#include <vector>

struct ProgressionOptions {
    std::string assetsDir;
    long seed = 1;
    int runs = 5;        // seeds seed, seed + 1, ...
    int lastStage = 16;  // the run ends once this stage's last sub-level is won
    bool perRun = false; // a table for every run, not only the summary
    bool trace = false;  // every battle and purchase of every run, as it happens
};

// One stage (four sub-levels) of one run.
struct StageReport {
    int stage = 0;
    std::string lineUp;        // "id:lv ..." of the battle that took the stage's last sub-level
    int fought = 0, won = 0;   // stage battles at the frontier within this stage
    std::vector<double> fight; // seconds of each of those fights
    int bosses = 0, bossWins = 0, rankings = 0, rankingWins = 0;
    std::vector<double> bossFight;
    // Gold by source.
    long long killGold = 0, giftGold = 0, giftItemGold = 0, generatorGold = 0, harvestGold = 0,
              achievementGold = 0;
    long long exp = 0;       // sect experience
    double minutesAtEnd = 0; // game time when the stage was taken
    int battlesAtEnd = 0;    // battles of every kind so far
    int sectLevel = 0;
};

struct ProgressionRun {
    long seed = 0;
    bool finished = false; // every sub-level up to the last stage's was won
    std::vector<StageReport> stages;
    double minutes = 0;
    int battles = 0;
};

class ProgressionSim {
public:
    static constexpr double kScreenSeconds = 20.0;
    // A run that has not finished after this many battles is stopped (a wall).
    static constexpr int kMaxBattles = 2000;

    // The option's own arguments (after "simulate --progression"). Exit code 0, or 2 for a usage error.
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // One run from a seed. The assets' search path must be set and the battle assets loaded.
    // `trace`, when given, receives a line for every battle and purchase.
    static ProgressionRun play(long seed, int lastStage, std::ostream* trace = nullptr);
    // Sets the assets up for play; false (and `err` says why) when they are not found.
    static bool prepare(const std::string& assetsDir, std::ostream& err);

    static double median(std::vector<double> values);
    static void printRun(const ProgressionRun& run, std::ostream& out);
    static void printSummary(const std::vector<ProgressionRun>& runs, std::ostream& out);
};
