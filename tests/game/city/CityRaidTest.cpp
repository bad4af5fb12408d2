// Raids on the city: waves on the raid clock, the raiders' targets, heroes falling and reviving,
// trees losing growth steps, the rewards of a kill and the win at the end of a wave, and a city
// that closes in the middle of a raid.

#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/ui/Armature.h"
#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/battle/MapClass.h"
#include "game/city/city.h"
#include "game/data/GameClass.h"
#include "game/data/MapPObject.h"
#include "game/data/MonterObject.h"
#include "game/rules/RaidRules.h"
#include "game/shell/ScreenIds.h"
#include "tests/support/ScreensFixture.h"

namespace {

constexpr float kMapW = 1600.f, kMapH = 960.f;
constexpr float kFrame = 1.f / 60.f;

engine::RefPtr<HeroObject> hero(int id, int count) {
    auto h = HeroObject::create();
    h->id = id;
    h->count = count;
    h->type = 1;
    h->lv = 1;
    h->aname = "nobody";
    h->upc1 = 30;
    h->upc2 = 300;
    h->upc3 = 60;
    h->upc4 = 60;
    return h;
}

class CityRaidTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        loadTextsAndSects();
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0.f, 0.f, kMapW, kMapH)), "mappng0.png");
        sect = player.monphaiList.at(0).get();
        player.monphai = sect;
        sect->lv = 1;
        sect->exp = 0;
        sect->gold = 1000;
        sect->win = 4;
        // Hero 1 with lives to spare, hero 2 on its last life.
        player.heroList = {hero(1, 3), hero(2, 1)};
        for (int i = 1; i <= 30; ++i) {
            auto plot = MapPObject::create();
            plot->id = i;
            plot->hero = i == 2 ? 2 : 0;
            plot->step = 3;
            plot->count = 2;
            plot->time = 1234;
            player.mapList.push_back(plot);
        }
    }
    void TearDown() override {
        screen_ = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ScreensFixture::TearDown();
    }

    // The city as the controller builds it; its own timers are left to wait, and the tests step
    // its frames and seconds themselves.
    city* build() {
        screen_ = open<city>(3);
        return screen_.get();
    }
    GameClass& run() const { return *screen_->getRun(); }
    HeroObject* resident(int id) const {
        for (const auto& unit : run().heroUnits)
            if (unit->id == id) return unit.get();
        return nullptr;
    }
    HeroObject* plot(std::size_t index) const { return screen_->getMap()->treePlots.at(index).get(); }
    MonterObject* raider(std::size_t index) const { return run().monsterUnits.at(index).get(); }
    int bodies() const { return screen_->getMap()->world->GetBodyCount(); }

    // Puts a unit (and its body) at a map point, standing still.
    template <class Unit> static void put(Unit* unit, float x, float y) {
        unit->setPosition(x, y);
        if (unit->body != nullptr) {
            unit->body->SetTransform({x / MapClass::PIXELS_PER_METER, y / MapClass::PIXELS_PER_METER}, 0.f);
            unit->body->SetLinearVelocity({0.f, 0.f});
        }
    }
    // Keeps every resident far from the action and out of reach of anything.
    void parkResidents() {
        float x = 1500.f;
        for (const auto& unit : run().heroUnits)
            if (unit->id != 0) {
                put(unit.get(), x, 900.f);
                unit->upc4 = 1;
                x -= 30.f;
            }
    }
    void frame() { screen_->update(kFrame); }

    MPObject* sect = nullptr;
    engine::RefPtr<city> screen_;
};

TEST_F(CityRaidTest, TheClockCountsDownAndTheWaveArrivesInThe31stSecond) {
    build();
    auto* label = screen_->getChildByTag<engine::LabelBMFont>(city::kRaidTag);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), player.getText(80) + ": 30");
    for (int s = 1; s <= 30; ++s)
        screen_->updateSecond();
    EXPECT_EQ(label->getString(), player.getText(80) + ": 0");
    EXPECT_TRUE(run().monsterUnits.empty());
    screen_->updateSecond();
    EXPECT_EQ(label->getString(), player.getText(89));
    EXPECT_EQ(run().monsterUnits.size(), 1u); // stars 0: one raider
    // While raiders are on the map the clock stands.
    screen_->updateSecond();
    EXPECT_EQ(run().timeLeft, 0);
    EXPECT_EQ(label->getString(), player.getText(89));
    EXPECT_EQ(run().monsterUnits.size(), 1u);
}

