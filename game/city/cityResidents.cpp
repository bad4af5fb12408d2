// The resident heroes: copies of the sect's heroes that wander the city as physics bodies, and the
// tombs of the fallen with their revival countdowns.
#include "game/city/city.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Armature.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "game/battle/MapClass.h"
#include "game/data/GameClass.h"
#include "game/data/HeroObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"
#include "game/widgets/ListHero.h"

namespace {

// Frames of rest after an attack and attack range, as a resident copy keeps them.
constexpr int kRestMin = 30, kRestMax = 120;
constexpr int kRangeMin = 50, kRangeMax = 220;
// Wandering: a cycle of 350 frames, walking until 150 are left.
constexpr int kWanderCycle = 350;
constexpr int kWanderStop = 150;
constexpr float kHeroScale = 0.75f;

} // namespace

// --- resident heroes ------------------------------------------------------------------------

HeroObject* city::recordOf(int id) const {
    // Hero ids count from 1, so id 1 is heroList[0]. Testing id < 1 keeps id 0 from wrapping to a
    // huge index in the subtraction below.
    if (player_ == nullptr || id < 1 || static_cast<std::size_t>(id) > player_->heroList.size())
        return nullptr;
    return player_->heroList[static_cast<std::size_t>(id - 1)].get();
}

// Puts one resident into the city from the player's record. The copy has its own hp, count and
// body, so of the record this method alters count alone. A record with no lives left becomes a
// tomb. Without a map, a run or a marker nothing is placed and no life is spent.
void city::addHero(HeroObject* record) {
    if (record == nullptr || !map_ || !run_) return;
    if (map_->dynamicPoints.empty()) {
        engine::logWarning("city: the map has no marker to place hero %d at", record->id);
        return;
    }
    auto copy = HeroObject::create();
    copy->id = record->id;
    copy->type = record->type;
    copy->aname = record->aname;
    copy->upc1 = record->upc1;
    copy->upc2 = record->upc2;
    copy->upc3 = std::clamp(record->upc3, kRestMin, kRestMax);
    copy->upc4 = std::clamp(record->upc4, kRangeMin, kRangeMax);

    // A random marker among those that have had the fewest arrivals, so that residents spread over
    // the city instead of two of them landing on one spot.
    const std::size_t markers = map_->dynamicPoints.size();
    markerUses_.resize(markers, 0);
    const int fewest = *std::min_element(markerUses_.begin(), markerUses_.end());
    std::size_t freeMarkers = 0;
    for (int uses : markerUses_)
        if (uses == fewest) ++freeMarkers;
    // Picks a position among the free markers: with uses {1, 0, 0} there are 2 free ones, and a
    // random 0.7 gives 1. The min holds a random value of 1.0 to the last free marker.
    std::size_t nth =
        std::min(freeMarkers - 1, static_cast<std::size_t>(static_cast<float>(freeMarkers) * randomUnit()));
    std::size_t pick = 0;
    // The && skips the decrement on markers that are not free. With the uses above and nth 1,
    // index 1 lowers nth to 0 and index 2 stops the loop. As nth is below freeMarkers, the loop
    // always breaks on a valid index.
    for (; pick < markers; ++pick)
        if (markerUses_[pick] == fewest && nth-- == 0) break;
    markerUses_[pick] += 1;
    const engine::Vec2 marker = map_->dynamicPoints[pick]->getPosition();
    const float r = randomUnit();
    const float r2 = randomUnit();
    const float x = static_cast<float>(static_cast<int>(marker.x + 100.f * r - 50.f));
    const float y = static_cast<float>(static_cast<int>(marker.y + 100.f * r2 - 50.f));
    copy->setSpriteFrame("mvherostand.png");
    copy->setAnchorPoint({0.5f, 0.5f});
    copy->setContentSize({110.f, 80.f});
    copy->setPosition(x, y);

    // Must come before dressFallen and dressLiving, which find their nodes through dressOf.
    buildDress(copy.get());
    const bool tomb = record->count < 1;
    if (tomb) {
        dressFallen(copy.get());
        copy->hp = 0;
        // A tomb with count 0 has no countdown: reviveSecond passes over it until livesBought
        // gives it lives.
        copy->count = 0;
        run_->deadHeroes.push_back(copy);
    } else {
        copy->hp = copy->upc2;
        dressLiving(copy.get());
        // Standing in the city costs one life at once: a record with 3 goes to 2, and the copy
        // holds 2 as the lives left after this one.
        record->count -= 1;
        copy->count = record->count;
        if (strip_ != nullptr) strip_->updateCount(record);
    }

    copy->body = map_->createUnitBody(copy.get(), x, y);
    // A static body is not moved by impulses or collisions, so the tomb stays put; dressLiving
    // makes it dynamic again.
    if (tomb && copy->body != nullptr) copy->body->SetType(b2_staticBody);
    run_->heroUnits.push_back(copy);
    map_->background->addChild(copy, MapClass::groundZOrder(y), kFirstResidentTag + copy->id);
}

