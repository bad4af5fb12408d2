// Farming: the entry list, the farming screen's choices and purchase, and the city's plots —
// planting on the tapped plot, growth on a set clock, the growth tip, the ripe marker and harvests.

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TableViewCell.h"
#include "game/battle/MapClass.h"
#include "game/city/buytree.h"
#include "game/city/city.h"
#include "game/data/Amounts.h"
#include "game/data/AppObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/shell/ActionDelegate.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"
#include "game/widgets/ListApp.h"
#include "tests/support/ScreensFixture.h"

namespace {

// Registers a frame with a null texture and a given size, so code that looks sprites up by name
// gets real dimensions without any image being loaded. The cache is a shared instance, so the
// fixtures that call this empty it again in TearDown.
void frame(const std::string& name, float w, float h) {
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(nullptr, engine::Rect(0.f, 0.f, w, h)), name);
}

// Stands in for the screen that owns a list. It keeps each report as a pair in order of arrival,
// so a test that compares the whole vector also catches a duplicate, missing or misordered report.
class Owner : public ActionDelegate {
public:
    void actionDelegate(int kind, int value) override { reports.emplace_back(kind, value); }
    std::string getText(int id) override { return "t" + std::to_string(id); }
    std::vector<std::pair<int, int>> reports;
};

// The frame name here must match the one the fixture registers in SetUp. That 360 by 80 frame is
// also the cell size the tests expect.
engine::RefPtr<AppObject> entry(unsigned id) {
    auto e = AppObject::create();
    e->id = id;
    e->setPro("mvlist.png", 0, 0);
    return e;
}

std::string labelText(engine::Node* node, int tag) {
    auto* label = node != nullptr ? node->getChildByTag<engine::LabelBMFont>(tag) : nullptr;
    return label != nullptr ? label->getString() : std::string("<none>");
}

// Taking half the width from the position gives the left edge only for an unscaled label anchored
// at its horizontal centre. Labels of different lengths have different centres, so the tests
// compare this edge to prove they line up.
float leftEdge(engine::LabelBMFont* label) {
    return label->getPositionX() - label->getContentSize().width / 2.f;
}

} // namespace

// --- the entry list ---------------------------------------------------------------------------

class ListAppTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        frame("mvlist.png", 360.f, 80.f);
        list = ListApp::create();
        ASSERT_TRUE(list);
        parent = engine::Node::create();
        scene_->addChild(parent);
        // The arguments are width, height, then the x and y of the table's corner. Later tests
        // rely on the 335-point height and the corner at 295, 40.
        list->setTable(360, 335, 295, 40);
        // The list gets the address of a fixture member. This holds because TearDown drops the
        // list before the fixture's members are destroyed.
        list->setDelegate(&owner);
        parent->addChild(list);
    }
    void TearDown() override {
        // The fixture's own references go first, so that clearing the scene can really free the
        // nodes. The frames are removed after the nodes that use them, and the base fixture is
        // torn down last.
        list = nullptr;
        parent = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ScreensFixture::TearDown();
    }
    // Ids start at 101, so an id can't be mistaken for a row index: row 2 must report 103, not 2.
    // Call this before setPro, which reads the rows.
    void fill(unsigned n) {
        for (unsigned i = 1; i <= n; ++i)
            list->rows.push_back(entry(100 + i));
    }
    Owner owner;
    engine::RefPtr<engine::Node> parent;
    engine::RefPtr<ListApp> list;
};

// With rows present, setPro selects the first one and reports it without waiting for a touch, so
// an owner has something to show at once.
TEST_F(ListAppTest, SetProReportsTheFirstEntryOnceAndTouchesReportTheirEntry) {
    fill(7);
    list->setPro();
    EXPECT_EQ(owner.reports, (std::vector<std::pair<int, int>>{{0, 101}}));
    EXPECT_EQ(list->getSelected(), list->rows[0].get());

    engine::TableView* table = list->getTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getDirection(), engine::TableView::Direction::Vertical);
    EXPECT_TRUE(table->isBounceable());
    EXPECT_EQ(list->cellSizeForTable(table), (engine::Size{360.f, 80.f}));
    // The 335-point view shows four rows and part of a fifth.
    EXPECT_EQ(table->usedCellCount(), 5u);
    // Each cell holds the entry sprite itself.
    engine::TableViewCell* third = table->cellAtIndex(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(list->rows[2]->getParent(), third);

    // A touched row reports its entry, greyed out or not: the owner decides.
    list->rows[2]->isget = false;
    // Clears the report made by setPro, so the comparison below sees just the one caused by the
    // touch.
    owner.reports.clear();
    list->tableCellTouched(table, third);
    EXPECT_EQ(owner.reports, (std::vector<std::pair<int, int>>{{0, 103}}));
    EXPECT_EQ(list->getSelected(), list->rows[2].get());
}

