/*
 * Works out, from a sect's progress, level, roster and items, what the map, the line-up and the
 * battle start from. No state is kept between calls, and stampCooldown is the one function that
 * writes to its argument. The strength figures build on each other: lineUpStrengthLine weighs the
 * standing heroes through strengthLine, or first asks expectedTeam for a team, which starts from
 * openingLineUp and its slot locks. The fight functions do the arithmetic of strength. The hero
 * pointers handed back are borrowed from the roster's references, so the roster must outlive them.
 */
#include "game/rules/BattleRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/rules/FightRules.h"

namespace battle {

bool chapterStarLit(int star, int progress) {
    return star >= 0 && star < kChapterStars && progress > star * kChapterSubLevels;
}

// The factor is 1/64, so the ceiling gives the chapter counted from 1. P = 64 gives chapter 1 and
// (64 - 63) / 4 = 0.25, hence stage 1; P = 65 gives chapter 2 and 65 / 4 = 16.25, hence stage 17.
int chapterFirstStage(int progress) {
    // In single precision, as the stage map has always counted it.
    const float chapter = std::ceil(static_cast<float>(progress) * 0.015625f);
    return static_cast<int>(std::floor((chapter * 64.f - 63.f) * 0.25f)) + 1;
}

bool stageListed(int stage, int progress) {
    return (stage - 1) * kSubLevels < progress;
}

// Also true for every later stage, so it singles out one stage only together with stageListed: at
// P = 6 stages 2 and 3 both pass here, but stage 3 is not listed (8 < 6 fails).
bool stageHoldsNext(int stage, int progress) {
    return stage * kSubLevels >= progress;
}

SubLevel subLevelState(int stage, int k, int progress) {
    const int number = stageSelectId(stage, k);
    if (number < progress) return SubLevel::Played;
    if (number == progress) return SubLevel::Next;
    return SubLevel::Locked;
}

int stageSelectId(int stage, int k) {
    return (stage - 1) * kSubLevels + k;
}

int slotLockLevel(int slot) {
    switch (slot) {
    case 1:
    case 2:
        return 0;
    case 3:
        return 2;
    case 4:
        return 5;
    case 5:
        return 10;
    case 6:
        return 20;
    default:
        return -1;
    }
}

bool slotLocked(int slot, int sectLevel) {
    const int level = slotLockLevel(slot);
    // The bound is inclusive: slot 3, with lock level 2, opens at sect level 3.
    return level < 0 || sectLevel <= level;
}

int heroContribution(const HeroObject& hero, const std::vector<engine::RefPtr<ItemObject>>& items) {
    int power = hero.lc * hero.lv;
    for (int worn : {hero.it1, hero.it2, hero.it3}) {
        // Worn ids count from 1, so id 1 is items[0]; zero or less means nothing is worn.
        if (worn <= 0 || static_cast<std::size_t>(worn) > items.size()) continue;
        if (const ItemObject* item = items[static_cast<std::size_t>(worn) - 1].get()) power += item->lc;
    }
    return power;
}

int withPowerFloor(int power) {
    return power < kPowerFloor ? kPowerFloor : power;
}

std::vector<HeroObject*> openingLineUp(const std::vector<engine::RefPtr<HeroObject>>& heroes, int sectLevel) {
    std::vector<HeroObject*> standing;
    std::array<bool, kSlots + 1> taken{};
    for (const auto& hero : heroes) {
        if (!hero || hero->count < 0) continue;
        const int slot = hero->status;
        // The range test must come before the lookup in taken, which has room for indexes 0 to 8
        // only.
        if (slot < 1 || slot > kSlots || slotLocked(slot, sectLevel) || taken[static_cast<std::size_t>(slot)])
            continue;
        taken[static_cast<std::size_t>(slot)] = true;
        standing.push_back(hero.get());
    }
    return standing;
}

StrengthLine strengthLine(const std::vector<HeroObject*>& team, int power, int playMode, int selectId) {
    std::array<fight::Fighter, fight::kMaxHeroes> side{};
    std::size_t n = 0;
    for (const HeroObject* hero : team)
        if (hero != nullptr && n < side.size()) side[n++] = fight::heroFighter(*hero);
    StrengthLine line;
    line.team = fight::sideStrength(side.data(), n);
    line.opponents =
        fight::opponentStrength(selectId, monsterCount(playMode, selectId), playMode == fight::kBoss);
    // Needs both strengths set above. With team 200, opponents 300 and power 1000 the line shows
    // 1500.
    line.shown = fight::inPowerUnits(line.opponents, line.team, power);
    line.outmatched = fight::clearlyWeaker(line.team, line.opponents);
    return line;
}

ExpectedTeam expectedTeam(const std::vector<engine::RefPtr<HeroObject>>& heroes,
                          const std::vector<engine::RefPtr<ItemObject>>& items, int sectLevel, int power) {
    ExpectedTeam expected{openingLineUp(heroes, sectLevel), power};
    if (!expected.heroes.empty()) return expected;
    struct Candidate {
        HeroObject* hero;
        int strength;
    };
    std::vector<Candidate> owned;
    for (const auto& hero : heroes)
        if (hero && hero->count >= 0) {
            const fight::Fighter alone = fight::heroFighter(*hero);
            owned.push_back({hero.get(), fight::sideStrength(&alone, 1)});
        }
    // Stable, so heroes of equal strength keep their roster order and the cut below drops the
    // later one.
    std::stable_sort(owned.begin(), owned.end(),
                     [](const Candidate& a, const Candidate& b) { return a.strength > b.strength; });
    int open = 0;
    for (int slot = 1; slot <= kSlots; ++slot)
        if (!slotLocked(slot, sectLevel)) ++open;
    // The minimum lets resize only shrink the list; growing it would add candidates with a null
    // hero.
    owned.resize(std::min(owned.size(), static_cast<std::size_t>(open)));
    for (const auto& hero : heroes)
        for (const Candidate& c : owned)
            if (c.hero == hero.get()) {
                expected.heroes.push_back(c.hero);
                // The floor applies after each hero, not once at the end: from 40, two heroes
                // adding 30 each give 100, then 130.
                expected.power = withPowerFloor(expected.power + heroContribution(*c.hero, items));
            }
    return expected;
}

StrengthLine lineUpStrengthLine(const std::vector<HeroObject*>& standing,
                                const std::vector<engine::RefPtr<HeroObject>>& heroes,
                                const std::vector<engine::RefPtr<ItemObject>>& items, int sectLevel,
                                int power, int playMode, int selectId) {
    if (!standing.empty()) return strengthLine(standing, power, playMode, selectId);
    const ExpectedTeam team = expectedTeam(heroes, items, sectLevel, power);
    StrengthLine line = strengthLine(team.heroes, team.power, playMode, selectId);
    // strengthLine has just given a verdict on the expected team, so it is cleared here.
    line.outmatched = false;
    line.expected = true;
    return line;
}

void stampCooldown(MPObject& sect, int playMode, unsigned now) {
    if (playMode == 1) sect.timetop = now + kFightCooldown;
    if (playMode == 2) sect.timeboss = now + kFightCooldown;
}

// The bounds are sub-level numbers: selectId 4 brings two monsters, 5 brings three, 8 four and 12
// five.
int monsterCount(int playMode, int selectId) {
    if (playMode == 2) return 1;
    if (selectId <= 4) return 2;
    if (selectId <= 7) return 3;
    if (selectId <= 11) return 4;
    return 5;
}

int battleClock(int bonusTime) {
    return bonusTime + kBattleSeconds;
}

std::string clockText(int secondsLeft) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d", secondsLeft / 60, secondsLeft % 60);
    return text;
}

} // namespace battle
