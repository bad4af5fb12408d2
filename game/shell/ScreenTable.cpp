/*
 * Ties screen ids to the code that makes each screen. Every row holds a function pointer of one
 * common signature, so a caller can look up an id and call its begin without knowing the screen's
 * class. The table is constant and its order is checked while compiling, so the lookups need no
 * setup.
 */
#include "game/shell/ScreenTable.h"

#include <cstddef>
#include <iterator>

#include "game/battle/maplv.h"
#include "game/battle/over.h"
#include "game/battle/play.h"
#include "game/battle/team.h"
#include "game/city/buysilver.h"
#include "game/city/buytree.h"
#include "game/city/city.h"
#include "game/city/menubt.h"
#include "game/city/putname.h"
#include "game/city/toprank.h"
#include "game/heroes/hero.h"
#include "game/heroes/openhero.h"
#include "game/heroes/openshop.h"
#include "game/heroes/openvip.h"
#include "game/heroes/openwin.h"
#include "game/shell/GameControl.h"
#include "game/shell/loading.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"

namespace screen {

namespace {

// Most screens take nothing from the request that opens them.
template <class T> void beginAs(GameControl& control, const Row& row, int /*arg*/) {
    // The id and z-order come from the row, so the table alone decides them.
    control.beginScreen<T>(row.id, row.zOrder);
}

// The hero screen shows heroList[heroId - 1], chosen before it is added.
void beginHero(GameControl& control, const Row& row, int heroId) {
    control.beginScreen<hero>(row.id, row.zOrder, [heroId](hero& opened) { opened.setHero(heroId); });
}

// Names for the two neighbouring bool columns: bare values could be swapped and would still
// compile.
constexpr bool kPopup = true;
constexpr bool kFull = false;
constexpr bool kHandedBack = true;
constexpr bool kLeftAlone = false;

// The two flags are independent: kMaplv is a pop-up that is left alone, while kCity is a full
// screen that is handed back.
constexpr Row kRows[] = {
    {kLoading, "loading", GameControl::kLoadingZ, kFull, kLeftAlone, &beginAs<loading>},
    {kMenu, "menu", 0, kFull, kLeftAlone, &beginAs<menu>},
    {kSelect, "selectok", 0, kFull, kHandedBack, &beginAs<selectok>},
    {kCity, "city", 0, kFull, kHandedBack, &beginAs<city>},
    {kMenuBt, "menubt", 0, kPopup, kLeftAlone, &beginAs<menubt>},
    {kHero, "hero", 0, kPopup, kHandedBack, &beginHero},
    {kOpenHero, "openhero", 0, kPopup, kHandedBack, &beginAs<openhero>},
    {kOpenShop, "openshop", 0, kPopup, kHandedBack, &beginAs<openshop>},
    {kOpenVip, "openvip", 0, kPopup, kHandedBack, &beginAs<openvip>},
    {kOpenWin, "openwin", 0, kPopup, kHandedBack, &beginAs<openwin>},
    {kMaplv, "maplv", 0, kPopup, kLeftAlone, &beginAs<maplv>},
    {kTeam, "team", 0, kPopup, kLeftAlone, &beginAs<team>},
    {kSilver, "buysilver", 0, kPopup, kHandedBack, &beginAs<buysilver>},
    {kRank, "toprank", 0, kPopup, kLeftAlone, &beginAs<toprank>},
    {kPutname, "putname", 0, kPopup, kHandedBack, &beginAs<putname>},
    {kTree, "buytree", 0, kPopup, kLeftAlone, &beginAs<buytree>},
    {kPlay, "play", 0, kFull, kLeftAlone, &beginAs<play>},
    {kOver, "over", 0, kFull, kLeftAlone, &beginAs<over>},
};

// A row out of order or twice would make find() answer for the wrong screen.
constexpr bool inIdOrder() {
    // Neighbours are compared strictly, so gaps pass and repeats do not: 15, 30, 40 is accepted,
    // 15, 15 is refused.
    for (std::size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].id >= kRows[i].id) return false;
    return true;
}
static_assert(inIdOrder(), "the screen table lists each id once, in id order");

} // namespace

std::span<const Row> rows() {
    return kRows;
}

const Row* find(int id) {
    // Ids have gaps and cannot serve as indexes: kPlay is 30 but sits at index 16. The pointer
    // returned leads into the constant table, so it stays valid and is not the caller's to free.
    for (const Row& row : kRows)
        if (row.id == id) return &row;
    return nullptr;
}

bool isPopup(int id) {
    const Row* row = find(id);
    return row != nullptr && row->popup;
}

} // namespace screen
