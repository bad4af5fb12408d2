/*
 * Wraps the dialog, exit and door classes behind GameLayer pointers. Each create function wires
 * the overlay before handing it out, and the later calls recover the concrete class with
 * dynamic_cast, so a null or a layer of another class is ignored.
 */
#include "game/shell/GameOverlays.h"

#include "game/shell/GameLayer.h"
#include "game/shell/dialog.h"
#include "game/shell/door.h"
#include "game/shell/exitgo.h"

// The controller makes and drives its overlays only through these functions.

engine::RefPtr<GameLayer> GameOverlays::createDialog(GameplayLayerDelegate* delegate, PlayerClass* player,
                                                     int kind, const std::string& line1,
                                                     const std::string& line2) {
    engine::RefPtr<dialog> overlay = dialog::create();
    if (!overlay) return nullptr;
    overlay->setDelegate(delegate);
    overlay->setPlayer(player);
    // Comes last because it reads its title through the delegate and starts the slide-in at once.
    overlay->setDialog(kind, line1, line2);
    return overlay;
}

engine::RefPtr<GameLayer> GameOverlays::createExit(GameplayLayerDelegate* delegate, PlayerClass* player) {
    engine::RefPtr<exitgo> overlay = exitgo::create();
    if (!overlay) return nullptr;
    overlay->setDelegate(delegate);
    overlay->setPlayer(player);
    return overlay;
}

int GameOverlays::exitStep(GameLayer* exit) {
    auto* overlay = dynamic_cast<exitgo*>(exit);
    // 0 also answers a null or a different layer, so it does not prove that an exit overlay
    // exists.
    return overlay != nullptr ? overlay->getStep() : 0;
}

engine::RefPtr<GameLayer> GameOverlays::createDoor(GameplayLayerDelegate* delegate) {
    engine::RefPtr<door> overlay = door::create();
    if (!overlay) return nullptr;
    // Unlike the other two overlays, the door gets no player.
    overlay->setDelegate(delegate);
    return overlay;
}

void GameOverlays::doorOpen(GameLayer* overlay) {
    if (auto* d = dynamic_cast<door*>(overlay)) d->setOpen();
}

void GameOverlays::doorLoad(GameLayer* overlay, int step, int total) {
    if (auto* d = dynamic_cast<door*>(overlay)) d->setLoad(step, total);
}

void GameOverlays::doorClose(GameLayer* overlay) {
    if (auto* d = dynamic_cast<door*>(overlay)) d->setClose();
}
