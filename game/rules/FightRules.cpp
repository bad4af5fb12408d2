#include "game/rules/FightRules.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/data/Amounts.h"
#include "game/data/AssetCatalogue.h"
#include "game/data/HeroObject.h"

namespace fight {

namespace {

// int() of a formula in r, toward zero. The formulas are worked in double precision from the
// single-precision r, so that r just below 1 stays below the next whole number (in single
// precision 46 + 10 r would round up to 56 for the largest r, past the formula's range).
// The game's levels stay far below where a formula leaves the int range, but a caller's level or
// statistic need not (the simulator takes any number): past the range, it stops at the limit.
int truncate(double v) {
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

double of(float r) {
    return static_cast<double>(r);
}

float asFloat(int v) {
    return static_cast<float>(v);
}

} // namespace

float checkNH(int a, int d) {
    if (d == 5 && a == 1) return 0.6f;
    if (d == 1 && a == 5) return 1.6f;
    if (a == d - 1) return 1.6f;
    if (a == d + 1) return 0.6f;
    return 1.0f;
}

int strike(int hp, float factor, int damage) {
    // Strikes alone are worked in single precision: 200 - 1.6 x 13 leaves 179.
    const float left = asFloat(hp) - factor * asFloat(damage);
    // Health and damage near the int limits (saved statistics plus worn items) can land outside it.
    if (left >= 2147483648.f) return INT_MAX;
    if (left < -2147483648.f) return INT_MIN;
    return static_cast<int>(left);
}

int oneToFive(const Random& random) {
    const int n = truncate(of(random()) * 5.0);
    return n == 0 ? 5 : n;
}

engine::Vec2 spawnPoint(engine::Vec2 marker, int slot, const Random& random) {
    // Rows ordered so that the first units of a side stand far apart; the column turns with the
    // row, so no two of the sixteen spots share both.
    static constexpr int kRows[] = {-45, 15, -15, 45};
    static constexpr int kColumns[] = {-45, 45, -15, 15};
    const int k = slot < 0 ? 0 : slot % 16;
    const int dy = kRows[k % 4];
    const int dx = kColumns[(k / 4 + k % 4) % 4];
    const float r1 = random();
    const float r2 = random();
    return {asFloat(truncate(of(marker.x) + dx + of(r1) * 6.0 - 3.0)),
            asFloat(truncate(of(marker.y) + dy + of(r2) * 6.0 - 3.0))};
}

float unitSpeed(const Random& random) {
    return random() * 0.1f + 0.2f;
}

int heroInterval(int upc3) {
    return std::clamp(upc3, kIntervalMin, kIntervalMax);
}

int heroRange(int upc4) {
    return std::clamp(upc4, kRangeMin, kRangeMax);
}

MonsterStats rollMonster(int index, int level, bool boss, const Random& random) {
    MonsterStats s;
    s.element = oneToFive(random);
    s.attack = truncate(3.0 * level + 10.0 + of(random()) * 10.0);
    s.maxHp = truncate(10.0 * level + 200.0 + of(random()) * 50.0);
    s.attackDelay = kMonsterAttackDelay;
    s.range = truncate(80.0 + 20.0 * index + of(random()) * 50.0);
    if (s.range > kRangeMax) s.range = truncate(of(random()) * 50.0 + 150.0);
    s.speed = unitSpeed(random);
    if (boss) {
        s.attack = amounts::times(s.attack, 2, INT_MIN, INT_MAX);
        s.maxHp = amounts::times(s.maxHp, 4, INT_MIN, INT_MAX);
    }
    return s;
}

Fighter heroFighter(const HeroObject& hero) {
    return {hero.upc1, hero.upc2, heroInterval(hero.upc3)};
}

Fighter typicalMonster(int index, int level, bool boss) {
    const MonsterStats s = rollMonster(index, level, boss, [] { return 0.5f; });
    return {s.attack, s.maxHp, s.attackDelay};
}

int sideStrength(const Fighter* fighters, std::size_t count) {
    double perSecond = 0.0, health = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const Fighter& f = fighters[i];
        if (f.damage <= 0 || f.health <= 0) continue;
        perSecond += 60.0 * f.damage / (std::max(f.interval, 0) + kAttackFrames);
        health += f.health;
    }
    const double strength = std::sqrt(perSecond * health);
    return strength >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(std::lround(strength));
}

int opponentStrength(int level, int count, bool boss) {
    std::array<Fighter, kMaxMonsters> side{};
    const int n = std::clamp(count, 0, kMaxMonsters);
    for (int i = 0; i < n; ++i)
        side[static_cast<std::size_t>(i)] = typicalMonster(i, level, boss);
    return sideStrength(side.data(), static_cast<std::size_t>(n));
}

bool clearlyWeaker(int team, int opponents) {
    return static_cast<double>(team) < 0.8 * static_cast<double>(opponents);
}

int inPowerUnits(int opponents, int teamStrength, int teamPower) {
    if (teamStrength <= 0 || teamPower <= 0) return opponents;
    const long long scaled =
        (static_cast<long long>(opponents) * teamPower + teamStrength / 2) / teamStrength;
    return static_cast<int>(std::min<long long>(scaled, std::numeric_limits<int>::max()));
}

const char* monsterArmature(int kind) {
    return kind >= 1 && kind <= catalogue::kMonsterKinds ? catalogue::kMonsters[kind - 1] : nullptr;
}

const char* skillEffect(int type) {
    return catalogue::kSkillEffects[std::clamp(type, 0, kSkillEffects - 1)];
}

int hitExp(int expGained, int kind, const Random& random) {
    return truncate(static_cast<double>(expGained) + 10.0 + kind + of(random()) * 5.0);
}

int killScore(int kind, const Random& random) {
    return truncate(kind + 3.0 + of(random()) * 3.0);
}

int killGold(int kind, const Random& random) {
    return truncate(kind + 10.0 + of(random()) * 15.0);
}

int battleExpAfter(int battleExp, int gold, const Random& random) {
    return truncate(static_cast<double>(gold) + battleExp + of(random()) * 5.0);
}

int giftKind(bool won, int selectId, int lvplay, int playMode, const Random& random) {
    int kind = kGiftGold;
    if (won && selectId >= lvplay - 3) {
        kind = truncate(of(random()) * 4.0);
        if (kind == 0) kind = kGiftGold;
    }
    if (playMode > kStage) kind = kGiftMoney;
    return kind;
}

int giftLives(const Random& random) {
    return truncate(2.0 * of(random()) + 1.0);
}

int giftItem(std::size_t count, const Random& random) {
    const int n = static_cast<int>(count);
    const int index = truncate(of(random()) * n);
    return index == 0 ? n : index;
}

int giftItemAmount(const Random& random) {
    return truncate(of(random()) + 1.0);
}

int giftMoney(bool won, int playMode, const Random& random) {
    int amount = truncate(2.0 * of(random()) + 2.0);
    if (won && playMode == kRanking) amount = 3;
    if (won && playMode == kBoss) amount = 10;
    return amount;
}

int giftGold(const Random& random) {
    return truncate(15.0 * of(random()) + 15.0);
}

int expCurve(int lv) {
    return static_cast<int>(std::clamp<std::int64_t>(100ll * lv + 50ll * (lv / 3), INT_MIN, INT_MAX));
}

int levelUp(int& lv, int& exp, const ExpCurve& getExp) {
    int gained = 0;
    for (int step = getExp(lv); step > 0 && exp >= step; step = getExp(lv)) {
        exp -= step;
        lv += 1;
        ++gained;
    }
    return gained;
}

int levelUpHero(HeroObject& hero, const ExpCurve& getExp) {
    // Saved statistics may already sit near the int limits; the sums stop there.
    hero.exp = amounts::add(hero.exp, hero.expGained, INT_MIN, INT_MAX);
    const int gained = levelUp(hero.lv, hero.exp, getExp);
    hero.upc1 = amounts::add(hero.upc1, std::int64_t{kLevelAttack} * gained, INT_MIN, INT_MAX);
    hero.upc2 = amounts::add(hero.upc2, std::int64_t{kLevelHealth} * gained, INT_MIN, INT_MAX);
    return gained;
}

} // namespace fight
