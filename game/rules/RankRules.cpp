/*
 * Works out ranking values from plain numbers: order, estimated rank, neighbouring rows and the
 * wait between fights. An estimate takes its base and spread from the gap table and adds a random
 * share of that spread. No state is kept here; the random source, experience curve and running
 * step come from the caller.
 */
#include "game/rules/RankRules.h"

#include <algorithm>
#include <cstdio>

#include "game/data/AppObject.h"

namespace ranking {

bool rankedBefore(const AppObject& a, const AppObject& b) {
    if (a.upc1 != b.upc1) return a.upc1 > b.upc1;
    return a.upc4 > b.upc4;
}

GapRow gapRow(int gap) {
    // Tested from the widest gap down, so the first match wins; a gap of 0 or less reaches the
    // last row.
    if (gap >= 31) return {gap + 500, 50};
    if (gap >= 21) return {gap + 350, 50};
    if (gap >= 16) return {gap + 250, 50};
    if (gap >= 11) return {gap + 180, 50};
    if (gap >= 6) return {gap + 100, 50};
    if (gap >= 1) return {gap + 35, 30};
    return {gap + 26, 10};
}

int estimatedRank(int gap, float r) {
    const GapRow row = gapRow(gap);
    // The fraction is cut off: gap 3 gives base 38 and spread 30, so r = 0.5 yields 53.
    return static_cast<int>(static_cast<float>(row.base) + r * static_cast<float>(row.spread));
}

int neighbourRank(int rank, int index) {
    return rank - 5 + index;
}

Neighbour makeNeighbour(const Standing& sect, const Standing& last, int& step, const std::string& handle,
                        const std::string& unnamed, const std::function<float()>& random,
                        const std::function<int(int)>& getExp) {
    Neighbour row;
    row.name = random() < 0.6f ? handle : unnamed;
    row.type = static_cast<int>(3.f * random());
    // Draws below 1 give 0, 1 or 2 here; turning 0 into 3 keeps the types at 1 to 3.
    if (row.type == 0) row.type = 3;
    if (random() > 0.75f) step += 1;
    row.lv = std::min(sect.lv + step, last.lv);
    const float r = random();
    const float own = static_cast<float>(sect.exp);
    // A neighbour at the sect's own level stands just ahead of it within the level; one above it
    // anywhere in its level, but never past the last leader.
    if (row.lv <= sect.lv) {
        const int top = row.lv == last.lv ? last.exp : getExp(row.lv) - 1;
        row.exp = own + r * (static_cast<float>(top) - own);
    } else if (row.lv == last.lv) {
        row.exp = r * static_cast<float>(last.exp - 1);
    } else {
        row.exp = 1.f + r * static_cast<float>(getExp(row.lv) - 2);
    }
    row.win = static_cast<float>(sect.win) + 30.f * random();
    row.lost = static_cast<float>(sect.lost) + 20.f * random();
    return row;
}

bool fightReady(unsigned timetop, unsigned now) {
    return timetop <= now;
}

std::string fightTimer(const std::string& caption, unsigned timetop, unsigned now) {
    // Unsigned subtraction would wrap to a huge wait once timetop has passed, hence the test
    // first.
    const unsigned left = timetop > now ? timetop - now : 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, ": %02u:%02u", left / 60, left % 60);
    return caption + buffer;
}

} // namespace ranking
