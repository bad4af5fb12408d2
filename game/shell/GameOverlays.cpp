#include "game/shell/GameOverlays.h"

#include "game/shell/GameLayer.h"

// The overlay classes (dialog, exitgo, door) arrive with their own screens; each function below
// then makes or drives its class, and nothing else changes in the controller.

engine::RefPtr<GameLayer> GameOverlays::createDialog(GameplayLayerDelegate* delegate, PlayerClass* player, int kind,
                                                     const std::string& line1, const std::string& line2) {
    return nullptr;
}

engine::RefPtr<GameLayer> GameOverlays::createExit(GameplayLayerDelegate* delegate, PlayerClass* player) {
    return nullptr;
}

int GameOverlays::exitStep(GameLayer* exit) { return 0; }

engine::RefPtr<GameLayer> GameOverlays::createDoor(GameplayLayerDelegate* delegate) { return nullptr; }

void GameOverlays::doorOpen(GameLayer* door) {}

void GameOverlays::doorLoad(GameLayer* door, int step, int total) {}

void GameOverlays::doorClose(GameLayer* door) {}
