#pragma once
// The rules of the hero roster, its gems, summoning and the shop, as plain functions on the
// records: what an item does to its wearer, what lives, gems, heroes and items cost, and the order
// in which equipping, selling, buying and recruiting change the records. The screens draw; these
// decide. Every operation that spends or pays checks again what the screen's button stands for
// (enough money or gold, the level limit, a hero on offer, the item where it should be) and, when
// that does not hold, changes nothing and answers false, so no call can pay twice or leave money
// or gold below zero.

#include <functional>
#include <vector>

#include "engine/base/Ref.h"

class HeroObject;
class ItemObject;
class MPObject;

namespace roster {

// --- items on a hero ----------------------------------------------------------------------------

inline constexpr int kSlots = 3;

// The field (it1, it2, it3) of equipment slot 1..3; null for any other slot.
int* slotField(HeroObject& hero, int slot);
int slotItem(const HeroObject& hero, int slot);

// Adds (sign +1) or removes (sign -1) an item's stats on its wearer. upc1 (attack), upc2 (health)
// and upc4 (range) are added; upc3 is subtracted, since the hero's upc3 is the interval between
// attacks and a smaller one is faster. A hero in the line-up (status >= 1) also moves the sect's
// combat power by the item's lc.
void updatehero(HeroObject& hero, MPObject& sect, int sign, const ItemObject& item);

// How an item's count in the bag changes. The hero screen passes one that goes through its bag
// list, so the rows stay in step; plainCount only changes the number.
using CountChange = std::function<void(ItemObject& item, int delta)>;
void plainCount(ItemObject& item, int delta);

// The item (held in the bag) goes into the slot of its type. An item already in that slot comes
// back into the bag and its stats leave the hero. `items` is the player's itemList, where the worn
// item is found by its id. Refused when the item is not held or its type names no slot.
bool equip(HeroObject& hero, MPObject& sect, const std::vector<engine::RefPtr<ItemObject>>& items,
           ItemObject& item, const CountChange& count = plainCount);
// The item worn in the slot of its type goes back into the bag. Refused when it is not the one worn.
bool unequip(HeroObject& hero, MPObject& sect, ItemObject& item, const CountChange& count = plainCount);
// One of the item from the bag is sold for its gold price. Refused when none is held.
bool sellFromBag(MPObject& sect, ItemObject& item, const CountChange& count = plainCount);
// The item worn in the slot of its type is taken off and sold for its gold price. Refused when it
// is not the one worn.
bool sellEquipped(HeroObject& hero, MPObject& sect, ItemObject& item);
// What an item sells for, in gold.
int salePrice(const ItemObject& item);

// --- lives --------------------------------------------------------------------------------------

// Heroes 1..9 buy lives and have gems; the later ones are rated instead.
inline constexpr int kLastLivesHero = 9;
bool buysLives(const HeroObject& hero);
int livesPrice(const HeroObject& hero, int lives);
bool canBuyLives(const HeroObject& hero, const MPObject& sect, int lives);
// Pays `lives` times the hero's price in gold and adds the lives.
bool buyLives(HeroObject& hero, MPObject& sect, int lives);

// --- gems ---------------------------------------------------------------------------------------

inline constexpr int kGemSlots = 4;
inline constexpr int kGemStepGold = 400;

// What one level of gem slot 1..4 adds to attack (upc1) and health (upc2); zero for other slots.
struct GemStep {
    int upc1 = 0;
    int upc2 = 0;
};
GemStep gemStep(int slot);
// The field (km1..km4) of gem slot 1..4; null for any other slot.
int* gemField(HeroObject& hero, int slot);
int gemLevel(const HeroObject& hero, int slot);
// Gold to raise a gem from `level` to the next level.
int gemCost(int level);
// A gem never rises above its hero's level.
bool gemAtLimit(const HeroObject& hero, int slot);
bool canUpgradeGem(const HeroObject& hero, const MPObject& sect, int slot);
// One level more on gem `slot`: its cost in gold is paid and the hero's attack and health grow by
// the slot's step. The sect's combat power does not change.
bool upgradeGem(HeroObject& hero, MPObject& sect, int slot);

// --- summoning ----------------------------------------------------------------------------------

// The hero on offer: the first in list order not recruited yet (count below 0), or null.
HeroObject* summonOffer(const std::vector<engine::RefPtr<HeroObject>>& heroes);
bool canRecruit(const HeroObject& hero, const MPObject& sect);
// Pays both prices (money and gold); the hero joins at level 1 with no experience, one life and
// outside the line-up, and the sect counts one more summoned hero.
bool recruit(HeroObject& hero, MPObject& sect);

// --- the shop -----------------------------------------------------------------------------------

// What an item costs in the shop: its money price when it has one (1 or more), else its gold price.
struct Price {
    bool inMoney = false;
    int amount = 0;
};
Price shopPrice(const ItemObject& item);
bool canAfford(const MPObject& sect, Price price);
// Pays the item's shop price; one more of it is held and the sect counts one more purchase.
bool buyItem(ItemObject& item, MPObject& sect);

} // namespace roster