engine::RefPtr<engine::Sprite> city::addHealthBar(engine::Node* unit, const char* barFrame, float y) {
    if (auto frame = getSprite(kBarFrameTag, "mvherohpct.png", 55.f, y))
        unit->addChild(frame, 20, kBarFrameTag);
    auto bar = getSprite(kBarTag, barFrame, 25.f, y);
    if (!bar) return nullptr;
    bar->setAnchorPoint({0.f, 0.5f});
    unit->addChild(bar, 25, kBarTag);
    return bar;
}

// Makes the nodes for both states of a resident, standing and fallen, and attaches none of them.
// dressLiving and dressFallen add the ones they need, so the Dress has to keep the nodes alive
// while they have no parent.
void city::buildDress(HeroObject* copy) {
    Dress dress;
    dress.copy = copy;
    float armatureHeight = 0.f;
    if (auto armature = engine::Armature::create(copy->aname)) {
        armature->setScale(kHeroScale);
        armature->setPosition(55.f, 40.f);
        armature->getAnimation()->setMovementEventCallFunc(
            [this, copy](engine::Armature*, int eventType, const std::string&) {
                onMovementEvent(copy, eventType);
            });
        armatureHeight = armature->getContentSize().height;
        dress.armature = armature;
    }
    const float y = armatureHeight * kHeroScale + 55.f;
    dress.barFrame = getSprite(kBarFrameTag, "mvherohpct.png", 55.f, y);
    dress.bar = getSprite(kBarTag, "mvherohp.png", 25.f, y);
    if (dress.bar) dress.bar->setAnchorPoint({0.f, 0.5f});
    std::snprintf(buffer_, sizeof buffer_, "mvnh_%d.png", copy->type);
    dress.element = getSprite(kElementTag, buffer_, 10, y);
    if (dress.element) dress.element->setScale(0.6f);
    dress.stone = getSprite(-1, "mapgo3.png", 55.f, 100.f);
    // The gold sign and the countdown share the living hero's bar frame tag. One of the three
    // hangs on the copy at a time, and livesBought and reviveSecond find it by that tag.
    dress.goldSign = getSprite(kBarFrameTag, "mvgold.png", 55.f, 140.f);
    if (dress.goldSign) dress.goldSign->setScale(0.7f);
    // Laid out for the longest countdown, so counting down takes no memory.
    std::snprintf(buffer_, sizeof buffer_, "%d", kReviveSeconds);
    dress.countdown = engine::LabelBMFont::create(buffer_, "font_20_stroke.fnt");
    if (dress.countdown) dress.countdown->setPosition(55.f, 143.f);
    dresses_.push_back(std::move(dress));
}

city::Dress* city::dressOf(const HeroObject* copy) {
    for (Dress& dress : dresses_)
        if (dress.copy == copy) return &dress;
    return nullptr;
}

