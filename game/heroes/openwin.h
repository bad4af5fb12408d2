#pragma once
// The achievement screen (pop-up id 9): the slot's achievements on the right with their progress,
// the chosen one on the left with its rewards (money, gold and one item) and the claim button.
// Each achievement is claimed once per slot: the claim is written to the slot's achievement file
// at once, with the sect and the item that was paid.

#include <string>

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class LabelBMFont;
class MenuItemSprite;
class Sprite;
} // namespace engine

class AppObject;
class ListApp;
class MPObject;

class openwin : public FormPopup {
public:
    // On the panel.
    static constexpr int kItemTag = 47;
    static constexpr int kMoneyIconTag = 48;
    static constexpr int kGoldIconTag = 49;
    static constexpr int kFirstLineTag = 52; // 52..55: money, gold, item heading, spare
    // The buttons among the menu's children, so scripts and tests find them.
    static constexpr int kClaimItemTag = 1;
    // On an entry: title and description labels, and the progress label.
    static constexpr int kEntryLabelTag = 1;
    static constexpr int kEntryProgressTag = 2;

    // Whether the sect meets the condition of achievement `id`, and the number its row shows.
    // Ids without a condition are never met and show 0.
    static bool isMet(int id, const MPObject& sect);
    static int progressOf(int id, const MPObject& sect);

    static engine::RefPtr<openwin> create() { return make<openwin>(); }
    bool init() override;
    const char* typeName() const override { return "openwin"; }

    void setPlayer(PlayerClass* player) override;
    // From the entry list: shows its selected entry.
    void actionDelegate(int code, int value) override;

    // Reads the slot's achievement file (made from the content file when missing) into the list.
    void openbag(int unused);
    void menuBuy1Callback();

    ListApp* getList() const { return list_; }
    engine::MenuItemSprite* getClaimItem() const { return buyItem_; }

private:
    friend class GameLayer;
    openwin() = default;
    void dressEntry(AppObject& entry);
    bool claimable(const AppObject& entry) const;

    char buffer_[40] = {};
    ListApp* list_ = nullptr; // on the panel
    engine::LabelBMFont* name_ = nullptr;
    engine::LabelBMFont* lines_[4] = {};
    engine::Sprite* item_ = nullptr;
    engine::Sprite* moneyIcon_ = nullptr;
    engine::Sprite* goldIcon_ = nullptr;
};
