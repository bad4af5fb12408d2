#pragma once
// The shop (pop-up id 7): every item of the game in three categories (the equipment slots), the
// chosen one on the left with its picture and price, and the buy button. An item with a money
// price is sold for money only, the others for gold; there is no stock and no limit. A purchase
// adds one to the item's count (it then shows in the hero screen's bag), saves the sects, the
// items and the map, and gives way to a message.

#include <string>

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class MenuItemSprite;
class Sprite;
} // namespace engine

class ItemObject;
class ListItem;

class openshop : public FormPopup {
public:
    // On the panel.
    static constexpr int kPictureTag = 49;
    static constexpr int kNameTag = 50;
    static constexpr int kPriceTag = 51;
    static constexpr int kSignTag = 52;
    // Items of the menu (tag 111): buy, the three category tabs, close.
    static constexpr int kBuyItemTag = 1;
    static constexpr int kFirstTabItemTag = 2; // 2..4, categories 1..3
    static constexpr int kCloseItemTag = 5;
    // On each tab button: its category icon.
    static constexpr int kTabIconTag = 1;

    static engine::RefPtr<openshop> create() { return make<openshop>(); }
    ~openshop() override;
    bool init() override;
    const char* typeName() const override { return "openshop"; }

    void setPlayer(PlayerClass* player) override;
    // Builds the list, the display and the buttons and opens category 1 (the argument is not used).
    void setHero(int unused);
    // Category `type` in the list; its first item shows at once.
    void openbag(int type);
    // From the list: its selected item shows on the left.
    void actionDelegate(int kind, int value) override;

    void menuTab1Callback();
    void menuTab2Callback();
    void menuTab3Callback();
    void menuBuy1Callback();

    ListItem* getList() const { return list_; }
    int getCategory() const { return category_; }

private:
    friend class GameLayer; // make<openshop>()
    openshop() = default;

    void selectTab(int type);
    // The selected item's picture, name and price, and whether the buy button can be used.
    void showSelected();

    ListItem* list_ = nullptr; // on the panel
    engine::Sprite* picture_ = nullptr;
    engine::MenuItemSprite* tabItems_[3] = {};
    // The category shown, 1..3; 0 before the first.
    int category_ = 0;
};
