/*
 * Runs one battle over the unit lists in game_, the physics world in map_ and pools of spare
 * units, armatures and effects. A frame steps the world first, then lets the heroes and after them
 * the monsters act: follow the body, wait out an attack or timer, then strike a foe in range or
 * steer to the nearest. prepareMonsters and prepareEffects fill the pools ahead of time; addMonter
 * and addskill build on the spot what they do not find there. Animation callbacks end attacks and
 * return finished effects. Once a side is empty, over_ stops further frames.
 */
#include "game/battle/BattleField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/ui/Sprite.h"
#include "game/battle/BattleFieldDelegate.h"
#include "game/battle/MapClass.h"
#include "game/data/GameClass.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/rules/FightRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/widgets/ListHelpers.h"

namespace {

// The armature is placed at (55, 40), the middle of this 110 x 80 box, so the two have to change
// together.
constexpr float kUnitWidth = 110.f;
constexpr float kUnitHeight = 80.f;
constexpr float kBarLift = 0.75f; // the bars stand 0.75 x the armature's height above its feet
constexpr float kBarBase = 55.f;
constexpr float kElementScale = 0.6f;
constexpr int kArmatureZ = 10;
constexpr int kBarFrameZ = 20;
constexpr int kBarZ = 25;
constexpr int kElementZ = 20;
constexpr const char* kDieSound = "sound/die.ogg";

// The two sides name the same statistics differently.
int rangeOf(const HeroObject& u) {
    return u.upc4;
}
int rangeOf(const MonterObject& u) {
    return u.range;
}
int intervalOf(const HeroObject& u) {
    return u.upc3;
}
int intervalOf(const MonterObject& u) {
    return u.attackDelay;
}
int elementOf(const HeroObject& u) {
    return u.type;
}
int elementOf(const MonterObject& u) {
    return u.element;
}
int damageOf(const HeroObject& u) {
    return u.upc1;
}
int damageOf(const MonterObject& u) {
    return u.attack;
}
int maxHpOf(const HeroObject& u) {
    return u.upc2;
}
int maxHpOf(const MonterObject& u) {
    return u.maxHp;
}
// Returned by reference, so dressBase can store the bar and removeUnit can empty the same field.
engine::RefPtr<engine::Sprite>& barOf(HeroObject& u) {
    return u.overlaySprite;
}
engine::RefPtr<engine::Sprite>& barOf(MonterObject& u) {
    return u.hpBar;
}
// The effect a unit's strikes show: a hero's id, a monster's kind.
int effectOf(const HeroObject& u) {
    return u.id;
}
int effectOf(const MonterObject& u) {
    return u.kind;
}

void stopBody(b2Body* body) {
    if (body == nullptr) return;
    body->SetLinearVelocity({0.f, 0.f});
    body->SetAngularVelocity(0.f);
}

// The unit's node follows its body, drawn in front of what stands higher on the map.
template <class Unit> void place(Unit& unit) {
    if (unit.body == nullptr) return;
    const b2Vec2 at = unit.body->GetPosition();
    unit.setPosition(at.x * MapClass::PIXELS_PER_METER, at.y * MapClass::PIXELS_PER_METER);
    // The order is worked out from the position set just above, so it has to come second.
    unit.setLocalZOrder(MapClass::groundZOrder(unit.getPositionY()));
}

// The bar is anchored at its left edge and so shrinks towards the left: 30 of 120 points give a
// scale of 0.25. A maximum of zero shows an empty bar instead of dividing by it.
void setBar(engine::Sprite* bar, int hp, int maxHp) {
    if (bar == nullptr) return;
    bar->setScaleX(maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.f);
}

} // namespace

BattleField::BattleField(PlayerClass& player, GameClass& game, MapClass& map, BattleFieldDelegate& owner,
                         GameplayLayerDelegate* controller)
    : player_(player), game_(game), map_(map), owner_(owner), controller_(controller) {}

// The callbacks hold a bare pointer to this field, and an armature may live on in the scene, so
// they are taken off here. Spares still in the pool have no callback yet.
BattleField::~BattleField() {
    for (const auto& armature : armatures_)
        armature->getAnimation()->setMovementEventCallFunc(nullptr);
}