// With no rows there is no first entry to select, so setPro must leave the selection null and the
// owner uncalled.
TEST_F(ListAppTest, AnEmptyListReportsNothing) {
    list->setPro();
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(list->getSelected(), nullptr);
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTable()), 0u);
}

TEST_F(ListAppTest, ScrollingShowsTheSameEntrySpritesWithTheirLabels) {
    // Twelve rows of 80 points are 960 points tall against a 335-point view, so row 0 can scroll
    // fully out of sight and lose its cell.
    fill(12);
    for (auto& e : list->rows) {
        auto label = engine::LabelBMFont::create(std::to_string(e->id), "font_20_stroke.fnt");
        e->addChild(label, 10, 1);
    }
    list->setPro();
    engine::TableView* table = list->getTable();
    // A plain pointer is enough, since list->rows keeps the entry alive while its cell is taken
    // away and given back.
    AppObject* first = list->rows[0].get();
    // To the far end and back: the cells are reused, the entries stay what the owner made.
    table->setContentOffset(table->maxContainerOffset());
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    table->setContentOffset(table->minContainerOffset());
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(first->getParent(), table->cellAtIndex(0));
    EXPECT_EQ(labelText(first, 1), "101");
}

TEST_F(ListAppTest, TheTableCoversItsDesignRectangleAndTheEntriesDieWithTheList) {
    fill(3);
    list->setPro();
    engine::TableView* table = list->getTable();
    // At a 1:1 window the table's lower-left corner is its design point.
    EXPECT_EQ(table->getPosition(), (engine::Vec2{295.f, 40.f}));
    EXPECT_EQ(list->getPosition(), (engine::Vec2{0.f, 0.f}));
    ASSERT_NE(list->getChildByTag(0), nullptr);
    // The table sits two levels down: the list's child with tag 0 holds it, again under tag 0.
    EXPECT_EQ(list->getChildByTag(0)->getChildByTag(0), table);

    // The extra reference keeps one entry alive past the list, so its state can be checked
    // afterwards. The child added next shows that the list's end also strips the entry's children,
    // not just its parent link.
    engine::RefPtr<AppObject> kept = list->rows[1];
    kept->addChild(engine::Node::create());
    list->removeFromParentAndCleanup(true);
    list = nullptr;
    engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getChildrenCount(), 0u);
}

// --- the farming screen -------------------------------------------------------------------------

class BuytreeTest : public ScreensFixture {
protected:
    // The default sect has level 6 and 100 gold, which covers the price of all seven kinds (10 to
    // 40). A locked kind is therefore refused for its level and not for its price, unless a test
    // changes these numbers.
    void SetUp() override {
        ScreensFixture::SetUp();
        loadTextsAndSects();
        sect = player.monphaiList.at(0).get();
        player.monphai = sect;
        sect->lv = 6;
        sect->gold = 100;
        for (int i = 1; i <= 3; ++i) {
            auto plot = MapPObject::create();
            plot->id = i;
            player.mapList.push_back(plot);
        }
    }
    void TearDown() override {
        screen = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
        ScreensFixture::TearDown();
    }
    // Opens a new screen and replaces the fixture's reference to the previous one. The panel
    // helpers and choose() go through that reference, so they need this call first.
    buytree* build() {
        screen = open<buytree>(screen::kTree);
        return screen.get();
    }
    engine::Node* panel() const { return screen->getChildByTag(GameLayer::kPanelTag); }
    engine::LabelBMFont* panelLabel(int tag) const {
        return panel()->getChildByTag<engine::LabelBMFont>(tag);
    }
    // Selects a kind, numbered from 1, as a touch on its row would. The row must have a live cell,
    // so one end of the list is tried first and then the other. The assertion leaves this helper
    // alone, so the calling test runs on after a failure.
    void choose(int kind) {
        ListApp* list = screen->getList();
        engine::TableView* table = list->getTable();
        table->setContentOffset(table->minContainerOffset()); // the last rows in view
        if (table->cellAtIndex(static_cast<unsigned>(kind - 1)) == nullptr)
            table->setContentOffset(table->maxContainerOffset());
        engine::TableViewCell* cell = table->cellAtIndex(static_cast<unsigned>(kind - 1));
        ASSERT_NE(cell, nullptr) << kind;
        list->tableCellTouched(table, cell);
    }
    // Builds the expected text from a text id and a number. The tests use id 5 for a price and 77
    // for a required level.
    std::string line(int prefix, int value) const {
        return player.getText(prefix) + ": " + std::to_string(value);
    }