// In a tomb moveTimer counts seconds for reviveSecond, while in a living hero it counts steps for
// wander. The copy's count decides between the two signs: lives left give the countdown, none the
// gold sign.
void city::dressFallen(HeroObject* copy) {
    Dress* dress = dressOf(copy);
    if (dress != nullptr && dress->stone) {
        copy->addChild(dress->stone, 20, -1);
        copy->overlaySprite = dress->stone;
    }
    if (copy->count < 1) {
        if (dress != nullptr && dress->goldSign) copy->addChild(dress->goldSign, 25, kBarFrameTag);
        return;
    }
    copy->moveTimer = kReviveSeconds;
    if (dress != nullptr && dress->countdown) {
        std::snprintf(buffer_, sizeof buffer_, "%d", kReviveSeconds);
        dress->countdown->setString(buffer_);
        copy->addChild(dress->countdown, 25, kBarFrameTag);
    }
}

// Serves arrivals and revivals alike, so it undoes what a former life left behind: the mirrored
// scale from wander, a shortened bar and a static body. The nodes must have no parent when it
// runs; lifeHero sees to that by removing the children first.
void city::dressLiving(HeroObject* copy) {
    Dress* dress = dressOf(copy);
    if (dress == nullptr) return;
    if (dress->armature) {
        // As it was made: facing right, standing.
        dress->armature->setScale(kHeroScale);
        dress->armature->getAnimation()->playByIndex(0);
        copy->addChild(dress->armature, 10, kArmatureTag);
        copy->armature = dress->armature;
    }
    if (dress->barFrame) copy->addChild(dress->barFrame, 20, kBarFrameTag);
    copy->overlaySprite = nullptr;
    if (dress->bar) {
        dress->bar->setScaleX(1.f);
        copy->addChild(dress->bar, 25, kBarTag);
        copy->overlaySprite = dress->bar;
    }
    if (dress->element) copy->addChild(dress->element, 20, kElementTag);
    if (copy->body != nullptr) copy->body->SetType(b2_dynamicBody);
}

void city::onMovementEvent(HeroObject* copy, int eventType) {
    if (eventType != engine::COMPLETE || copy == nullptr) return;
    if (copy->armature) copy->armature->getAnimation()->playByIndex(0, -1, -1, 1);
    copy->attacking = false;
}

// Each call is one step. From 350 the 200th call reaches 150 and stops the walk, the 350th reaches
// 0, and the 351st goes to -1 and starts a new cycle.
void city::wander(HeroObject* copy) {
    copy->moveTimer -= 1;
    if (copy->moveTimer == kWanderStop && copy->walking) {
        copy->walking = false;
        if (copy->body != nullptr) {
            copy->body->SetLinearVelocity({0.f, 0.f});
            copy->body->SetAngularVelocity(0.f);
        }
        if (copy->armature) copy->armature->getAnimation()->playByIndex(0);
        return;
    }
    if (copy->moveTimer >= 0) return;
    copy->moveTimer = kWanderCycle;
    const float r = randomUnit();
    const float r2 = randomUnit();
    // Each part lies between -0.15 and 0.15; r = 0.8 gives about -0.09, which turns the hero to
    // the left.
    copy->dx = 0.15f - 0.3f * r;
    copy->dy = 0.15f - 0.3f * r2;
    if (!copy->walking) {
        copy->walking = true;
        if (copy->armature) copy->armature->getAnimation()->playByIndex(1);
    }
    if (copy->armature) copy->armature->setScaleX(copy->dx < 0.f ? -kHeroScale : kHeroScale);
    if (copy->body != nullptr) {
        // Old motion is cleared so that the new impulse sets the speed instead of adding to it.
        copy->body->SetLinearVelocity({0.f, 0.f});
        copy->body->SetAngularVelocity(0.f);
        MapClass::applyImpulse(copy->body, {copy->dx, copy->dy}, copy->body->GetPosition());
    }
}

