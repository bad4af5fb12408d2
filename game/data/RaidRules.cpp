/*
 * Turns a random number and the raid's counters into raider strength, pay and progress, each
 * function standing alone without shared state. Fractions are cut off by the conversion to int,
 * and table indexes are bounded before use.
 */
#include "game/data/RaidRules.h"

#include <algorithm>

namespace raid {

namespace {
constexpr const char* kEffects[] = {"Skill_26_Before", "Skill_22_Over", "Skill_24_Over",
                                    "Skill_30_Over",   "Skill_36_Over", "Skill_37_Over"};
constexpr const char* kRaiders[] = {"zb01", "zb02", "zb03", "zb04"};
} // namespace

int clockOf(int bonusTime) {
    return bonusTime + kClock;
}

int waveSize(int stars) {
    // The counter never goes below 0, so a wave always brings someone.
    return std::clamp(stars + 1, 1, kWaveMax);
}

int raiderKind(float r) {
    // 0.3 gives 1 and 0.99 gives 4; the cap below matters only if r reaches 1.
    const int kind = static_cast<int>(5.f * r);
    return kind == 0 ? 1 : std::min(kind, 4);
}

int raiderAttack(int stars, float r) {
    return static_cast<int>(5.f + 2.f * r + 2.f * static_cast<float>(stars));
}

int raiderHp(int stars, float r) {
    return static_cast<int>(50.f + 40.f * r + 10.f * static_cast<float>(stars));
}

int raiderRange(int index, float r) {
    // Index 2 with r 0.5 reaches 80 + 40 + 25 = 145.
    return static_cast<int>(static_cast<float>(kFirstRange + kRangeStep * index) + 50.f * r);
}

int killGold(int kind, float r) {
    return static_cast<int>(static_cast<float>(kind + 10) + 15.f * r);
}

int hitExp(int expGained, int kind, float r) {
    // Returns the new total, not the gain: 100 earned, kind 3 and r 0.5 make 115.
    return static_cast<int>(static_cast<float>(expGained + 10 + kind) + 5.f * r);
}

int nextStars(int stars) {
    // 9 moves to 10, and 10 wraps to 0.
    return stars + 1 > kStarsMax ? 0 : stars + 1;
}

int nextWin(int win) {
    return std::min(win + 1, kWinMax);
}

int effectType(int type) {
    return std::clamp(type, 0, 5);
}

const char* effectArmature(int type) {
    return kEffects[effectType(type)];
}

const char* raiderArmature(int kind) {
    return kind >= 1 && kind <= 4 ? kRaiders[kind - 1] : kRaiders[0];
}

} // namespace raid
