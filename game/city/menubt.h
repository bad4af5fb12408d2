#pragma once
// The city's navigation bar (pop-up id 4): the city's places on one map panel. Summoning, the
// shop, the VIP packs and the achievements open their screens, which take the bar's place over
// the still disabled city; two more places are shown but not open yet. Closing hands the city back.

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class Menu;
class MenuItemSprite;
} // namespace engine

class menubt : public FormPopup {
public:
    static constexpr int kPlaces = 6;
    // On the panel: the places' menu and the close button's own menu.
    static constexpr int kPlaceMenuTag = 77;
    static constexpr int kCloseMenuTag = 76;
    // A place button's tag is its index 0..5; its caption is its child with this tag.
    static constexpr int kCaptionTag = 1;

    static engine::RefPtr<menubt> create() { return make<menubt>(); }
    bool init() override;
    const char* typeName() const override { return "menubt"; }

    void setPlayer(PlayerClass* player) override;
    // The flag, the back key and both menus.
    void setEnable(bool on) override;

    // Every place button: opens its screen in the bar's place.
    void menuCityCallback(int place);

    engine::MenuItemSprite* getPlace(int place) const;
    engine::Menu* getCloseMenu() const { return closeMenu_; }

private:
    friend class GameLayer;
    menubt() = default;
    // While every hero has been summoned the summoning place is shut.
    bool allSummoned() const;

    engine::MenuItemSprite* places_[kPlaces] = {};
    engine::Menu* closeMenu_ = nullptr; // on the panel, tag 76
};
