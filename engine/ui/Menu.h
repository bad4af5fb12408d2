#pragma once
// Holds MenuItems and turns touches into their activation. The menu spans the window at (0, 0) of
// its parent, so items are placed in the parent's space. It takes touches at priority -128 and
// swallows those it claims: a touch that begins on an enabled, visible item. The item fires when
// that touch ends on it; sliding off unselects it, sliding back selects it again. A disabled menu,
// or one that is not on screen, claims nothing.

#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> createWithItems(std::initializer_list<RefPtr<MenuItem>> items);
    static RefPtr<Menu> createWithArray(const std::vector<RefPtr<MenuItem>>& items);
    ~Menu() override;
    const char* typeName() const override { return "Menu"; }

    bool init() override;
    virtual bool initWithArray(const std::vector<RefPtr<MenuItem>>& items);

    void addItem(const RefPtr<MenuItem>& item, int z = 0, int tag = kInvalidTag);
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Lays the items out side by side about the menu's centre (rarely used: the game places items).
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // The item the claimed touch began on (null when no touch is being tracked).
    MenuItem* trackedItem() const { return tracked_.get(); }

    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;

protected:
    // The topmost enabled, visible item under the window point.
    MenuItem* itemForTouch(const Vec2& windowPoint) const;

private:
    bool enabled_ = true;
    RefPtr<MenuItem> tracked_; // only while a touch that began on it is down
    bool onItem_ = false;
};

} // namespace engine
