#pragma once
// A running scene with a throw-away writable folder and the repo's content files, for driving one
// screen or overlay at a time through virtual time. The screen talks to a StubControl, which
// records what the screen asked of the controller and saves through the real save operations.
// Tests of a flow through the real controller start the game and walk into the city from here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/city/city.h"
#include "game/data/GameFiles.h"
#include "game/data/PlayerClass.h"
#include "game/platform/HostRequests.h"
#include "game/platform/Seams.h"
#include "game/rules/FightRules.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

// The controller as the screens see it: answers look-ups, saves for real, records the rest.
class StubControl : public GameplayLayerDelegate {
public:
    explicit StubControl(PlayerClass& player) : player_(player) {}

    int getExp(int lv) override { return fight::expCurve(lv); }
    engine::Vec2 getPointScale(engine::Vec2 p) override { return p; }
    void openSound(const std::string& path) override {
        if (player_.soundOn) engine::Audio::get().playEffect(path, false);
    }
    bool saveMonphai(const std::vector<engine::RefPtr<MPObject>>&) override {
        calls.push_back("saveMonphai");
        return GameFiles::saveMonphai(player_);
    }
    bool saveHero(const std::vector<engine::RefPtr<HeroObject>>& heroes) override {
        calls.push_back("saveHero");
        return GameFiles::saveHero(player_, heroes);
    }
    bool saveItem(const std::vector<engine::RefPtr<ItemObject>>& items) override {
        calls.push_back("saveItem");
        return GameFiles::saveItem(player_, items);
    }
    bool saveLevels(int, int) override { return true; }
    bool saveVip(int) override { return true; }
    bool saveWin(int) override { return true; }
    bool saveMap(const std::vector<engine::RefPtr<MapPObject>>& plots) override {
        calls.push_back("saveMap");
        return GameFiles::saveMap(player_, plots);
    }
    void changeModel(int id, int arg) override {
        calls.push_back("changeModel " + std::to_string(id) + " " + std::to_string(arg));
    }
    void removeModel(int id, bool keep, bool back) override {
        calls.push_back("removeModel " + std::to_string(id) + " " + std::to_string(keep) + " " +
                        std::to_string(back));
        if (onRemove) onRemove(id);
    }
    void sendModel(int code) override { calls.push_back("sendModel " + std::to_string(code)); }
    std::string getText(int id) override {
        return id >= 0 && static_cast<std::size_t>(id) < player_.textList.size()
                   ? player_.textList[static_cast<std::size_t>(id)]
                   : std::string();
    }
    void openDialog(int, const std::string&, const std::string&) override { calls.push_back("openDialog"); }
    void closeDialog() override {
        calls.push_back("closeDialog");
        if (onCloseDialog) onCloseDialog();
    }
    void openExit() override { calls.push_back("openExit"); }
    void closeExit() override {
        calls.push_back("closeExit");
        if (onCloseExit) onCloseExit();
    }
    void openDoor() override { calls.push_back("openDoor"); }
    void okDoor() override {
        calls.push_back("okDoor");
        if (onOkDoor) onOkDoor();
    }
    void loadDoor(int step, int total) override {
        calls.push_back("loadDoor " + std::to_string(step) + " " + std::to_string(total));
    }
    void loadOkDoor(int step) override {
        calls.push_back("loadOkDoor " + std::to_string(step));
        if (onLoadOkDoor) onLoadOkDoor(step);
    }
    void closeDoor() override { calls.push_back("closeDoor"); }

    bool called(const std::string& call) const {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

    std::vector<std::string> calls;
    std::function<void(int)> onRemove;
    std::function<void()> onCloseDialog;
    std::function<void()> onCloseExit;
    std::function<void()> onOkDoor;
    std::function<void(int)> onLoadOkDoor;

private:
    PlayerClass& player_;
};

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saves_ = dir_.path();
        root_ = saves_.substr(0, saves_.size() - 1);
        auto* files = engine::FileUtils::getInstance();
        oldSearch_ = files->getSearchPaths();
        files->setWritablePath(saves_);
        files->setSearchPaths({std::string(SECT_SOURCE_DIR) + "/assets"});
        engine::UserDefault::purge();
        engine::Audio::set(nullptr);
        clearQuitRequest();
        seedRandom(7);

