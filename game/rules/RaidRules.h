#pragma once
// The arithmetic of the city's raids: how many raiders a wave brings, how strong they arrive, what
// a hit and a kill pay, and how the wave counter and the sect's wins move when a wave is cleared.
// Plain functions of their inputs (r is the game's random number in [0, 1), drawn by the caller),
// so the city screen and the tests apply the same rules.

namespace raid {

// Seconds on the raid clock when the city is built and after each cleared wave, before VIP time.
inline constexpr int kClock = 30;
// A wave brings at most this many raiders, and none comes while this many are on the map.
inline constexpr int kWaveMax = 5;
inline constexpr int kCrowded = 6;
// The wave counter runs 0..10 and starts again after the eleventh cleared wave.
inline constexpr int kStarsMax = 10;
inline constexpr int kWinMax = 999;
// Frames a raider rests after a strike.
inline constexpr int kAttackDelay = 90;
// A raider's reach: 80 points for the first of a wave and 20 more for each next one, plus up to 50.
inline constexpr int kFirstRange = 80;
inline constexpr int kRangeStep = 20;

// The raid clock after a build or a cleared wave.
int clockOf(int bonusTime);
// Raiders of the next wave for the wave counter `stars`: one more than it, at most five.
int waveSize(int stars);
// Kind 1..4: int(5 r) with 0 counted as 1, so kind 1 comes twice as often as the others.
int raiderKind(float r);
int raiderAttack(int stars, float r);
int raiderHp(int stars, float r);
// The reach of the raider at `index` (0-based) of its wave.
int raiderRange(int index, float r);
// Gold (and about as much sect experience) for killing a raider of `kind`.
int killGold(int kind, float r);
// A hero's earned experience after one hit on a raider of `kind`.
int hitExp(int expGained, int kind, float r);
// The wave counter after a cleared wave.
int nextStars(int stars);
// The sect's wins after a cleared wave.
int nextWin(int win);
// The effect a hit shows: by the hero's id or the raider's kind, anything above 5 counted as 5.
int effectType(int type);
const char* effectArmature(int type);
// The armature of a raider kind (1..4); other kinds wear the first.
const char* raiderArmature(int kind);

} // namespace raid
