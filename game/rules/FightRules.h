#pragma once
// The rules of a fight and of what it pays: the five-element table, strikes, the monsters'
// statistics by level and kind of battle, the heroes' clamps, the rewards of hits, kills and gift
// boxes and levelling up. Plain functions beside the data: the battle and the
// result screen apply them, and the simulator and the tests call the same ones.
//
// Every random number r (uniform in [0, 1)) is drawn from `random` at the moment the rule uses
// it, in the order given here, so a seeded run replays the same fight.

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/data/AssetCatalogue.h"

class HeroObject;

namespace fight {

using Random = std::function<float()>;
using ExpCurve = std::function<int(int lv)>;

inline constexpr int kMaxHeroes = 11;   // heroes on the field at most
inline constexpr int kMaxMonsters = 15; // monsters one group may bring
inline constexpr int kMonsterAttackDelay = 90;
inline constexpr int kSteerFrames = 100; // a unit re-aims this many frames after it last did
// A hero's frames between attacks and range in points are held to these.
inline constexpr int kIntervalMin = 30;
inline constexpr int kIntervalMax = 120;
inline constexpr int kRangeMin = 50;
inline constexpr int kRangeMax = 220;
// What a level adds to a line-up hero after a battle.
inline constexpr int kLevelAttack = 2;
inline constexpr int kLevelHealth = 20;

enum PlayMode : int { kStage = 0, kRanking = 1, kBoss = 2 };
enum GiftKind : int { kGiftLives = 1, kGiftItem = 2, kGiftMoney = 3, kGiftGold = 4 };

// The impulse of `speed` a fighter steers with toward a point dx to its right and dy below it:
// (speed dx / r, -speed dy / r), r the distance, the sine and minus the cosine of atan2(dx, dy).
// The maths library's sine, cosine and arc tangent differ in the last bit between the desktop,
// web and phone builds; a square root and quotients round alike everywhere, so a seed steers the
// same fight on each. At no distance it heads straight down the screen, as atan2(0, 0) = 0 did.
inline engine::Vec2 unitToward(float dx, float dy, float speed) {
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r == 0.f) return {0.f, -speed};
    return {dx / r * speed, -(dy / r) * speed};
}

// What a fighter standing at `at` with reach `range` does next, "in range, else the nearest": it
// strikes the first foe in list order closer than `range`; failing that it makes for the nearest
// foe, the earlier of two at the same distance. Foes for which `passedBy` is true (a fallen hero,
// a bare plot) are neither; `nearest` is null when every foe is passed by. The battle's units and
// the city's raiders and defenders all choose this way.
template <class Foe> struct Target {
    Foe* inRange = nullptr;
    Foe* nearest = nullptr;
};
template <class Foe, class PassedBy>
Target<Foe> findTarget(engine::Vec2 at, float range, const std::vector<engine::RefPtr<Foe>>& foes,
                       PassedBy passedBy) {
    Target<Foe> target;
    float nearest = 0.f;
    for (const engine::RefPtr<Foe>& foe : foes) {
        if (passedBy(*foe)) continue;
        const float d = at.distance(foe->getPosition());
        if (d < range) {
            target.inRange = foe.get();
            return target;
        }
        if (target.nearest == nullptr || d < nearest) {
            nearest = d;
            target.nearest = foe.get();
        }
    }
    return target;
}
template <class Foe>
Target<Foe> findTarget(engine::Vec2 at, float range, const std::vector<engine::RefPtr<Foe>>& foes) {
    return findTarget(at, range, foes, [](const Foe&) { return false; });
}

// The factor an attacker of element `a` deals on a defender of element `d`: 1.6 one step before
// it on the cycle 1..5, 0.6 one step after, else 1.0; tested in that order with the wrap first.
float checkNH(int a, int d);
// Hit points left after a strike: int(hp - factor x damage) in single precision, toward zero.
int strike(int hp, float factor, int damage);

// int(r x 5) with 0 read as 5: each of 1..5 one time in five (monster kinds and elements).
int oneToFive(const Random& random);
// Where the `slot`-th unit of a side (from 0) starts near its map marker: a spot (dx, dy) of a
// 4 x 4 lattice 30 points apart in the 100-point square around the marker, moved by up to 3 points
// each way: int(x + dx + 6 r1 - 3), int(y + dy + 6 r2 - 3). Rows at least 24 points apart clear a
// health bar with its element badge, and the first four slots take four different rows, so a
// small line-up's bars never start on top of each other; past sixteen the spots repeat.
engine::Vec2 spawnPoint(engine::Vec2 marker, int slot, const Random& random);
// The size of a unit's steering impulse: 0.1 r + 0.2.
float unitSpeed(const Random& random);

