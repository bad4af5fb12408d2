#pragma once
// The run state of one battle or of the city: the units on the field and the clock. The battle
// screen and the city screen each own one and destroy it with themselves. The lists hold
// references; the records belong to the player's lists or to the screen that made them.

#include <vector>

#include "engine/base/Ref.h"
#include "game/data/HeroControl.h"
#include "game/data/HeroObject.h"
#include "game/data/MonterObject.h"

class PlayerClass;

class GameClass {
public:
    GameClass() = default;
    ~GameClass();
    GameClass(const GameClass&) = delete;
    GameClass& operator=(const GameClass&) = delete;

    PlayerClass* player = nullptr;                        // set by the battle; the city leaves it unset
    HeroControl* selectedControl = nullptr;               // battle: the hero card picked last
    std::vector<engine::RefPtr<HeroControl>> controlList; // battle: the hero cards
    // Battle: heroes on the field. City: walking heroes, then the tree plots (hero sprites with id 0),
    // the raiders' targets.
    std::vector<engine::RefPtr<HeroObject>> heroUnits;
    std::vector<engine::RefPtr<MonterObject>> monsterUnits; // monsters or raiders
    std::vector<engine::RefPtr<HeroObject>> deadHeroes;     // city: heroes waiting to revive
    int timeLeft = 0; // seconds: battle 180 + bonusTime, city raid clock 30 + bonusTime
};
