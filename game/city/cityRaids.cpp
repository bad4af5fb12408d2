// Raids on the city: waves of raiders out of the map's markers on the raid clock. Residents break
// off their wandering to strike the nearest raider; raiders strike the nearest living hero or
// planted tree. A kill pays gold and sect experience, a hit pays the striking hero experience, and
// a cleared wave is a sect win that turns the heroes' earned experience into levels. There is no
// defeat: raiders stay until they are killed, and they go with the city.
#include "game/city/city.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/ui/Armature.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "game/battle/MapClass.h"
#include "game/data/Amounts.h"
#include "game/data/GameClass.h"
#include "game/data/MPObject.h"
#include "game/data/MapObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/rules/FightRules.h"
#include "game/rules/RaidRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"

namespace {

// The three names are the sound of a death, the sound at the end of a wave and the picture of a
// plot whose tree has been lost.
constexpr const char* kDieSound = "sound/die.ogg";
constexpr const char* kEndSound = "sound/end.ogg";
constexpr const char* kEmptyPlot = "mapgo2_dis.png";

// Text ids.
constexpr int kClockText = 80;
constexpr int kUnderAttackText = 89;

// Facing is the sign of an armature's horizontal scale, -0.75 for left and 0.75 for right, so a
// flip must keep this size or the figure would stretch.
constexpr float kUnitScale = 0.75f;
constexpr float kEffectScale = 0.5f;
// Movements of the fighters' armatures.
constexpr int kStand = 0;
constexpr int kWalk = 1;
constexpr int kStrike = 4;
// A fighter heads for its target with this impulse and re-aims after this many frames.
constexpr float kHeading = 0.15f;
constexpr int kAimFrames = 100;

void halt(b2Body* body) {
    if (body == nullptr) return;
    body->SetLinearVelocity({0.f, 0.f});
    body->SetAngularVelocity(0.f);
}

// A fighter (hero copy or raider) sets off toward `target`: an impulse of 0.15 straight at it.
template <class Unit> void headFor(Unit* unit, const engine::Node* target) {
    unit->dx = target->getPositionX() - unit->getPositionX();
    unit->dy = unit->getPositionY() - target->getPositionY();
    unit->angle = std::atan2(unit->dx, unit->dy);
    const engine::Vec2 step = fight::unitToward(unit->dx, unit->dy, kHeading);
    unit->dx = step.x;
    unit->dy = step.y;
    if (!unit->walking) {
        unit->walking = true;
        if (unit->armature) unit->armature->getAnimation()->playByIndex(kWalk);
    }
    if (unit->armature) unit->armature->setScaleX(unit->dx < 0.f ? -kUnitScale : kUnitScale);
    halt(unit->body);
    if (unit->body != nullptr)
        MapClass::applyImpulse(unit->body, {unit->dx, unit->dy}, unit->body->GetPosition());
}

// A fighter stops where it stands and swings at `target`.
template <class Unit> void strike(Unit* unit, const engine::Node* target, int rest) {
    // The flag stays up until the movement callback reports the swing complete. Raiders count
    // their rest down only after that, so the time between two blows is the swing plus `rest`
    // frames.
    unit->attacking = true;
    unit->attackTimer = rest;
    unit->walking = false;
    halt(unit->body);
    if (unit->armature) {
        unit->armature->getAnimation()->playByIndex(kStrike);
        unit->armature->setScaleX(unit->getPositionX() > target->getPositionX() ? -kUnitScale : kUnitScale);
    }
}

// The record a plot shows (its child with tag 0), or null.
MapPObject* recordOn(HeroObject* plot) {
    // The cast also gives null when the child with tag 0 is of another type, so callers need only
    // the one check.
    return plot != nullptr ? dynamic_cast<MapPObject*>(plot->getChildByTag(0)) : nullptr;
}

} // namespace

// --- the raid clock -----------------------------------------------------------------------------

