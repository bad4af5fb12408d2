#pragma once
// The line-up (pop-up id 11), the last step before every battle: eight slots (fewer open at low
// sect levels), the owned heroes not in the line-up in a strip below, the shown hero's figure,
// name, level and stars, and the line-up's strength beside the opponents'. A tapped hero goes
// into the lowest free slot, a tapped slot gives its hero back; confirming shuts the door and five
// load steps load the battle's atlas, save, start the ranking or boss cool-down and put the
// battle in place of the city and this screen.
//
// A hero stands in the line-up while its status is a slot number 1..8; the status is saved with
// the heroes, so the line-up stays as it was left. The records themselves are shown, as the
// strip's cells and as the slots' content, and are left bare when the screen goes.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/TableView.h"
#include "game/data/HeroControl.h"
#include "game/data/HeroObject.h"
#include "game/rules/BattleRules.h"
#include "game/shell/FormPopup.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
class TableViewCell;
} // namespace engine

class team : public FormPopup, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    // On the panel.
    static constexpr int kPowerTag = 8;
    static constexpr int kOpponentsTag = 9;
    static constexpr int kButtonMenuTag = 101;
    static constexpr int kSlotMenuTag = 103;
    static constexpr int kArmatureTag = 49;
    static constexpr int kNameTag = 51;
    static constexpr int kLevelTag = 52;
    static constexpr int kFirstStarTag = 58; // 58..62
    // Items of the button menu; a slot's tag is its number 1..8.
    static constexpr int kOkItemTag = 1;
    static constexpr int kCancelItemTag = 2;
    static constexpr int kCloseItemTag = 3;
    // On a hero record while the screen shows it.
    static constexpr int kIconTag = 1;
    // On a slot.
    static constexpr int kLockTag = 1;
    static constexpr int kLockLabelTag = 2;

    // The door's load steps.
    static constexpr int kLoadSteps = 5;

    static engine::RefPtr<team> create() { return make<team>(); }
    ~team() override;
    bool init() override;
    const char* typeName() const override { return "team"; }
    // The state dump's "lineUp": the combat power, each slot with its hero, and the heroes waiting in the
    // strip.
    void describe(nlohmann::json& state) const override;

    void setPlayer(PlayerClass* player) override;
    // The flag, the back key, the buttons and the slots.
    void setEnable(bool on) override;

    // The hero details, the heroes sorted into the slots and the strip, then the opening.
    void openList();
    // Shows a hero's figure, name, level and stars.
    void openhero(HeroObject* hero);
    // Shows the hero standing in slot `slot`.
    void openteam(int slot);
    // The shown hero goes into the lowest free slot, or out of its slot when it stands in one.
    void actionteam();
    void outteam();

    void menuTeamCallback(HeroControl* slot);
    void menuCancelCallback();
    void menuOkCallback();
    void menuCloseCallback() override;

    // The door's steps: 0 .. 4 load and save, 5 puts the battle in place.
    void menuPlayBegin();
    void menuPlayLoad(int step);
    void doorShut() override { menuPlayBegin(); }
    void doorStep(int step) override { menuPlayLoad(step); }

    // The strip of heroes not in the line-up.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    const std::vector<engine::RefPtr<HeroObject>>& getOutList() const { return outList_; }
    const std::vector<engine::RefPtr<HeroObject>>& getInList() const { return inList_; }
    // Slot n (1..8), or null.
    HeroControl* getSlot(int slot) const;
    HeroObject* getShownHero() const { return shown_; }
    engine::TableView* getTable() const { return table_.get(); }
    engine::MenuItemSprite* getOkItem() const { return okItem_; }
    engine::MenuItemSprite* getCancelItem() const { return cancelItem_; }

protected:
    void onClosed() override;

private:
    friend class GameLayer;
    team() = default;

    void makeSlots();
    // Shows the record as the screen's card: the card picture with its icon.
    void dressHero(HeroObject* hero);
    void putInSlot(HeroObject* hero, HeroControl* slot);
    void takeFromSlot(HeroObject* hero);
    // The sect's combat power after a change, never below 100 (kept and saved as before), and the
    // label shown again.
    void changePower(int delta);
    // The sect's combat power, and beside it the opponents' strength the battle will bring against
    // the heroes in the slots (battle::lineUpStrengthLine), red with a warning when the line-up is
    // clearly weaker; with the slots empty, the stage map's figure in a neutral colour.
    void showPower();
    battle::StrengthLine strengthLine() const;
    void setButtonsEnabled(bool on);
    void insertOut(HeroObject* hero);
    static void removeFrom(std::vector<engine::RefPtr<HeroObject>>& list, HeroObject* hero);
    void releaseHeroes();
    void reloadTable();

    engine::Menu* buttons_ = nullptr; // on the panel, tag 101
    engine::Menu* slots_ = nullptr;   // on the panel, tag 103
    engine::MenuItemSprite* okItem_ = nullptr;
    engine::MenuItemSprite* cancelItem_ = nullptr;
    engine::LabelBMFont* power_ = nullptr;     // tag 8
    engine::LabelBMFont* opponents_ = nullptr; // tag 9
    engine::LabelBMFont* name_ = nullptr;      // tag 51
    engine::LabelBMFont* level_ = nullptr;     // tag 52
    engine::Sprite* stars_[5] = {};            // tags 58..62
    // The slots 1..8, as long as the screen lives.
    std::vector<engine::RefPtr<HeroControl>> slotList_;
    // The owned heroes out of and in the line-up; references to the player's records, released
    // (and the records left bare) when the screen closes or goes.
    std::vector<engine::RefPtr<HeroObject>> outList_;
    std::vector<engine::RefPtr<HeroObject>> inList_;
    HeroObject* shown_ = nullptr;
    engine::RefPtr<engine::Node> tableHolder_;
    engine::RefPtr<engine::TableView> table_;
    std::vector<engine::RefPtr<engine::TableViewCell>> cells_;
    char buffer_[30] = {};
};
