/*
 * Works out a raid's figures from the wave counter, kind, index and random draw handed in, keeping
 * nothing between calls. Fractions are summed in float and cut toward zero only at the end.
 */
#include "game/rules/RaidRules.h"

#include <algorithm>

#include "game/data/AssetCatalogue.h"

namespace raid {

namespace {
// The raids send the first four monster kinds; the fifth is the boss.
constexpr int kRaiderKinds = 4;
} // namespace

int clockOf(int bonusTime) {
    return bonusTime + kClock;
}

int waveSize(int stars) {
    // The counter never goes below 0, so a wave always brings someone.
    return std::clamp(stars + 1, 1, kWaveMax);
}

int raiderKind(float r) {
    const int kind = static_cast<int>(5.f * r);
    // r = 0.1 gives 0, read as 1; r = 0.9 gives 4. The cap keeps the boss kind out.
    return kind == 0 ? 1 : std::min(kind, kRaiderKinds);
}

int raiderAttack(int stars, float r) {
    return static_cast<int>(5.f + 2.f * r + 2.f * static_cast<float>(stars));
}

int raiderHp(int stars, float r) {
    // With stars 3 and r = 0.5: 50 + 20 + 30 = 100.
    return static_cast<int>(50.f + 40.f * r + 10.f * static_cast<float>(stars));
}

int raiderRange(int index, float r) {
    return static_cast<int>(static_cast<float>(kFirstRange + kRangeStep * index) + 50.f * r);
}

int killGold(int kind, float r) {
    return static_cast<int>(static_cast<float>(kind + 10) + 15.f * r);
}

int hitExp(int expGained, int kind, float r) {
    return static_cast<int>(static_cast<float>(expGained + 10 + kind) + 5.f * r);
}

int nextStars(int stars) {
    // 9 goes to 10, and 10 back to 0.
    return stars + 1 > kStarsMax ? 0 : stars + 1;
}

int nextWin(int win) {
    return std::min(win + 1, kWinMax);
}

int effectType(int type) {
    return std::clamp(type, 0, catalogue::kSkillEffectCount - 1);
}

const char* effectArmature(int type) {
    // effectType holds the index inside the table, negative types landing on 0.
    return catalogue::kSkillEffects[effectType(type)];
}

const char* raiderArmature(int kind) {
    return catalogue::kMonsters[kind >= 1 && kind <= kRaiderKinds ? kind - 1 : 0];
}

} // namespace raid