void city::raidSecond() {
    if (!run_ || player_ == nullptr) return;
    // While raiders are on the map the clock stands and the label keeps its warning.
    if (!run_->monsterUnits.empty()) return;
    auto* label = getChildByTag<engine::LabelBMFont>(kRaidTag);
    if (run_->timeLeft < 1) {
        // The text table's own string, not a copy.
        if (label != nullptr) label->setString(player_->getText(kUnderAttackText));
        addMonter(raid::waveSize(player_->stars));
        return;
    }
    run_->timeLeft -= 1;
    showRaidClock();
}

// From the city's first frame, not only from the first tick: a bare "30" says nothing to a player.
void city::showRaidClock() {
    auto* label = getChildByTag<engine::LabelBMFont>(kRaidTag);
    if (label == nullptr || !run_ || player_ == nullptr) return;
    // Every second: the text table's own string and the label's buffer, nothing allocated.
    std::snprintf(buffer_, sizeof buffer_, "%s: %d", player_->getText(kClockText).c_str(), run_->timeLeft);
    label->setString(buffer_);
}

// --- a wave arrives -----------------------------------------------------------------------------

void city::addMonter(int wave) {
    if (!run_ || !map_ || !map_->background || player_ == nullptr) return;
    const int count = std::min(wave, raid::kWaveMax);
    if (static_cast<int>(run_->monsterUnits.size()) >= raid::kCrowded) return;
    if (map_->dynamicPoints.empty()) {
        if (engine::logOnce("city: no raid marker"))
            engine::logWarning("city: the map has no marker for raiders");
        return;
    }
    int base = raid::kFirstRange;
    for (int i = 0; i < count; ++i) {
        const std::size_t markers = map_->dynamicPoints.size();
        const std::size_t pick =
            std::min(markers - 1, static_cast<std::size_t>(static_cast<float>(markers) * randomUnit()));
        const engine::Vec2 marker = map_->dynamicPoints[pick]->getPosition();
        const float r = randomUnit();
        const float r2 = randomUnit();
        const float x = static_cast<float>(static_cast<int>(marker.x + 100.f * r - 50.f));
        const float y = static_cast<float>(static_cast<int>(marker.y + 100.f * r2 - 50.f));

        const int kind = raid::raiderKind(randomUnit());
        engine::RefPtr<MonterObject> raider = idleRaider(kind);
        if (!raider) raider = dressRaider(kind);
        raider->setPosition(x, y);
        if (raider->armature) {
            raider->armature->setScale(kUnitScale);
            raider->armature->getAnimation()->playByIndex(kStand);
        }
        if (raider->hpBar) raider->hpBar->setScaleX(1.f);

        const int stars = player_->stars;
        raider->attack = raid::raiderAttack(stars, randomUnit());
        raider->maxHp = raid::raiderHp(stars, randomUnit());
        raider->hp = raider->maxHp;
        raider->attackDelay = raid::kAttackDelay;
        raider->range = static_cast<int>(static_cast<float>(base) + 50.f * randomUnit());
        raider->attacking = false;
        raider->walking = false;
        raider->attackTimer = 0;
        raider->moveTimer = 0;

        raider->body = map_->createUnitBody(raider.get(), x, y);
        map_->background->addChild(raider, MapClass::groundZOrder(y), -1);
        run_->monsterUnits.push_back(raider);
        addskill(0, raider->getPosition());
        base += raid::kRangeStep;
    }
}

void city::prepareRaid() {
    // A wave brings at most kWaveMax raiders, all of one kind at worst, and comes only once the
    // map is clear; effects of each type, as many as a wave's arrivals. The lists of raiders and
    // of the fallen have room for all of them.
    run_->monsterUnits.reserve(raid::kCrowded);
    run_->deadHeroes.reserve(player_->heroList.size());
    // The map holds every raider and effect made here at most, besides what it holds now.
    if (map_ && map_->background)
        map_->background->reserveChildren(map_->background->getChildrenCount() + 4 * raid::kWaveMax +
                                          6 * raid::kWaveMax);
    for (int kind = 1; kind <= 4; ++kind)
        for (int i = 0; i < raid::kWaveMax; ++i)
            idleRaiders_.push_back(dressRaider(kind));
    for (int type = 0; type <= 5; ++type)
        for (int i = 0; i < raid::kWaveMax; ++i)
            if (auto effect = makeEffect(raid::effectArmature(type)))
                idleEffects_.push_back(std::move(effect));
}

