// The city screen: what it shows from the player's data, the gift and boss countdowns on a set
// clock, the refresh codes, the resident heroes' lives, enabling, taps and drags, and the buttons.

#include "game/city/city.h"

#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Touch.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/battle/MapClass.h"
#include "game/city/GameWerther.h"
#include "game/data/GameClass.h"
#include "game/data/MapObject.h"
#include "game/platform/Seams.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/exitgo.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"
#include "game/widgets/ListHero.h"
#include "tests/support/ScreensFixture.h"

namespace {

constexpr float kMapW = 1600.f, kMapH = 960.f;
constexpr float kNpcW = 100.f, kNpcH = 120.f;

void frame(const std::string& name, float w, float h) {
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(nullptr, engine::Rect(0.f, 0.f, w, h)), name);
}

// The city's building of `kind` (2 is the shop), or null.
MapObject* buildingOf(const city& hub, int kind) {
    for (const auto& object : hub.getMap()->staticObjects)
        if (object->kind == kind) return object.get();
    return nullptr;
}

engine::RefPtr<HeroObject> hero(int id, int count, int upc3 = 60, int upc4 = 110) {
    auto h = HeroObject::create();
    h->id = id;
    h->count = count;
    h->type = (id - 1) % 5 + 1;
    h->aname = "nobody";
    h->upc1 = 30;
    h->upc2 = 300 + id;
    h->upc3 = upc3;
    h->upc4 = upc4;
    return h;
}

class CityTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        loadTextsAndSects();
        frame("mappng0.png", kMapW, kMapH);
        frame("mapgo2_dis.png", 96.f, 64.f);
        for (int kind = 1; kind <= 5; ++kind)
            for (int f = 1; f <= 4; ++f)
                frame("npc" + std::to_string(kind) + "_" + std::to_string(f) + ".png", kNpcW, kNpcH);
        sect = player.monphaiList.at(0).get();
        player.monphai = sect;
        sect->lv = 2;
        sect->exp = 50;
        sect->money = 200;
        sect->gold = 1000;
        sect->lvplay = 3;
        sect->countopen = 0;
        // Three alive, one waiting for gold, one not recruited.
        player.heroList = {hero(1, 3), hero(2, 0), hero(3, -1), hero(4, 1, 10, 300), hero(5, 2)};
        for (int i = 1; i <= 20; ++i) {
            auto plot = MapPObject::create();
            plot->id = i;
            plot->hero = i == 2 ? 2 : 0;
            plot->step = 3;
            player.mapList.push_back(plot);
        }
    }
    void TearDown() override {
        screen_ = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ScreensFixture::TearDown();
    }

    city* build() {
        screen_ = open<city>(screen::kCity);
        return screen_.get();
    }
    // Input and timers start half a second after the build.
    city* buildRunning() {
        build();
        advance(0.55);
        return screen_.get();
    }

    std::string text(int tag) const {
        auto* label = screen_->getChildByTag<engine::LabelBMFont>(tag);
        return label ? label->getString() : std::string("<none>");
    }
    engine::MenuItemSprite* item(int tag) const {
        auto* menu = screen_->getChildByTag<engine::Menu>(city::kMenuTag);
        return menu ? menu->getChildByTag<engine::MenuItemSprite>(tag) : nullptr;
    }
    MapObject* building(int kind) const { return buildingOf(*screen_, kind); }
    // Where a map point shows on the design screen right now.
    engine::Vec2 onScreen(engine::Vec2 at) const {
        const auto& bg = screen_->getMap()->background;
        return {at.x + bg->getPositionX() - kMapW / 2.f, at.y + bg->getPositionY() - kMapH / 2.f};
    }
    void touch(engine::Vec2 from, engine::Vec2 to) {
        engine::RefPtr<engine::Touch> finger(new engine::Touch(1, from));
        if (!screen_->onTouchBegan(finger.get())) return;
        finger->moveTo(to);
        screen_->onTouchMoved(finger.get());
        screen_->onTouchEnded(finger.get());
    }
    std::vector<HeroObject*> residents() const {
        std::vector<HeroObject*> out;
        for (const auto& unit : screen_->getRun()->heroUnits)
            if (unit->id != 0) out.push_back(unit.get());
        return out;
    }
    HeroObject* resident(int id) const {
        for (HeroObject* h : residents())
            if (h->id == id) return h;
        return nullptr;
    }
    int countOf(const std::string& call) const {
        int n = 0;
        for (const auto& c : control.calls)
            n += c == call;
        return n;
    }

    MPObject* sect = nullptr;
    engine::RefPtr<city> screen_;
};