    MPObject* sect = nullptr;
    engine::RefPtr<buytree> screen;
};

TEST_F(BuytreeTest, TheEntriesShowPricesOrTheLevelTheyNeed) {
    build();
    ListApp* list = screen->getList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows.size(), 7u);
    // The required level rises by three per kind and the price by five: kind 3 needs level 7 and
    // costs 10 + 5 * 2 = 20.
    const int levels[] = {1, 4, 7, 10, 13, 16, 19};
    for (int kind = 1; kind <= 7; ++kind) {
        AppObject* e = list->rows[static_cast<std::size_t>(kind - 1)].get();
        SCOPED_TRACE(kind);
        EXPECT_EQ(e->id, static_cast<unsigned>(kind));
        EXPECT_EQ(e->name, player.getText(69 + kind));
        EXPECT_EQ(e->price, 10 + 5 * (kind - 1));
        EXPECT_EQ(e->upc1, levels[kind - 1]);
        EXPECT_EQ(e->upc2, kind);
        // Level 6: kinds 1 and 2 only.
        EXPECT_EQ(e->isget, kind <= 2);
        std::vector<std::string> texts;
        std::vector<engine::Color3B> colours;
        // Children that aren't labels are skipped. The texts are gathered in child order, so the
        // checks below also fix that the name comes before the price or level.
        for (const auto& child : e->getChildren())
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(child.get())) {
                texts.push_back(label->getString());
                colours.push_back(label->getColor());
                EXPECT_FLOAT_EQ(leftEdge(label), 100.f);
            }
        // The name, then the price or level line.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], e->name);
        EXPECT_EQ(colours[0], (engine::Color3B{250, 0, 250}));
        if (kind <= 2) {
            EXPECT_EQ(texts[1], line(5, e->price));
        } else {
            EXPECT_EQ(texts[1], line(77, levels[kind - 1]));
            EXPECT_EQ(colours[1], (engine::Color3B{255, 0, 0}));
        }
    }
    // The first kind is shown at once.
    EXPECT_EQ(panelLabel(buytree::kNameTag)->getString(), player.getText(70));
    EXPECT_FLOAT_EQ(leftEdge(panelLabel(buytree::kNameTag)), 100.f);
    // Kind 1 costs 10 and the sect has 100, so the buy button starts out enabled.
    EXPECT_EQ(panelLabel(buytree::kPriceTag)->getString(), line(5, 10));
    EXPECT_TRUE(screen->getBuyItem()->isEnabled());
    EXPECT_NE(panel()->getChildByTag(buytree::kMenuTag), nullptr);
}

TEST_F(BuytreeTest, ALockedKindGreysThePriceAndTheButton) {
    build();
    // Kind 5 costs 30, which the 100 gold covers, but it needs level 13 and the sect has 6. The
    // level alone must block it.
    choose(5);
    auto* price = panelLabel(buytree::kPriceTag);
    EXPECT_EQ(price->getString(), line(77, 13));
    EXPECT_EQ(price->getColor(), (engine::Color3B{255, 0, 0}));
    // The level line starts at 50 instead of at the 100 used for the name, and the sign is hidden
    // along with it.
    EXPECT_FLOAT_EQ(leftEdge(price), 50.f);
    EXPECT_FALSE(panel()->getChildByTag(buytree::kSignTag)->isVisible());
    EXPECT_FALSE(screen->getBuyItem()->isEnabled());
    EXPECT_EQ(panelLabel(buytree::kNameTag)->getString(), player.getText(74));
}