engine::RefPtr<MonterObject> city::idleRaider(int kind) {
    // The last to fall comes back first.
    for (auto it = idleRaiders_.rbegin(); it != idleRaiders_.rend(); ++it)
        if ((*it)->kind == kind) {
            engine::RefPtr<MonterObject> raider = std::move(*it);
            idleRaiders_.erase(std::next(it).base());
            return raider;
        }
    return nullptr;
}

engine::RefPtr<MonterObject> city::dressRaider(int kind) {
    auto raider = MonterObject::create();
    raider->setSpriteFrame("mvmonterstand.png");
    raider->setContentSize({110.f, 80.f});
    raider->setAnchorPoint({0.5f, 0.5f});
    raider->kind = kind;
    float armatureHeight = 0.f;
    if (auto armature = engine::Armature::create(raid::raiderArmature(kind))) {
        armature->setAnchorPoint({0.5f, 0.1f});
        armature->setScale(kUnitScale);
        armature->setPosition(55.f, 40.f);
        MonterObject* self = raider.get();
        armature->getAnimation()->setMovementEventCallFunc(
            [this, self](engine::Armature*, int eventType, const std::string&) {
                onMovementEvent2(self, eventType);
            });
        armatureHeight = armature->getContentSize().height;
        raider->addChild(armature, 10, kArmatureTag);
        raider->armature = armature;
    }
    raider->hpBar = addHealthBar(raider.get(), "mvmonterhp.png", armatureHeight * kUnitScale + 55.f);
    return raider;
}

// Clearing the flag is what lets raidFrame handle the raider again; until then it only follows its
// body and keeps its drawing order.
void city::onMovementEvent2(MonterObject* raider, int eventType) {
    if (eventType != engine::COMPLETE || raider == nullptr) return;
    if (raider->armature) raider->armature->getAnimation()->playByIndex(kStand, -1, -1, 1);
    raider->attacking = false;
}

// --- heroes against raiders ---------------------------------------------------------------------

void city::heroFight(HeroObject* copy) {
    if (copy == nullptr || !run_ || run_->monsterUnits.empty()) return;
    const fight::Target<MonterObject> target =
        fight::findTarget(copy->getPosition(), static_cast<float>(copy->upc4), run_->monsterUnits);
    if (target.inRange != nullptr) {
        engine::RefPtr<MonterObject> raider(target.inRange);
        strike(copy, raider.get(), copy->upc3);
        addskill(copy->id, raider->getPosition());
        raider->hp -= copy->upc1;
        if (raider->hpBar && raider->maxHp > 0)
            raider->hpBar->setScaleX(static_cast<float>(raider->hp) / static_cast<float>(raider->maxHp));
        if (HeroObject* record = recordOf(copy->id))
            record->expGained = raid::hitExp(record->expGained, raider->kind, randomUnit());
        if (raider->hp < 1) raiderDies(raider.get());
        return;
    }
    if (copy->moveTimer > 0) {
        copy->moveTimer -= 1;
        return;
    }
    copy->moveTimer = kAimFrames;
    headFor(copy, target.nearest);
}

void city::raiderDies(MonterObject* raider) {
    engine::RefPtr<MonterObject> keep(raider);
    const int gold = raid::killGold(raider->kind, randomUnit());
    showGain(gold, raider, true);
    updateGold(gold);
    if (raider->body != nullptr && map_ && map_->world) {
        if (b2Fixture* fixture = raider->body->GetFixtureList()) raider->body->DestroyFixture(fixture);
        map_->world->DestroyBody(raider->body);
    }
    raider->body = nullptr;
    auto& raiders = run_->monsterUnits;
    raiders.erase(
        std::remove_if(raiders.begin(), raiders.end(), [raider](const auto& m) { return m.get() == raider; }),
        raiders.end());
    // Off the map with its armature and bars, to come back in a later wave.
    raider->removeFromParentAndCleanup(true);
    idleRaiders_.push_back(keep);
    if (delegate_ != nullptr) delegate_->openSound(kDieSound);
    if (!raiders.empty()) return;

    // The wave is cleared: the counter moves on, the clock starts again and the sect wins.
    player_->stars = raid::nextStars(player_->stars);
    run_->timeLeft = raid::clockOf(player_->bonusTime);
    if (player_->monphai != nullptr) player_->monphai->win = raid::nextWin(player_->monphai->win);
    endGame(true);
}

