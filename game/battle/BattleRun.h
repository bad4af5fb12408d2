#pragma once
// One battle played headless with the real battle screen and no drawing, as fast as frames can be
// stepped: a fresh scene, a player holding only the line-up, the screen against a QuietControl,
// and fixed 1/60 s frames until one side is gone. The simulator and the benchmark run battles
// this way, and so can tests. The battle's assets (battle::loadAssets) must be loaded first.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "game/battle/QuietControl.h"
#include "game/data/HeroObject.h"
#include "game/data/PlayerClass.h"

class ItemObject;
class play;

// What is fought: the heroes (those with status 1 or more make the line-up) and the battle.
struct BattleSetup {
    std::vector<engine::RefPtr<HeroObject>> roster; // copied afresh for every battle
    int playMode = 0;                               // 0 stage, 1 ranking, 2 boss
    int selectId = 1;                               // the sub-level (stage and ranking fights)
    int lvplay = 1;            // the sect's progress; a boss fight draws its level from it
    bool drawBossLevel = true; // false: the boss fights at selectId
    int bonusTime = 0;
};

// What one line-up hero earned in a battle (expGained, before the result screen pays it in).
struct HeroExp {
    int id = 0;
    int exp = 0;
};

struct BattleOutcome {
    bool ended = false; // a side was gone before the time limit
    bool won = false;
    int64_t frames = 0; // of fighting, from the monsters' arrival
    int gold = 0;       // battleGold and battleExp at the end
    int exp = 0;
    int selectId = 0;             // the level fought (drawn for a boss)
    std::vector<HeroExp> heroExp; // in roster order
};

class BattleRun {
public:
    // A battle that runs this long without an end counts as unfinished.
    static constexpr int kMaxFightSeconds = 900;

    explicit BattleRun(BattleSetup setup);
    ~BattleRun();
    BattleRun(const BattleRun&) = delete;
    BattleRun& operator=(const BattleRun&) = delete;

    // Seeds the game, builds the scene and the battle screen (the heroes arrive at once, the
    // monsters 1.2 s later, as in the game) and steps to the monsters' arrival.
    void begin(long seed);
    // The first half of begin: the scene and the battle screen, with no frame stepped yet, for a
    // caller that steps (and measures) every frame of the battle itself.
    void open(long seed);
    // Steps frames until the battle ends or the time limit passes, then takes the screen down.
    BattleOutcome finish();
    BattleOutcome fight(long seed) {
        begin(seed);
        return finish();
    }

    // Between begin and finish: the screen and the player it fights for.
    play* screen() const { return screen_.get(); }
    PlayerClass& player() { return *player_; }
    const QuietControl& control() const { return *control_; }

    // A copy of a roster record's saved fields (what the hero file holds).
    static engine::RefPtr<HeroObject> copyHero(const HeroObject& from);
    // A copy of `base` as it would stand at level `lv` (2 attack and 20 health a level), wearing
    // `worn` (each item's stats, as equipping adds them) and with its first two gem slots at
    // level `gems` (each slot's step per level).
    static engine::RefPtr<HeroObject> geared(const HeroObject& base, int lv,
                                             const std::vector<const ItemObject*>& worn, int gems);

private:
    void end();

    BattleSetup setup_;
    std::unique_ptr<PlayerClass> player_;
    std::unique_ptr<QuietControl> control_;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<play> screen_;
};