        auto* director = engine::Director::getInstance();
        director->reset();
        director->getClock().setUnix(kNow);
        scene_ = engine::Scene::create();
        director->runWithScene(scene_);
    }

    void TearDown() override {
        game_ = nullptr;
        engine::Director::getInstance()->reset();
        scene_ = nullptr;
        engine::UserDefault::purge();
        warnings.restore();
        engine::FileUtils::getInstance()->setSearchPaths(oldSearch_);
    }

    static void advance(double seconds) { engine::Director::getInstance()->advance(seconds); }
    static engine::NullAudio& audio() { return *engine::NullAudio::current(); }

    // The texts and the three sects, as loading leaves them.
    void loadTextsAndSects() {
        player.textList = GameFiles::readTexts(GameFiles::loadContent(GameFiles::kTextFile));
        player.monphaiList =
            GameFiles::readMonphai(GameFiles::loadOrCreate(GameFiles::kSectSave, GameFiles::kSectFile));
    }

    // The screen made as the controller makes it, then added to the running scene.
    template <class T> engine::RefPtr<T> open(int tag) {
        engine::RefPtr<T> screen = T::create();
        EXPECT_TRUE(screen);
        screen->setTag(tag);
        screen->setDelegate(&control);
        screen->setPlayer(&player);
        scene_->addChild(screen, 0, tag);
        return screen;
    }

    std::string save(const std::string& name) const {
        std::ifstream in(saves_ + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool hasSave(const std::string& name) const { return std::filesystem::exists(saves_ + name); }
    pugi::xml_document saveDoc(const std::string& name) const {
        pugi::xml_document doc;
        const std::string text = save(name);
        doc.load_buffer(text.data(), text.size());
        return doc;
    }

    // The real game from its launch: GameScene runs, and the controller it holds is returned.
    GameControl* startGame() {
        game_ = GameScene::scene();
        engine::Director::getInstance()->runWithScene(game_);
        return game_->getChildByTag<GameControl>(0);
    }
    // As a player walks in on a first launch: past the logo, Start on the title, the first slot
    // (founded there and then), and the door opening on the city. Null (and the test fails) when
    // any step is missing.
    city* walkIntoCity(GameControl* control) {
        if (control == nullptr) {
            ADD_FAILURE() << "no controller";
            return nullptr;
        }
        advance(2.35);
        auto* title = control->getScreen<menu>(screen::kMenu);
        if (title == nullptr) {
            ADD_FAILURE() << "the title did not open";
            return nullptr;
        }
        title->menuStartCallback();
        auto* slots = control->getScreen<selectok>(screen::kSelect);
        if (slots == nullptr) {
            ADD_FAILURE() << "the slots did not open";
            return nullptr;
        }
        slots->menuHero1Callback();
        advance(2.65);
        city* hub = control->getScreen<city>(screen::kCity);
        if (hub == nullptr) ADD_FAILURE() << "the city did not open";
        return hub;
    }

    static constexpr int64_t kNow = 1'700'000'000;

    TempDir dir_;
    // Warnings and errors, kept quiet and open to the test; the level and sink come back in TearDown.
    LogCapture warnings;
    PlayerClass player;
    StubControl control{player};
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Scene> game_; // the real game's scene, when startGame made one
    std::string root_, saves_;

private:
    std::vector<std::string> oldSearch_;
};

// A test that starts in the city of a freshly founded slot, as a player walks in: the real
// controller (it hides the stub of the same name), the city, the player and the sect in play.
class CityFlowFixture : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        control = startGame();
        ASSERT_NE(control, nullptr);
        hub = walkIntoCity(control);
        ASSERT_NE(hub, nullptr);
        p = control->getPlayer();
        sect = p->monphai;
        ASSERT_NE(sect, nullptr);
    }

    GameControl* control = nullptr;
    city* hub = nullptr;
    PlayerClass* p = nullptr;
    MPObject* sect = nullptr;
};
