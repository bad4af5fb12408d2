#pragma once
// The farming screen (pop-up id 15): the seven tree kinds for sale on the right, the chosen one on
// the left with its price and the buy button. Buying pays the gold, has the city plant the tree
// on the plot that was tapped, saves the plots and the sects, and hands the city back at once.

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

class buytree : public GameLayer, public ActionDelegate {
public:
    // On the panel.
    static constexpr int kNameTag = 50;
    static constexpr int kPriceTag = 51;
    static constexpr int kSignTag = 49;
    static constexpr int kPictureTag = 48;
    static constexpr int kMenuTag = 111;
    // The buttons among the menu's children, so scripts and tests find them.
    static constexpr int kBuyItemTag = 1;
    static constexpr int kCloseItemTag = 2;
    // On an entry: its labels.
    static constexpr int kEntryLabelTag = 1;

    static engine::RefPtr<buytree> create();
    ~buytree() override;
    bool init() override;
    const char* typeName() const override { return "buytree"; }

    void setPlayer(PlayerClass* player) override;
    void setEnable(bool on) override;
    // (0, kind) from the entry list: shows the chosen kind.
    void actionDelegate(int kind, int value) override;
    std::string getText(int id) override;
    void keyBackClicked() override;

    // Builds the seven entries.
    void openbag(int unused);
    void menuBuy1Callback();
    void menuCloseCallback();

    ListApp* getList() const { return list_; }
    engine::MenuItemSprite* getBuyItem() const { return buyItem_; }

private:
    buytree() = default;
    engine::RefPtr<AppObject> makeEntry(int kind);

    char buffer_[40] = {};
    engine::Sprite* panel_ = nullptr; // child, tag 5
    ListApp* list_ = nullptr;         // on the panel
    engine::MenuItemSprite* buyItem_ = nullptr;
    engine::Menu* menu_ = nullptr; // on the panel, tag 111
    engine::LabelBMFont* name_ = nullptr;
    engine::LabelBMFont* price_ = nullptr;
    engine::Sprite* sign_ = nullptr;
    engine::Sprite* picture_ = nullptr;
};