TEST_F(CityTest, TheTopBarStripAndBuildingsShowTheSect) {
    player.bonusTime = 15;
    build();
    EXPECT_EQ(text(city::kLevelTag), "2");
    EXPECT_EQ(text(city::kMoneyTag), "200");
    EXPECT_EQ(text(city::kGoldTag), "1000");
    EXPECT_EQ(text(city::kRaidTag), player.getText(80) + ": 45");
    // Money and gold keep their left edges.
    for (auto [tag, left] :
         {std::pair{city::kMoneyTag, city::kMoneyLeft}, std::pair{city::kGoldTag, city::kGoldLeft}}) {
        auto* label = screen_->getChildByTag<engine::LabelBMFont>(tag);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getPositionX() - label->getContentSize().width / 2.f, left);
        EXPECT_FLOAT_EQ(label->getPositionY(), 453.f);
    }
    auto* bar = screen_->getChildByTag(city::kExpBarTag);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 0.25f); // 50 of getExp(2) = 200
    EXPECT_EQ(bar->getAnchorPoint(), (engine::Vec2{0.f, 0.5f}));

    // The strip has a card for every hero held or waiting for lives.
    ASSERT_NE(screen_->getStrip(), nullptr);
    EXPECT_EQ(screen_->getStrip()->rowCount(), 4u);
    EXPECT_EQ(screen_->getStrip()->getLocalZOrder(), 5);

    // Buildings from the shipped map, each with its name plate; the boss name is green when open.
    ASSERT_EQ(screen_->getMap()->staticObjects.size(), 5u);
    const int names[] = {62, 63, 64, 65, 91};
    for (int kind = 1; kind <= 5; ++kind) {
        MapObject* b = building(kind);
        ASSERT_NE(b, nullptr) << kind;
        auto* label = b->getChildByTag<engine::LabelBMFont>(city::kNameTag);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), player.getText(names[kind - 1]));
        EXPECT_EQ(label->getPosition(), (engine::Vec2{kNpcW / 2.f, kNpcH + 34.f}));
        auto* plate = b->getChildByTag(city::kPlateTag);
        ASSERT_NE(plate, nullptr);
        EXPECT_FLOAT_EQ(plate->getScaleX(), 0.8f);
    }
    EXPECT_EQ(screen_->getBossLabel(), building(5)->getChildByTag(city::kNameTag));
    EXPECT_EQ(screen_->getBossLabel()->getColor(), (engine::Color3B{0, 255, 0}));

    // The buttons, in the menu's order.
    const std::vector<std::pair<int, engine::Vec2>> buttons = {
        {city::kNavItemTag, {50, 50}},      {city::kGiftItemTag, {750, 350}},
        {city::kSilverItemTag, {630, 450}}, {city::kRankItemTag, {50, 310}},
        {city::kPutnameItemTag, {50, 230}}, {city::kMapItemTag, {750, 50}},
        {city::kSoundItemTag, {690, 440}},  {city::kCloseItemTag, {760, 440}}};
    for (const auto& [tag, at] : buttons) {
        ASSERT_NE(item(tag), nullptr) << tag;
        EXPECT_EQ(item(tag)->getPosition(), at) << tag;
    }
    // A new sect finds the gift ready.
    EXPECT_EQ(text(city::kGiftTag), player.getText(54));
    EXPECT_TRUE(item(city::kGiftItemTag)->isEnabled());
    EXPECT_EQ(screen_->getWeather()->getBg(), screen_->getMap()->background.get());
}

TEST_F(CityTest, PlotsCarryTheirRecordsAndFollowTheHeroesInTheTargets) {
    build();
    const auto& plots = screen_->getMap()->treePlots;
    ASSERT_GE(plots.size(), 2u);
    ASSERT_LE(plots.size(), player.mapList.size());
    for (std::size_t i = 0; i < plots.size(); ++i) {
        EXPECT_EQ(plots[i]->id, 0);
        EXPECT_EQ(plots[i]->getChildByTag(0), player.mapList[i].get()) << i;
    }
    // Plot 2 has a tree of kind 2 at stage 3.
    EXPECT_EQ(plots[1]->hp, 450);
    EXPECT_EQ(plots[1]->upc2, 450);
    EXPECT_EQ(plots[0]->hp, 0);
    EXPECT_EQ(player.mapList[0]->getPosition(), (engine::Vec2{48.f, 32.f}));
    // The targets: the four shown heroes first, then every plot in order.
    const auto& units = screen_->getRun()->heroUnits;
    ASSERT_EQ(units.size(), 4u + plots.size());
    for (std::size_t i = 0; i < plots.size(); ++i)
        EXPECT_EQ(units[4 + i], plots[i]);
}

