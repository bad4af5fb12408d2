#include "game/shell/AppDelegate.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    engine::RefPtr<engine::Scene> scene = GameScene::scene();
    if (!scene) {
        engine::logError("AppDelegate: the game scene could not be made");
        return false;
    }
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director* director = engine::Director::getInstance();
    // A phone ends a game in the background without its shutdown: what was won is saved now.
    if (engine::Scene* scene = director->getRunningScene())
        if (auto* control = scene->getChildByTag<GameControl>(0)) control->saveSlot();
    director->stopAnimation();
    // Muted music (volume 0) was never audible, so there is nothing to pause.
    engine::Audio& audio = engine::Audio::get();
    if (audio.getBackgroundMusicVolume() > 0.f) audio.pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::Audio& audio = engine::Audio::get();
    if (audio.getBackgroundMusicVolume() > 0.f) audio.resumeBackgroundMusic();
}