TEST_F(CityRaidTest, AFinishedHitEffectLeavesTheMapAndPlaysAgainAsTheSameNode) {
    const std::string name = raid::effectArmature(0);
    ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureData(
        "fx.ExportJson", R"({"armature": ")" + name + R"(", "movements": [{"name": "play", "loop": true,
            "fps": 12, "frames": ["fx_1.png", "fx_2.png"]}], "width": 50, "height": 40})"));
    for (const char* f : {"fx_1.png", "fx_2.png"})
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0.f, 0.f, 50.f, 40.f)), f);
    build();
    engine::Node* ground = screen_->getMap()->background.get();
    auto effectOnMap = [&]() -> engine::Armature* {
        for (const auto& child : ground->getChildren())
            if (auto* a = dynamic_cast<engine::Armature*>(child.get()); a && a->getName() == name) return a;
        return nullptr;
    };
    screen_->addskill(0, {400.f, 300.f});
    engine::RefPtr<engine::Armature> first(effectOnMap());
    ASSERT_TRUE(first);
    for (int i = 0; i < 120 && first->getParent() != nullptr; ++i)
        first->update(kFrame);
    EXPECT_EQ(first->getParent(), nullptr) << "the effect stayed after its loop";
    screen_->addskill(0, {500.f, 320.f});
    EXPECT_EQ(effectOnMap(), first.get());
    EXPECT_EQ(first->getPosition(), engine::Vec2(500.f, 320.f));
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo("fx.ExportJson");
}

TEST_F(CityRaidTest, WavesGrowWithTheCounterUpToFiveAndStopAtACrowd) {
    const std::pair<int, std::size_t> waves[] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {8, 5}};
    for (const auto& [stars, size] : waves) {
        SCOPED_TRACE(stars);
        build();
        player.stars = stars;
        const int before = bodies();
        screen_->addMonter(raid::waveSize(stars));
        ASSERT_EQ(run().monsterUnits.size(), size);
        EXPECT_EQ(bodies(), before + static_cast<int>(size));
        for (std::size_t i = 0; i < size; ++i) {
            MonterObject* m = raider(i);
            EXPECT_GE(m->kind, 1);
            EXPECT_LE(m->kind, 4);
            EXPECT_GE(m->attack, 5 + 2 * stars);
            EXPECT_LT(m->attack, 7 + 2 * stars);
            EXPECT_GE(m->maxHp, 50 + 10 * stars);
            EXPECT_LT(m->maxHp, 90 + 10 * stars);
            EXPECT_EQ(m->hp, m->maxHp);
            EXPECT_EQ(m->attackDelay, 90);
            EXPECT_GE(m->range, 80 + 20 * static_cast<int>(i));
            EXPECT_LT(m->range, 130 + 20 * static_cast<int>(i));
            EXPECT_EQ(m->getParent(), screen_->getMap()->background.get());
            ASSERT_NE(m->body, nullptr);
            EXPECT_EQ(m->body->GetType(), b2_dynamicBody);
            EXPECT_NE(m->hpBar, nullptr);
        }
        screen_->removeFromParentAndCleanup(true);
    }
    // Five on the map still let a wave in; six or more keep the next one out.
    build();
    screen_->addMonter(5);
    screen_->addMonter(1);
    EXPECT_EQ(run().monsterUnits.size(), 6u);
    screen_->addMonter(5);
    EXPECT_EQ(run().monsterUnits.size(), 6u);
    screen_->addMonter(99);
}