TEST_F(CityTest, EveryBuildTakesALifeFromEachLivingHero) {
    build();
    // Count 3 -> alive, 2 left; count 0 -> a tomb with the gold sign, no life taken; -1 not shown.
    EXPECT_EQ(player.heroList[0]->count, 2);
    EXPECT_EQ(player.heroList[1]->count, 0);
    EXPECT_EQ(player.heroList[2]->count, -1);
    EXPECT_EQ(player.heroList[3]->count, 0);
    EXPECT_EQ(residents().size(), 4u);
    EXPECT_EQ(resident(3), nullptr);
    HeroObject* tomb = resident(2);
    ASSERT_NE(tomb, nullptr);
    EXPECT_EQ(tomb->hp, 0);
    ASSERT_EQ(screen_->getRun()->deadHeroes.size(), 1u);
    EXPECT_EQ(screen_->getRun()->deadHeroes[0].get(), tomb);
    EXPECT_NE(tomb->getChildByTag(city::kBarFrameTag), nullptr);
    ASSERT_NE(tomb->body, nullptr);
    EXPECT_EQ(tomb->body->GetType(), b2_staticBody);

    HeroObject* alive = resident(1);
    ASSERT_NE(alive, nullptr);
    EXPECT_EQ(alive->hp, alive->upc2);
    EXPECT_EQ(alive->count, 2);
    ASSERT_NE(alive->body, nullptr);
    EXPECT_EQ(alive->body->GetType(), b2_dynamicBody);
    EXPECT_EQ(alive->getContentSize(), (engine::Size{110.f, 80.f}));
    EXPECT_EQ(alive->getLocalZOrder(), MapClass::groundZOrder(alive->getPositionY()));
    EXPECT_NE(alive->getChildByTag(city::kBarTag), nullptr);
    EXPECT_NE(alive->getChildByTag(city::kElementTag), nullptr);
    // Rest and range are kept inside 30..120 frames and 50..220 points.
    EXPECT_EQ(resident(4)->upc3, 30);
    EXPECT_EQ(resident(4)->upc4, 220);

    // Coming back builds a new city and takes another life.
    screen_->removeFromParentAndCleanup(true);
    screen_ = nullptr;
    build();
    EXPECT_EQ(player.heroList[0]->count, 1);
    EXPECT_EQ(player.heroList[4]->count, 0);
    EXPECT_EQ(screen_->getRun()->deadHeroes.size(), 2u); // hero 4 had its last life taken
    EXPECT_EQ(screen_->getMap()->treePlots[0]->getChildByTag(0), player.mapList[0].get());
}

