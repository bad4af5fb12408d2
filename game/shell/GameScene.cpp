/*
 * scene() adds no GameScene layer, only a new GameControl; a null from either creation is passed
 * up at once, so a scene without its controller is never returned.
 */
#include "game/shell/GameScene.h"

#include "game/shell/GameControl.h"

engine::RefPtr<GameScene> GameScene::create() {
    engine::RefPtr<GameScene> layer(new GameScene());
    if (!layer->init()) return nullptr;
    return layer;
}

bool GameScene::init() {
    return engine::Layer::init();
}

engine::RefPtr<engine::Scene> GameScene::scene() {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    if (!scene) return nullptr;
    engine::RefPtr<GameControl> control = GameControl::create();
    if (!control) return nullptr;
    scene->addChild(control, 0, 0);
    return scene;
}