TEST_F(CityRaidTest, RaidersStrikeTheNearestLivingHeroOrPlantedTree) {
    build();
    parkResidents();
    HeroObject* tree = plot(1);
    HeroObject* bare = plot(0);
    ASSERT_EQ(tree->hp, 450);
    ASSERT_EQ(bare->hp, 0);
    screen_->addMonter(1);
    MonterObject* m = raider(0);
    m->range = 100;
    m->attack = 7;

    // Beside a bare plot and in reach of the tree: the bare plot is no target.
    const engine::Vec2 at = tree->getPosition();
    put(m, at.x + 60.f, at.y);
    frame();
    EXPECT_EQ(tree->hp, 443);
    EXPECT_TRUE(m->attacking);
    EXPECT_EQ(m->attackTimer, 90);
    EXPECT_EQ(resident(1)->hp, 300);

    // Out of reach of everything: it heads for the nearest target, here hero 1 to its left.
    m->attacking = false;
    m->attackTimer = 0;
    HeroObject* near = resident(1);
    put(near, 700.f, 500.f);
    put(m, 900.f, 500.f);
    frame();
    EXPECT_FALSE(m->attacking);
    EXPECT_TRUE(m->walking);
    EXPECT_EQ(m->moveTimer, 100);
    EXPECT_LT(m->dx, 0.f);
    EXPECT_NEAR(m->dy, 0.f, 1e-4f);
    EXPECT_LT(m->body->GetLinearVelocity().x, 0.f);

    // Within reach of the hero now: the hero is struck, its bar shrinks.
    put(m, 750.f, 500.f);
    m->moveTimer = 0;
    frame();
    EXPECT_EQ(near->hp, 293);
    ASSERT_NE(near->overlaySprite, nullptr);
    EXPECT_FLOAT_EQ(near->overlaySprite->getScaleX(), 293.f / 300.f);
}

TEST_F(CityRaidTest, AFallenHeroLiesAsATombAndRevivesTenSecondsLater) {
    build();
    parkResidents();
    HeroObject* copy = resident(1);
    ASSERT_EQ(player.heroList[0]->count, 2);
    screen_->addMonter(1);
    MonterObject* m = raider(0);
    m->attack = 1000;
    put(copy, 600.f, 500.f);
    put(m, 620.f, 500.f);
    frame();
    EXPECT_EQ(copy->hp, 0);
    ASSERT_EQ(run().deadHeroes.size(), 1u);
    EXPECT_EQ(run().deadHeroes[0].get(), copy);
    EXPECT_EQ(copy->body->GetType(), b2_staticBody);
    ASSERT_NE(copy->overlaySprite, nullptr);
    EXPECT_EQ(copy->overlaySprite->getFrameName(), "mapgo3.png");
    auto* countdown = copy->getChildByTag<engine::LabelBMFont>(city::kBarFrameTag);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString(), "10");
    // It stays among the targets, but nobody strikes a tomb.
    EXPECT_EQ(resident(1), copy);
    m->attacking = false;
    m->attackTimer = 0;
    frame();
    EXPECT_EQ(copy->hp, 0);

    for (int s = 1; s <= 9; ++s)
        screen_->updateSecond();
    EXPECT_EQ(countdown->getString(), "1");
    EXPECT_EQ(copy->hp, 0);
    screen_->updateSecond();
    EXPECT_EQ(copy->hp, 300);
    EXPECT_TRUE(run().deadHeroes.empty());
    EXPECT_EQ(copy->body->GetType(), b2_dynamicBody);
    EXPECT_EQ(player.heroList[0]->count, 1); // the revival took a life
    EXPECT_EQ(copy->count, 1);
}

TEST_F(CityRaidTest, AHeroOnItsLastLifeFallsForGood) {
    build();
    parkResidents();
    HeroObject* copy = resident(2);
    ASSERT_EQ(copy->count, 0);
    screen_->addMonter(1);
    MonterObject* m = raider(0);
    m->attack = 1000;
    put(copy, 600.f, 500.f);
    put(m, 620.f, 500.f);
    frame();
    ASSERT_EQ(copy->hp, 0);
    auto* sign = copy->getChildByTag<engine::Sprite>(city::kBarFrameTag);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getFrameName(), "mvgold.png");
    for (int s = 0; s < 30; ++s)
        screen_->updateSecond();
    EXPECT_EQ(copy->hp, 0);
    EXPECT_EQ(player.heroList[1]->count, 0);

    // With every hero down and no tree planted, the raider stops and waits.
    resident(1)->hp = 0;
    plot(1)->hp = 0;
    m->attacking = false;
    m->attackTimer = 0;
    m->walking = true;
    frame();
    EXPECT_FALSE(m->walking);
    EXPECT_EQ(m->body->GetLinearVelocity().x, 0.f);
}

