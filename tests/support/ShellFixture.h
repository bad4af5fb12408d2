#pragma once
// A fresh Director with the window size under test, a recording audio backend, a throw-away
// writable folder, and a stand-in screen that records what the controller does to it.

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudio.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameLayer.h"
#include "game/shell/GameScene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A screen with no content: remembers the order of its set-up and every setEnable.
class FakeScreen : public GameLayer {
public:
    static engine::RefPtr<FakeScreen> create() {
        engine::RefPtr<FakeScreen> screen(new FakeScreen());
        return screen->init() ? screen : nullptr;
    }
    void setPlayer(PlayerClass* player) override {
        GameLayer::setPlayer(player);
        tagAtSetPlayer = getTag();
        delegateAtSetPlayer = getDelegate();
        parentAtSetPlayer = getParent();
    }
    void setEnable(bool on) override {
        GameLayer::setEnable(on);
        enableCalls.push_back(on);
    }

    int tagAtSetPlayer = -1;
    GameplayLayerDelegate* delegateAtSetPlayer = nullptr;
    engine::Node* parentAtSetPlayer = nullptr;
    std::vector<bool> enableCalls;
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        engine::Audio::set(nullptr);
        saves_ = dir_.path();
        engine::FileUtils::getInstance()->setWritablePath(saves_);
    }

    void TearDown() override {
        scene_ = nullptr;
        engine::Director::getInstance()->reset();
    }

    // The game's scene for a window of this size; the controller is its child with tag 0. The
    // screens its start opened (loading) are taken away, so that each test sees the controller's
    // own rules with stand-in screens only.
    GameControl* startGame(engine::Size window = {800.f, 480.f}) {
        engine::Director::getInstance()->setWinSize(window);
        scene_ = GameScene::scene();
        GameControl* control = scene_ ? scene_->getChildByTag<GameControl>(0) : nullptr;
        if (control != nullptr) control->removeAllChildrenWithCleanup(true);
        return control;
    }

    // Drops the scene, and with it the controller (its shutdown runs now).
    void shutDown() { scene_ = nullptr; }

    std::vector<std::string> savedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(saves_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    engine::NullAudio& audio() { return *engine::NullAudio::current(); }

    TempDir dir_;
    engine::RefPtr<engine::Scene> scene_;
    std::string saves_;
};
