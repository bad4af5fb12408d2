#pragma once
// The VIP screen (pop-up id 8): the slot's packs on the right, the chosen one on the left with its
// price and its five bonuses, and the buy button. Buying a pack pays its money, makes it the one
// active pack, replaces the player's VIP bonuses with its values, counts the purchase in the sect's
// vip counter and saves the VIP file and the sects.

#include <string>

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class LabelBMFont;
} // namespace engine

class AppObject;
class ListApp;

class openvip : public FormPopup {
public:
    // On the panel.
    static constexpr int kFirstBonusTag = 52; // 52..56, bonuses 1..5
    static constexpr int kBonusCount = 5;
    // On an entry: its labels.
    static constexpr int kEntryLabelTag = 1;
    // On every entry: the frame around its icon, shown on the chosen one only.
    static constexpr int kChosenMarkTag = 20;

    static engine::RefPtr<openvip> create() { return make<openvip>(); }
    bool init() override;
    const char* typeName() const override { return "openvip"; }

    void setPlayer(PlayerClass* player) override;
    // From the list: shows its selected pack.
    void actionDelegate(int kind, int value) override;

    // Loads the slot's VIP file (made from the content file when missing) and fills the list.
    void openbag(int unused);
    void menuBuy1Callback();

    ListApp* getList() const { return list_; }

private:
    friend class GameLayer;
    openvip() = default;
    void dress(AppObject& pack);

    ListApp* list_ = nullptr; // on the panel
    engine::LabelBMFont* bonus_[kBonusCount] = {};
};