TEST_F(BuytreeTest, TheGoldDecidesTheColourAndTheButton) {
    // Level 7 is exactly what kind 3 requires, so the level test passes at its boundary and the
    // gold decides. The price is 20, tried with 19 and with 20.
    sect->lv = 7;
    for (auto [gold, affordable] : {std::pair{19, false}, std::pair{20, true}}) {
        SCOPED_TRACE(gold);
        sect->gold = gold;
        // The recorded calls outlast a round, so they are cleared before the exact comparison
        // further down.
        control.calls.clear();
        build();
        choose(3);
        auto* price = panelLabel(buytree::kPriceTag);
        EXPECT_EQ(price->getString(), line(5, 20));
        EXPECT_EQ(price->getColor(),
                  affordable ? (engine::Color3B{0, 255, 0}) : (engine::Color3B{255, 0, 0}));
        auto* sign = panel()->getChildByTag(buytree::kSignTag);
        EXPECT_TRUE(sign->isVisible());
        // The sign's place follows the width of the price text, so a longer number pushes it to
        // the right.
        EXPECT_FLOAT_EQ(sign->getPositionX(), price->getContentSize().width + 70.f);
        EXPECT_EQ(screen->getBuyItem()->isEnabled(), affordable);

        // Even a call that gets past a disabled button buys only what the sect can pay.
        screen->menuBuy1Callback();
        if (affordable) {
            EXPECT_EQ(sect->gold, 0);
            // The screen doesn't plant anything itself. It leaves the kind in selectId and sends
            // model 10, the same pair the city tests use to plant. The saves come before the
            // request to remove the screen.
            EXPECT_EQ(player.selectId, 3);
            EXPECT_EQ(control.calls, (std::vector<std::string>{"sendModel 1", "sendModel 10", "saveMap",
                                                               "saveMonphai", "removeModel 15 0 1"}));
            EXPECT_FALSE(screen->isEnable());
            EXPECT_FALSE(screen->getBuyItem()->isEnabled());
        } else {
            EXPECT_EQ(sect->gold, 19);
            EXPECT_TRUE(control.calls.empty());
            EXPECT_TRUE(screen->isEnable());
        }
        // Takes this round's screen out of the scene before the next round opens another.
        screen->removeFromParentAndCleanup(true);
    }
}

TEST_F(BuytreeTest, ClosingWithoutBuyingChangesNothing) {
    build();
    advance(0.8);
    EXPECT_FLOAT_EQ(panel()->getScaleX(), 1.f);
    // Kind 2 needs level 4 and costs 15, so this sect could buy it. Only the closing state stands
    // in the way of the late call below.
    choose(2);
    screen->keyBackClicked();
    EXPECT_FALSE(screen->isEnable());
    screen->menuBuy1Callback(); // too late: the screen is closing
    advance(0.8);
    // Exactly one removal is expected: the late buy must add neither a second one nor any save.
    EXPECT_EQ(control.calls, std::vector<std::string>{"removeModel 15 0 1"});
    EXPECT_EQ(sect->gold, 100);
    EXPECT_EQ(player.selectId, 0);
}

// --- the city's plots -------------------------------------------------------------------------

class FarmCityTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        loadTextsAndSects();
        frame("mappng0.png", 1600.f, 960.f);
        frame("mapgo2_dis.png", 96.f, 64.f);
        frame("mvviewtip.png", 70.f, 62.f);
        // One 80 by 100 frame for each of seven kinds and four growth steps, 28 in total. The tree
        // size and the marker position checked later come from these dimensions.
        for (int k = 1; k <= 7; ++k)
            for (int s = 1; s <= 4; ++s)
                frame("hero" + std::to_string(k) + "_" + std::to_string(s) + ".png", 80.f, 100.f);
        sect = player.monphaiList.at(0).get();
        player.monphai = sect;
        sect->lv = 20;
        // Starting from zero means the gold seen later comes from the harvests alone.
        sect->gold = 0;
        for (int i = 1; i <= 20; ++i) {
            auto plot = MapPObject::create();
            plot->id = i;
            player.mapList.push_back(plot);
        }
    }
    void TearDown() override {
        hub = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ScreensFixture::TearDown();
    }
    // Opens the city and caches its first plot in two parts: the plot node, which belongs to this
    // city's map, and the record, which belongs to the player and outlives the city. Building
    // again refreshes both, but the record keeps whatever tree it had.
    void build() {
        hub = open<city>(screen::kCity);
        advance(0.55);
        plot = hub->getMap()->treePlots.at(0).get();
        record = player.mapList[0].get();
    }
    // A tap the map found on plot 0.
    void tap() {
        hub->getMap()->lastPlot = hub->getMap()->treePlots.at(0);
        hub->actionDelegate(MapClass::kTapPlot, 0);
    }
    // Plants the way a finished purchase does. Model 10 carries neither plot nor kind, so lastPlot
    // and selectId must be set before the call.
    void plant(int kind) {
        hub->getMap()->lastPlot = hub->getMap()->treePlots.at(0);
        player.selectId = kind;
        hub->setModel(10);
    }
    unsigned now() const { return unixNow(); }
    // Whole seconds until the per-second update has moved the tree on to `step`.
    void growTo(int step) {
        for (int i = 0; i < 200 && record->step < step; ++i)
            advance(1.0);
        ASSERT_EQ(record->step, step);
    }

    MPObject* sect = nullptr;
    engine::RefPtr<city> hub;
    HeroObject* plot = nullptr;
    MapPObject* record = nullptr;
};

TEST_F(FarmCityTest, AnEmptyPlotOpensTheFarmingScreen) {
    build();
    tap();
    EXPECT_EQ(control.calls, std::vector<std::string>{"changeModel 15 0"});
    EXPECT_FALSE(hub->isEnable());
}

// The kind sets every number here. Kind 3 gives three harvests, a stage of 30 + 3 = 33 seconds and
// 250 + 100 * 3 = 550 points on the plot.
TEST_F(FarmCityTest, PlantingPutsTheTreeOnTheTappedPlot) {
    build();
    const unsigned t = now();
    plant(3);
    EXPECT_EQ(record->hero, 3);
    EXPECT_EQ(record->step, 1);
    EXPECT_EQ(record->count, 3);
    EXPECT_EQ(record->time, t + 33);
    EXPECT_EQ(record->tipTimer, 0);
    EXPECT_EQ(plot->hp, 550);
    EXPECT_EQ(plot->upc2, 550);
    EXPECT_EQ(plot->id, 0);
    EXPECT_EQ(record->getParent(), plot);
    const engine::Size size = plot->getContentSize();
    // The tree stands at the plot's centre cut down to whole points, hence the casts to int.
    EXPECT_EQ(record->getPosition(), (engine::Vec2{static_cast<float>(static_cast<int>(size.width / 2.f)),
                                                   static_cast<float>(static_cast<int>(size.height / 2.f))}));
    EXPECT_EQ(record->getContentSize(), (engine::Size{80.f, 100.f}));
}

TEST_F(FarmCityTest, ATreeGrowsAStageEachPeriodAndShowsTheRipeMarker) {
    // Kind 1 takes 31 seconds a stage, and a cut of 20 leaves 11.
    for (auto [cut, seconds] : {std::pair{0, 31}, std::pair{20, 11}}) {
        SCOPED_TRACE(cut);
        player.growTimeCut = cut;
        build();
        const unsigned t = now();
        plant(1);
        EXPECT_EQ(record->time, t + static_cast<unsigned>(seconds));
        growTo(2);
        // The update that sees the stage's end moves it on, within a second of it.
        EXPECT_GT(now(), t + static_cast<unsigned>(seconds));
        EXPECT_LE(now(), t + static_cast<unsigned>(seconds) + 1);
        // The next stage is timed from the update that noticed the end, not from the end itself,
        // so each stage can start up to a second late.
        EXPECT_EQ(record->time, now() + static_cast<unsigned>(seconds));
        growTo(4);
        // The value -1 stands for the ripe marker, 0 for nothing shown, and a positive value for
        // the seconds left on a growth tip.
        EXPECT_EQ(record->tipTimer, -1);
        auto* marker = dynamic_cast<engine::Sprite*>(record->getChildByTag(0));
        ASSERT_NE(marker, nullptr);
        // The anchor is at the bottom centre, so the marker scales upwards from a fixed point. Its
        // x of 40 is half the tree's width.
        EXPECT_EQ(marker->getAnchorPoint(), (engine::Vec2{0.5f, 0.f}));
        EXPECT_EQ(marker->getPosition(), (engine::Vec2{40.f, 80.f}));
        ASSERT_NE(marker->getChildByTag(0), nullptr);
        EXPECT_FLOAT_EQ(marker->getChildByTag(0)->getScaleX(), 0.7f);
        advance(0.4);
        EXPECT_FLOAT_EQ(marker->getScaleX(), 1.f);
        // Ripe: the clock no longer moves it.
        const unsigned ripeTime = record->time;
        advance(5.0);
        EXPECT_EQ(record->time, ripeTime);
        EXPECT_EQ(record->step, 4);
        hub->removeFromParentAndCleanup(true);
        hub = nullptr;
        // The record belongs to the player and would carry its ripe tree and marker into the next
        // round, so both are cleared by hand.
        record->removeAllChildrenWithCleanup(true);
        record->hero = 0;
        record->tipTimer = 0;
    }
}

