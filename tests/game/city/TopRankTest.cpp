// The ranking over a real city: the leaders from the rivals file in ranking order, the sect's own
// row among them or its estimated rank with the five neighbours counting up to just above it, when
// the neighbours are drawn again, the fight timer and the fight handed to the line-up.

#include "game/city/toprank.h"

#include <string>
#include <vector>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/city/city.h"
#include "game/data/Amounts.h"
#include "game/data/AppObject.h"
#include "game/data/MPObject.h"
#include "game/rules/RankRules.h"
#include "game/shell/GameControl.h"
#include "game/widgets/ListApp.h"
#include "tests/support/ScreensFixture.h"

namespace {

struct Rival {
    int lv, exp;
};

class TopRankTest : public CityFlowFixture {
protected:
    void SetUp() override {
        CityFlowFixture::SetUp();
        if (HasFatalFailure()) return;
        p->loginCount = 1;
    }
    void TearDown() override {
        screen = nullptr;
        CityFlowFixture::TearDown();
    }
    // The rivals file as loading leaves it: row i + 1 at the given level and experience.
    void writeRivals(const std::vector<Rival>& rivals) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child(GameFiles::kTopRoot);
        for (std::size_t i = 0; i < rivals.size(); ++i) {
            pugi::xml_node row = root.append_child(GameFiles::kRow);
            row.append_attribute("id") = static_cast<int>(i + 1);
            row.append_attribute("name") = ("Rival " + std::to_string(i + 1)).c_str();
            row.append_attribute("type") = 2;
            row.append_attribute("lv") = rivals[i].lv;
            row.append_attribute("exp") = rivals[i].exp;
            row.append_attribute("win") = 10;
            row.append_attribute("lost") = 5;
        }
        ASSERT_TRUE(GameFiles::saveDocument(doc, GameFiles::kRivalSave));
    }
    // Twenty-five rivals at levels 40..64, the strongest last in the file.
    void writeManyRivals() {
        std::vector<Rival> rivals;
        for (int i = 0; i < 25; ++i)
            rivals.push_back({40 + i, 10 * i});
        writeRivals(rivals);
    }
    // As the city's button does it; the table is built behind the spinner within 3.2 s.
    toprank* openScreen() {
        hub->menuRankCallback();
        screen = engine::RefPtr<toprank>(control->getScreen<toprank>(screen::kRank));
        EXPECT_NE(screen, nullptr);
        advance(3.3);
        return screen.get();
    }
    std::vector<engine::RefPtr<AppObject>>& rows() const { return screen->getList()->rows; }
    std::string detail(int tag) const {
        auto* label = screen->getPanel()->getChildByTag<engine::LabelBMFont>(tag);
        return label != nullptr ? label->getString() : "<none>";
    }
    void choose(unsigned index) {
        ListApp* list = screen->getList();
        engine::TableView* table = list->getTable();
        table->setContentOffset(table->minContainerOffset());
        if (table->cellAtIndex(index) == nullptr) table->setContentOffset(table->maxContainerOffset());
        engine::TableViewCell* cell = table->cellAtIndex(index);
        ASSERT_NE(cell, nullptr) << index;
        list->tableCellTouched(table, cell);
    }
    std::vector<int> neighbourLevelsInFile() const {
        std::vector<int> levels;
        pugi::xml_document doc = saveDoc(GameFiles::kNeighbourSave);
        for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kTopRoot))
            levels.push_back(row.attribute("lv").as_int());
        return levels;
    }

    engine::RefPtr<toprank> screen;
};