TEST_F(CityRaidTest, LivesBoughtForAHeroStandingOnItsLastLifeBringItBackWhenItFalls) {
    build();
    parkResidents();
    HeroObject* copy = resident(2);
    ASSERT_GT(copy->hp, 0);
    ASSERT_EQ(copy->count, 0);
    // The hero screen's purchase: the record gains the lives, then refresh code 20.
    player.heroList[1]->count += 3;
    player.selectId = 2;
    screen_->setModel(refresh::kHeroLives);
    EXPECT_EQ(copy->count, 3);

    screen_->addMonter(1);
    MonterObject* m = raider(0);
    m->attack = 1000;
    put(copy, 600.f, 500.f);
    put(m, 620.f, 500.f);
    frame();
    ASSERT_EQ(copy->hp, 0);
    // A countdown, not the gold sign of a hero waiting for lives.
    auto* countdown = copy->getChildByTag<engine::LabelBMFont>(city::kBarFrameTag);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString(), "10");
    m->attack = 0;
    for (int s = 0; s < 10; ++s)
        screen_->updateSecond();
    EXPECT_EQ(copy->hp, 300);
    EXPECT_TRUE(run().deadHeroes.empty());
    EXPECT_EQ(player.heroList[1]->count, 2); // the revival took one of the bought lives
    EXPECT_EQ(copy->count, 2);
}

TEST_F(CityRaidTest, AStruckDownTreeLosesAGrowthStep) {
    build();
    parkResidents();
    HeroObject* tree = plot(1);
    MapPObject* record = player.mapList[1].get();
    screen_->addMonter(1);
    MonterObject* m = raider(0);
    m->attack = 1000;
    put(m, tree->getPositionX() + 30.f, tree->getPositionY());

    frame();
    EXPECT_EQ(record->step, 2);
    EXPECT_EQ(record->hero, 2);
    EXPECT_EQ(tree->hp, 450); // whole again, one step smaller
    EXPECT_EQ(record->getFrameName(), "hero2_2.png");

    for (int left : {1, 0}) {
        m->attacking = false;
        m->attackTimer = 0;
        frame();
        EXPECT_EQ(record->step, left);
    }
    // Gone at step 1: a bare plot that no raider strikes; its harvests and clock stay as they were.
    EXPECT_EQ(record->hero, 0);
    EXPECT_EQ(tree->hp, 0);
    EXPECT_EQ(record->getFrameName(), "mapgo2_dis.png");
    EXPECT_EQ(record->count, 2);
    EXPECT_EQ(record->time, 1234u);
    EXPECT_EQ(record->getParent(), tree);
}

