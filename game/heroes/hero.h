#pragma once
// The hero screen (pop-up id 5), opened from the city with a hero id: the hero's armature, name,
// three equipment slots and three tabs. Information shows the level, stars and four stats and,
// for heroes 1..9, buys lives for gold; the bag lists the items held, which open the item panel
// to equip or sell them; the gems (heroes 1..9) are the KMView. Records change in memory only;
// they reach the disk with the next save (the rate button of the later heroes saves at once).

#include <string>

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
} // namespace engine

class HeroObject;
class ItemObject;
class ListItem;

class hero : public FormPopup {
public:
    // On the panel.
    static constexpr int kArmatureTag = 49;
    static constexpr int kNameTag = 51;
    static constexpr int kContentTag = 10;
    static constexpr int kSlotMenuTag = 110;
    static constexpr int kFirstSlotPictureTag = 41; // 41..43, slots 1..3
    // Items of the tab menu (tag 111): tabs 1..3, then the close button.
    static constexpr int kCloseItemTag = 4;
    // On each tab button: its icon.
    static constexpr int kTabIconTag = 1;
    // On the content node: tab 1's menu and lines, the bag, the gem panel.
    static constexpr int kContentMenuTag = 111;
    static constexpr int kBuyOneItemTag = 1;
    static constexpr int kBuyTenItemTag = 2;
    static constexpr int kRateItemTag = 3;
    static constexpr int kFirstStatTag = 50; // 50..53, upc1..upc4
    static constexpr int kCountTag = 55;
    static constexpr int kPriceTag = 56;
    static constexpr int kPriceSignTag = 57;
    static constexpr int kFirstStarTag = 60; // 60..64
    static constexpr int kBagTag = 30;
    static constexpr int kGemsTag = 31;
    // Over the screen: the item panel (ItemView's own z and tag).

    static engine::RefPtr<hero> create() { return make<hero>(); }
    ~hero() override;
    bool init() override;
    const char* typeName() const override { return "hero"; }

    void setPlayer(PlayerClass* player) override;
    // Shows heroList[id - 1] and opens the information tab.
    void setHero(int id);
    // The flag, the back key, the tab menu and the slot menu.
    void setEnable(bool on) override;

    void openinfo();
    void openbag();
    void openkinhmach();
    // Adds (sign +1) or removes (sign -1) an item's stats on the hero shown.
    void updatehero(int sign, ItemObject* item);

    void menuTab1Callback();
    void menuTab2Callback();
    void menuTab3Callback();
    // An equipment slot was pressed: the bag opens and a worn item shows in the item panel.
    void menuItemCallback(int slot);
    void menuBuy1Callback();
    void menuBuy10Callback();
    void menuMoreCallback();

    // From the bag (0: a row touched), the item panel (1, what was pressed) and the gems (110).
    void actionDelegate(int kind, int value) override;

    HeroObject* getHero() const { return hero_.get(); }
    int getTab() const { return tab_; }
    ListItem* getBag() const { return bag_; }
    engine::Node* getContent() const { return content_; }

private:
    friend class GameLayer; // make<hero>()
    hero() = default;

    void selectTab(int tab);
    void buyLives(int lives);
    void openItemView(ItemObject* item, bool equipped);
    // What the item panel reported, for the bag's selected item.
    void itemAction(int value);
    // Slot picture k: the worn item's icon, or the empty slot's picture.
    void showSlot(int slot);
    ItemObject* itemOf(int id) const;

    // The hero shown, an element of the player's heroList; set by setHero.
    engine::RefPtr<HeroObject> hero_;
    // The tab shown, 1..3; 0 before the first.
    int tab_ = 0;
    engine::Menu* slotMenu_ = nullptr;             // on the panel, tag 110
    engine::Sprite* slotPictures_[3] = {};         // on the panel
    engine::MenuItemSprite* tabItems_[3] = {};     // in the tab menu; the third only for heroes 1..9
    engine::Node* content_ = nullptr;              // on the panel, tag 10: the tab's content
    ListItem* bag_ = nullptr;                      // on the content node while tab 2 shows
    engine::MenuItemSprite* buyOneItem_ = nullptr; // on the content node while tab 1 shows
    engine::MenuItemSprite* buyTenItem_ = nullptr;
};
