#pragma once
// A controller for a battle played on its own, without the rest of the game: it answers the
// look-ups (texts, the experience curve), plays no sound, saves nothing (and answers that it did) and opens
// no screen, and only remembers that the battle asked for its result screen. The simulator, the benchmark and
// the tests run the real battle screen against it.

#include <string>
#include <vector>

#include "game/rules/FightRules.h"
#include "game/shell/GameplayLayerDelegate.h"

class PlayerClass;

class QuietControl : public GameplayLayerDelegate {
public:
    explicit QuietControl(const PlayerClass* player = nullptr) : player_(player) {}

    int getExp(int lv) override { return fight::expCurve(lv); }
    engine::Vec2 getPointScale(engine::Vec2 p) override { return p; }
    void openSound(const std::string&) override {}
    bool saveMonphai(const std::vector<engine::RefPtr<MPObject>>&) override { return true; }
    bool saveHero(const std::vector<engine::RefPtr<HeroObject>>&) override { return true; }
    bool saveItem(const std::vector<engine::RefPtr<ItemObject>>&) override { return true; }
    bool saveLevels(int, int) override { return true; }
    bool saveVip(int) override { return true; }
    bool saveWin(int) override { return true; }
    bool saveMap(const std::vector<engine::RefPtr<MapPObject>>&) override { return true; }
    void changeModel(int id, int) override;
    void removeModel(int, bool, bool) override {}
    void sendModel(int) override {}
    std::string getText(int id) override;
    void openDialog(int, const std::string&, const std::string&) override {}
    void closeDialog() override {}
    void openExit() override {}
    void closeExit() override {}
    void openDoor() override {}
    void okDoor() override {}
    void loadDoor(int, int) override {}
    void loadOkDoor(int) override {}
    void closeDoor() override {}

    // The battle has asked for its result screen.
    bool resultAsked() const { return resultAsked_; }

private:
    const PlayerClass* player_;
    bool resultAsked_ = false;
};
