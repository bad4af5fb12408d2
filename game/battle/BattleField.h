#pragma once
// The fight on the battle map: the hero units and the monster group with their armatures, bars,
// element icons and bodies; the effects that mark spawns and hits; and the per-frame update in
// which the world is stepped, then every hero and then every monster looks for the nearest enemy,
// walks toward it by impulses and strikes the first one in range.
//
// The battle screen owns one for as long as it lives. It works on the screen's run state (the
// unit lists of GameClass) and map (MapClass) while the fight runs, and reports kills and the end
// to the screen through BattleFieldDelegate; its destructor touches neither. Nothing here allocates once a
// fight runs, apart from the rare kill: effects are kept for the next hit instead of being made and freed
// each time.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/ui/Armature.h"
#include "game/data/HeroObject.h"
#include "game/data/MonterObject.h"

class BattleFieldDelegate;
class GameClass;
class GameplayLayerDelegate;
class MapClass;
class PlayerClass;

class BattleField {
public:
    // Tags of a unit's children.
    static constexpr int kArmatureTag = 0;
    static constexpr int kBarFrameTag = 1;
    static constexpr int kBarTag = 2;
    static constexpr int kElementTag = 3;
    // Movements of the fighters' armatures, by index.
    static constexpr int kStand = 0;
    static constexpr int kWalk = 1;
    static constexpr int kAttack = 4;
    static constexpr float kUnitScale = 0.75f;
    static constexpr float kBossScale = 1.5f;

    // `controller` plays the sounds and may be null (no sound).
    BattleField(PlayerClass& player, GameClass& game, MapClass& map, BattleFieldDelegate& owner,
                GameplayLayerDelegate* controller);
    ~BattleField();
    BattleField(const BattleField&) = delete;
    BattleField& operator=(const BattleField&) = delete;

    // Puts a unit of the roster hero `record` on the field near the first "Dynamic" marker (at
    // most 11 heroes). Returns it, or null when the field is full or there is no marker.
    HeroObject* addHero(const HeroObject* record);
    // Puts n monsters (at most 15) near the last "Dynamic" marker, by the kind of battle.
    void addMonter(int n);
    // Builds, while the screen is built, the n monsters (at most 15) addMonter will bring: their
    // nodes and bars, and n armatures of every kind they may turn out to be, so their arrival
    // mid-battle only rolls their statistics and places them. The rolls stay where they were.
    void prepareMonsters(int n);
    // Builds, hidden and idle, enough effects of every type for the fight with n monsters to
    // come: one spawn for each monster and, of each hit, one for each unit that may strike with
    // it. Call once the heroes are on the field.
    void prepareEffects(int n);
    // Plays the effect of `type` (0 spawn, 1..5 hits, above 5 as 5) at the map point.
    void addskill(int type, engine::Vec2 point);
    // Effects of each type made so far, shown or idle.
    int effectCount(int type) const;

    // One frame of the fight: the world's step, the hero pass, the monster pass. Does nothing
    // once a side is gone.
    void update(float dt);
    // The two phases of update, for the benchmark to time apart: the step, then the passes.
    void physicsPhase(float dt);
    void unitPhase();
    bool isOver() const { return over_; }
    // Frames fought so far.
    int64_t frames() const { return frames_; }

    // Movement events of the hero, monster and effect armatures.
    void onMovementEvent(HeroObject* unit, int eventType);
    void onMovementEvent2(MonterObject* unit, int eventType);
    void onMovementEvent3(engine::Armature* effect, int eventType);

private:
    // One side's pass over its units against the other side's; false when the fight ended in it.
    bool heroPass();
    bool monsterPass();
    template <class Unit, class Foe> bool act(Unit& unit, std::vector<engine::RefPtr<Foe>>& foes);
    template <class Unit, class Foe> bool hit(Unit& unit, Foe& foe, std::vector<engine::RefPtr<Foe>>& foes);
    template <class Unit, class Foe> void steer(Unit& unit, const Foe& target);
    // Takes a fallen unit off the field: its body, its place in the list, its children, its node.
    template <class Foe> void removeUnit(Foe& unit, std::vector<engine::RefPtr<Foe>>& list);
    // Dresses a unit: base picture and size, armature, bar frame, bar and element icon. Returns
    // the armature (null when it is missing).
    template <class Unit>
    engine::Armature* dress(Unit& unit, const char* standFrame, const char* armature, float scale,
                            const char* barFrame, int element, bool boss);
    // The two halves of dress: the base picture and the bars, then the armature, which sets
    // the bars' height, and the element icon.
    template <class Unit>
    void dressBase(Unit& unit, const char* standFrame, const char* barFrame, int element);
    template <class Unit>
    engine::Armature* dressArmature(Unit& unit, engine::RefPtr<engine::Armature> armature, float scale,
                                    int element, bool boss);
    // A prepared armature by name, or a new one when none is left.
    engine::RefPtr<engine::Armature> takeArmature(const char* name);
    // A new effect of `slot` on the map at z, its events wired; null when the armature is missing.
    engine::RefPtr<engine::Armature> makeEffect(int slot, int z);
    float facingScale(bool monster) const;
    void sound(const char* path);

    PlayerClass& player_;
    GameClass& game_;
    MapClass& map_;
    BattleFieldDelegate& owner_;
    GameplayLayerDelegate* controller_;
    bool over_ = false;
    int64_t frames_ = 0;
    // Effects that finished and wait, hidden, for the next spawn or hit of their type. They stay
    // children of the map; the map's teardown takes them with everything else.
    std::array<std::vector<engine::RefPtr<engine::Armature>>, 6> idleEffects_;
    std::array<int, 6> effectCounts_ = {};
    // Every armature made here, units' and effects', so none can call back into a field that is
    // gone, whichever of the field and the map's nodes goes first.
    std::vector<engine::RefPtr<engine::Armature>> armatures_;
    // What prepareMonsters built and addMonter has not yet used.
    std::vector<engine::RefPtr<MonterObject>> spareMonsters_;
    std::vector<std::pair<std::string, std::vector<engine::RefPtr<engine::Armature>>>> spareArmatures_;
    char buffer_[40] = {};
};
