#pragma once
// What every screen asks of the screen controller (GameControl implements it). Screens never
// create each other: they open, remove and refresh screens, and reach the shared services
// (sounds, texts, the experience curve, dialogs, the door, saving) only through this interface.
// The order of the operations is fixed; later screens rely on it.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class MPObject;
class HeroObject;
class ItemObject;
class MapPObject;

// Texts about saving that the controller and the screens show: a save that did not reach the disk,
// and that it is written again with the next save.
namespace saving {
inline constexpr int kFailedText = 92;
inline constexpr int kRetryText = 93;
} // namespace saving

class GameplayLayerDelegate {
public:
    virtual ~GameplayLayerDelegate() = default;

    // Experience needed to pass level `lv`.
    virtual int getExp(int lv) = 0;
    // A window point (a touch) in the 800 x 480 design coordinates.
    virtual engine::Vec2 getPointScale(engine::Vec2 p) = 0;
    // Plays the effect once, if sound is on.
    virtual void openSound(const std::string& path) = 0;

    // The save operations: each writes its part of the slot in play, with the rest of the slot in
    // the same step. False when the save did not reach the disk (the player is told once, and the
    // next save writes it again).
    virtual bool saveMonphai(const std::vector<engine::RefPtr<MPObject>>& sects) = 0;
    virtual bool saveHero(const std::vector<engine::RefPtr<HeroObject>>& heroes) = 0;
    virtual bool saveItem(const std::vector<engine::RefPtr<ItemObject>>& items) = 0;
    virtual bool saveLevels(int stage, int stars) = 0;
    virtual bool saveVip(int id) = 0;
    virtual bool saveWin(int id) = 0;
    virtual bool saveMap(const std::vector<engine::RefPtr<MapPObject>>& plots) = 0;

    // Opens screen `id`; `arg` reaches only the hero screen (the hero id).
    virtual void changeModel(int id, int arg) = 0;
    // Removes screen `id`; for the pop-ups over the city also hands the city back.
    virtual void removeModel(int id, bool keepCityDisabled, bool backToCity) = 0;
    // A refresh code for the city: a refresh::Code (ScreenIds.h).
    virtual void sendModel(int code) = 0;
    // Row `id` of the text table.
    virtual std::string getText(int id) = 0;

    virtual void openDialog(int kind, const std::string& line1, const std::string& line2) = 0;
    virtual void closeDialog() = 0;
    virtual void openExit() = 0;
    virtual void closeExit() = 0;

    // The door transition: open, shut (start loading), progress, next step, and open up again.
    virtual void openDoor() = 0;
    virtual void okDoor() = 0;
    virtual void loadDoor(int step, int total) = 0;
    virtual void loadOkDoor(int step) = 0;
    virtual void closeDoor() = 0;
};