// Residents spread over the markers: while a marker is free, no two of them arrive at the same one.
// Each lands within 50 points of its marker on both axes, so some way of giving every resident a
// marker of its own within that distance must exist.
TEST_F(CityTest, ResidentsArriveAtDifferentMarkersWhileMarkersAreFree) {
    for (long seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        seedRandom(seed);
        build();
        const auto& markers = screen_->getMap()->dynamicPoints;
        const std::vector<HeroObject*> copies = residents();
        ASSERT_LE(copies.size(), markers.size());
        auto near = [&](const HeroObject* copy, std::size_t m) {
            const engine::Vec2 at = markers[m]->getPosition();
            return std::abs(copy->getPositionX() - at.x) <= 50.f &&
                   std::abs(copy->getPositionY() - at.y) <= 50.f;
        };
        std::vector<bool> taken(markers.size(), false);
        std::function<bool(std::size_t)> assign = [&](std::size_t i) {
            if (i == copies.size()) return true;
            for (std::size_t m = 0; m < markers.size(); ++m)
                if (!taken[m] && near(copies[i], m)) {
                    taken[m] = true;
                    if (assign(i + 1)) return true;
                    taken[m] = false;
                }
            return false;
        };
        EXPECT_TRUE(assign(0)) << "two residents share a marker";
        screen_ = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(CityTest, GiftPaysOnceEveryHundredSeconds) {
    player.bonusTime = 1000; // no raid comes to pay for kills meanwhile
    buildRunning();
    const int goldBefore = sect->gold;
    const unsigned at = unixNow();
    screen_->menuAtkCallback();
    const int paid = sect->gold - goldBefore;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 199);
    EXPECT_EQ(text(city::kGoldTag), std::to_string(sect->gold));
    EXPECT_EQ(sect->timeturbin, at + 100);
    EXPECT_EQ(player.score, 0);
    EXPECT_EQ(text(city::kGiftTag), "100");
    EXPECT_EQ(screen_->getGiftLabel()->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_FALSE(item(city::kGiftItemTag)->isEnabled());
    EXPECT_TRUE(control.called("openDialog"));
    EXPECT_FALSE(screen_->isEnable());

    // A second press while the dialog is open does nothing.
    screen_->menuAtkCallback();
    EXPECT_EQ(sect->gold - goldBefore, paid);

    screen_->setEnable(true);
    EXPECT_FALSE(item(city::kGiftItemTag)->isEnabled()); // the menu comes back, the gift does not
    advance(40.0);
    EXPECT_EQ(text(city::kGiftTag), "60");
    screen_->menuAtkCallback(); // the button is off; a stray call must not pay either
    EXPECT_EQ(sect->gold - goldBefore, paid);
    advance(60.0);
    EXPECT_EQ(text(city::kGiftTag), player.getText(54));
    EXPECT_EQ(screen_->getGiftLabel()->getColor(), (engine::Color3B{0, 255, 0}));
    EXPECT_TRUE(item(city::kGiftItemTag)->isEnabled());
}

TEST_F(CityTest, BossGateCountsDownAndThenPreparesABossFight) {
    // The wait reads as minutes and seconds.
    sect->timeboss = static_cast<unsigned>(kNow + 62);
    buildRunning();
    EXPECT_EQ(screen_->getBossLabel()->getString(), "01:02");
    EXPECT_EQ(screen_->getBossLabel()->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_FALSE(screen_->getMap()->bossReady);

    audio().clearCalls();
    screen_->actionDelegate(MapClass::kTapStatic, 5);
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
    EXPECT_FALSE(control.called("changeModel 11 0"));
    EXPECT_TRUE(screen_->isEnable());

    advance(20.0);
    EXPECT_EQ(screen_->getBossLabel()->getString(), "00:42");
    advance(42.0);
    EXPECT_EQ(screen_->getBossLabel()->getString(), player.getText(91));
    EXPECT_EQ(screen_->getBossLabel()->getColor(), (engine::Color3B{0, 255, 0}));
    EXPECT_TRUE(screen_->getMap()->bossReady);

    screen_->actionDelegate(MapClass::kTapStatic, 5);
    EXPECT_TRUE(control.called("changeModel 11 0"));
    EXPECT_FALSE(screen_->isEnable());
    EXPECT_EQ(player.playMode, 2);
    EXPECT_EQ(player.mapId, 6);
    EXPECT_GE(player.selectId, 13);
    EXPECT_LE(player.selectId, 22);
}

TEST_F(CityTest, BuildingsOpenTheirScreensAndSummoningEndsWithAMessage) {
    struct Case {
        int kind;
        int countopen;
        const char* call;
    };
    const Case cases[] = {
        {1, 2, "changeModel 6 0"}, // 5 heroes > 2 + 2
        {1, 3, "openDialog"},      // 5 heroes, none left to summon
        {2, 0, "changeModel 7 0"}, {3, 0, "changeModel 8 0"}, {4, 0, "changeModel 9 0"},
    };
    buildRunning();
    for (const Case& c : cases) {
        control.calls.clear();
        sect->countopen = c.countopen;
        screen_->setEnable(true);
        screen_->actionDelegate(MapClass::kTapStatic, c.kind);
        EXPECT_EQ(control.calls, std::vector<std::string>{c.call}) << c.kind << " " << c.countopen;
        EXPECT_FALSE(screen_->isEnable()) << c.kind;
    }
    // Unknown kinds and codes only click, or do nothing.
    control.calls.clear();
    screen_->setEnable(true);
    screen_->actionDelegate(MapClass::kTapStatic, 9);
    screen_->actionDelegate(7, 1);
    EXPECT_TRUE(control.calls.empty());
    EXPECT_TRUE(screen_->isEnable());
}

TEST_F(CityTest, ButtonsDisableTheCityAndOpenTheirScreens) {
    struct Case {
        void (city::*press)();
        const char* call;
    };
    const Case cases[] = {
        {&city::menuMenuCallback, "changeModel 4 0"},     {&city::menuMapCallback, "changeModel 10 0"},
        {&city::menuPutnameCallback, "changeModel 14 0"}, {&city::menuRankCallback, "changeModel 13 0"},
        {&city::menuSilverCallback, "changeModel 12 0"},  {&city::menuCloseCallback, "openExit"},
    };
    buildRunning();
    auto* menu = screen_->getChildByTag<engine::Menu>(city::kMenuTag);
    for (const Case& c : cases) {
        control.calls.clear();
        audio().clearCalls();
        screen_->setEnable(true);
        EXPECT_TRUE(menu->isEnabled());
        (screen_.get()->*c.press)();
        EXPECT_EQ(control.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u) << c.call;
        EXPECT_FALSE(screen_->isEnable());
        EXPECT_FALSE(menu->isEnabled());
        EXPECT_FALSE(screen_->getStrip()->isEnable());
        // While disabled, a second press, a strip card, a building or the back key do nothing.
        (screen_.get()->*c.press)();
        screen_->actionDelegate(0, 1);
        screen_->actionDelegate(MapClass::kTapStatic, 2);
        screen_->keyBackClicked();
        EXPECT_EQ(control.calls.size(), 1u) << c.call;
    }
    // The back key does what the close button does.
    control.calls.clear();
    screen_->setEnable(true);
    screen_->keyBackClicked();
    EXPECT_EQ(control.calls, std::vector<std::string>{"openExit"});
    // A card of the strip opens the hero screen for that hero.
    control.calls.clear();
    screen_->setEnable(true);
    screen_->actionDelegate(0, 4);
    EXPECT_EQ(control.calls, std::vector<std::string>{"changeModel 5 4"});
}

TEST_F(CityTest, SoundButtonSwitchesMusicAndEffects) {
    player.soundOn = false;
    buildRunning();
    audio().clearCalls();
    screen_->menuSoundCallback();
    EXPECT_TRUE(player.soundOn);
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 0u); // the click was silent
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
    screen_->menuSoundCallback();
    EXPECT_FALSE(player.soundOn);
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
}

TEST_F(CityTest, TapsDragsAndTheStripBand) {
    buildRunning();
    const auto& bg = screen_->getMap()->background;
    const engine::Vec2 start = bg->getPosition();

    // A drag that ends more than 20 points away opens nothing but pans the map.
    MapObject* shop = building(2);
    const engine::Vec2 shopAt = onScreen(shop->getPosition() + engine::Vec2{0.f, 20.f});
    touch(shopAt, shopAt + engine::Vec2{-30.f, 0.f});
    EXPECT_TRUE(control.calls.empty());
    EXPECT_FLOAT_EQ(bg->getPositionX(), start.x - 30.f);

    // A finger in the strip's band does not pan.
    const engine::Vec2 moved = bg->getPosition();
    touch({300.f, 60.f}, {340.f, 70.f});
    EXPECT_EQ(bg->getPosition(), moved);

    // A short tap on a building opens it.
    const engine::Vec2 shopNow = onScreen(shop->getPosition() + engine::Vec2{0.f, 20.f});
    touch(shopNow, shopNow + engine::Vec2{5.f, 5.f});
    EXPECT_EQ(control.calls, std::vector<std::string>{"changeModel 7 0"});

    // Nothing is taken while disabled.
    control.calls.clear();
    engine::RefPtr<engine::Touch> finger(new engine::Touch(2, shopNow));
    EXPECT_FALSE(screen_->onTouchBegan(finger.get()));
}

TEST_F(CityTest, ATombWithoutLivesOpensItsHeroWhenTapped) {
    buildRunning();
    HeroObject* tomb = resident(2);
    ASSERT_NE(tomb, nullptr);
    // Put the tomb on open ground, where no plot or building answers the tap first.
    MapClass* map = screen_->getMap();
    auto covered = [map](engine::Vec2 p) {
        for (const auto& plot : map->treePlots)
            if (plot->boundingBox().containsPoint(p)) return true;
        for (const auto& object : map->staticObjects)
            if (object->boundingBox().containsPoint(p)) return true;
        return false;
    };
    engine::Vec2 open{-1.f, -1.f};
    for (float x = 400.f; x < 1200.f && open.x < 0.f; x += 20.f)
        for (float y = 300.f; y < 700.f && open.x < 0.f; y += 20.f)
            if (!covered({x, y})) open = {x, y};
    ASSERT_GE(open.x, 0.f);
    tomb->setPosition(open);
    touch(onScreen(open), onScreen(open));
    EXPECT_EQ(control.calls, std::vector<std::string>{"changeModel 5 2"});
    EXPECT_FALSE(screen_->isEnable());

    // With lives bought the tomb counts down instead and a tap finds nothing.
    control.calls.clear();
    screen_->setEnable(true);
    player.heroList[1]->count = 1;
    player.selectId = 2;
    screen_->setModel(20);
    touch(onScreen(open), onScreen(open));
    EXPECT_TRUE(control.calls.empty());
}

TEST_F(CityTest, RefreshCodesUpdateTheLabelsAndTheHeroes) {
    buildRunning();
    sect->money = 75;
    sect->gold = 123456;
    sect->lv = 3;
    sect->exp = 70;
    screen_->setModel(1);
    EXPECT_EQ(text(city::kMoneyTag), "75");
    EXPECT_EQ(text(city::kGoldTag), "123456");
    EXPECT_EQ(text(city::kLevelTag), "2"); // code 1 leaves the level alone
    screen_->setModel(3);
    EXPECT_EQ(text(city::kLevelTag), "3");
    EXPECT_FLOAT_EQ(screen_->getChildByTag(city::kExpBarTag)->getScaleX(), 70.f / 350.f);
    screen_->setModel(2);
    screen_->setModel(5);

    // 20: hero 2 got two lives on the hero screen; its tomb counts ten seconds and it stands up.
    player.heroList[1]->count = 2;
    player.selectId = 2;
    screen_->setModel(20);
    HeroObject* tomb = resident(2);
    auto* countdown = tomb->getChildByTag<engine::LabelBMFont>(city::kBarFrameTag);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString(), "10");
    EXPECT_EQ(tomb->count, 2);
    advance(3.0);
    EXPECT_EQ(tomb->getChildByTag<engine::LabelBMFont>(city::kBarFrameTag)->getString(), "7");
    advance(7.0);
    EXPECT_TRUE(screen_->getRun()->deadHeroes.empty());
    EXPECT_EQ(tomb->hp, tomb->upc2);
    EXPECT_EQ(player.heroList[1]->count, 1);
    EXPECT_EQ(tomb->count, 1);
    ASSERT_NE(tomb->body, nullptr);
    EXPECT_EQ(tomb->body->GetType(), b2_dynamicBody);
    EXPECT_NE(tomb->getChildByTag(city::kBarTag), nullptr);

    // 21: hero 3 was summoned with two lives: a card and a resident copy, one life taken.
    player.heroList[2]->count = 2;
    player.selectId = 3;
    const std::size_t cards = screen_->getStrip()->rowCount();
    screen_->setModel(21);
    EXPECT_EQ(screen_->getStrip()->rowCount(), cards + 1);
    ASSERT_NE(resident(3), nullptr);
    EXPECT_EQ(player.heroList[2]->count, 1);
    EXPECT_EQ(screen_->getRun()->heroUnits.back()->id, 3);

    // Codes for heroes that do not exist change nothing.
    player.selectId = 99;
    screen_->setModel(20);
    screen_->setModel(21);
    EXPECT_EQ(residents().size(), 5u);
}

TEST_F(CityTest, TwoCountdownsEndingTogetherReviveOneSecondApart) {
    player.heroList[0]->count = 0;
    player.heroList[1]->count = 0;
    buildRunning();
    for (int id : {1, 2}) {
        player.heroList[static_cast<std::size_t>(id - 1)]->count = 3;
        player.selectId = id;
        screen_->setModel(20);
    }
    advance(10.0);
    ASSERT_EQ(screen_->getRun()->deadHeroes.size(), 1u);
    EXPECT_EQ(screen_->getRun()->deadHeroes[0]->id, 2);
    EXPECT_NE(resident(1)->hp, 0);
    advance(1.0);
    EXPECT_TRUE(screen_->getRun()->deadHeroes.empty());
}

TEST_F(CityTest, LivingHeroesWanderAndStop) {
    buildRunning();
    HeroObject* walker = resident(1);
    ASSERT_NE(walker, nullptr);
    // The first frames after the start set it walking.
    EXPECT_TRUE(walker->walking);
    const engine::Vec2 from = walker->getPosition();
    advance(1.0);
    if (walker->dx != 0.f || walker->dy != 0.f) {
        EXPECT_NE(walker->getPosition(), from);
    }
    advance(200.0 / 60.0);
    EXPECT_FALSE(walker->walking);
    EXPECT_FLOAT_EQ(walker->body->GetLinearVelocity().Length(), 0.f);
}

TEST_F(CityTest, AWanderIsTwoHundredFramesOfWalkingAndOneHundredFiftyOneOfRest) {
    build(); // the timers have not started: the frames below are the only ones
    HeroObject* walker = resident(1);
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->moveTimer, 0);
    auto frames = [this](int n) {
        for (int i = 0; i < n; ++i)
            screen_->update(1.f / 60.f);
    };
    frames(1);
    EXPECT_TRUE(walker->walking);
    EXPECT_EQ(walker->moveTimer, 350);
    EXPECT_GT(walker->body->GetLinearVelocity().Length(), 0.f);
    const float heading = walker->dx;
    frames(199);
    EXPECT_TRUE(walker->walking);
    frames(1);
    EXPECT_FALSE(walker->walking);
    EXPECT_EQ(walker->moveTimer, 150);
    EXPECT_FLOAT_EQ(walker->body->GetLinearVelocity().Length(), 0.f);
    frames(150);
    EXPECT_FALSE(walker->walking);
    EXPECT_EQ(walker->dx, heading);
    frames(1);
    EXPECT_TRUE(walker->walking);
    EXPECT_EQ(walker->moveTimer, 350);
    // The sprite follows its body and is drawn by its height on the ground.
    EXPECT_FLOAT_EQ(walker->getPositionX(), walker->body->GetPosition().x * 32.f);
    EXPECT_EQ(walker->getLocalZOrder(), MapClass::groundZOrder(walker->getPositionY()));
}