void city::reviveSecond() {
    for (std::size_t i = 0; i < run_->deadHeroes.size(); ++i) {
        engine::RefPtr<HeroObject> hero = run_->deadHeroes[i];
        if (hero->count == 0) continue;
        hero->moveTimer -= 1;
        if (hero->moveTimer == 0) {
            lifeHero(hero.get());
            // lifeHero erases from deadHeroes and shifts the later entries, so the loop ends here.
            break;
        }
        if (auto* label = hero->getChildByTag<engine::LabelBMFont>(kBarFrameTag)) {
            std::snprintf(buffer_, sizeof buffer_, "%d", hero->moveTimer);
            label->setString(buffer_);
        }
    }
}

void city::lifeHero(HeroObject* copy) {
    if (copy == nullptr || !run_) return;
    // The caller's pointer may rest on the list entry erased below, so a reference held here keeps
    // the copy valid to the end.
    engine::RefPtr<HeroObject> keep(copy);
    auto& dead = run_->deadHeroes;
    dead.erase(std::remove_if(dead.begin(), dead.end(), [copy](const auto& h) { return h.get() == copy; }),
               dead.end());
    copy->removeAllChildrenWithCleanup(true);
    copy->armature = nullptr;
    copy->overlaySprite = nullptr;
    if (HeroObject* record = recordOf(copy->id)) {
        record->count -= 1;
        copy->count = record->count;
        if (strip_ != nullptr) strip_->updateCount(record);
    }
    copy->attacking = false;
    copy->hp = copy->upc2;
    dressLiving(copy);
}

void city::livesBought() {
    HeroObject* record = recordOf(player_->selectId);
    if (record == nullptr) return;
    if (strip_ != nullptr) strip_->updateCount(record);
    for (const auto& hero : run_->deadHeroes) {
        if (hero->id != player_->selectId) continue;
        // A tomb waiting for gold trades its sign for a full countdown; one already counting keeps
        // its time and just gets the new count.
        if (hero->count == 0) {
            hero->removeChildByTag(kBarFrameTag, true);
            hero->moveTimer = kReviveSeconds;
            auto label = engine::LabelBMFont::create("10", widgets::kFont);
            if (label) {
                label->setPosition(55.f, 143.f);
                hero->addChild(label, 25, kBarFrameTag);
            }
        }
        hero->count = record->count;
        break;
    }
    // A hero still standing on its last life falls with the count its copy holds: it must hold
    // the bought lives too, or it would lie as a tomb for gold instead of counting down.
    for (const auto& hero : run_->heroUnits)
        if (hero->id == player_->selectId && hero->hp > 0) hero->count = record->count;
}

void city::heroSummoned() {
    HeroObject* record = recordOf(player_->selectId);
    if (record == nullptr) return;
    if (strip_ != nullptr) {
        // The strip gets the record first because addHero then reports the spent life to it
        // through updateCount.
        strip_->addHero(record);
        strip_->reloadHero();
    }
    addHero(record);
}

void city::tapTomb(engine::Vec2 p) {
    if (!map_ || !map_->background || !run_) return;
    const engine::Size size = map_->background->getContentSize();
    // Moves the tap into the background's own space, taking the background's position as its
    // centre. With a width of 1000 and a position of 400, x 450 gives 450 - 400 + 500 = 550.
    // Residents are children of the background, so their boxes use the same space.
    const engine::Vec2 point{p.x - map_->background->getPositionX() + size.width / 2.f,
                             p.y - map_->background->getPositionY() + size.height / 2.f};
    for (const auto& hero : run_->deadHeroes) {
        // A tomb that is counting down ignores the tap; one without lives opens the hero screen
        // with its id, and the city is disabled before that.
        if (hero->count > 0 || !hero->boundingBox().containsPoint(point)) continue;
        setEnable(false);
        click();
        delegate_->changeModel(screen::kHero, hero->id);
        return;
    }
}