TEST_F(CityRaidTest, AKillPaysAndTheLastOneWinsTheWave) {
    build();
    parkResidents();
    HeroObject* copy = resident(1);
    copy->upc4 = 100;
    screen_->addMonter(2);
    ASSERT_EQ(run().monsterUnits.size(), 2u);
    engine::RefPtr<MonterObject> first(raider(0));
    engine::RefPtr<MonterObject> second(raider(1));
    first->hp = 1;
    second->hp = 1;
    first->attackTimer = second->attackTimer = 1000;
    put(copy, 600.f, 500.f);
    put(first.get(), 650.f, 500.f);
    put(second.get(), 1000.f, 200.f);
    HeroObject* record = player.heroList[0].get();
    record->expGained = 330; // with this hit's 11..19: levels 1 and 2 passed (100 + 200)
    player.stars = 3;
    const int bodiesBefore = bodies();

    frame();
    const int paid = sect->gold - 1000;
    EXPECT_GE(paid, first->kind + 10);
    EXPECT_LT(paid, first->kind + 25);
    EXPECT_GE(sect->exp, paid);
    EXPECT_EQ(run().monsterUnits.size(), 1u);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->body, nullptr);
    EXPECT_EQ(bodies(), bodiesBefore - 1);
    EXPECT_GE(record->expGained, 330 + 11 + first->kind - 1);
    EXPECT_EQ(sect->win, 4); // the wave is not cleared yet
    EXPECT_EQ(audio().count("playEffect", "sound/die.ogg"), 1u);

    // The last raider: the wave is won.
    copy->attacking = false;
    copy->attackTimer = 0;
    put(second.get(), 640.f, 500.f);
    record->expGained = 330;
    run().timeLeft = 0;
    frame();
    EXPECT_TRUE(run().monsterUnits.empty());
    EXPECT_EQ(sect->win, 5);
    EXPECT_EQ(player.stars, 4);
    EXPECT_EQ(run().timeLeft, 30);
    EXPECT_TRUE(player.lastWin);
    EXPECT_EQ(audio().count("playEffect", "sound/die.ogg"), 2u);
    EXPECT_EQ(audio().count("playEffect", "sound/end.ogg"), 1u);
    // Levels from the earned experience; the copy on the map keeps its old strength.
    EXPECT_EQ(record->lv, 3);
    EXPECT_EQ(record->upc1, 34);
    EXPECT_EQ(record->upc2, 320);
    EXPECT_EQ(record->expGained, 0);
    EXPECT_GE(record->exp, 41);
    EXPECT_EQ(copy->upc1, 30);

    // The fallen come back in a later wave as raiders of their kind, whole again.
    screen_->addMonter(5);
    ASSERT_EQ(run().monsterUnits.size(), 5u);
    bool kindSeen = false, reused = false;
    for (const auto& m : run().monsterUnits) {
        kindSeen = kindSeen || m->kind == first->kind || m->kind == second->kind;
        reused = reused || m == first || m == second;
        EXPECT_EQ(m->hp, m->maxHp);
        EXPECT_NE(m->body, nullptr);
        EXPECT_EQ(m->getParent(), screen_->getMap()->background.get());
        if (m->hpBar) {
            EXPECT_EQ(m->hpBar->getScaleX(), 1.f);
        }
    }
    EXPECT_EQ(reused, kindSeen);
    EXPECT_EQ(bodies(), bodiesBefore - 2 + 5);
}

TEST_F(CityRaidTest, TheCounterRunsRoundAndWinsStopAt999) {
    build();
    parkResidents();
    HeroObject* copy = resident(1);
    copy->upc4 = 100;
    player.stars = 10;
    sect->win = 999;
    screen_->addMonter(1);
    raider(0)->hp = 1;
    put(copy, 600.f, 500.f);
    put(raider(0), 640.f, 500.f);
    frame();
    EXPECT_EQ(player.stars, 0);
    EXPECT_EQ(sect->win, 999);
}

TEST_F(CityRaidTest, ACityClosedMidRaidLeavesNoRaiderOrBodyBehind) {
    build();
    screen_->addMonter(5);
    std::vector<engine::RefPtr<MonterObject>> raiders(run().monsterUnits.begin(), run().monsterUnits.end());
    engine::RefPtr<HeroObject> copy(resident(1));
    for (int i = 0; i < 120; ++i)
        frame();
    screen_->removeFromParentAndCleanup(true);
    screen_ = nullptr;
    engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
    for (const auto& m : raiders) {
        EXPECT_EQ(m->body, nullptr);
        EXPECT_EQ(m->getParent(), nullptr);
    }
    EXPECT_EQ(copy->body, nullptr);
    // The records go back to the player as they stand, ready for the next city.
    for (const auto& record : player.mapList)
        EXPECT_EQ(record->getParent(), nullptr);
    build();
    EXPECT_TRUE(run().monsterUnits.empty());
    EXPECT_EQ(run().timeLeft, 30);
}

} // namespace