// Gives the size only; hit and steer negate it to turn an armature to the left. In a boss battle
// the heroes keep the ordinary scale.
float BattleField::facingScale(bool monster) const {
    return monster && player_.playMode == fight::kBoss ? kBossScale : kUnitScale;
}

void BattleField::sound(const char* path) {
    if (controller_ != nullptr) controller_->openSound(path);
}

// --- units --------------------------------------------------------------------------------------

template <class Unit>
engine::Armature* BattleField::dress(Unit& unit, const char* standFrame, const char* armatureName,
                                     float scale, const char* barFrame, int element, bool boss) {
    // The base comes first because dressArmature moves the bars it adds. Prepared monsters go
    // through the same two halves at different times.
    dressBase(unit, standFrame, barFrame, element);
    engine::RefPtr<engine::Armature> armature =
        armatureName != nullptr ? engine::Armature::create(armatureName) : nullptr;
    return dressArmature(unit, std::move(armature), scale, element, boss);
}

template <class Unit>
void BattleField::dressBase(Unit& unit, const char* standFrame, const char* barFrame, int element) {
    unit.setSpriteFrame(std::string(standFrame));
    unit.setAnchorPoint({0.5f, 0.5f});
    unit.setContentSize({kUnitWidth, kUnitHeight});
    // Room for the armature that dressArmature adds to the bars.
    unit.reserveChildren(4);
    // The frame, bar and sign go in at height 0; dressArmature lifts them once it knows how tall
    // the armature is.
    if (auto frame = widgets::frameSprite(kBarFrameTag, "mvherohpct.png", 55.f, 0.f))
        unit.addChild(frame, kBarFrameZ, kBarFrameTag);
    if (auto bar = widgets::frameSprite(kBarTag, barFrame, 25.f, 0.f)) {
        bar->setAnchorPoint({0.f, 0.5f});
        unit.addChild(bar, kBarZ, kBarTag);
        barOf(unit) = bar;
    }
    std::snprintf(buffer_, sizeof buffer_, "mvnh_%d.png", element);
    if (auto sign = widgets::frameSprite(kElementTag, buffer_, 10.f, 0.f)) {
        sign->setScale(kElementScale);
        unit.addChild(sign, kElementZ, kElementTag);
    }
}

template <class Unit>
engine::Armature* BattleField::dressArmature(Unit& unit, engine::RefPtr<engine::Armature> armature,
                                             float scale, int element, bool boss) {
    // Without an armature the height stays 0 and the bars stand at 55. A height of 100 puts them
    // at 0.75 x 100 + 55 = 130, and a boss's at 205.
    float height = 0.f;
    if (armature) {
        armature->setScale(scale);
        armature->setPosition(55.f, 40.f);
        // A plain pointer, because the unit holds the armature and the armature holds this
        // callback: a counted reference would close the circle and keep both alive.
        Unit* self = &unit;
        armature->getAnimation()->setMovementEventCallFunc(
            [this, self](engine::Armature*, int eventType, const std::string&) {
                if constexpr (std::is_same_v<Unit, HeroObject>)
                    onMovementEvent(self, eventType);
                else
                    onMovementEvent2(self, eventType);
            });
        armature->getAnimation()->playByIndex(kStand);
        height = armature->getContentSize().height;
        unit.addChild(armature, kArmatureZ, kArmatureTag);
        unit.armature = armature;
        armatures_.push_back(armature);
    }
    // The boss stands twice as tall, and its bars with it.
    const float y = kBarLift * height + kBarBase + (boss ? kBarLift * height : 0.f);
    if (engine::Node* frame = unit.getChildByTag(kBarFrameTag)) frame->setPositionY(y);
    if (engine::Node* bar = unit.getChildByTag(kBarTag)) bar->setPositionY(y);
    // A prepared monster got the sign of element 1 before its stats were rolled, so the picture is
    // set again here. For a unit that came through dress it is the same one.
    if (auto* sign = unit.template getChildByTag<engine::Sprite>(kElementTag)) {
        std::snprintf(buffer_, sizeof buffer_, "mvnh_%d.png", element);
        sign->setSpriteFrame(std::string(buffer_));
        sign->setPositionY(y);
    }
    return unit.armature.get();
}

