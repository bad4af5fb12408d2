// Every row of the screen table, reached from a fresh launch as a player reaches it: the screen
// it makes becomes current at its z-order; a pop-up opens over a disabled city, and the back key
// closes it and hands the city back. A new row needs its walk here, or the coverage test fails.

#include "game/shell/ScreenTable.h"

#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/KeypadDispatcher.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/battle/LevelView.h"
#include "game/battle/MapClass.h"
#include "game/battle/maplv.h"
#include "game/battle/play.h"
#include "game/battle/team.h"
#include "game/city/city.h"
#include "game/data/HeroObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/shell/GameControl.h"
#include "tests/support/ScreensFixture.h"

namespace {

class ScreenWalk;

// How a player reaches one screen, and what the table must say about it.
struct Walk {
    screen::Id id;
    int zOrder;
    bool popup;
    // The player's steps from launch until the screen is up.
    void (*reach)(ScreenWalk& walk);
};

void PrintTo(const Walk& walk, std::ostream* out) {
    *out << "screen " << walk.id;
}

class ScreenWalk : public ScreensFixture, public ::testing::WithParamInterface<Walk> {
public:
    static constexpr int kRipeStep = 4;

    using ScreensFixture::advance;
    city* hub() const { return control->getScreen<city>(screen::kCity); }

    void intoCity() { ASSERT_NE(walkIntoCity(control), nullptr); }
    // The city's own buttons and taps, as the player makes them once it is up.
    void tapBuilding(int kind) {
        intoCity();
        hub()->actionDelegate(MapClass::kTapStatic, kind);
    }
    // Every plot of the starting kit is planted: the ripe one is harvested, and tapped again bare.
    void tapEmptyPlot() {
        intoCity();
        MapClass* map = hub()->getMap();
        const PlayerClass* player = control->getPlayer();
        for (std::size_t i = 0; i < map->treePlots.size() && i < player->mapList.size(); ++i)
            if (player->mapList[i]->step == kRipeStep) {
                for (int tap = 0; tap < 2; ++tap) {
                    map->lastPlot = map->treePlots[i];
                    hub()->actionDelegate(MapClass::kTapPlot, static_cast<int>(i));
                }
                return;
            }
        FAIL() << "no ripe plot in the starting kit";
    }
    void tapFirstHeroCard() {
        intoCity();
        const PlayerClass* player = control->getPlayer();
        for (const auto& hero : player->heroList)
            if (hero->count > 0) {
                hub()->actionDelegate(0, hero->id);
                return;
            }
        FAIL() << "no hero with lives on the strip";
    }
    // The stage map, stage 1's panel, its first sub-level.
    void intoLineUp() {
        intoCity();
        hub()->menuMapCallback();
        advance(0.8);
        maplv* map = control->getScreen<maplv>(screen::kMaplv);
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->getStageButton(1), nullptr);
        map->getStageButton(1)->activate();
        advance(0.3);
        ASSERT_NE(map->getLevelView(), nullptr);
        map->getLevelView()->getSubLevel(1)->activate();
    }
    // The first card of the line-up's strip into a slot, then confirm: the door loads the battle.
    void intoBattle() {
        intoLineUp();
        advance(0.8);
        team* lineUp = control->getScreen<team>(screen::kTeam);
        ASSERT_NE(lineUp, nullptr);
        engine::TableViewCell* card = lineUp->getTable()->cellAtIndex(0);
        ASSERT_NE(card, nullptr);
        lineUp->tableCellTouched(lineUp->getTable(), card);
        lineUp->getOkItem()->activate();
        advance(6.0);
    }
    // The battle lost at once: its result comes a moment later.
    void intoResult() {
        intoBattle();
        play* battle = control->getScreen<play>(screen::kPlay);
        ASSERT_NE(battle, nullptr);
        battle->endGame(false);
        advance(2.0);
    }

    GameControl* control = nullptr;

protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        control = startGame();
        ASSERT_NE(control, nullptr);
    }
};

