/*
 * Applies equipment changes, gem upgrades and purchases straight to the hero, item and sect
 * records passed in, keeping no state between calls. Slots and gems are reached through a pointer
 * to the record's own field, null when the number names none. An operation that can refuse makes
 * its checks before its first write, so a refusal leaves nothing half done. Putting on, taking off
 * and selling a worn item all pass the stats through updatehero, while equip, unequip and
 * sellFromBag move bag counts through the caller's CountChange.
 */
#include "game/rules/HeroRules.h"

#include <climits>
#include <cstdint>

#include "game/data/Amounts.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"

namespace roster {

// --- items on a hero ----------------------------------------------------------------------------

namespace {

// One switch for the const and the changing look-up.
template <class Hero> auto* slotOf(Hero& hero, int slot) {
    using Field = decltype(&hero.it1);
    switch (slot) {
    case 1:
        return &hero.it1;
    case 2:
        return &hero.it2;
    case 3:
        return &hero.it3;
    default:
        // The cast gives this branch the type of the others, int* or const int* depending on Hero;
        // a bare nullptr would break the deduction of the auto* return type.
        return static_cast<Field>(nullptr);
    }
}

template <class Hero> auto* gemOf(Hero& hero, int slot) {
    using Field = decltype(&hero.km1);
    switch (slot) {
    case 1:
        return &hero.km1;
    case 2:
        return &hero.km2;
    case 3:
        return &hero.km3;
    case 4:
        return &hero.km4;
    default:
        return static_cast<Field>(nullptr);
    }
}

} // namespace

int* slotField(HeroObject& hero, int slot) {
    return slotOf(hero, slot);
}

int slotItem(const HeroObject& hero, int slot) {
    const int* field = slotOf(hero, slot);
    return field != nullptr ? *field : 0;
}

void updatehero(HeroObject& hero, MPObject& sect, int sign, const ItemObject& item) {
    // Statistics from files may be large; the sums must not overflow.
    auto shift = [sign](int& stat, int by) {
        // The product is widened to 64 bits first, so even a sign of -1 on the lowest int cannot
        // overflow before the limits apply.
        stat = amounts::add(stat, std::int64_t{sign} * by, INT_MIN, INT_MAX);
    };
    shift(hero.upc1, item.upc1);
    shift(hero.upc2, item.upc2);
    // Negated here and multiplied by sign in shift: an item with upc3 5 takes 5 off the interval
    // when put on and gives 5 back when removed.
    shift(hero.upc3, -item.upc3);
    shift(hero.upc4, item.upc4);
    if (hero.status >= 1) shift(sect.lc, item.lc);
}

void plainCount(ItemObject& item, int delta) {
    item.count = amounts::add(item.count, delta, 0, amounts::kMax);
}

namespace {

ItemObject* itemWithId(const std::vector<engine::RefPtr<ItemObject>>& items, int id) {
    // Tries position id - 1 first, which hits at once when the list runs in id order: id 7 at
    // index 6. The bounds come before the indexing, and an entry with another id falls through to
    // the scan.
    if (id >= 1 && static_cast<std::size_t>(id) <= items.size() && items[id - 1] && items[id - 1]->id == id)
        return items[id - 1].get();
    for (const auto& item : items)
        if (item && item->id == id) return item.get();
    return nullptr;
}

void changeCount(const CountChange& count, ItemObject& item, int delta) {
    // An empty std::function throws when called, so a caller that passes none gets the plain
    // count.
    if (count)
        count(item, delta);
    else
        plainCount(item, delta);
}

} // namespace

bool equip(HeroObject& hero, MPObject& sect, const std::vector<engine::RefPtr<ItemObject>>& items,
           ItemObject& item, const CountChange& count) {
    int* field = slotField(hero, item.type);
    if (field == nullptr || item.count < 1) return false;
    changeCount(count, item, -1);
    // Read before the slot is overwritten, as it is the only record of what was worn; 0 means the
    // slot was empty and nothing returns to the bag. Putting on the id already worn cancels out: a
    // count of 3 goes to 2 and back to 3, and the stats are added, then removed.
    const int old = *field;
    *field = item.id;
    updatehero(hero, sect, +1, item);
    if (old >= 1)
        if (ItemObject* replaced = itemWithId(items, old)) {
            changeCount(count, *replaced, +1);
            updatehero(hero, sect, -1, *replaced);
        }
    return true;
}

bool unequip(HeroObject& hero, MPObject& sect, ItemObject& item, const CountChange& count) {
    int* field = slotField(hero, item.type);
    if (field == nullptr || *field != item.id) return false;
    changeCount(count, item, +1);
    *field = 0;
    updatehero(hero, sect, -1, item);
    return true;
}

bool sellFromBag(MPObject& sect, ItemObject& item, const CountChange& count) {
    if (item.count < 1) return false;
    changeCount(count, item, -1);
    sect.gold = amounts::add(sect.gold, salePrice(item));
    return true;
}

// The item goes from the slot straight to gold, so its bag count stays as it is and no CountChange
// is needed.
bool sellEquipped(HeroObject& hero, MPObject& sect, ItemObject& item) {
    int* field = slotField(hero, item.type);
    if (field == nullptr || *field != item.id) return false;
    *field = 0;
    updatehero(hero, sect, -1, item);
    sect.gold = amounts::add(sect.gold, salePrice(item));
    return true;
}

int salePrice(const ItemObject& item) {
    return item.priceog;
}

// --- lives --------------------------------------------------------------------------------------

bool buysLives(const HeroObject& hero) {
    return hero.id >= 1 && hero.id <= kLastLivesHero;
}

int livesPrice(const HeroObject& hero, int lives) {
    // Bounded to 0..INT_MAX so that a large order cannot wrap round to a small or negative price.
    return amounts::times(lives, hero.price, 0, INT_MAX);
}

bool canBuyLives(const HeroObject& hero, const MPObject& sect, int lives) {
    return buysLives(hero) && lives >= 1 && sect.gold >= livesPrice(hero, lives);
}

bool buyLives(HeroObject& hero, MPObject& sect, int lives) {
    if (!canBuyLives(hero, sect, lives)) return false;
    sect.gold -= livesPrice(hero, lives);
    hero.count = amounts::add(hero.count, lives, -1, amounts::kMax);
    return true;
}

// --- gems ---------------------------------------------------------------------------------------

GemStep gemStep(int slot) {
    switch (slot) {
    case 1:
        return {3, 1};
    case 2:
        return {1, 10};
    case 3:
    case 4:
        return {2, 3};
    default:
        return {};
    }
}

int* gemField(HeroObject& hero, int slot) {
    return gemOf(hero, slot);
}

int gemLevel(const HeroObject& hero, int slot) {
    const int* field = gemOf(hero, slot);
    return field != nullptr ? *field : 0;
}

int gemCost(int level) {
    return (level + 1) * kGemStepGold;
}

bool gemAtLimit(const HeroObject& hero, int slot) {
    return gemLevel(hero, slot) >= hero.lv;
}

bool canUpgradeGem(const HeroObject& hero, const MPObject& sect, int slot) {
    // The slot range is tested first because gemLevel answers 0 for an unknown slot, which would
    // otherwise pass as a gem still to be raised.
    return slot >= 1 && slot <= kGemSlots && !gemAtLimit(hero, slot) &&
           sect.gold >= gemCost(gemLevel(hero, slot));
}

bool upgradeGem(HeroObject& hero, MPObject& sect, int slot) {
    if (!canUpgradeGem(hero, sect, slot)) return false;
    int& level = *gemField(hero, slot);
    level += 1;
    // The level has already risen, so this equals the gemCost checked above: from level 2 the
    // check asks (2 + 1) x 400 = 1200 and 3 x 400 is paid.
    sect.gold -= level * kGemStepGold;
    const GemStep step = gemStep(slot);
    hero.upc1 = amounts::add(hero.upc1, step.upc1, INT_MIN, INT_MAX);
    hero.upc2 = amounts::add(hero.upc2, step.upc2, INT_MIN, INT_MAX);
    return true;
}

// --- summoning ----------------------------------------------------------------------------------

HeroObject* summonOffer(const std::vector<engine::RefPtr<HeroObject>>& heroes) {
    for (const auto& hero : heroes)
        if (hero && hero->count < 0) return hero.get();
    return nullptr;
}

bool canRecruit(const HeroObject& hero, const MPObject& sect) {
    return hero.count < 0 && sect.money >= hero.priceom && sect.gold >= hero.priceog;
}

bool recruit(HeroObject& hero, MPObject& sect) {
    if (!canRecruit(hero, sect)) return false;
    sect.money -= hero.priceom;
    sect.gold -= hero.priceog;
    // Leaving the negative range takes the hero off offer: summonOffer passes on to the next one
    // and a second recruit is refused before it pays.
    hero.count = 1;
    hero.lv = 1;
    hero.exp = 0;
    hero.status = 0;
    sect.countopen = amounts::add(sect.countopen, 1);
    return true;
}

// --- the shop -----------------------------------------------------------------------------------

Price shopPrice(const ItemObject& item) {
    // A money price of 1 or more hides the gold price: priceom 2 with priceog 300 costs 2 money,
    // priceom 0 costs 300 gold.
    if (item.priceom >= 1) return {true, item.priceom};
    return {false, item.priceog};
}

bool canAfford(const MPObject& sect, Price price) {
    return (price.inMoney ? sect.money : sect.gold) >= price.amount;
}

bool buyItem(ItemObject& item, MPObject& sect) {
    // Fetched once, so the check and the payment use the same purse and amount.
    const Price price = shopPrice(item);
    if (!canAfford(sect, price)) return false;
    (price.inMoney ? sect.money : sect.gold) -= price.amount;
    item.count += 1;
    sect.countbuy = amounts::add(sect.countbuy, 1);
    return true;
}

} // namespace roster