TEST_F(CityTest, CloudsFadeInAndSailLeftForEver) {
    auto sky = engine::Node::create();
    scene_->addChild(sky, 0, 900);
    GameWerther weather;
    weather.setBg(sky.get());
    ASSERT_EQ(sky->getChildrenCount(), 3u);
    std::vector<engine::Node*> clouds;
    for (const auto& cloud : sky->getChildren()) {
        clouds.push_back(cloud.get());
        EXPECT_EQ(cloud->getLocalZOrder(), GameWerther::kCloudZ);
        EXPECT_EQ(cloud->getOpacity(), 0);
    }
    for (int i = 0; i < 3; ++i) {
        const engine::Vec2 at = clouds[static_cast<std::size_t>(i)]->getPosition();
        EXPECT_GE(at.x, 1500.f + 600.f * static_cast<float>(i));
        EXPECT_LT(at.x, 2200.f + 600.f * static_cast<float>(i));
        EXPECT_GE(at.y, 150.f);
        EXPECT_LT(at.y, 950.f);
    }
    advance(2.05);
    EXPECT_EQ(clouds[0]->getOpacity(), 255);
    EXPECT_LT(clouds[2]->getOpacity(), 255);
    advance(2.0);
    EXPECT_EQ(clouds[2]->getOpacity(), 255);
    // The first cloud reaches the left edge after 30 s and starts again far to the right.
    const float y = clouds[0]->getPositionY();
    advance(25.0);
    EXPECT_FLOAT_EQ(clouds[0]->getPositionY(), y);
    advance(1.0);
    EXPECT_GE(clouds[0]->getPositionX(), 1900.f);
    EXPECT_LE(clouds[0]->getOpacity(), 70);
    advance(4.1);
    EXPECT_EQ(clouds[0]->getOpacity(), 255);
    EXPECT_EQ(clouds[0]->numberOfRunningActions(), 1u); // the fade is done, the drift goes on
}