TEST_F(TopRankTest, ALowSectSeesTheLeadersAndFiveNeighboursJustAboveIt) {
    writeManyRivals();
    sect->lv = 3;
    sect->exp = 40;
    sect->rank = 0;
    openScreen();
    EXPECT_EQ(screen->getPanel()->getChildByTag(toprank::kSpinnerTag), nullptr);
    ASSERT_EQ(rows().size(), 25u); // 20 leaders and 5 neighbours; no own row below level 5
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows()[i]->upc1, 64 - i);
        EXPECT_EQ(rows()[i]->price, i + 1);
    }
    // The 20th leader is at level 45: a gap of 42 ranks the sect 542 to 591.
    EXPECT_GE(sect->rank, 542);
    EXPECT_LT(sect->rank, 592);
    for (int i = 0; i < 5; ++i) {
        const AppObject& n = *rows()[20 + i];
        SCOPED_TRACE(i);
        EXPECT_EQ(n.price, sect->rank - 5 + i);
        EXPECT_GE(n.upc1, 3);
        EXPECT_LE(n.upc1, 45);
        EXPECT_GE(n.id, 100u);
        if (i > 0) {
            EXPECT_FALSE(ranking::rankedBefore(n, *rows()[19 + i]));
        }
    }
    // The neighbours were drawn and kept.
    ASSERT_TRUE(hasSave(GameFiles::kNeighbourSave));
    EXPECT_EQ(neighbourLevelsInFile().size(), 5u);

    // The first leader is shown; neighbours are grey, leaders' ranks green, the top three badged.
    EXPECT_EQ(detail(toprank::kNameTag), "Rival 25");
    EXPECT_EQ(detail(toprank::kLevelTag), p->getText(43) + ": 64");
    EXPECT_EQ(detail(toprank::kRankTag), p->getText(45) + ": 1");
    EXPECT_EQ(detail(toprank::kWinsTag), p->getText(46) + ": 10");
    EXPECT_EQ(detail(toprank::kLossesTag), p->getText(47) + ": 5");
    auto* leaderRank = rows()[0]->getChildByTag<engine::LabelBMFont>(toprank::kRowRankTag);
    ASSERT_NE(leaderRank, nullptr);
    EXPECT_EQ(leaderRank->getString(), "1");
    EXPECT_EQ(leaderRank->getColor(), (engine::Color3B{0, 255, 0}));
    auto* greyName = rows()[20]->getChildByTag<engine::LabelBMFont>(toprank::kRowNameTag);
    EXPECT_EQ(greyName->getColor(), (engine::Color3B{136, 136, 136}));
    // 240 of the 7450 that level 64 needs.
    EXPECT_EQ(rows()[0]->getChildByTag<engine::LabelBMFont>(toprank::kRowLevelTag)->getString(),
              p->getText(43) + " 64 (3%)");
}

// A rivals file holding values at the int limit is read within the game's ranges (one line each),
// so the level line's percentage cannot overflow.
TEST_F(TopRankTest, RivalValuesAtTheIntLimitAreHeldToTheGamesRanges) {
    writeRivals({{2147483647, 2147483647}});
    sect->lv = 3;
    openScreen();
    ASSERT_FALSE(rows().empty());
    const AppObject& rival = *rows()[0];
    EXPECT_EQ(rival.upc1, amounts::kMaxLevel);
    EXPECT_EQ(rival.upc4, amounts::kMax);
    auto* level = rival.getChildByTag<engine::LabelBMFont>(toprank::kRowLevelTag);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getString().find('-'), std::string::npos) << level->getString();
}

TEST_F(TopRankTest, ASectAmongTheLeadersHasItsOwnRowAndRank) {
    writeRivals({{50, 0}, {10, 0}, {5, 0}});
    sect->lv = 20;
    sect->name = "Rồng";
    sect->rank = 700;
    openScreen();
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(sect->rank, 2);
    const AppObject& own = *rows()[1];
    EXPECT_EQ(own.id, 0u);
    EXPECT_EQ(own.name, "Rồng");
    EXPECT_EQ(own.price, 2);
    auto* name = own.getChildByTag<engine::LabelBMFont>(toprank::kRowNameTag);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getColor(), (engine::Color3B{255, 0, 210}));
    EXPECT_FALSE(hasSave(GameFiles::kNeighbourSave)); // no neighbours needed
    // A name of three bytes or fewer shows as the default sect name.
    screen->removeFromParentAndCleanup(true);
    hub->setEnable(true);
    sect->name = "abc";
    openScreen();
    EXPECT_EQ(rows()[1]->name, p->getText(42));
}

