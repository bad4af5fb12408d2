/*
 * Copies the values of a slot's active VIP pack into the player, replacing whatever was there.
 */
#include "game/rules/VipRules.h"

#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"

namespace vip {

void applyPack(PlayerClass& player, const AppObject& pack) {
    player.bonusTime = pack.upc1;
    player.expBonus = pack.upc3;
    player.growTimeCut = pack.upc4;
    player.harvestBonus = pack.gold;
}

bool restoreBonuses(PlayerClass& player) {
    // Cleared before any early return, so bonuses from a previously loaded slot cannot linger when
    // there is no sect or no active pack.
    player.bonusTime = player.expBonus = player.growTimeCut = player.harvestBonus = 0;
    if (player.monphai == nullptr) return false;
    const std::string file = GameFiles::slotFileName(GameFiles::kVipSave, player.monphai->id);
    // The first pack marked isget wins; later ones are not looked at.
    for (const auto& pack : GameFiles::readApps(GameFiles::loadSave(file)))
        if (pack->isget) {
            applyPack(player, *pack);
            return true;
        }
    return false;
}

} // namespace vip
