/*
 * Shows the city's six places as buttons on a map panel and swaps the panel for the screen of the
 * chosen place. setPlayer builds two menus, fills the places from kPlaceTable and opens the
 * pop-up; menuCityCallback reads the same table by the same index when a button is pressed. A
 * table entry with screen 0 is shut, and so is the summoning place while allSummoned holds. That
 * test runs when the buttons are built and again on the press.
 */
#include "game/city/menubt.h"

#include <climits>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/Amounts.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"

namespace {

constexpr lang::Caption kTitle{"Thành phố", "City"};
constexpr int kMenuZ = 200;

// Text ids.
constexpr int kNotOpenText = 68;
constexpr int kAllSummonedText = 69;

struct Place {
    float x, y;
    int caption;          // text id
    const char* disabled; // disabled picture, if the place can be shut
    int screen;           // what it opens, 0: nothing yet
};
constexpr Place kPlaceTable[menubt::kPlaces] = {
    {106.f, 255.f, 62, "mapstatic1_dis.png", screen::kOpenHero},
    {200.f, 110.f, 63, nullptr, screen::kOpenShop},
    {312.f, 275.f, 64, nullptr, screen::kOpenVip},
    {541.f, 269.f, 65, nullptr, screen::kOpenWin},
    {383.f, 154.f, kNotOpenText, "mapstatic5_dis.png", 0},
    {568.f, 114.f, kNotOpenText, "mapstatic6_dis.png", 0},
};

} // namespace

bool menubt::init() {
    if (!FormPopup::init()) return false;
    InterfaceJNI::removeAds();
    return buildFrame("mapcity.png", lang::pick(kTitle), engine::Vec2{340.f, 390.f});
}

// The limit is countopen + 2: with countopen 3, a list of 5 heroes counts as fully summoned and a
// list of 6 does not. Without a sect the answer is true, which keeps summoning shut.
bool menubt::allSummoned() const {
    const MPObject* sect = player_ != nullptr ? player_->monphai : nullptr;
    if (sect == nullptr) return true;
    return player_->heroList.size() <= static_cast<std::size_t>(amounts::add(sect->countopen, 2, 0, INT_MAX));
}

void menubt::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;

    // The close button has a menu of its own; the places' menu is the one the form switches.
    closeMenu_ = buildMenu(kCloseMenuTag);
    addCloseButton(kCloseItemTag, engine::Vec2{680.f, 380.f});
    // The buttons of the loop below go into the menu built last, so this one has to follow the
    // close button.
    engine::Menu* places = buildMenu(kPlaceMenuTag);
    if (closeMenu_ != nullptr) panel_->reorderChild(closeMenu_, kMenuZ);
    if (places != nullptr) panel_->reorderChild(places, kMenuZ);

    const bool shut = allSummoned();
    char frame[32];
    for (int i = 0; i < kPlaces; ++i) {
        const Place& place = kPlaceTable[i];
        // Pictures count from 1 and places from 0: place 0 shows mapstatic1.png.
        std::snprintf(frame, sizeof frame, "mapstatic%d.png", i + 1);
        engine::MenuItemSprite* item = addButton(i, frame, place.disabled, engine::Vec2{place.x, place.y},
                                                 [this, i] { menuCityCallback(i); });
        places_[i] = item;
        if (item == nullptr) continue;
        const bool closed = place.screen == 0 || (i == 0 && shut);
        const int caption = i == 0 && shut ? kAllSummonedText : place.caption;
        addLabel(item, getText(caption), engine::Vec2{65.f, 0.f}, 10, kCaptionTag);
        item->setEnabled(!closed);
    }
    openPopup();
}

void menubt::setEnable(bool on) {
    FormPopup::setEnable(on);
    // The form switches one menu, the places'; the close button's own has to be switched here.
    if (closeMenu_ != nullptr) closeMenu_->setEnabled(on);
}

engine::MenuItemSprite* menubt::getPlace(int place) const {
    return place >= 0 && place < kPlaces ? places_[place] : nullptr;
}

void menubt::menuCityCallback(int place) {
    if (!enabled_ || delegate_ == nullptr || place < 0 || place >= kPlaces) return;
    const int target = kPlaceTable[place].screen;
    // A shut place cannot be chosen; a call that still arrives opens nothing.
    if (target == 0 || (target == screen::kOpenHero && allSummoned())) {
        engine::logWarning("menubt: place %d is not open", place);
        return;
    }
    // Blocks a second press while the screens change; the new one opens before this one is
    // removed.
    enabled_ = false;
    click();
    delegate_->changeModel(target, 0);
    delegate_->removeModel(screen::kMenuBt, true, false);
}
