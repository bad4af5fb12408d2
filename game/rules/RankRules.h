#pragma once
// The ranking's rules: the order of the table, the estimated rank of a sect outside the twenty
// leaders, the ranks of its five neighbours, the values a neighbour is regenerated with, and the
// ten-minute pause between ranking fights. Plain functions; the ranking screen reads and writes
// the files and calls these.

#include <functional>
#include <string>

class AppObject;

namespace ranking {

// The table shows this many leaders; below them a sect gets an estimate and neighbours.
inline constexpr int kLeaders = 20;
// The own row is listed below the neighbours from this sect level on.
inline constexpr int kOwnRowLevel = 5;

// Ranking order: the higher level first, then the more experience within the level.
bool rankedBefore(const AppObject& a, const AppObject& b);

// One row of the gap table: the estimate for a sect `gap` levels below the 20th leader is
// int(base + r spread).
struct GapRow {
    int base;
    int spread;
};
GapRow gapRow(int gap);
int estimatedRank(int gap, float r);

// The rank of the neighbour at `index` (0-based, in ranking order): they count up from rank - 5.
int neighbourRank(int rank, int index);

// What a regenerated neighbour is made from: the sect's own standing and the 20th leader's (or the
// own row's, when the table is short).
struct Standing {
    int lv = 0;
    int exp = 0;
    int win = 0;
    int lost = 0;
};
// A regenerated row of the neighbours file. exp, win and lost are kept as the file keeps them, as
// real numbers; every reader takes their integer part.
struct Neighbour {
    std::string name;
    int type = 0;
    int lv = 0;
    float exp = 0.f;
    float win = 0.f;
    float lost = 0.f;
};
// Draws one neighbour (random numbers in this order: name, type, step, exp, win, lost). `step`
// carries from one neighbour to the next: each one may stand a level higher than the one before,
// never above the last leader. `handle` is the rival handle of the row's id, `unnamed` the default
// sect name; `getExp` the experience curve.
Neighbour makeNeighbour(const Standing& sect, const Standing& last, int& step, const std::string& handle,
                        const std::string& unnamed, const std::function<float()>& random,
                        const std::function<int(int)>& getExp);

// True once the pause after the last ranking fight is over (the line-up stamps the sect's timetop
// ten minutes ahead when it confirms a ranking fight).
bool fightReady(unsigned timetop, unsigned now);
// "caption: mm:ss" of the time left before the next fight (00:00 once it is over).
std::string fightTimer(const std::string& caption, unsigned timetop, unsigned now);

} // namespace ranking
