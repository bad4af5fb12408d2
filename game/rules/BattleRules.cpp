#include "game/rules/BattleRules.h"

#include <cmath>
#include <cstdio>

#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"

namespace battle {

bool chapterStarLit(int star, int progress) {
    return star >= 0 && star < kChapterStars && progress > star * kChapterSubLevels;
}

int chapterFirstStage(int progress) {
    // In single precision, as the stage map has always counted it.
    const float chapter = std::ceil(static_cast<float>(progress) * 0.015625f);
    return static_cast<int>(std::floor((chapter * 64.f - 63.f) * 0.25f)) + 1;
}

bool stageListed(int stage, int progress) {
    return (stage - 1) * kSubLevels < progress;
}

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
    return level < 0 || sectLevel <= level;
}

int heroContribution(const HeroObject& hero, const std::vector<engine::RefPtr<ItemObject>>& items) {
    int power = hero.lc * hero.lv;
    for (int worn : {hero.it1, hero.it2, hero.it3}) {
        if (worn <= 0 || static_cast<std::size_t>(worn) > items.size()) continue;
        if (const ItemObject* item = items[static_cast<std::size_t>(worn) - 1].get()) power += item->lc;
    }
    return power;
}

int withPowerFloor(int power) {
    return power < kPowerFloor ? kPowerFloor : power;
}

void stampCooldown(MPObject& sect, int playMode, unsigned now) {
    if (playMode == 1) sect.timetop = now + kFightCooldown;
    if (playMode == 2) sect.timeboss = now + kFightCooldown;
}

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