const Walk kWalks[] = {
    {screen::kLoading, GameControl::kLoadingZ, false, [](ScreenWalk&) {}},
    {screen::kMenu, 0, false, [](ScreenWalk&) { ScreenWalk::advance(2.35); }},
    {screen::kSelect, 0, false,
     [](ScreenWalk& w) {
         ScreenWalk::advance(2.35);
         w.control->getScreen<menu>(screen::kMenu)->menuStartCallback();
     }},
    {screen::kCity, 0, false, [](ScreenWalk& w) { w.intoCity(); }},
    {screen::kMenuBt, 0, true,
     [](ScreenWalk& w) {
         w.intoCity();
         w.hub()->menuMenuCallback();
     }},
    {screen::kHero, 0, true, [](ScreenWalk& w) { w.tapFirstHeroCard(); }},
    {screen::kOpenHero, 0, true, [](ScreenWalk& w) { w.tapBuilding(1); }}, // the summoning hall
    {screen::kOpenShop, 0, true, [](ScreenWalk& w) { w.tapBuilding(2); }},
    {screen::kOpenVip, 0, true, [](ScreenWalk& w) { w.tapBuilding(3); }},
    {screen::kOpenWin, 0, true, [](ScreenWalk& w) { w.tapBuilding(4); }},
    {screen::kMaplv, 0, true,
     [](ScreenWalk& w) {
         w.intoCity();
         w.hub()->menuMapCallback();
     }},
    {screen::kTeam, 0, true, [](ScreenWalk& w) { w.intoLineUp(); }},
    {screen::kSilver, 0, true,
     [](ScreenWalk& w) {
         w.intoCity();
         w.hub()->menuSilverCallback();
     }},
    {screen::kRank, 0, true,
     [](ScreenWalk& w) {
         w.intoCity();
         w.hub()->menuRankCallback();
     }},
    {screen::kPutname, 0, true,
     [](ScreenWalk& w) {
         w.intoCity();
         w.hub()->menuPutnameCallback();
     }},
    {screen::kTree, 0, true, [](ScreenWalk& w) { w.tapEmptyPlot(); }},
    {screen::kPlay, 0, false, [](ScreenWalk& w) { w.intoBattle(); }},
    {screen::kOver, 0, false, [](ScreenWalk& w) { w.intoResult(); }},
};

TEST(ScreenTable, EveryRowHasAWalkAndEveryWalkARow) {
    std::set<int> walked;
    for (const Walk& walk : kWalks)
        EXPECT_TRUE(walked.insert(walk.id).second) << "screen " << walk.id << " walked twice";
    std::set<int> listed;
    for (const screen::Row& row : screen::rows()) {
        listed.insert(row.id);
        EXPECT_EQ(walked.count(row.id), 1u) << row.name << " has no walk in this test";
        EXPECT_EQ(screen::find(row.id), &row);
    }
    EXPECT_EQ(walked, listed);
    // An id without a row opens nothing, and is no pop-up whatever its number.
    for (int id : {-1, 16, 29, 41}) {
        EXPECT_EQ(screen::find(id), nullptr) << id;
        EXPECT_FALSE(screen::isPopup(id)) << id;
    }
}

TEST_P(ScreenWalk, OpensAsThePlayerReachesItAndPopupsHandTheCityBack) {
    const Walk& walk = GetParam();
    const screen::Row* row = screen::find(walk.id);
    ASSERT_NE(row, nullptr);
    walk.reach(*this);
    if (HasFatalFailure()) return;
    advance(0.8); // a pop-up's opening

    EXPECT_EQ(control->getCurrentModel(), walk.id);
    auto* shown = control->getScreen<GameLayer>(walk.id);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->typeName(), row->name);
    EXPECT_EQ(shown->getLocalZOrder(), walk.zOrder);
    EXPECT_EQ(row->zOrder, walk.zOrder);
    EXPECT_EQ(row->popup, walk.popup);
    EXPECT_EQ(screen::isPopup(walk.id), walk.popup);
    if (!walk.popup) return;

    ASSERT_NE(hub(), nullptr);
    EXPECT_FALSE(hub()->isEnable());
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    advance(1.0);
    EXPECT_EQ(control->getChildByTag(walk.id), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub()->isEnable());
}

std::string walkName(const ::testing::TestParamInfo<Walk>& info) {
    const screen::Row* row = screen::find(info.param.id);
    return row != nullptr ? row->name : "id" + std::to_string(info.param.id);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenWalk, ::testing::ValuesIn(kWalks), walkName);

} // namespace