// An empty pool or an unknown name falls back to creating the armature, which costs time on
// arrival but loses no monster.
engine::RefPtr<engine::Armature> BattleField::takeArmature(const char* name) {
    for (auto& [kind, spare] : spareArmatures_)
        if (kind == name && !spare.empty()) {
            engine::RefPtr<engine::Armature> armature = std::move(spare.back());
            spare.pop_back();
            return armature;
        }
    return engine::Armature::create(name);
}

// Builds ahead what addMonter would otherwise create on arrival. The armature a monster needs is
// drawn only then, so n spares are made of each possible name: n = 4 with five different names
// makes 20, of which at most 4 are used.
void BattleField::prepareMonsters(int n) {
    n = std::clamp(n, 0, fight::kMaxMonsters);
    std::vector<std::string> names;
    // These cases mirror the choice in addMonter. A name that is left out here is not lost, but
    // takeArmature then has to create it in the middle of the battle.
    if (player_.playMode == fight::kRanking && !player_.heroList.empty()) {
        for (const auto& hero : player_.heroList)
            if (hero) names.push_back(hero->aname);
    } else if (player_.playMode == fight::kBoss) {
        names.emplace_back(fight::monsterArmature(5));
    } else {
        for (int kind = 1; kind <= 5; ++kind)
            if (const char* name = fight::monsterArmature(kind)) names.emplace_back(name);
    }
    // std::unique drops only neighbours that are equal, so the names are sorted first. A name left
    // in twice would get a second set of n spares.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    spareArmatures_.clear();
    for (const auto& name : names) {
        std::vector<engine::RefPtr<engine::Armature>> spare;
        for (int i = 0; i < n; ++i)
            if (auto armature = engine::Armature::create(name)) spare.push_back(armature);
        spareArmatures_.emplace_back(name, std::move(spare));
    }
    spareMonsters_.clear();
    for (int i = 0; i < n; ++i) {
        engine::RefPtr<MonterObject> unit = MonterObject::create();
        dressBase(*unit, "mvmonterstand.png", "mvmonterhp.png", 1);
        spareMonsters_.push_back(unit);
    }
    game_.monsterUnits.reserve(static_cast<std::size_t>(n));
    armatures_.reserve(armatures_.size() + static_cast<std::size_t>(n) * (names.size() + 1));
    // Two places for each monster: its own node, and the arrival effect if addskill has to create
    // one.
    if (map_.background)
        map_.background->reserveChildren(map_.background->getChildrenCount() +
                                         2 * static_cast<std::size_t>(n));
}

// Fights with a fresh unit and leaves the record as it is; hp starts at upc2, the maximum. Returns
// null when there is no record or background, the side is full, or the map has no marker.
HeroObject* BattleField::addHero(const HeroObject* record) {
    if (record == nullptr || !map_.background) return nullptr;
    if (static_cast<int>(game_.heroUnits.size()) >= fight::kMaxHeroes) return nullptr;
    if (map_.dynamicPoints.empty()) {
        engine::logWarning("battle: the map has no marker to place hero %d at", record->id);
        return nullptr;
    }
    engine::RefPtr<HeroObject> unit = HeroObject::create();
    unit->id = record->id;
    unit->type = record->type;
    unit->upc1 = record->upc1;
    unit->upc2 = record->upc2;
    unit->hp = record->upc2;
    unit->upc3 = record->upc3;
    unit->upc4 = record->upc4;
    unit->speed = fight::unitSpeed(randomUnit);
    // From here the unit's upc3 and upc4 hold battle values, which hit and act read through
    // intervalOf and rangeOf. The record keeps the raw ones, so the conversion is done once per
    // unit.
    unit->upc3 = fight::heroInterval(unit->upc3);
    unit->upc4 = fight::heroRange(unit->upc4);

    // Heroes gather at the first marker and monsters at the last, so a map with a single marker
    // starts both sides there. The count is read before the unit joins the list, which gives the
    // first hero index 0.
    const engine::Vec2 at = fight::spawnPoint(map_.dynamicPoints.front()->getPosition(),
                                              static_cast<int>(game_.heroUnits.size()), randomUnit);
    unit->setPosition(at);
    dress(*unit, "mvherostand.png", record->aname.c_str(), kUnitScale, "mvherohp.png", unit->type, false);
    unit->body = map_.createUnitBody(unit.get(), at.x, at.y);
    game_.heroUnits.push_back(unit);
    map_.background->addChild(unit, MapClass::groundZOrder(at.y));
    addskill(0, at);
    return unit.get();
}

