// Raids on the city: waves of raiders out of the map's markers on the raid clock.
#include "game/city/city.h"

#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"

// A raider's gold: paid with as much sect experience and a little more, levelling the sect up.
void city::updateGold(int gold) {
    if (player_ == nullptr || player_->monphai == nullptr || delegate_ == nullptr) return;
    MPObject* sect = player_->monphai;
    sect->gold += gold;
    setModel(refresh::kMoneyGold);
    sect->exp = static_cast<int>(static_cast<float>(sect->exp + gold) + 5.f * randomUnit());
    // A level that needs no experience would level the sect up for ever.
    for (int need = delegate_->getExp(sect->lv); need > 0 && sect->exp >= need;
         need = delegate_->getExp(sect->lv)) {
        sect->exp -= need;
        sect->lv += 1;
    }
    setModel(refresh::kLevelExp);
}

void city::endGame(bool) {}

void city::addMonter(int) {}

void city::addskill(int, engine::Vec2) {}

void city::raidFrame(float) {}

void city::raidSecond() {}

void city::heroFight(HeroObject*) {}