int heroInterval(int upc3); // 30..120 frames
int heroRange(int upc4);    // 50..220 points

// A monster's fighting statistics, drawn in this order: element, attack, health, range, speed.
struct MonsterStats {
    int element = 0;
    int attack = 0;
    int maxHp = 0;
    int attackDelay = kMonsterAttackDelay;
    int range = 0;
    float speed = 0.f;
};
// The `index`-th monster (from 0) of a battle at stage `level`: attack int(3L + 10 + 10 r),
// health int(10L + 200 + 50 r), range int(80 + 20 index + 50 r) or, beyond 220, int(50 r + 150)
// with a fresh r; the boss strikes twice as hard and has four times the health.
MonsterStats rollMonster(int index, int level, bool boss, const Random& random);
// --- strength: how a side compares before the fight --------------------------------------------

// A fighter as the battle uses it: damage a hit, health, and frames between strikes (a hero's
// clamped upc3, a monster's attack delay).
struct Fighter {
    int damage = 0;
    int health = 0;
    int interval = 0;
};
// The frames an attack's animation adds to the rest between strikes (the armatures' attacks run
// about half a second).
inline constexpr int kAttackFrames = 30;
// A line-up hero as the battle puts it on the field.
Fighter heroFighter(const HeroObject& hero);
// The `index`-th monster of a battle at `level` as rollMonster makes it with every draw at its
// middle (r = 0.5): what the fight brings on average.
Fighter typicalMonster(int index, int level, bool boss);
// A side's strength: the square root of its damage a second (summed over its fighters, at 60
// frames a second) times its health (summed), rounded. Two sides that strike and fall alike need
// the same product to wear each other down together, so the larger figure tends to win; elements
// and ranges are left out.
int sideStrength(const Fighter* fighters, std::size_t count);
// The monsters a battle brings (`count` of them, as battle::monsterCount gives), by sideStrength.
int opponentStrength(int level, int count, bool boss);
// The line-up is clearly weaker when its strength is below 80 % of the opponents': its product of
// damage and health is then under two thirds of theirs.
bool clearlyWeaker(int team, int opponents);
// The opponents' strength in the units of the sect's combat power: scaled by the line-up's own
// combat power over its strength, so that the two figures on the line-up read on one scale.
// Without a line-up (strength 0) the strength itself; held to the int range.
int inPowerUnits(int opponents, int teamStrength, int teamPower);

// A monster's armature by kind 1..5 ("zb01" .. "zb04", "zb08"); null for any other kind.
const char* monsterArmature(int kind);
// The effect armature of `addskill`: 0 the spawn, 1..5 the hits (anything above 5 counts as 5).
const char* skillEffect(int type);
inline constexpr int kSkillEffects = catalogue::kSkillEffectCount;

// Experience a hero's hit on a monster of `kind` adds: int(expGained + 10 + kind + 5 r).
int hitExp(int expGained, int kind, const Random& random);
// A kill: score int(kind + 3 + 3 r), gold int(kind + 10 + 15 r).
int killScore(int kind, const Random& random);
int killGold(int kind, const Random& random);
// Sect experience after `gold` came in: int(gold + battleExp + 5 r).
int battleExpAfter(int battleExp, int gold, const Random& random);

// The gift a box holds. A won battle at or near the front (selectId >= lvplay - 3) draws one of
// the four kinds, any other battle gives gold; ranking and boss fights always give money.
int giftKind(bool won, int selectId, int lvplay, int playMode, const Random& random);
int giftLives(const Random& random); // 1 or 2
// The item (1-based position among `count`) and how many: int(r x count) with 0 read as count,
// and int(r + 1). The position is 0 when there are no items.
int giftItem(std::size_t count, const Random& random);
int giftItemAmount(const Random& random);
// 2 or 3; a won ranking fight pays 3 and a won boss fight 10.
int giftMoney(bool won, int playMode, const Random& random);
int giftGold(const Random& random); // 15..29

// The experience that takes a sect or a hero from level lv to the next: 100 lv + 50 (lv / 3). It
// stops at the int limits: the game keeps levels below 10,000, where it stays below 1.2 million, but
// a ranking rival's level is read from its file as it stands.
int expCurve(int lv);
// While exp reaches the curve's step for lv: exp -= step, lv += 1. A step of 0 or less ends the
// loop (it would otherwise never end). Returns the levels gained.
int levelUp(int& lv, int& exp, const ExpCurve& getExp);
// A line-up hero after a battle: expGained is paid into exp and every level gained adds 2 to upc1
// and 20 to upc2.
int levelUpHero(HeroObject& hero, const ExpCurve& getExp);

} // namespace fight