void BattleField::addMonter(int n) {
    if (!map_.background) return;
    if (map_.dynamicPoints.empty()) {
        engine::logWarning("battle: the map has no marker to place the monsters at");
        return;
    }
    // Only the upper end is limited. With n at zero or below the loop does not run, but the spares
    // are still dropped at the end.
    n = std::min(n, fight::kMaxMonsters);
    const engine::Vec2 spawn = map_.dynamicPoints.back()->getPosition();
    const bool boss = player_.playMode == fight::kBoss;
    for (int i = 0; i < n; ++i) {
        engine::RefPtr<MonterObject> unit;
        // Moving a unit out does not shrink the vector, so index i still fits the next round; past
        // its end, units are created here.
        const bool prepared = static_cast<std::size_t>(i) < spareMonsters_.size();
        if (prepared)
            unit = std::move(spareMonsters_[static_cast<std::size_t>(i)]);
        else
            unit = MonterObject::create();
        const engine::Vec2 at = fight::spawnPoint(spawn, i, randomUnit);
        unit->setPosition(at);

        // Pointed at, not copied: a hero's armature name may be too long for a string's own room.
        const char* armature = nullptr;
        if (player_.playMode == fight::kRanking && !player_.heroList.empty()) {
            // A rival sect fights with heroes of the roster.
            const std::size_t count = player_.heroList.size();
            // The draw times the count, cut to a whole number, is the index: 0.5 with 3 heroes
            // gives 1.5 and so index 1. A draw of 1.0 would give 3, which the minimum brings back
            // to 2.
            const auto pick =
                std::min(count - 1, static_cast<std::size_t>(randomUnit() * static_cast<float>(count)));
            const HeroObject& hero = *player_.heroList[pick];
            // In this mode kind holds a hero's id, and the strike effect and the kill rewards are
            // worked out from that number.
            unit->kind = hero.id;
            armature = hero.aname.c_str();
        } else {
            unit->kind = boss ? 5 : fight::oneToFive(randomUnit);
            armature = fight::monsterArmature(unit->kind);
        }

        const fight::MonsterStats stats = fight::rollMonster(i, player_.selectId, boss, randomUnit);
        unit->element = stats.element;
        unit->attack = stats.attack;
        unit->maxHp = stats.maxHp;
        unit->hp = stats.maxHp;
        unit->attackDelay = stats.attackDelay;
        unit->range = stats.range;
        unit->speed = stats.speed;
        unit->attacking = false;
        const float scale = boss ? kBossScale : kUnitScale;
        // takeArmature compares the name with a std::string, so null must not reach it. An empty
        // name counts as none as well, and the monster then fights without an armature.
        if (prepared)
            dressArmature(*unit, armature == nullptr || *armature == '\0' ? nullptr : takeArmature(armature),
                          scale, unit->element, boss);
        else
            dress(*unit, "mvmonterstand.png", armature, scale, "mvmonterhp.png", unit->element, boss);
        unit->body = map_.createUnitBody(unit.get(), at.x, at.y);
        game_.monsterUnits.push_back(unit);
        map_.background->addChild(unit, MapClass::groundZOrder(at.y));
        addskill(0, at);
    }
    // Spares the rolls did not use go now; another call without prepareMonsters creates all its
    // units itself.
    spareMonsters_.clear();
    spareArmatures_.clear();
}

