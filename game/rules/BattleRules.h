#pragma once
// The numbers the stage map, the line-up and the battle screen agree on: which stages a sect's
// progress shows, how a sub-level becomes a battle, which line-up slots are open, what a hero adds
// to the sect's combat power, the cool-downs a fight starts, how many monsters come and the clock.
// Plain functions of their arguments; the screens call them and the tests check them with tables.

#include <cstddef>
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
// The heroes the line-up opens with, in roster order: each recruited hero saved in an open slot;
// of two saved in one slot the earlier keeps it. The others come out of the line-up.
std::vector<HeroObject*> openingLineUp(const std::vector<engine::RefPtr<HeroObject>>& heroes, int sectLevel);

// --- the fight ---------------------------------------------------------------------------------

inline constexpr int kBattleSeconds = 180;
inline constexpr unsigned kFightCooldown = 600;

// Confirming a ranking fight (mode 1) or a boss fight (mode 2) makes the next one wait ten minutes;
// a stage battle stamps nothing.
void stampCooldown(MPObject& sect, int playMode, unsigned now);
// The monsters of a battle: one boss, else 2, 3, 4 or 5 by the stage number.
int monsterCount(int playMode, int selectId);
// --- strength: how the team compares before the fight ------------------------------------------

// The line the line-up and the stage map show beside the sect's combat power, for the battle
// (playMode, selectId) against the heroes `team` (as the battle puts them on the field) whose
// combat power is `power`.
struct StrengthLine {
    int team = 0;            // the team's fight::sideStrength
    int opponents = 0;       // the monsters' fight::opponentStrength
    int shown = 0;           // the opponents' in the units of the combat power: the figure on the line
    bool outmatched = false; // fight::clearlyWeaker
    bool expected = false;   // worked on the expected team, with no verdict (an empty line-up)
};
StrengthLine strengthLine(const std::vector<HeroObject*>& team, int power, int playMode, int selectId);

// The team a stage on the map is weighed against before the line-up opens: the heroes the line-up
// opens with, and the combat power it shows with them. A sect with none saved there fields the
// strongest it can: its recruited heroes by their own strength (the earlier of two alike), as many
// as its open slots take, the power grown by what each adds as the line-up adds it.
struct ExpectedTeam {
    std::vector<HeroObject*> heroes; // in roster order
    int power = 0;
};
ExpectedTeam expectedTeam(const std::vector<engine::RefPtr<HeroObject>>& heroes,
                          const std::vector<engine::RefPtr<ItemObject>>& items, int sectLevel, int power);

// The line the line-up shows for the heroes standing in it (`standing`). With nobody in it yet it
// shows the stage map's figure for the same battle, worked on the expected team, and no verdict:
// the player has not chosen whom to weigh, and an empty line-up is not weaker than anyone.
StrengthLine lineUpStrengthLine(const std::vector<HeroObject*>& standing,
                                const std::vector<engine::RefPtr<HeroObject>>& heroes,
                                const std::vector<engine::RefPtr<ItemObject>>& items, int sectLevel,
                                int power, int playMode, int selectId);

// The clock's full time and its text, "mm:ss".
int battleClock(int bonusTime);
std::string clockText(int secondsLeft);

} // namespace battle
