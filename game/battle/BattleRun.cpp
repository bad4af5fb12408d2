/*
 * Plays battles one after another through the one shared Director. Opening a battle takes down the
 * previous one, then builds a fresh scene, player and screen, and fights with copies of the
 * setup's heroes. Frames are stepped until the screen reports that the fight has begun, then until
 * it has ended or the time limit is reached. The results are read from the player and the field
 * before the screen is taken down.
 */
#include "game/battle/BattleRun.h"

#include <climits>
#include <cstdint>

#include "engine/scene/Director.h"
#include "game/battle/BattleField.h"
#include "game/battle/play.h"
#include "game/data/Amounts.h"
#include "game/data/FieldTable.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/platform/Seams.h"
#include "game/rules/FightRules.h"
#include "game/rules/HeroRules.h"
#include "game/shell/ScreenIds.h"

namespace {

constexpr float kFrame = static_cast<float>(engine::Director::kFixedStep);

void step() {
    engine::Director::getInstance()->stepFrame(kFrame);
}

} // namespace

BattleRun::BattleRun(BattleSetup setup) : setup_(std::move(setup)) {}

BattleRun::~BattleRun() {
    end();
}

// Copies what the hero table lists; a field outside that table keeps the value create() gave it.
engine::RefPtr<HeroObject> BattleRun::copyHero(const HeroObject& from) {
    engine::RefPtr<HeroObject> to = HeroObject::create();
    fields::copy(from, *to, fields::heroTable());
    return to;
}

engine::RefPtr<HeroObject> BattleRun::geared(const HeroObject& base, int lv,
                                             const std::vector<const ItemObject*>& worn, int gems) {
    engine::RefPtr<HeroObject> hero = copyHero(base);
    // Held within the int range as equipping holds them, whatever level and gems are asked for.
    auto grow = [](int& stat, int by, int times) {
        stat = amounts::add(stat, std::int64_t{by} * times, INT_MIN, INT_MAX);
    };
    // The base counts as level 1, so level 10 adds nine steps of attack and health and level 1
    // adds none.
    hero->lv = lv;
    hero->exp = 0;
    grow(hero->upc1, fight::kLevelAttack, lv - 1);
    grow(hero->upc2, fight::kLevelHealth, lv - 1);
    auto sect = MPObject::create();
    for (const ItemObject* item : worn)
        if (item != nullptr) roster::updatehero(*hero, *sect, +1, *item);
    for (int slot = 1; slot <= 2; ++slot) {
        const roster::GemStep step = roster::gemStep(slot);
        grow(hero->upc1, step.upc1, gems);
        grow(hero->upc2, step.upc2, gems);
        *roster::gemField(*hero, slot) = gems;
    }
    return hero;
}

void BattleRun::begin(long seed) {
    open(seed);
    while (!screen_->hasBegun())
        step();
}

void BattleRun::open(long seed) {
    // The old screen was handed pointers to the old player and control, so it has to go before
    // both are replaced below.
    end();
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    scene_ = engine::Scene::create();
    director->runWithScene(scene_);
    // Seeded before the boss level is drawn and the screen is created, so the draw below follows
    // from the seed.
    seedRandom(seed);

    player_ = std::make_unique<PlayerClass>();
    control_ = std::make_unique<QuietControl>(player_.get());
    auto sect = MPObject::create();
    sect->id = 1;
    sect->iscreate = true;
    sect->lvplay = setup_.lvplay;
    player_->monphaiList.push_back(sect);
    player_->monphai = sect.get();
    for (const auto& hero : setup_.roster)
        player_->heroList.push_back(copyHero(*hero));
    player_->playMode = setup_.playMode;
    player_->bonusTime = setup_.bonusTime;
    switch (setup_.playMode) {
    // With lvplay 5 and a random 0.37 the sum is 3.7 + 10 + 5 = 18.7, cut to level 18.
    case fight::kBoss:
        // As the city's boss gate draws it.
        player_->selectId =
            setup_.drawBossLevel
                ? static_cast<int>(randomUnit() * 10.f + 10.f + static_cast<float>(setup_.lvplay))
                : setup_.selectId;
        player_->mapId = 6;
        break;
    case fight::kRanking:
        player_->selectId = setup_.selectId;
        player_->mapId = 3;
        break;
    default:
        player_->selectId = setup_.selectId;
        player_->mapId = PlayerClass::stageMapOf(setup_.selectId);
        break;
    }
    // The battle screen adds its map's ground atlas itself and removes it when it goes.
    screen_ = play::create();
    screen_->setTag(screen::kPlay);
    screen_->setDelegate(control_.get());
    screen_->setPlayer(player_.get());
    scene_->addChild(screen_, 0, screen::kPlay);
}

BattleOutcome BattleRun::finish() {
    BattleOutcome out;
    if (!screen_) return out;
    // 900 seconds at 60 frames make 54,000 frames. They are counted by the field, so steps taken
    // while there is no field yet count as 0.
    const int64_t limit = static_cast<int64_t>(kMaxFightSeconds) * 60;
    auto fought = [this] { return screen_->getField() != nullptr ? screen_->getField()->frames() : 0; };
    while (!screen_->hasEnded() && fought() < limit)
        step();
    out.ended = screen_->hasEnded();
    // lastWin is used only for a battle that ended; one stopped by the limit is reported as
    // neither ended nor won.
    out.won = out.ended && player_->lastWin;
    out.frames = fought();
    out.gold = player_->battleGold;
    out.exp = player_->battleExp;
    out.selectId = player_->selectId;
    for (const auto& hero : player_->heroList)
        if (hero->status >= 1) out.heroExp.push_back({hero->id, hero->expGained});
    end();
    return out;
}

// Leaves player_ and control_ in place, so player() can still be read after finish; the next open
// replaces them.
void BattleRun::end() {
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    screen_ = nullptr;
    scene_ = nullptr;
    engine::Director::getInstance()->reset();
}