// The tag given to the child is the slot, by which onMovementEvent3 finds the right pool again.
// The background is used without a test, so callers check it first.
engine::RefPtr<engine::Armature> BattleField::makeEffect(int slot, int z) {
    engine::RefPtr<engine::Armature> effect = engine::Armature::create(fight::skillEffect(slot));
    if (!effect) return nullptr;
    engine::Armature* self = effect.get();
    effect->getAnimation()->setMovementEventCallFunc(
        [this, self](engine::Armature*, int eventType, const std::string&) {
            onMovementEvent3(self, eventType);
        });
    map_.background->addChild(effect, z, slot);
    armatures_.push_back(effect);
    // Counts the effects made, idle or showing, so prepareEffects tops a slot up to the wanted
    // number when called again.
    ++effectCounts_[static_cast<std::size_t>(slot)];
    return effect;
}

int BattleField::effectCount(int type) const {
    return effectCounts_[static_cast<std::size_t>(std::clamp(type, 0, fight::kSkillEffects - 1))];
}

void BattleField::prepareEffects(int n) {
    if (!map_.background) return;
    n = std::clamp(n, 0, fight::kMaxMonsters);
    // Reads the heroes already on the map, so they have to be placed before. Three heroes with ids
    // 1, 2 and 2 and n = 4 want 7 effects in slot 0, 5 in slot 1, 6 in slot 2 and 4 in the others.
    std::array<int, fight::kSkillEffects> wanted = {};
    // The heroes' own spawns are shown now; the monsters' come while they are still showing.
    wanted[0] = static_cast<int>(game_.heroUnits.size()) + n;
    for (const auto& hero : game_.heroUnits)
        ++wanted[static_cast<std::size_t>(std::clamp(effectOf(*hero), 0, fight::kSkillEffects - 1))];
    // A monster's kind is rolled on arrival, so any hit may be its.
    for (int slot = 1; slot < fight::kSkillEffects; ++slot)
        wanted[static_cast<std::size_t>(slot)] += n;
    std::size_t total = 0;
    for (int slot = 0; slot < fight::kSkillEffects; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        total += static_cast<std::size_t>(wanted[index]);
        idleEffects_[index].reserve(static_cast<std::size_t>(wanted[index]));
    }
    armatures_.reserve(armatures_.size() + total);
    // The effects made here and the n monsters that join the map later.
    map_.background->reserveChildren(map_.background->getChildrenCount() + total +
                                     static_cast<std::size_t>(n));
    for (int slot = 0; slot < fight::kSkillEffects; ++slot) {
        const auto index = static_cast<std::size_t>(slot);
        // makeEffect raises the count only when it succeeds, so without the break a failing slot
        // would loop for ever.
        while (effectCounts_[index] < wanted[index]) {
            engine::RefPtr<engine::Armature> effect = makeEffect(slot, 0);
            if (!effect) break;
            effect->setVisible(false);
            idleEffects_[index].push_back(std::move(effect));
        }
    }
}

void BattleField::addskill(int type, engine::Vec2 point) {
    if (!map_.background) return;
    const int slot = std::clamp(type, 0, fight::kSkillEffects - 1);
    // A smaller y gives a higher order and is drawn in front: y = 300 gives 1210, y = 500 gives
    // 1010.
    const int z = static_cast<int>(1510.f - point.y);
    engine::RefPtr<engine::Armature> effect;
    auto& idle = idleEffects_[static_cast<std::size_t>(slot)];
    // An idle effect is still a child of the background with its callback set, so showing it,
    // reordering it and starting its animation again is enough.
    if (!idle.empty()) {
        effect = std::move(idle.back());
        idle.pop_back();
        effect->setVisible(true);
        effect->setLocalZOrder(z);
    } else {
        effect = makeEffect(slot, z);
        if (!effect) return;
    }
    effect->setPosition(point);
    effect->getAnimation()->playByIndex(0);
}

// --- armature events ----------------------------------------------------------------------------

void BattleField::onMovementEvent(HeroObject* unit, int eventType) {
    if (eventType != engine::COMPLETE || unit == nullptr) return;
    if (unit->armature) unit->armature->getAnimation()->playByIndex(kStand);
    // Until this is cleared, act neither counts attackTimer down nor looks for a foe.
    unit->attacking = false;
}

