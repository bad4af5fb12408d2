#pragma once
// The VIP screen (pop-up id 8): the slot's packs on the right, the chosen one on the left with its
// price and its five bonuses, and the buy button. Buying a pack pays its money, makes it the one
// active pack, replaces the player's VIP bonuses with its values, counts the purchase in the sect's
// vip counter and saves the VIP file and the sects.

#include <string>

#include "engine/base/Ref.h"
#include "game/shell/ActionDelegate.h"
#include "game/shell/GameLayer.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Sprite;
} // namespace engine

class AppObject;
class ListApp;

class openvip : public GameLayer, public ActionDelegate {
public:
    // On the panel.
    static constexpr int kNameTag = 50;
    static constexpr int kPriceTag = 51;
    static constexpr int kSignTag = 49;
    static constexpr int kFirstBonusTag = 52; // 52..56, bonuses 1..5
    static constexpr int kBonusCount = 5;
    static constexpr int kMenuTag = 111;
    // The buttons among the menu's children, so scripts and tests find them.
    static constexpr int kBuyItemTag = 1;
    static constexpr int kCloseItemTag = 2;
    // On an entry: its labels.
    static constexpr int kEntryLabelTag = 1;

    static engine::RefPtr<openvip> create();
    ~openvip() override;
    bool init() override;
    const char* typeName() const override { return "openvip"; }

    void setPlayer(PlayerClass* player) override;
    void setEnable(bool on) override;
    // From the list: shows its selected pack.
    void actionDelegate(int kind, int value) override;
    std::string getText(int id) override;
    void keyBackClicked() override;

    // Loads the slot's VIP file (made from the content file when missing) and fills the list.
    void openbag(int unused);
    void menuBuy1Callback();
    void menuCloseCallback();

    ListApp* getList() const { return list_; }
    engine::MenuItemSprite* getBuyItem() const { return buyItem_; }

private:
    openvip() = default;
    void dress(AppObject& pack);

    engine::Sprite* panel_ = nullptr; // child, tag 5
    ListApp* list_ = nullptr;         // on the panel
    engine::MenuItemSprite* buyItem_ = nullptr;
    engine::Menu* menu_ = nullptr; // on the panel, tag 111
    engine::LabelBMFont* name_ = nullptr;
    engine::LabelBMFont* price_ = nullptr;
    engine::Sprite* sign_ = nullptr;
    engine::LabelBMFont* bonus_[kBonusCount] = {};
};
