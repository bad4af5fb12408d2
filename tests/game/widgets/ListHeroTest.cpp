// The city's hero strip: one card per recruited hero, the record itself as the cell's content.

#include <set>

#include "game/widgets/ListHero.h"
#include "tests/support/ListsFixture.h"

namespace {

// The records are nodes that the strip dresses and shows as its cards. The test holds references
// to them, so they outlive any strip and can be inspected afterwards. Hero n sits at heroes[n -
// 1], and apart from heroes 2 and 3 its count equals its id.
class HeroStrip : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        // Twelve heroes; hero 3 is not recruited yet, hero 2 has no lives left.
        for (int id = 1; id <= 12; ++id)
            heroes.push_back(hero(id, id == 3 ? -1 : id == 2 ? 0 : id));
    }

    engine::RefPtr<ListHero> makeStrip() {
        engine::RefPtr<ListHero> strip = ListHero::create();
        strip->setDelegate(&owner);
        // The arguments are width, height, x and y: a 500 by 75 view at design point (100, 10).
        strip->setTable(500, 75, 100, 10);
        strip->setPro(heroes);
        screen->addChild(strip, 5);
        return strip;
    }

    std::vector<engine::RefPtr<HeroObject>> heroes;
};

TEST_F(HeroStrip, ACardForEveryRecruitedHeroDressedWithItsIconAndCount) {
    auto strip = makeStrip();
    ASSERT_EQ(strip->rowCount(), 11u); // hero 3 (count -1) has no card
    EXPECT_EQ(strip->numberOfCellsInTableView(strip->getTable()), 11u);
    // Eleven cards of width 80 make 880.
    EXPECT_EQ(strip->getTable()->getScrollContentSize(), engine::Size(880, 75));
    std::vector<int> ids;
    for (std::size_t i = 0; i < strip->rowCount(); ++i)
        ids.push_back(strip->rowAt(i)->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // Index 1 is hero 2, the one with no lives: a count of 0 still gets a card, only -1 does not.
    HeroObject* two = heroes[1].get();
    EXPECT_EQ(two->getFrameName(), "mvitem.png");
    EXPECT_EQ(two->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(two->getPosition(), engine::Vec2(0, 0));
    auto* icon = two->getChildByTag<engine::Sprite>(ListHero::kIconTag);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getFrameName(), "heroicon2.png");
    // Half the strip's height of 75 in both directions.
    EXPECT_EQ(icon->getPosition(), engine::Vec2(37.5f, 37.5f));
    EXPECT_EQ(icon->getLocalZOrder(), 10);
    EXPECT_EQ(two->overlaySprite.get(), icon);

    // No lives: "0" in red; lives: the count in green.
    auto* none = label(two, ListHero::kCountTag);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getString(), "0");
    EXPECT_EQ(none->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(none->getPosition(), engine::Vec2(35, 15));
    EXPECT_EQ(none->getLocalZOrder(), 10);
    // Index 3 is hero 4, whose count is also 4.
    EXPECT_EQ(label(heroes[3].get(), ListHero::kCountTag)->getString(), "4");
    EXPECT_EQ(label(heroes[3].get(), ListHero::kCountTag)->getColor(), engine::Color3B(0, 255, 0));

    // Hero 3 was passed over, so its record has neither a parent nor any decoration.
    EXPECT_EQ(heroes[2]->getParent(), nullptr);
    EXPECT_TRUE(heroes[2]->getChildren().empty());
    // Real pictures and fonts can be checked only where the drawn assets are present; the layout
    // checks above hold without them.
    if (assetsBuilt()) {
        EXPECT_FALSE(two->isPlaceholder());
        EXPECT_FALSE(icon->isPlaceholder());
        EXPECT_TRUE(none->hasFont());
    }
}

// The table must land on the design rectangle whatever the window, while scrolling in window pixels.
TEST_F(HeroStrip, TheTableCoversItsDesignRectangleOnAnyWindow) {
    // Three different shapes, 5:3, 16:9 and 4:3, so the horizontal and vertical scales cannot
    // agree on all of them and a mix-up of sx and sy would show.
    for (const engine::Size window :
         {engine::Size(800, 480), engine::Size(1280, 720), engine::Size(1024, 768)}) {
        SCOPED_TRACE(testing::Message() << window.width << "x" << window.height);
        // The window is set before the strip is built, so each round lays out a new strip for its
        // own scale.
        useWindow(window.width, window.height);
        auto strip = makeStrip();
        EXPECT_EQ(strip->getPosition(), engine::Vec2(0, 0));
        engine::TableView* table = strip->getTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->getDirection(), engine::TableView::Direction::Horizontal);
        EXPECT_EQ(table->getLocalZOrder(), 200);
        // A node stands between the strip and its table; the strip itself stays at (0, 0).
        EXPECT_EQ(table->getParent()->getLocalZOrder(), 200);
        EXPECT_EQ(table->getParent()->getParent(), strip.get());
        const engine::Rect view = table->getViewRect();
        EXPECT_NEAR(view.origin.x, 100 * sx, 0.01);
        EXPECT_NEAR(view.origin.y, 10 * sy, 0.01);
        EXPECT_NEAR(view.size.width, 500 * sx, 0.01);
        EXPECT_NEAR(view.size.height, 75 * sy, 0.01);

        // A tap on the second card's middle (design point (100 + 80 + 40, 10 + 37.5)) reports hero 2.
        owner.reports.clear();
        tap(engine::Vec2(220 * sx, 47.5f * sy));
        EXPECT_EQ(owner.reports, (std::vector<std::pair<int, int>>{{0, 2}}));
        // The next round puts the same records into a new strip, so this one leaves the screen
        // first.
        strip->removeFromParentAndCleanup(true);
    }
}