TEST_F(CityTest, CloseCompleteOpensTheMenuAndRemovesTheCity) {
    buildRunning();
    control.onRemove = [this](int id) { scene_->removeChildByTag(id, true); };
    engine::RefPtr<city> keep = screen_;
    screen_ = nullptr;
    keep->closeComplete();
    EXPECT_EQ(control.calls, (std::vector<std::string>{"changeModel 1 0", "removeModel 3 0 1"}));
    EXPECT_EQ(scene_->getChildByTag(3), nullptr);
    keep = nullptr;
    engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
    // The plots' records are left bare for the next city.
    for (const auto& record : player.mapList)
        EXPECT_EQ(record->getParent(), nullptr);
}

// The city inside the real controller: reached from a founded slot, left through the exit overlay.
class CityFlow : public ScreensFixture {
protected:
    GameControl* enterCity() {
        GameControl* control = startGame();
        walkIntoCity(control);
        return control;
    }
};

TEST_F(CityFlow, TheCloseButtonSavesThroughTheExitOverlayAndReturnsToTheMenu) {
    GameControl* control = enterCity();
    ASSERT_EQ(control->getCurrentModel(), screen::kCity);
    auto* hub = control->getScreen<city>(screen::kCity);
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->isEnable());

    // Leaving part-way hands back an enabled city.
    hub->menuCloseCallback();
    EXPECT_FALSE(hub->isEnable());
    auto* exit = control->getScreen<exitgo>(GameControl::kExitTag);
    ASSERT_NE(exit, nullptr);
    advance(0.5); // the overlay takes its close button once its mask is in
    exit->menuCloseCallback();
    EXPECT_EQ(control->getChildByTag(GameControl::kExitTag), nullptr);
    EXPECT_EQ(control->getScreen<city>(screen::kCity), hub);
    EXPECT_TRUE(hub->isEnable());

    // The back key opens the overlay too; once everything is saved the menu comes back.
    hub->keyBackClicked();
    ASSERT_NE(control->getChildByTag(GameControl::kExitTag), nullptr);
    advance(6.0);
    EXPECT_EQ(control->getChildByTag(GameControl::kExitTag), nullptr);
    EXPECT_EQ(control->getChildByTag(screen::kCity), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kMenu);
    EXPECT_NE(control->getChildByTag(screen::kMenu), nullptr);
}

