#pragma once
// The lasting bonuses of the VIP packs: one pack is active at a time and its values replace the
// player's bonuses. They live in the player state, so loading a slot takes them up again.

class AppObject;
class PlayerClass;

namespace vip {

// The player's bonuses become the pack's (replaced, not added).
void applyPack(PlayerClass& player, const AppObject& pack);
// The bonuses of the active pack in the slot's VIP file, for the slot in play; all zero when no
// pack is active. Answers whether a pack is active. Reads the file only, never creates it.
bool restoreBonuses(PlayerClass& player);

} // namespace vip
