/*
 * Teardown releases the run's references to cards and units.
 */
#include "game/data/GameClass.h"

// The raw pointer is nulled first, as clearing controlList may free its card.
GameClass::~GameClass() {
    selectedControl = nullptr;
    controlList.clear();
    heroUnits.clear();
    monsterUnits.clear();
    deadHeroes.clear();
}
