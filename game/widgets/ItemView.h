#pragma once
// The item information panel that slides in over the hero screen: icon, name in its quality
// colour, the four stats, the price, and equip or unequip and sell buttons. It reports every
// button to its owner and does nothing else itself; the owner removes it on any code 1.
//
//   code 1, value 0  the closing move has ended
//   code 1, value 1  equip          value 2  unequip
//   code 1, value 3  sell (bag)     value 4  sell (equipped)

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

class ActionDelegate;
class ItemObject;

namespace engine {
class Menu;
} // namespace engine

class ItemView : public engine::Sprite {
public:
    // The owner adds the panel at this z and tag.
    static constexpr int kPanelZ = 400;
    static constexpr int kPanelTag = 20;
    static constexpr int kMenuTag = 22;
    // Children of the panel, so that the runner and tests can find them.
    static constexpr int kIconTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kFirstStatTag = 3; // tags 3..6: upc1..upc4
    static constexpr int kPriceTag = 7;
    static constexpr int kCoinTag = 8;
    // Items of the menu (tag 22).
    static constexpr int kLeftButtonTag = 1;
    static constexpr int kRightButtonTag = 2;
    static constexpr int kCloseButtonTag = 3;
    static constexpr int kCaptionTag = 1; // on each action button
    // Text ids asked of the owner.
    static constexpr int kStatText = 0; // 0..3: names of upc1..upc4
    static constexpr int kPriceText = 5;
    static constexpr int kSellText = 9;
    static constexpr int kEquipText = 26;
    static constexpr int kUnequipText = 27;
    // Codes sent to the owner.
    static constexpr int kCode = 1;
    static constexpr int kClosed = 0;
    static constexpr int kEquip = 1;
    static constexpr int kUnequip = 2;
    static constexpr int kSell = 3;
    static constexpr int kSellEquipped = 4;

    static constexpr float kFadeSeconds = 0.19f;
    static constexpr float kMoveSeconds = 0.2f;

    static engine::RefPtr<ItemView> create();
    ~ItemView() override;
    const char* typeName() const override { return "ItemView"; }
    bool init() override;

    void setDelegate(ActionDelegate* delegate) { delegate_ = delegate; }
    // Builds the panel for `item` (equip and sell, or unequip and sell when `equipped`) and
    // slides it in from off screen.
    void setPro(ItemObject* item, bool equipped);

    engine::RefPtr<engine::Sprite> getSprite(int tag, const std::string& frameName, float x, float y);

    void menuEquipCallback();
    void menuDisequipCallback();
    void menuSellCallback();
    void menuSell2Callback();
    void menuCloseCallback();
    // End of the opening move and of the closing move.
    void movefinish();
    void closefinish();

    engine::Menu* getMenu() const;

protected:
    ItemView() = default;

private:
    // Icon, name, stats and price.
    void addItemContent(const ItemObject& item);
    void send(int value);
    std::string text(int id) const;

    ActionDelegate* delegate_ = nullptr; // the owning screen, not owned
    // Set by the close button; a second press during the closing move does nothing.
    bool closing_ = false;
};