TEST_F(HeroStrip, ATapReportsTheHeroIdAndADragOrADisabledStripDoesNot) {
    auto strip = makeStrip();
    engine::TableView* table = strip->getTable();
    tap(cellCentre(table, 2));
    // Cell 2 is the third card, and it reports hero 4 because hero 3 has none: the report carries
    // the id, not the row.
    EXPECT_EQ(owner.reports, (std::vector<std::pair<int, int>>{{0, 4}}));

    owner.reports.clear();
    drag(engine::Vec2(500, 40), engine::Vec2(300, 40), 8);
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_LT(table->getContentOffset().x, 0.f);
    // Lets the scrolling settle before cell positions are read for the next tap.
    advance(2.0);

    strip->setEnable(false);
    // After the drag the first cards may be out of view, so the tap goes to a cell known to be
    // showing.
    tap(cellCentre(table, middleShown(table).first));
    EXPECT_TRUE(owner.reports.empty());
    strip->setEnable(true);
    const auto [idx, record] = middleShown(table);
    tap(cellCentre(table, idx));
    ASSERT_EQ(owner.reports.size(), 1u);
    // Where the drag comes to rest is not fixed, so the expected id is taken from the record in
    // the tapped cell.
    EXPECT_EQ(owner.reports[0].second, static_cast<HeroObject*>(record)->id);
}

TEST_F(HeroStrip, ScrollingReusesCellsAndEachShownCellHoldsItsOwnRecord) {
    auto strip = makeStrip();
    engine::TableView* table = strip->getTable();
    // Each pass goes 400 one way and 300 back, so cells leave and come in at both ends and get
    // reused.
    for (int pass = 0; pass < 3; ++pass) {
        drag(engine::Vec2(550, 40), engine::Vec2(150, 40), 10);
        advance(1.0);
        drag(engine::Vec2(150, 40), engine::Vec2(450, 40), 10);
        advance(1.0);
    }
    drag(engine::Vec2(550, 40), engine::Vec2(150, 40), 10);
    advance(1.0);
    // A view of 500 over cards of 80 can touch at most eight cells at once; one spare makes nine,
    // still below the eleven cards.
    EXPECT_LE(table->usedCellCount() + table->queuedCellCount(), 9u); // never one cell per hero
    std::set<engine::Node*> seen;
    for (const auto& [idx, record] : shown(table)) {
        EXPECT_EQ(record, strip->rowAt(idx));
        // A failed insert would mean one record shown in two cells.
        EXPECT_TRUE(seen.insert(record).second);
    }
    // Without a shown cell the loop above would have checked nothing.
    EXPECT_FALSE(seen.empty());
}