TEST_F(TopRankTest, ASectFromLevelFiveOnIsListedBelowItsNeighbours) {
    writeManyRivals();
    sect->lv = 6;
    sect->rank = 0;
    openScreen();
    ASSERT_EQ(rows().size(), 26u);
    const AppObject& own = *rows().back();
    EXPECT_EQ(own.id, 0u);
    EXPECT_EQ(own.price, sect->rank);
    EXPECT_EQ(rows()[24]->price, sect->rank - 1);
}

TEST_F(TopRankTest, NeighboursAreDrawnAgainOnlyWhenTheSectDropsOutOrEveryFourthLaunch) {
    writeManyRivals();
    sect->lv = 3;
    sect->rank = 12; // it was among the leaders; now it is not
    openScreen();
    const int first = sect->rank;
    EXPECT_GT(first, 20);
    const std::vector<int> drawn = neighbourLevelsInFile();
    const std::string fileBefore = save(GameFiles::kNeighbourSave);

    // Outside the leaders on a launch that is not a fourth one: the stored neighbours, the same
    // estimate.
    screen->removeFromParentAndCleanup(true);
    hub->setEnable(true);
    p->loginCount = 5;
    openScreen();
    EXPECT_EQ(sect->rank, first);
    EXPECT_EQ(save(GameFiles::kNeighbourSave), fileBefore);
    EXPECT_EQ(rows()[20]->price, first - 5);

    // Every fourth launch they are drawn again.
    screen->removeFromParentAndCleanup(true);
    hub->setEnable(true);
    p->loginCount = 8;
    openScreen();
    EXPECT_NE(save(GameFiles::kNeighbourSave), fileBefore);
    EXPECT_EQ(rows()[24]->price, sect->rank - 1);
}

TEST_F(TopRankTest, TheFightWaitsForThePauseToEnd) {
    writeManyRivals();
    openScreen();
    // A ranking fight was confirmed 525 seconds ago: 75 are left.
    sect->timetop = unixNow() + 75;
    screen->openList();
    auto* timer = screen->getPanel()->getChildByTag<engine::LabelBMFont>(toprank::kTimerTag);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->getString(), p->getText(44) + ": 01:15");
    EXPECT_FLOAT_EQ(timer->getPositionX() - timer->getContentSize().width / 2.f, 45.f);
    EXPECT_FALSE(screen->getFightItem()->isEnabled());
    const int modeBefore = p->playMode;
    screen->menuRenCallback(); // a call past the disabled button starts nothing
    EXPECT_EQ(control->getCurrentModel(), screen::kRank);
    EXPECT_EQ(p->playMode, modeBefore);

    advance(10.0);
    EXPECT_EQ(timer->getString(), p->getText(44) + ": 01:05");
    advance(65.5);
    EXPECT_EQ(timer->getString(), "");
    EXPECT_TRUE(screen->getFightItem()->isEnabled());
}

TEST_F(TopRankTest, AFightCarriesTheChosenRowsLevelToTheLineUp) {
    writeManyRivals();
    sect->timetop = 0;
    openScreen();
    choose(3);
    EXPECT_EQ(detail(toprank::kRankTag), p->getText(45) + ": 4");
    ASSERT_TRUE(screen->getFightItem()->isEnabled());
    screen->menuRenCallback();
    EXPECT_EQ(p->playMode, 1);
    EXPECT_EQ(p->selectId, 61);
    EXPECT_EQ(p->mapId, 3);
    EXPECT_EQ(control->getChildByTag(screen::kRank), nullptr);
    EXPECT_NE(control->getChildByTag(screen::kTeam), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kTeam);
    EXPECT_FALSE(hub->isEnable());
}

} // namespace