TEST_F(CityFlow, RefreshCodesReachTheCityThroughTheController) {
    GameControl* control = enterCity();
    auto* hub = control->getScreen<city>(screen::kCity);
    ASSERT_NE(hub, nullptr);
    PlayerClass* p = control->getPlayer();
    p->monphai->gold = 4321;
    control->sendModel(1);
    EXPECT_EQ(hub->getChildByTag<engine::LabelBMFont>(city::kGoldTag)->getString(), "4321");
    // Every hero held in the founded slot walks the city, one life taken each.
    std::size_t shown = 0;
    for (const auto& unit : hub->getRun()->heroUnits)
        shown += unit->id != 0;
    std::size_t held = 0;
    for (const auto& record : p->heroList)
        held += record->count >= 0;
    EXPECT_EQ(shown, held);
    EXPECT_EQ(hub->getStrip()->rowCount(), held);
}

TEST_F(CityFlow, ThePopupsOfTheGameOpenOverTheCityAndGiveItBack) {
    GameControl* control = enterCity();
    auto* hub = control->getScreen<city>(screen::kCity);
    ASSERT_NE(hub, nullptr);
    for (int id : {screen::kOpenVip, screen::kOpenWin, screen::kSilver}) {
        SCOPED_TRACE(id);
        hub->setEnable(false); // as the city does before it asks for a pop-up
        control->changeModel(id, 5);
        ASSERT_NE(control->getChildByTag(id), nullptr);
        EXPECT_EQ(control->getCurrentModel(), id);
        EXPECT_FALSE(hub->isEnable());
        advance(1.0);
        engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        advance(1.0);
        EXPECT_EQ(control->getChildByTag(id), nullptr);
        EXPECT_EQ(control->getCurrentModel(), screen::kCity);
        EXPECT_TRUE(hub->isEnable());
    }
}

