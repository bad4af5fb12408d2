#pragma once
// A battle map with the drawn assets, the shipped hero roster and a BattleField on it, run by the
// Director frame by frame as the battle screen runs it, without the screen's display. Any warning
// the engine logs (a missing frame or armature) is kept so a test can insist on none.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleField.h"
#include "game/battle/BattleFieldDelegate.h"
#include "game/battle/MapClass.h"
#include "game/data/GameClass.h"
#include "game/rules/FightRules.h"
#include "tests/support/ScreensFixture.h"

// The field's owner, standing in for the battle screen: the counters, the end, the frames.
class FieldHost : public engine::Layer, public BattleFieldDelegate {
public:
    static engine::RefPtr<FieldHost> create(PlayerClass& player, GameplayLayerDelegate* control) {
        engine::RefPtr<FieldHost> host(new FieldHost());
        host->init();
        host->player_ = &player;
        host->game.player = &player;
        host->map = std::make_unique<MapClass>();
        std::snprintf(host->map->textBuffer, sizeof host->map->textBuffer, "mappng%d.png", player.mapId);
        host->map->iniMap(host.get(), host->map->textBuffer, "map/city.tmx");
        host->map->physicWorld();
        if (host->map->tileMap)
            host->map->createFixturesDynamic(host->map->tileMap->getLayer("Dynamic"), false);
        host->field = std::make_unique<BattleField>(player, host->game, *host->map, *host, control);
        return host;
    }
    ~FieldHost() override {
        field.reset();
        map->destroyWorld();
        if (map->background) map->background->removeAllChildrenWithCleanup(true);
    }

    void start() { scheduleUpdate(); }
    void update(float dt) override {
        field->update(dt);
        if (afterFrame) afterFrame();
    }

    void updateScore(int add) override { player_->score += add; }
    void updateGold(int add) override {
        player_->battleGold += add;
        player_->battleExp = fight::battleExpAfter(player_->battleExp, add, randomUnit);
    }
    void endGame(bool won) override { ends.push_back(won); }

    GameClass game;
    std::unique_ptr<MapClass> map;
    std::unique_ptr<BattleField> field;
    std::vector<bool> ends;
    std::function<void()> afterFrame;

private:
    PlayerClass* player_ = nullptr;
};

class FieldFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The drawn pictures and armatures lie beside the test program.
        std::error_code ec;
        const std::filesystem::path built =
            std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
        engine::FileUtils::getInstance()->setSearchPaths(
            {built.string(), std::string(SECT_SOURCE_DIR) + "/assets"});
        engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
            if (level >= engine::LogLevel::Warning) warnings.emplace_back(line);
        });
        battle::loadAssets(1);
        player.heroList = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
        player.itemList = GameFiles::readItems(GameFiles::loadContent(GameFiles::kItemFile));
        player.selectId = 1;
        player.mapId = 1;
        player.playMode = fight::kStage;
    }
    void TearDown() override {
        host_ = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ScreensFixture::TearDown();
    }

    FieldHost& host() {
        if (!host_) {
            host_ = FieldHost::create(player, &control);
            scene_->addChild(host_);
        }
        return *host_;
    }
    // Takes the field off the scene; the next host() builds a fresh one.
    void newField() {
        if (host_) host_->removeFromParentAndCleanup(true);
        host_ = nullptr;
    }
    BattleField& field() { return *host().field; }
    GameClass& game() { return host().game; }

    HeroObject* addHero(int id) {
        return field().addHero(player.heroList.at(static_cast<std::size_t>(id - 1)).get());
    }

    // Moves a unit, body and node, to a map point and stops it.
    template <class Unit> static void putAt(Unit* unit, float x, float y) {
        unit->body->SetTransform({x / MapClass::PIXELS_PER_METER, y / MapClass::PIXELS_PER_METER}, 0.f);
        unit->body->SetLinearVelocity({0.f, 0.f});
        unit->setPosition(x, y);
    }

    std::vector<std::string> warnings;
    engine::RefPtr<FieldHost> host_;
};
