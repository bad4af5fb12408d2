#pragma once
// The numbers the stage map, the line-up and the battle screen agree on: which stages a sect's
// progress shows, how a sub-level becomes a battle, which line-up slots are open, what a hero adds
// to the sect's combat power, the cool-downs a fight starts, how many monsters come and the clock.
// Plain functions of their arguments; the screens call them and the tests check them with tables.

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class HeroObject;
class ItemObject;
class MPObject;

namespace battle {

// --- progress: P is the sect's lvplay, the number of the sub-level it may play next ------------

inline constexpr int kSubLevels = 4;         // per stage
inline constexpr int kChapterSubLevels = 64; // 16 stages
inline constexpr int kChapterStars = 3;

// Whether chapter star i (0, 1, 2) is lit: P above 0, 64 and 128.
bool chapterStarLit(int star, int progress);
// The number of the first stage of the chapter that holds sub-level P: 1 for P 1..64, 17 for
// 65..128, and so on (the row order of the level file starts again there).
int chapterFirstStage(int progress);
// A stage is listed while its first sub-level is at most P.
bool stageListed(int stage, int progress);
// The stage that holds sub-level P (or a later one) carries the pulsing marker.
bool stageHoldsNext(int stage, int progress);

// What the panel shows on sub-level k (1..4) of a stage.
enum class SubLevel { Played, Next, Locked };
SubLevel subLevelState(int stage, int k, int progress);

// The battle a sub-level starts: selectId (stage - 1) * 4 + k (its map is PlayerClass::stageMapOf).
int stageSelectId(int stage, int k);

// --- the line-up -------------------------------------------------------------------------------

inline constexpr int kSlots = 8;
inline constexpr int kPowerFloor = 100;

// The sect level up to which slot n (1..8) stays locked: 0 for the two slots that are always open,
// 2, 5, 10 and 20 for slots 3..6; slots 7 and 8 never open (-1).
int slotLockLevel(int slot);
bool slotLocked(int slot, int sectLevel);
// What a hero adds to the sect's combat power while it stands in the line-up: its lc times its
// level, plus the lc of each item it wears. A worn id without an item adds nothing.
int heroContribution(const HeroObject& hero, const std::vector<engine::RefPtr<ItemObject>>& items);
// Combat power never shows below 100.
int withPowerFloor(int power);

// --- the fight ---------------------------------------------------------------------------------

inline constexpr int kBattleSeconds = 180;
inline constexpr unsigned kFightCooldown = 600;

// Confirming a ranking fight (mode 1) or a boss fight (mode 2) makes the next one wait ten minutes;
// a stage battle stamps nothing.
void stampCooldown(MPObject& sect, int playMode, unsigned now);
// The monsters of a battle: one boss, else 2, 3, 4 or 5 by the stage number.
int monsterCount(int playMode, int selectId);
// The clock's full time and its text, "mm:ss".
int battleClock(int bonusTime);
std::string clockText(int secondsLeft);

} // namespace battle