// --- raiders against heroes and trees -----------------------------------------------------------

void city::raidFrame(float) {
    if (!run_) return;
    for (std::size_t i = 0; i < run_->monsterUnits.size(); ++i) {
        engine::RefPtr<MonterObject> raider = run_->monsterUnits[i];
        if (raider->body != nullptr) {
            const b2Vec2 at = raider->body->GetPosition();
            raider->setPosition(at.x * MapClass::PIXELS_PER_METER, at.y * MapClass::PIXELS_PER_METER);
        }
        raider->setLocalZOrder(MapClass::groundZOrder(raider->getPositionY()));
        if (raider->attacking) continue;
        if (raider->attackTimer >= 1) {
            raider->attackTimer -= 1;
            continue;
        }
        if (run_->heroUnits.empty()) continue;

        // Living heroes and planted trees are targets; the fallen and bare plots are passed by.
        const fight::Target<HeroObject> target =
            fight::findTarget(raider->getPosition(), static_cast<float>(raider->range), run_->heroUnits,
                              [](const HeroObject& unit) { return unit.hp == 0; });
        if (target.inRange != nullptr) {
            engine::RefPtr<HeroObject> unit(target.inRange);
            strike(raider.get(), unit.get(), raider->attackDelay);
            addskill(raider->kind, unit->getPosition());
            unit->hp -= raider->attack;
            if (unit->id > 0 && unit->overlaySprite && unit->upc2 > 0)
                unit->overlaySprite->setScaleX(static_cast<float>(unit->hp) / static_cast<float>(unit->upc2));
            if (unit->hp < 1) {
                if (unit->id > 0)
                    heroFalls(unit.get());
                else
                    treeStruck(unit.get());
            }
            continue;
        }
        if (target.nearest == nullptr) {
            // Nothing left alive: wait where it stands.
            if (raider->walking) {
                raider->walking = false;
                halt(raider->body);
                if (raider->armature) raider->armature->getAnimation()->playByIndex(kStand);
            }
        } else if (raider->moveTimer < 1) {
            raider->moveTimer = kAimFrames;
            headFor(raider.get(), target.nearest);
        } else {
            raider->moveTimer -= 1;
        }
    }
}

void city::heroFalls(HeroObject* copy) {
    engine::RefPtr<HeroObject> keep(copy);
    copy->hp = 0;
    copy->attacking = false;
    copy->walking = false;
    if (copy->body != nullptr) copy->body->SetType(b2_staticBody);
    if (copy->armature) copy->armature->getAnimation()->stop();
    copy->removeAllChildrenWithCleanup(true);
    copy->armature = nullptr;
    copy->overlaySprite = nullptr;
    // The tomb's pieces were made with the resident.
    dressFallen(copy);
    run_->deadHeroes.push_back(keep);
    if (delegate_ != nullptr) delegate_->openSound(kDieSound);
}

// Called when a plot's health runs out: the tree loses one growth step and gets full health for
// the next. A tree at step 3 thus takes three such losses before the plot is bare.
void city::treeStruck(HeroObject* plot) {
    plot->hp = plot->upc2;
    MapPObject* record = recordOn(plot);
    if (record == nullptr) {
        // With no record there is no tree to set back, so the plot is taken out of the raiders'
        // targets.
        plot->hp = 0;
        return;
    }
    record->step -= 1;
    record->removeAllChildrenWithCleanup(true);
    record->tipTimer = 0;
    const engine::Size size = plot->getContentSize();
    const int cx = static_cast<int>(size.width / 2.f);
    const int cy = static_cast<int>(size.height / 2.f);
    if (record->step < 1) {
        // The tree is gone; its harvests and clock stay in the record as they were.
        plot->hp = 0;
        record->hero = 0;
        record->setPro(kEmptyPlot, cx, cy);
        return;
    }
    // The picture follows the lowered step: hero 5 falling from step 3 to 2 shows hero5_2.png.
    std::snprintf(buffer_, sizeof buffer_, "hero%d_%d.png", record->hero, record->step);
    record->setPro(buffer_, cx, cy);
}