TEST_F(CityFlow, ABuildingsNamePlateOpensTheBuilding) {
    // On a wide window, so the tap also passes through the strips beside the design screen.
    engine::Director::getInstance()->setWinSize({1000.f, 480.f});
    GameControl* control = enterCity();
    auto* hub = control->getScreen<city>(screen::kCity);
    ASSERT_NE(hub, nullptr);
    MapObject* shop = buildingOf(*hub, 2);
    ASSERT_NE(shop, nullptr);
    for (int tag : {city::kPlateTag, city::kNameTag}) {
        SCOPED_TRACE(tag == city::kPlateTag ? "the plate" : "the name");
        engine::Node* part = shop->getChildByTag(tag);
        ASSERT_NE(part, nullptr);
        const engine::Size size = part->getContentSize();
        const engine::Vec2 window = part->convertToWorldSpace({size.width / 2.f, size.height / 2.f});
        // Above the building's own picture, where the map's test alone would find nothing.
        const engine::Vec2 inShop = shop->getParent()->convertToNodeSpace(window);
        EXPECT_FALSE(shop->boundingBox().containsPoint(inShop));
        engine::RefPtr<engine::Touch> finger(new engine::Touch(1, window));
        audio().clearCalls();
        ASSERT_TRUE(hub->onTouchBegan(finger.get()));
        hub->onTouchEnded(finger.get());
        EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
        EXPECT_EQ(control->getCurrentModel(), screen::kOpenShop);
        advance(1.0);
        engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        advance(1.0);
        ASSERT_EQ(control->getCurrentModel(), screen::kCity);
        ASSERT_TRUE(hub->isEnable());
    }
}

TEST_F(CityFlow, TouchesOnABiggerWindowAreReadInDesignPoints) {
    engine::Director::getInstance()->setWinSize({1280.f, 720.f});
    GameControl* control = enterCity();
    auto* hub = control->getScreen<city>(screen::kCity);
    ASSERT_NE(hub, nullptr);
    MapObject* shop = buildingOf(*hub, 2);
    ASSERT_NE(shop, nullptr);
    const auto& bg = hub->getMap()->background;
    const engine::Rect box = shop->boundingBox();
    const engine::Vec2 design{box.getMidX() + bg->getPositionX() - bg->getContentSize().width / 2.f,
                              box.getMidY() + bg->getPositionY() - bg->getContentSize().height / 2.f};
    // 1.5 times, the design screen centred between 40-point strips.
    const engine::Vec2 window{40.f + design.x * 1.5f, design.y * 1.5f};
    engine::RefPtr<engine::Touch> finger(new engine::Touch(1, window));
    audio().clearCalls();
    ASSERT_TRUE(hub->onTouchBegan(finger.get()));
    hub->onTouchEnded(finger.get());
    // The tap reached the shop, which clicked and opened over the disabled city.
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
    EXPECT_EQ(control->getCurrentModel(), screen::kOpenShop);
    EXPECT_FALSE(hub->isEnable());
}

} // namespace
