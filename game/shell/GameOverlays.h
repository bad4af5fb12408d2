#pragma once
// The controller's three overlays (the message dialog, the save-and-exit overlay and the door
// transition) are made and driven through these few functions, so that the controller does not
// depend on their classes. A create function answers null when the overlay cannot be made, and
// the controller's matching operations then do nothing.

#include <string>

#include "engine/base/Ref.h"

class GameLayer;
class GameplayLayerDelegate;
class PlayerClass;

class GameOverlays {
public:
    // A dialog with delegate and player set and setDialog(kind, line1, line2) called.
    static engine::RefPtr<GameLayer> createDialog(GameplayLayerDelegate* delegate, PlayerClass* player,
                                                  int kind, const std::string& line1,
                                                  const std::string& line2);
    // An exit overlay with delegate and player set (setPlayer starts saving).
    static engine::RefPtr<GameLayer> createExit(GameplayLayerDelegate* delegate, PlayerClass* player);
    // The exit overlay's progress step (10 once saving finished); 0 for anything else.
    static int exitStep(GameLayer* exit);

    // A door with its delegate set; the controller adds it, then calls doorOpen.
    static engine::RefPtr<GameLayer> createDoor(GameplayLayerDelegate* delegate);
    static void doorOpen(GameLayer* door);
    static void doorLoad(GameLayer* door, int step, int total);
    static void doorClose(GameLayer* door);

    GameOverlays() = delete;
};