void BattleField::onMovementEvent2(MonterObject* unit, int eventType) {
    if (eventType != engine::COMPLETE || unit == nullptr) return;
    if (unit->armature) unit->armature->getAnimation()->playByIndex(kStand);
    unit->attacking = false;
}

void BattleField::onMovementEvent3(engine::Armature* effect, int eventType) {
    if (eventType != engine::LOOP_COMPLETE || effect == nullptr) return;
    // The effect's animation loops, so it is stopped after one round. Left running, it would
    // report the next round too and enter the idle list twice, and two strikes could then share
    // one effect.
    effect->getAnimation()->stop();
    effect->setVisible(false);
    // The effect's tag is its type.
    const int slot = std::clamp(effect->getTag(), 0, fight::kSkillEffects - 1);
    idleEffects_[static_cast<std::size_t>(slot)].emplace_back(effect);
}

// --- the fight ----------------------------------------------------------------------------------

void BattleField::update(float dt) {
    // The world moves first, so the units act on this frame's positions and not on the last one's.
    physicsPhase(dt);
    unitPhase();
}

void BattleField::physicsPhase(float dt) {
    if (over_ || !map_.world) return;
    ++frames_;
    map_.world->Step(dt, MapClass::kVelocityIterations, MapClass::kPositionIterations);
}

void BattleField::unitPhase() {
    if (over_ || !map_.world) return;
    // False means the last monster fell and the owner has been told, so the monsters get no turn
    // after the end.
    if (!heroPass()) return;
    monsterPass();
}

bool BattleField::heroPass() {
    // Heroes only ever remove monsters, so their own list stays as it is during the pass.
    for (std::size_t i = 0; i < game_.heroUnits.size(); ++i)
        if (!act(*game_.heroUnits[i], game_.monsterUnits)) return false;
    return true;
}

bool BattleField::monsterPass() {
    for (std::size_t i = 0; i < game_.monsterUnits.size(); ++i)
        if (!act(*game_.monsterUnits[i], game_.heroUnits)) return false;
    return true;
}

template <class Unit, class Foe> bool BattleField::act(Unit& unit, std::vector<engine::RefPtr<Foe>>& foes) {
    // Done ahead of the early returns, so the node keeps following its body while the unit attacks
    // or waits.
    place(unit);
    if (unit.attacking) return true;
    // The wait starts when the swing is over, not when it begins: with an interval of 30 the unit
    // passes 30 turns here after the swing and looks for a foe on the 31st.
    if (unit.attackTimer > 0) {
        unit.attackTimer -= 1;
        return true;
    }
    if (foes.empty()) {
        // The other side may not have arrived yet. Clearing the flag makes the unit stop and stand
        // once, instead of restarting the animation in each frame.
        if (unit.walking) {
            unit.walking = false;
            stopBody(unit.body);
            if (unit.armature) unit.armature->getAnimation()->playByIndex(kStand);
        }
        return true;
    }
    // The test for an empty list has to come first, because nearest is followed below without a
    // test of its own.
    const fight::Target<Foe> target =
        fight::findTarget(unit.getPosition(), static_cast<float>(rangeOf(unit)), foes);
    if (target.inRange != nullptr) return hit(unit, *target.inRange, foes);
    steer(unit, *target.nearest);
    return true;
}

