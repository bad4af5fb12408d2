// The battle screen's units and fight: putting heroes and monsters on the field, the per-frame
// update, the damage table, the counters and the end of the battle.

#include "engine/audio/Audio.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "game/battle/MapClass.h"
#include "game/battle/play.h"
#include "game/data/GameClass.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {
constexpr const char* kEndSound = "sound/end.ogg";
constexpr const char* kEndKey = "play.end";
} // namespace

void play::addHero() {}

void play::addMonter(int) {}

void play::addskill(int, engine::Vec2) {}

void play::update(float dt) {
    if (map_) map_->stepWorld(dt);
}

float play::checkNH(int attackerElement, int defenderElement) {
    if (defenderElement == 5 && attackerElement == 1) return 0.6f;
    if (defenderElement == 1 && attackerElement == 5) return 1.6f;
    if (attackerElement == defenderElement - 1) return 1.6f;
    if (attackerElement == defenderElement + 1) return 0.6f;
    return 1.f;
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
    player_->battleExp = static_cast<int>(static_cast<float>(add + player_->battleExp) + randomUnit() * 5.f);
}

void play::endGame(bool won) {
    if (ended_) return;
    ended_ = true;
    if (delegate_ != nullptr) delegate_->openSound(kEndSound);
    player_->lastWin = won;
    setTouchEnabled(false);
    setKeypadEnabled(false);
    unscheduleAllSelectors();
    if (auto* menu = getChildByTag<engine::Menu>(kPauseMenuTag)) menu->setEnabled(false);
    if (auto* menu = getChildByTag<engine::Menu>(kCardMenuTag)) menu->setEnabled(false);
    for (const auto& unit : game_->heroUnits)
        if (HeroObject* hero = player_->findHero(unit->id)) hero->count += 1;
    scheduleOnce([this](float dt) { updateEnd(dt); }, kEndDelay, kEndKey);
}

void play::updateEnd(float) {
    unscheduleAllSelectors();
    if (delegate_ != nullptr) delegate_->changeModel(screen::kOver, 0);
}
