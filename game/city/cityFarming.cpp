// Farming on the tree plots: a tap on an empty plot opens the farming screen, a planted tree grows
// through its stages on the clock, and a ripe one is harvested for gold.
#include "game/city/city.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "game/battle/MapClass.h"
#include "game/data/Amounts.h"
#include "game/data/GameClass.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/rules/FarmRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr const char* kHarvestSound = "sound/visible.ogg";
constexpr const char* kEmptyPlot = "mapgo2_dis.png";
constexpr const char* kTipFrame = "mvviewtip.png";
// Loaded into a record's tipTimer and lowered by one on each growTrees pass that finds the stage
// still running. There, 0 means no tip is up and -1 that the ripe marker has been put up.
constexpr int kTipSeconds = 5;
// Steps 1 to 3 are timed stages. Step 4 gets no new end time, so its time stays in the past until
// the harvest.
constexpr int kRipeStep = 4;
constexpr float kTipGrow = 0.3f;

// The record a plot shows (its child with tag 0), or null.
MapPObject* recordOn(HeroObject* plot) {
    // Gives null for a null plot, a plot without that child and a child of another type, so a
    // caller that checks the record has checked the plot too.
    return plot != nullptr ? dynamic_cast<MapPObject*>(plot->getChildByTag(0)) : nullptr;
}

// When the stage that starts now ends. A VIP cut as long as the stage itself ends it at once
// instead of wrapping the unsigned clock.
unsigned stageEnd(unsigned now, int kind, int growTimeCut) {
    // With now at 1000 and a result of -5, the clamp gives 1000. The stage then counts as over at
    // 1001, because the callers test time < now.
    const int seconds = farm::stageSeconds(kind, growTimeCut);
    return now + static_cast<unsigned>(std::max(seconds, 0));
}

// What a tip or the ripe marker runs as it goes up: it grows from nothing in 0.3 s, then rests.
engine::RefPtr<engine::Action> tipGrowth() {
    return engine::Sequence::create(
        {engine::ScaleTo::create(kTipGrow, 1.f),
         engine::CallFuncN::create([](engine::Node* node) { node->stopAllActions(); })});
}

// Puts a tip or the ripe marker over the record as it stands now and starts `growth` on it.
void putUp(MapPObject* record, engine::Sprite* tip, engine::Action* growth) {
    const engine::Size size = record->getContentSize();
    tip->setPosition(size.width / 2.f, size.height - 20.f);
    tip->setScale(0.f);
    tip->runAction(growth);
    record->addChild(tip, 10, 0);
}

engine::Sprite* addTip(MapPObject* record) {
    engine::RefPtr<engine::Sprite> tip = engine::Sprite::createWithSpriteFrameName(kTipFrame);
    if (!tip) return nullptr;
    tip->setAnchorPoint(engine::Vec2{0.5f, 0.f});
    putUp(record, tip.get(), tipGrowth().get());
    return tip.get();
}

void removeTip(MapPObject* record) {
    engine::Node* tip = record->getChildByTag(0);
    if (tip == nullptr) return;
    tip->removeAllChildrenWithCleanup(true);
    tip->removeFromParentAndCleanup(true);
}

} // namespace

void city::buildRipeMarkers() {
    ripeMarkers_.reserve(player_->mapList.size());
    for (const auto& entry : player_->mapList) {
        if (!entry) continue;
        RipeMarker ripe;
        ripe.record = entry.get();
        // The record's one child is its tip or marker: its list has that room from now on.
        entry->reserveChildren(1);
        ripe.marker = engine::Sprite::createWithSpriteFrameName(kTipFrame);
        if (!ripe.marker) continue;
        ripe.marker->setAnchorPoint(engine::Vec2{0.5f, 0.f});
        if (auto gold = engine::Sprite::createWithSpriteFrameName("mvgold.png")) {
            gold->setPosition(ripe.marker->getContentSize().width / 2.f, 32.f);
            gold->setScale(0.7f);
            ripe.marker->addChild(gold, 10, 0);
        }
        ripe.grow = tipGrowth();
        ripeMarkers_.push_back(std::move(ripe));
    }
}

// As addTip puts a tip up, with the marker and its growth made with the city.
void city::showRipe(MapPObject* record) {
    for (RipeMarker& ripe : ripeMarkers_) {
        if (ripe.record != record) continue;
        engine::Sprite* marker = ripe.marker.get();
        if (marker->getParent() != nullptr) marker->removeFromParentAndCleanup(true);
        putUp(record, marker, ripe.grow.get());
        return;
    }
}