TEST_F(HeroStrip, CountsRefreshAndASummonedHeroJoinsAtTheEnd) {
    auto strip = makeStrip();
    heroes[1]->count = 3;
    // The caller changes the record's count first; updateCount then brings the label's text and
    // colour in line with it, across zero in either direction.
    strip->updateCount(heroes[1].get());
    EXPECT_EQ(label(heroes[1].get(), ListHero::kCountTag)->getString(), "3");
    EXPECT_EQ(label(heroes[1].get(), ListHero::kCountTag)->getColor(), engine::Color3B(0, 255, 0));
    heroes[3]->count = 0;
    strip->updateCount(heroes[3].get());
    EXPECT_EQ(label(heroes[3].get(), ListHero::kCountTag)->getColor(), engine::Color3B(255, 0, 0));

    // Hero 3 has no card yet: refreshing it does nothing.
    strip->updateCount(heroes[2].get());
    EXPECT_TRUE(heroes[2]->getChildren().empty());

    // The count is raised from -1 before the hero is added, and reloadHero then brings the table
    // up to date.
    heroes[2]->count = 1;
    strip->addHero(heroes[2].get());
    strip->reloadHero();
    ASSERT_EQ(strip->rowCount(), 12u);
    // A newcomer goes last, not into id order: hero 3 ends up at row 11, after hero 12.
    EXPECT_EQ(strip->rowAt(11), heroes[2].get());
    // Twelve cards of 80.
    EXPECT_EQ(strip->getTable()->getScrollContentSize().width, 960.f);
    EXPECT_EQ(label(heroes[2].get(), ListHero::kCountTag)->getString(), "1");

    // A record sits in one cell only: adding a hero that has a card keeps one card.
    strip->addHero(heroes[0].get());
    strip->reloadHero();
    EXPECT_EQ(strip->rowCount(), 12u);
}

TEST_F(HeroStrip, AGoneStripLeavesItsRecordsBare) {
    {
        auto strip = makeStrip();
        // Scrolled away from the start, so the clean-up is also tested for cards outside the view.
        strip->getTable()->setContentOffset(engine::Vec2(-300, 0));
        strip->removeFromParentAndCleanup(true);
    }
    engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
    for (const auto& h : heroes) {
        SCOPED_TRACE(h->id);
        EXPECT_EQ(h->getParent(), nullptr);
        EXPECT_TRUE(h->getChildren().empty());
        // The overlay pointer refers to the icon, so it has to be cleared along with the children.
        EXPECT_EQ(h->overlaySprite, nullptr);
    }
    // Rebuilding the strip from the same records works as the first time.
    auto again = makeStrip();
    EXPECT_EQ(again->rowCount(), 11u);
    // The new strip starts at hero 1: the old one's scroll of -300 is not carried over.
    EXPECT_EQ(shown(again->getTable()).front().second, heroes[0].get());
}

TEST_F(HeroStrip, AnEmptyRosterGivesAnEmptyStrip) {
    heroes.clear();
    auto strip = makeStrip();
    EXPECT_EQ(strip->rowCount(), 0u);
    // This point lies inside the strip's rectangle, where the first card would be if there were
    // one.
    tap(engine::Vec2(150, 40));
    EXPECT_TRUE(owner.reports.empty());
}

} // namespace