// The tip uses child tag 0, like the ripe marker, so tipTimer is what tells them apart. Two clocks
// run here: tipTimer counts the five seconds of display, while the label shows the seconds left in
// the stage.
TEST_F(FarmCityTest, TheGrowthTipCountsDownForFiveSecondsAndASecondTapDoesNothing) {
    build();
    plant(2);
    const unsigned end = record->time;
    advance(3.0);
    tap();
    auto* tip = record->getChildByTag(0);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(record->tipTimer, 5);
    EXPECT_EQ(labelText(tip, 0), std::to_string(end - now()));
    EXPECT_FLOAT_EQ(tip->getScaleX(), 0.f);
    tap();
    // The same node must still be there, so the second tap neither rebuilds the tip nor restarts
    // it.
    EXPECT_EQ(record->getChildByTag(0), tip);
    advance(0.4);
    EXPECT_FLOAT_EQ(tip->getScaleX(), 1.f);
    for (int s = 4; s >= 1; --s) {
        advance(1.0);
        ASSERT_EQ(record->tipTimer, s);
        EXPECT_EQ(labelText(tip, 0), std::to_string(end - now()));
    }
    advance(1.0);
    EXPECT_EQ(record->tipTimer, 0);
    EXPECT_EQ(record->getChildByTag(0), nullptr);
    // Tapping a tree whose stage hasn't ended shows the time and pays nothing.
    EXPECT_EQ(sect->gold, 0);
}

TEST_F(FarmCityTest, HarvestsPayGoldUntilTheTreeIsSpent) {
    // A harvest pays 20 + 2 * kind + bonus: 22 for kind 1, 34 for kind 7, and 27 for kind 1 with a
    // bonus of 5.
    for (auto [kind, bonus] : {std::pair{1, 0}, std::pair{7, 0}, std::pair{1, 5}}) {
        SCOPED_TRACE(kind * 100 + bonus);
        player.harvestBonus = bonus;
        player.soundOn = true;
        audio().clearCalls();
        sect->gold = 0;
        build();
        plant(kind);
        const engine::Vec2 at = record->getPosition();
        // A tree gives as many harvests as its kind number. Each one puts it back to step 1, so it
        // must ripen again before the next tap.
        for (int h = 1; h <= kind; ++h) {
            growTo(4);
            tap();
            EXPECT_EQ(sect->gold, h * (20 + 2 * kind + bonus));
            EXPECT_EQ(hub->getChildByTag<engine::LabelBMFont>(city::kGoldTag)->getString(),
                      std::to_string(sect->gold));
            EXPECT_EQ(record->getChildByTag(0), nullptr);
            EXPECT_EQ(record->tipTimer, 0);
            EXPECT_EQ(record->step, 1);
            EXPECT_EQ(record->count, kind - h);
            EXPECT_EQ(record->getPosition(), at);
        }
        // The last harvest empties the plot, so the next round can plant on the same record
        // without a manual reset.
        EXPECT_EQ(record->hero, 0);
        EXPECT_EQ(plot->hp, 0);
        EXPECT_EQ(audio().count("playEffect", "sound/visible.ogg"), static_cast<std::size_t>(kind));
        // Empty again: the next tap opens the farming screen.
        control.calls.clear();
        tap();
        EXPECT_EQ(control.calls, std::vector<std::string>{"changeModel 15 0"});
        hub->removeFromParentAndCleanup(true);
        hub = nullptr;
    }
}