// --- rewards and the end of a wave --------------------------------------------------------------

// A raider's gold: paid with as much sect experience and a little more, levelling the sect up.
void city::updateGold(int gold) {
    // Without a player, sect or delegate the whole reward is dropped, gold included, so the two
    // amounts cannot drift apart.
    if (player_ == nullptr || player_->monphai == nullptr || delegate_ == nullptr) return;
    MPObject* sect = player_->monphai;
    sect->gold = amounts::add(sect->gold, gold);
    setModel(refresh::kMoneyGold);
    // The fraction is cut off: 20 gold with a random 0.5 gives 22.5 and so 22 experience.
    sect->exp =
        amounts::add(sect->exp, static_cast<std::int64_t>(static_cast<float>(gold) + 5.f * randomUnit()));
    // A level that needs no experience would level the sect up for ever.
    for (int need = delegate_->getExp(sect->lv); need > 0 && sect->exp >= need;
         need = delegate_->getExp(sect->lv)) {
        // The need is read again after each level. With 250 experience and needs of 100 and then
        // 120, the sect gains two levels and keeps 30.
        sect->exp -= need;
        sect->lv += 1;
    }
    setModel(refresh::kLevelExp);
}

// The result is only stored in lastWin; the heroes' experience is paid whatever its value.
void city::endGame(bool win) {
    if (player_ == nullptr || delegate_ == nullptr) return;
    delegate_->openSound(kEndSound);
    player_->lastWin = win;
    // The residents on the map keep the strength they were made with until the next city.
    for (const auto& record : player_->heroList) {
        // A hero with no lives left has a count of 0 and is still paid; only negative counts are
        // passed over.
        if (!record || record->count < 0) continue;
        record->exp = amounts::add(record->exp, record->expGained);
        for (int need = delegate_->getExp(record->lv); need > 0 && record->exp >= need;
             need = delegate_->getExp(record->lv)) {
            record->exp -= need;
            record->lv += 1;
            // Each level adds 2 to the damage of a hit and 10 to full health, the roles upc1 and
            // upc2 have in the fights.
            record->upc1 += 2;
            record->upc2 += 10;
        }
        // Cleared so that the next wave does not pay the same experience again.
        record->expGained = 0;
    }
}

// --- hit effects --------------------------------------------------------------------------------

void city::addskill(int kind, engine::Vec2 point) {
    if (!map_ || !map_->background) return;
    const char* name = raid::effectArmature(kind);
    engine::RefPtr<engine::Armature> effect;
    // The last to finish plays first.
    for (auto it = idleEffects_.rbegin(); it != idleEffects_.rend(); ++it)
        if ((*it)->getName() == name) {
            effect = std::move(*it);
            idleEffects_.erase(std::next(it).base());
            break;
        }
    if (!effect) effect = makeEffect(name);
    if (!effect) return;
    effect->setPosition(point);
    map_->background->addChild(effect, MapClass::groundZOrder(point.y) + 10, -1);
    effect->getAnimation()->playByIndex(0);
}

engine::RefPtr<engine::Armature> city::makeEffect(const char* name) {
    auto effect = engine::Armature::create(name);
    if (!effect) return nullptr;
    effect->setScale(kEffectScale);
    engine::Armature* self = effect.get();
    effect->getAnimation()->setMovementEventCallFunc(
        [this, self](engine::Armature*, int eventType, const std::string&) {
            onMovementEvent3(self, eventType);
        });
    return effect;
}

void city::onMovementEvent3(engine::Armature* effect, int eventType) {
    if (eventType != engine::LOOP_COMPLETE || effect == nullptr) return;
    engine::RefPtr<engine::Armature> keep(effect);
    effect->getAnimation()->stop();
    effect->removeFromParentAndCleanup(true);
    idleEffects_.push_back(std::move(keep));
}
