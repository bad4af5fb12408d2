#pragma once
// The save-slot screen (id 2): the three sects on the city picture. Choosing an empty slot founds
// a sect there (type drawn, files made from the templates with the starting kit); choosing any slot
// then loads its heroes, items and plots behind a short "loading..." message and opens the city.
// Once a slot is chosen there is no way back. A slot whose sect row says "not founded" while files
// of its own remain (a damaged sect file) is shown as damaged; founding there keeps those files
// aside instead of replacing them.

#include "engine/base/Ref.h"
#include "game/shell/GameLayer.h"

namespace engine {
class MenuItemSprite;
class Sprite;
} // namespace engine

class MPObject;

class selectok : public GameLayer {
public:
    static constexpr int kDoorTag = 30;
    static constexpr int kPanelTag = 5;
    static constexpr int kMenuTag = 76;     // sound switch and close, on the screen
    static constexpr int kSlotMenuTag = 77; // the three slots, on the panel
    static constexpr int kMaskTag = 40;
    static constexpr int kMessageTag = 41;
    static constexpr int kSlotCount = 3;
    // Slot k is item k of the slot menu; the switch and close items of the screen's menu.
    static constexpr int kSoundItemTag = 5;
    static constexpr int kCloseItemTag = 6;
    // On each slot button: the sect's name and level labels.
    static constexpr int kSlotNameTag = 1;
    static constexpr int kSlotLevelTag = 2;
    // On a damaged slot (no sect in its row, yet files of its own): the red "damaged" label.
    static constexpr int kSlotDamagedTag = 3;
    static constexpr int kDamagedText = 94;
    static constexpr float kDotTime = 0.5f;

    // Starting values of a newly founded sect.
    static constexpr int kStartMoney = 200;
    static constexpr int kStartGold = 1000;

    static engine::RefPtr<selectok> create();
    ~selectok() override;
    bool init() override;
    const char* typeName() const override { return "selectok"; }

    // Builds the three slots from the player's sects.
    void setPlayer(PlayerClass* player) override;
    // Flag, back key, and both menus.
    void setEnable(bool on) override;

    void menuHero1Callback();
    void menuHero2Callback();
    void menuHero3Callback();
    void menuSoundCallback();
    void menuCloseCallback();
    void keyBackClicked() override;

    // Founds a new sect in the slot of `sect`.
    void openhero(MPObject* sect);

    // The loading chain after a choice.
    void beginMP();
    void loadingMP();
    void beginLoad();
    void stepLoad1();
    void stepLoad2();
    void endLoad();

    engine::MenuItemSprite* getSlotButton(int slot) const;
    engine::MenuItemSprite* getSoundItem() const { return soundItem_; }

    // Founding without the screen: draws the type, sets the starting values and writes them with the
    // slot's new files (any old ones are moved aside first). False when nothing could be written;
    // the sect then stays an empty slot.
    static bool foundSect(MPObject& sect);

private:
    selectok() = default;
    void chooseSlot(int slot);
    // Founding failed: back to the slots, and the player is told.
    void refuseSlot();
    void showMessage(const char* dots);
    engine::Sprite* mask() const;

    // The city picture carrying the slot menu; a child of the screen.
    engine::Sprite* panel_ = nullptr;
    // The slot buttons (children of the slot menu) and the sound switch, kept to change them.
    engine::MenuItemSprite* slots_[kSlotCount] = {};
    engine::MenuItemSprite* soundItem_ = nullptr;
};
