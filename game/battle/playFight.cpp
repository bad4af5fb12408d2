// The battle screen's units and fight: putting heroes and monsters on the field, the per-frame
// update, the damage table, the counters and the end of the battle.

#include "engine/audio/Audio.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "game/battle/BattleField.h"
#include "game/battle/MapClass.h"
#include "game/battle/play.h"
#include "game/data/GameClass.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/rules/FightRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {
constexpr const char* kEndSound = "sound/end.ogg";
constexpr const char* kEndKey = "play.end";
} // namespace

// Makes the fight on the first call and returns the same one afterwards. The game and the map are
// dereferenced here, so callers test game_ and map_ for null first.
BattleField& play::battleField() {
    if (!field_) field_ = std::make_unique<BattleField>(*player_, *game_, *map_, *this, delegate_);
    return *field_;
}

void play::addHero() {
    // With no card selected there is no hero to send, so nothing is added and no fight is made.
    if (!game_ || !map_ || game_->selectedControl == nullptr) return;
    battleField().addHero(game_->selectedControl->heroRecord);
}

void play::addMonter(int n) {
    if (!game_ || !map_) return;
    battleField().addMonter(n);
}

void play::addskill(int type, engine::Vec2 point) {
    if (!game_ || !map_) return;
    battleField().addskill(type, point);
}

void play::update(float dt) {
    if (!game_ || !map_) return;
    battleField().update(dt);
}

float play::checkNH(int attackerElement, int defenderElement) {
    return fight::checkNH(attackerElement, defenderElement);
}

void play::updateScore(int add) {
    player_->score += add;
    widgets::setTextLeft(getChildByTag<engine::LabelBMFont>(kScoreLabelTag), std::to_string(player_->score),
                         80.f, 443.f);
}

void play::updateGold(int add) {
    player_->battleGold += add;
    widgets::setTextLeft(getChildByTag<engine::LabelBMFont>(kGoldLabelTag),
                         std::to_string(player_->battleGold), 280.f, 443.f);
    // battleExp is worked from the amount just added, not from the new gold total.
    player_->battleExp = fight::battleExpAfter(player_->battleExp, add, randomUnit);
}

void play::endGame(bool won) {
    // A second call returns here, so survivors are not given another life and the end timer is not
    // set twice.
    if (ended_) return;
    ended_ = true;
    if (delegate_ != nullptr) delegate_->openSound(kEndSound);
    player_->lastWin = won;
    setTouchEnabled(false);
    setKeypadEnabled(false);
    // Stops the frame update and the clock. It has to come before scheduleOnce below, or it would
    // cancel the end timer as well.
    unscheduleAllSelectors();
    if (auto* menu = getChildByTag<engine::Menu>(kPauseMenuTag)) menu->setEnabled(false);
    if (auto* menu = getChildByTag<engine::Menu>(kCardMenuTag)) menu->setEnabled(false);
    // Units still on the field are matched to their roster heroes by id, and each match gains one
    // life: a hero with count 2 leaves with 3. A unit without a roster hero is passed over.
    for (const auto& unit : game_->heroUnits)
        if (HeroObject* hero = player_->findHero(unit->id)) hero->count += 1;
    scheduleOnce([this](float dt) { updateEnd(dt); }, kEndDelay, kEndKey);
}

void play::updateEnd(float) {
    unscheduleAllSelectors();
    if (delegate_ != nullptr) delegate_->changeModel(screen::kOver, 0);
}
