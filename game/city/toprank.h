#pragma once
// The ranking (pop-up id 13): the sect among the computer-run rival sects. The table lists up to
// twenty leaders from the rivals file, which loading advances at every launch; a sect outside
// them gets an estimated rank and five generated neighbours just above it, kept in the neighbours
// file. Any row can be chosen and fought: the line-up screen takes over with the row's level as
// the opponents' strength, and a ranking fight can be started again ten minutes after the last.
// The sect's rank changes only while this screen builds its table.

#include <string>

#include "engine/base/Ref.h"
#include "game/data/NameClass.h"
#include "game/shell/FormPopup.h"

namespace engine {
class LabelBMFont;
class MenuItemSprite;
} // namespace engine

class AppObject;
class ListApp;

class toprank : public FormPopup {
public:
    // On the panel.
    static constexpr int kNameTag = 22;
    static constexpr int kTimerTag = 51;
    static constexpr int kLevelTag = 53;
    static constexpr int kRankTag = 54;
    static constexpr int kWinsTag = 55;
    static constexpr int kLossesTag = 56;
    static constexpr int kMenuTag = 110;
    static constexpr int kSpinnerTag = 333;
    // The buttons among the menu's children, so scripts and tests find them.
    static constexpr int kFightItemTag = 1;
    static constexpr int kCloseItemTag = 2;
    // On a row: its labels.
    static constexpr int kRowNameTag = 1;
    static constexpr int kRowLevelTag = 2;
    static constexpr int kRowRankTag = 3;

    static engine::RefPtr<toprank> create() { return make<toprank>(); }
    bool init() override;
    const char* typeName() const override { return "toprank"; }

    void setPlayer(PlayerClass* player) override;
    // From the list: shows its selected row.
    void actionDelegate(int kind, int value) override;
    // A row picked by its entry; the ranking shows rows through the list instead.
    virtual void actionItem(AppObject* entry) {}

    // The spinner goes and the table is built.
    void updateBegin();
    // Leaders from the rivals file, the own row, ranks, neighbours, then the first row shown.
    void openList();
    // The sect outside the leaders: its estimated rank (drawn again when `regenerate`) and its
    // neighbours from the neighbours file (drawn again and saved when `regenerate`).
    void iniMyRank(bool regenerate);
    // Every row dressed: badge, name, level line and rank.
    void viewRank();
    // The row's name, level, rank, wins and losses on the left; the fight button follows the pause.
    void opentoprank(AppObject* entry);
    // The fight timer, every second while the pause lasts.
    void updateSecond();
    // The fight: the line-up screen with the chosen row's level.
    void menuRenCallback();

    ListApp* getList() const { return list_; }
    engine::MenuItemSprite* getFightItem() const { return fightItem_; }

private:
    friend class GameLayer;
    toprank() = default;
    // The own row as the table shows it.
    engine::RefPtr<AppObject> ownRow();
    void showTimer();

    NameClass names_;
    ListApp* list_ = nullptr; // on the panel
    engine::MenuItemSprite* fightItem_ = nullptr;
    engine::LabelBMFont* timer_ = nullptr; // on the panel, tag 51
    unsigned now_ = 0;
    char buffer_[64] = {};
};