// Values as large as a file can give (clamped when read) keep the sums within the game's range.
TEST_F(FarmCityTest, HarvestsAndTheGiftAtTheLimitsStayInRange) {
    // Ten below the limit, so even the 34 gold of a plain kind 7 harvest would pass it. The second
    // harvest then starts from the limit itself.
    sect->gold = amounts::kMax - 10;
    player.harvestBonus = amounts::kMax;
    // A cut far longer than the stage itself must still let the tree ripen, or growTo below would
    // fail.
    player.growTimeCut = amounts::kMax;
    player.bonusTime = 1000;
    build();
    plant(7);
    growTo(4);
    tap();
    EXPECT_EQ(sect->gold, amounts::kMax);
    growTo(4);
    tap();
    EXPECT_EQ(sect->gold, amounts::kMax);
    hub->menuAtkCallback();
    EXPECT_EQ(sect->gold, amounts::kMax);
}

TEST_F(FarmCityTest, ATapInTheSecondAStageEndsHarvestsAtThatStage) {
    build();
    plant(2);
    // Set the stage's end just behind the clock, before any update has seen it.
    record->time = now() - 1;
    tap();
    EXPECT_EQ(sect->gold, 24);
    EXPECT_EQ(record->step, 1);
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(record->time, now() + 32);
}

// --- through the controller -----------------------------------------------------------------------

class FarmFlow : public ScreensFixture {};

// Runs the whole path through a real controller, where the other tests just compare recorded
// calls: the tap opens the screen, the city is disabled meanwhile, and the purchase returns to the
// city and plants.
TEST_F(FarmFlow, ATappedPlotOpensTheScreenAndTheBoughtTreeIsPlantedThere) {
    GameControl* control = startGame();
    auto* hub = walkIntoCity(control);
    ASSERT_NE(hub, nullptr);
    PlayerClass* p = control->getPlayer();
    p->monphai->gold = 50;
    MapClass* map = hub->getMap();
    // A new slot starts with every plot planted: clear the first one.
    const std::size_t i = 0;
    ASSERT_FALSE(map->treePlots.empty());
    p->mapList[i]->hero = 0;
    map->lastPlot = map->treePlots[i];
    ASSERT_TRUE(hub->isEnable());
    hub->actionDelegate(MapClass::kTapPlot, static_cast<int>(i));
    auto* farm = control->getScreen<buytree>(screen::kTree);
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kTree);
    EXPECT_FALSE(hub->isEnable());
    advance(0.8);
    farm->menuBuy1Callback(); // kind 1, 10 gold
    // No time is advanced after the purchase, so the screen must be gone and the city active again
    // by the time the callback returns.
    EXPECT_EQ(control->getChildByTag(screen::kTree), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub->isEnable());
    EXPECT_EQ(p->monphai->gold, 40);
    EXPECT_EQ(p->mapList[i]->hero, 1);
    EXPECT_EQ(map->treePlots[i]->hp, 350);
    EXPECT_EQ(hub->getChildByTag<engine::LabelBMFont>(city::kGoldTag)->getString(), "40");
}

TEST_F(FarmCityTest, RaidGoldPaysExperienceAndLevelsTheSectUp) {
    build();
    // Level and experience are set after the city is built, so the "4" expected in the level label
    // can only come from updateGold refreshing it.
    sect->lv = 2;
    sect->exp = 190; // getExp(2) = 200, getExp(3) = 350
    hub->updateGold(400);
    EXPECT_EQ(sect->gold, 400);
    // 590 and 0..4 more: 200 to level 3, 350 to level 4, the rest stays.
    EXPECT_EQ(sect->lv, 4);
    // The experience gained varies by up to 4, so the remainder is checked as a range: 590 - 200 -
    // 350 = 40, up to 44.
    EXPECT_GE(sect->exp, 40);
    EXPECT_LE(sect->exp, 44);
    EXPECT_EQ(hub->getChildByTag<engine::LabelBMFont>(city::kGoldTag)->getString(), "400");
    EXPECT_EQ(hub->getChildByTag<engine::LabelBMFont>(city::kLevelTag)->getString(), "4");
}