void city::openPlot(int index) {
    if (map_ == nullptr || delegate_ == nullptr) return;
    HeroObject* plot = map_->lastPlot.get();
    MapPObject* record = recordOn(plot);
    if (record == nullptr) {
        engine::logWarning("city: plot %d has no record", index);
        return;
    }
    if (record->hero <= 0) {
        setEnable(false);
        delegate_->changeModel(screen::kTree, 0);
        return;
    }
    now_ = unixNow();
    if (record->time < now_) {
        // Harvest, even before the per-second update has moved the tree on.
        delegate_->openSound(kHarvestSound);
        record->removeAllChildrenWithCleanup(true);
        record->tipTimer = 0;
        const int before = player_->monphai->gold;
        player_->monphai->gold =
            amounts::add(player_->monphai->gold, farm::harvestGold(record->hero, player_->harvestBonus));
        showGain(player_->monphai->gold - before, plot, true);
        setModel(refresh::kMoneyGold);
        record->step = 1;
        record->count -= 1;
        const int x = static_cast<int>(record->getPositionX());
        const int y = static_cast<int>(record->getPositionY());
        if (record->count <= 0) {
            record->hero = 0;
            plot->hp = 0;
            record->setPro(kEmptyPlot, x, y);
        } else {
            record->time = stageEnd(now_, record->hero, player_->growTimeCut);
            std::snprintf(buffer_, sizeof buffer_, "hero%d_%d.png", record->hero, 1);
            record->setPro(buffer_, x, y);
        }
        return;
    }
    if (record->tipTimer != 0) return;
    click();
    record->removeAllChildrenWithCleanup(true);
    record->tipTimer = kTipSeconds;
    engine::Sprite* tip = addTip(record);
    if (tip == nullptr) return;
    std::snprintf(buffer_, sizeof buffer_, "%d", static_cast<int>(record->time - now_));
    if (auto label = engine::LabelBMFont::create(buffer_, widgets::kFont)) {
        label->setPosition(tip->getContentSize().width / 2.f, 35.f);
        tip->addChild(label, 10, 0);
    }
}

// Works on the same lastPlot that openPlot used, so it must still be the tapped plot when the
// choice arrives. Growth state goes on the record, health on the plot itself.
void city::plantTree() {
    HeroObject* plot = map_ ? map_->lastPlot.get() : nullptr;
    MapPObject* record = recordOn(plot);
    const int kind = player_->selectId;
    // The kind becomes part of the frame name and sets stage length, health and harvest count, so
    // one out of range is refused before anything changes.
    if (record == nullptr || kind < 1 || kind > farm::kKinds) {
        engine::logWarning("city: nothing planted (kind %d, %s)", kind, record ? "plot" : "no plot");
        return;
    }
    record->removeAllChildrenWithCleanup(true);
    record->hero = kind;
    record->step = 1;
    record->count = kind;
    now_ = unixNow();
    record->time = stageEnd(now_, kind, player_->growTimeCut);
    record->tipTimer = 0;
    plot->upc2 = farm::plotHealth(kind);
    plot->hp = plot->upc2;
    plot->id = 0;
    const engine::Size size = plot->getContentSize();
    std::snprintf(buffer_, sizeof buffer_, "hero%d_%d.png", kind, 1);
    record->setPro(buffer_, static_cast<int>(size.width / 2.f), static_cast<int>(size.height / 2.f));
}

void city::growTrees() {
    const unsigned now = now_;
    for (const auto& entry : player_->mapList) {
        MapPObject* record = entry.get();
        if (record == nullptr || record->hero <= 0) continue;
        if (record->time < now) {
            if (record->step < kRipeStep) {
                record->step += 1;
                std::snprintf(buffer_, sizeof buffer_, "hero%d_%d.png", record->hero, record->step);
                record->setPro(buffer_, static_cast<int>(record->getPositionX()),
                               static_cast<int>(record->getPositionY()));
            }
            if (record->step < kRipeStep) {
                record->time = stageEnd(now, record->hero, player_->growTimeCut);
                continue;
            }
            if (record->tipTimer > 0) {
                removeTip(record);
                record->tipTimer = 0;
            }
            if (record->tipTimer == 0) {
                record->tipTimer = -1;
                showRipe(record);
            }
        } else if (record->tipTimer >= 1) {
            record->tipTimer -= 1;
            if (record->tipTimer == 0) {
                removeTip(record);
            } else if (auto* tip = record->getChildByTag(0)) {
                if (auto* label = tip->getChildByTag<engine::LabelBMFont>(0)) {
                    std::snprintf(buffer_, sizeof buffer_, "%d", static_cast<int>(record->time - now));
                    label->setString(buffer_);
                }
            }
        }
    }
}
