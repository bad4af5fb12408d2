#pragma once
// `sect simulate`: plays battles headless with the real battle code and no drawing, as fast as the
// machine allows, and prints how they went: wins, losses, mean length in seconds of game time,
// mean gold and experience, each hero's mean experience, and battles per second. The line-up
// comes from a save folder (the slot's heroes in the line-up) or from the command line (heroes
// with a level, worn items and gem levels). Every number is held to the range a save keeps it in.
// Nothing is ever written: a save folder is only read.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class HeroObject;
class ItemObject;

struct SimulateOptions {
    std::string assetsDir;
    std::string dataDir; // a save folder to take the slot's line-up from
    int slot = 1;
    std::vector<std::string> heroes; // "ID[:LEVEL[:ITEM+ITEM...[:GEMS]]]", in line-up order
    int stage = 0;                   // the sub-level, 1..9999; 0: the sect's progress (1 without a save)
    bool boss = false;
    int lvplay = 0; // the progress a boss fight is drawn from, 1..9999; 0: the sect's (1 without a save)
    int runs = 100;
    long seed = 1;
    bool quiet = false; // no progress bar even on a terminal
};

struct SimulateTotals {
    int runs = 0;
    int won = 0;
    int lost = 0;
    int unfinished = 0;
    double seconds = 0; // of fight, summed
    long long gold = 0;
    long long exp = 0;
    // Each line-up hero's experience from its hits, summed, in roster order.
    struct Hero {
        int id = 0;
        long long exp = 0;
    };
    std::vector<Hero> heroExp;
    double wallSeconds = 0;
};

class BattleSimulator {
public:
    // The whole subcommand: its arguments after "simulate". Exit code 0, or 2 for a usage error
    // (a number outside the range a save holds among them, a hero twice, more heroes than slots).
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // A line-up hero from its description on top of the content's roster: the level adds 2 attack and 20
    // health per level above 1, each item its stats, each gem level slots 1 and 2's steps. False
    // (and `error` says why) for a description that does not parse, names an unknown hero or item,
    // puts two items in one slot, or has a level outside 1..9999 or gems above the level.
    static bool heroFromText(const std::string& text, const std::vector<engine::RefPtr<HeroObject>>& roster,
                             const std::vector<engine::RefPtr<ItemObject>>& items,
                             engine::RefPtr<HeroObject>& hero, std::string& error);

    static SimulateTotals run(const SimulateOptions& options, std::ostream& out, std::ostream& err, bool& ok);
};
