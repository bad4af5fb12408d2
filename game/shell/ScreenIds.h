#pragma once
// Every screen id and city refresh code the game uses, named once. A screen's id is also its tag
// among the controller's children; screens ask for each other by these ids and never by class.
// What each id opens, and how, is its row in the screen table (ScreenTable.h).

namespace screen {

enum Id : int {
    kLoading = 0,
    kMenu = 1,
    kSelect = 2,
    kCity = 3,
    // The pop-ups over the city: they disable it while open and hand it back when they close
    // (the table's `popup`, not the number, says which screens those are).
    kMenuBt = 4,   // navigation bar
    kHero = 5,     // hero roster, opened with a hero id
    kOpenHero = 6, // summoning
    kOpenShop = 7,
    kOpenVip = 8,
    kOpenWin = 9, // achievements
    kMaplv = 10,  // stage map
    kTeam = 11,   // line-up
    kSilver = 12, // rice market
    kRank = 13,
    kPutname = 14,
    kTree = 15, // farming
    // Full-screen battle screens that replace the city.
    kPlay = 30,
    kOver = 40,
};

} // namespace screen

// What the screens over the city tell it changed (GameplayLayerDelegate::sendModel).
namespace refresh {

enum Code : int {
    kMoneyGold = 1,    // the money and gold labels
    kSect = 2,         // sent after a rename; the city shows nothing of it
    kLevelExp = 3,     // the sect level and experience bar
    kTeamClosed = 5,   // the line-up closed: the city dresses its hero strip again
    kPlantTree = 10,   // plant the kind `selectId` on the plot tapped last
    kHeroLives = 20,   // the hero `selectId` has new lives
    kHeroSummoned = 21 // the hero `selectId` joins the city
};

} // namespace refresh