template <class Unit, class Foe>
bool BattleField::hit(Unit& unit, Foe& foe, std::vector<engine::RefPtr<Foe>>& foes) {
    // One body serves both sides; experience, score and gold are compiled in only where a hero
    // strikes.
    constexpr bool heroStrikes = std::is_same_v<Unit, HeroObject>;
    const float facing = facingScale(!heroStrikes);
    // The attack ends when its animation completes; a unit without one is ready at once, or it
    // would never strike again.
    unit.attacking = unit.armature != nullptr;
    unit.attackTimer = intervalOf(unit);
    // The attack animation replaces the walk, so the flag is cleared to make the next steer start
    // the walk again.
    unit.walking = false;
    stopBody(unit.body);
    if (unit.armature) {
        unit.armature->getAnimation()->playByIndex(kAttack);
        // A foe to the left mirrors the armature through a negative x scale; at equal x it stays
        // unmirrored.
        unit.armature->setScaleX(unit.getPositionX() > foe.getPositionX() ? -facing : facing);
    }
    addskill(effectOf(unit), foe.getPosition());
    foe.hp = fight::strike(foe.hp, fight::checkNH(elementOf(unit), elementOf(foe)), damageOf(unit));
    setBar(barOf(foe).get(), foe.hp, maxHpOf(foe));
    if constexpr (heroStrikes) {
        // The unit exists for this battle only, so the experience goes to the player's record with
        // the same id. A hit earns it whether or not it kills.
        if (HeroObject* record = player_.findHero(unit.id))
            record->expGained = fight::hitExp(record->expGained, foe.kind, randomUnit);
    }
    if (foe.hp >= 1) return true;

    if constexpr (heroStrikes) {
        owner_.updateScore(fight::killScore(foe.kind, randomUnit));
        owner_.updateGold(fight::killGold(foe.kind, randomUnit));
    }
    // The foe may be gone once this returns, so the rewards above read its kind first and nothing
    // below touches it.
    removeUnit(foe, foes);
    sound(kDieSound);
    if (!foes.empty()) return true;
    // Set before the call, so an owner that runs update from endGame finds the battle over.
    // endGame gets true when the monsters are gone and false when the heroes are.
    over_ = true;
    owner_.endGame(heroStrikes);
    return false;
}

template <class Unit, class Foe> void BattleField::steer(Unit& unit, const Foe& target) {
    // Between two aims the body keeps the motion it was given. A timer set to k skips k turns, so
    // a new aim comes on every turn k + 1 that gets this far.
    if (unit.moveTimer > 0) {
        unit.moveTimer -= 1;
        return;
    }
    unit.moveTimer = fight::kSteerFrames;
    const engine::Vec2 at = unit.getPosition();
    const engine::Vec2 to = target.getPosition();
    // The two offsets run in opposite senses: from (100, 200) to (160, 280) dx is 60 and dy is
    // -80, and unitToward is handed them in that form.
    unit.dx = to.x - at.x;
    unit.dy = at.y - to.y;
    // The angle is only a record now: the impulse is worked from the offsets, alike in every build.
    unit.angle = std::atan2(unit.dx, unit.dy);
    const engine::Vec2 step = fight::unitToward(unit.dx, unit.dy, unit.speed);
    // From here dx and dy hold the impulse and no longer the distance to the target.
    unit.dx = step.x;
    unit.dy = step.y;
    if (!unit.walking) {
        if (unit.armature) unit.armature->getAnimation()->playByIndex(kWalk);
        unit.walking = true;
    }
    const float facing = facingScale(!std::is_same_v<Unit, HeroObject>);
    if (unit.armature) unit.armature->setScaleX(unit.dx < 0.f ? -facing : facing);
    if (unit.body == nullptr) return;
    // An impulse adds to the velocity a body already has, so without the stop the unit would gain
    // speed or drift with each new aim.
    stopBody(unit.body);
    MapClass::applyImpulse(unit.body, {unit.dx, unit.dy}, unit.body->GetPosition());
}

template <class Foe> void BattleField::removeUnit(Foe& unit, std::vector<engine::RefPtr<Foe>>& list) {
    // Holds the unit to the end of the method: the list and the scene both let go of it below,
    // while its fields are still in use.
    engine::RefPtr<Foe> keep(&unit);
    // Box2D does not allow a body to be destroyed during a step, so this belongs in the unit
    // phase, after Step has returned.
    if (unit.body != nullptr && map_.world) {
        if (b2Fixture* fixture = unit.body->GetFixtureList()) unit.body->DestroyFixture(fixture);
        map_.world->DestroyBody(unit.body);
    }
    unit.body = nullptr;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    unit.removeAllChildrenWithCleanup(true);
    // The unit's own references go too, since removing the children leaves these two fields
    // holding them.
    unit.armature = nullptr;
    barOf(unit) = nullptr;
    unit.removeFromParentAndCleanup(true);
}
