#pragma once
// The screen controller: the one layer of the one scene. It owns the player for the whole run,
// scales itself from the 800 x 480 design size to the window, and is the only place where screens
// are created (by id, through the screen table), removed, re-enabled and overlaid. Screens reach
// it as their GameplayLayerDelegate.
//
// Screens are named in ScreenIds.h and described in ScreenTable.h. Overlays have tags and no id:
// 100 dialog, 104 exitgo, 200 door.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/shell/GameLayer.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"

class PlayerClass;

class GameControl : public GameLayer, public GameplayLayerDelegate {
public:
    static constexpr float kDesignWidth = 800.f;
    static constexpr float kDesignHeight = 480.f;

    static constexpr int kDialogTag = 100;
    static constexpr int kExitTag = 104;
    static constexpr int kDoorTag = 200;
    static constexpr int kOverlayZ = 100;
    static constexpr int kDoorZ = 101;
    static constexpr int kLoadingZ = 50;

    // The exit overlay's step once every part of the slot is saved.
    static constexpr int kExitSaved = 10;

    static engine::RefPtr<GameControl> create();
    ~GameControl() override;
    bool init() override;
    const char* typeName() const override { return "GameControl"; }

    // --- GameplayLayerDelegate ---------------------------------------------------------------
    int getExp(int lv) override;
    engine::Vec2 getPointScale(engine::Vec2 p) override;
    void openSound(const std::string& path) override;
    bool saveMonphai(const std::vector<engine::RefPtr<MPObject>>& sects) override;
    bool saveHero(const std::vector<engine::RefPtr<HeroObject>>& heroes) override;
    bool saveItem(const std::vector<engine::RefPtr<ItemObject>>& items) override;
    bool saveLevels(int stage, int stars) override;
    bool saveVip(int id) override;
    bool saveWin(int id) override;
    bool saveMap(const std::vector<engine::RefPtr<MapPObject>>& plots) override;
    void changeModel(int id, int arg) override;
    void removeModel(int id, bool keepCityDisabled, bool backToCity) override;
    void sendModel(int code) override;
    std::string getText(int id) override;
    void openDialog(int kind, const std::string& line1, const std::string& line2) override;
    void closeDialog() override;
    void openExit() override;
    void closeExit() override;
    void openDoor() override;
    // The door has shut: the current screen's first loading step (GameLayer::doorShut).
    void okDoor() override;
    void loadDoor(int step, int total) override;
    // The bar has moved: the current screen's next loading step (GameLayer::doorStep).
    void loadOkDoor(int step) override;
    void closeDoor() override;

    // Re-enables the current screen (on = true) when its row says it is handed back after a
    // dialog (the slot screen, the city and the pop-ups that wait for one); anything else, and
    // on = false, does nothing.
    void setEnable(bool on) override;

    // Saves the slot in play, when one is loaded (the host's background hook, and shutdown). A
    // failure is told as any other.
    bool saveSlot();

    // --- begin operations: one per screen id, each through the screen table's row -------------
    void beginLoading() { changeModel(screen::kLoading, 0); }
    void beginMenu() { changeModel(screen::kMenu, 0); }
    void beginSelect() { changeModel(screen::kSelect, 0); }
    void beginCity() { changeModel(screen::kCity, 0); }
    void beginMenuBt() { changeModel(screen::kMenuBt, 0); }
    void beginRank() { changeModel(screen::kRank, 0); }
    void beginPutname() { changeModel(screen::kPutname, 0); }
    // The hero screen shows heroList[heroId - 1].
    void beginHero(int heroId) { changeModel(screen::kHero, heroId); }
    void beginOpenHero() { changeModel(screen::kOpenHero, 0); }
    void beginOpenShop() { changeModel(screen::kOpenShop, 0); }
    void beginOpenVip() { changeModel(screen::kOpenVip, 0); }
    void beginOpenWin() { changeModel(screen::kOpenWin, 0); }
    void beginSilver() { changeModel(screen::kSilver, 0); }
    void beginTree() { changeModel(screen::kTree, 0); }
    void beginMaplv() { changeModel(screen::kMaplv, 0); }
    void beginTeam() { changeModel(screen::kTeam, 0); }
    void beginPlay() { changeModel(screen::kPlay, 0); }
    void beginOver() { changeModel(screen::kOver, 0); }

    // The steps every screen table row's begin takes, in order: currentModel = id, T::create(), tag
    // id, setDelegate(this), setPlayer(player), `beforeAdd` (the hero screen's setHero), added at
    // `zOrder` and placed. Returns the screen (null, with one log line, if creation failed).
    template <class T>
    engine::RefPtr<T> beginScreen(int id, int zOrder = 0, const std::function<void(T&)>& beforeAdd = {}) {
        currentModel_ = id;
        engine::RefPtr<T> layer = T::create();
        if (!layer) {
            engine::logError("GameControl: screen %d could not be created", id);
            return nullptr;
        }
        layer->setTag(id);
        layer->setDelegate(this);
        layer->setPlayer(ownedPlayer_.get());
        if (beforeAdd) beforeAdd(*layer);
        addChild(layer, zOrder, id);
        place(layer.get());
        return layer;
    }

    // --- state ------------------------------------------------------------------------------
    int getCurrentModel() const { return currentModel_; }
    PlayerClass* getPlayer() const { return ownedPlayer_.get(); }
    float getScreenScaleX() const { return screenScaleX_; }
    float getScreenScaleY() const { return screenScaleY_; }
    // Where the design screen's lower-left corner lies in the window: the width of the strip at
    // the left of a wide window, the height of the one at the bottom of a tall window.
    engine::Vec2 getScreenOrigin() const { return screenOrigin_; }
    // The screen or overlay with this tag, when it is a T.
    template <class T> T* getScreen(int tag) const { return getChildByTag<T>(tag); }

    // Reads the window size again and re-scales and re-places everything (the desktop window
    // was resized). Initialisation does the same once.
    void applyWindowSize(const engine::Size& windowSize);
    // The one factor a window of this size scales the design screen by (the screen fits whole).
    static float scaleFor(const engine::Size& windowSize);
    // Puts a screen or overlay where its design point (x, y) lands on window point
    // (origin x + s x, origin y + s y).
    void place(engine::Node* layer) const;

private:
    // Every save operation's result passes here. A failed save is told to the player once, with a
    // dialog after the caller is done (the exit overlay says it itself); a save that succeeds
    // again ends the quiet. The next save writes whatever failed (GameFiles).
    bool saved(bool ok);
    void tellSaveFailure();
    // The current screen when the controller can hand it back after a dialog, else null.
    GameLayer* screenToHandBack() const;

    // True from a failed save being told until a save succeeds; `failurePending_` while it waits
    // for another dialog to close. Both live as long as the controller.
    bool failureTold_ = false;
    bool failurePending_ = false;
    bool shuttingDown_ = false;
    // The screen that is current: set by beginScreen, back to 3 when a pop-up closes.
    int currentModel_ = screen::kLoading;
    // The whole player state; created at initialisation, destroyed in the destructor.
    std::unique_ptr<PlayerClass> ownedPlayer_;
    // The smaller of window size / design size in the two directions (both fields hold it), set at
    // initialisation and on every new window size, and the design screen's corner in the window.
    float screenScaleX_ = 1.f;
    float screenScaleY_ = 1.f;
    engine::Vec2 screenOrigin_;
};
