// Table views, the edit box and the nine-slice sprite.

#include "tests/support/UiFixture.h"

#include "engine/ui/EditBox.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TableView.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Rows of 80 points in a 335-point view, as the game's lists have them.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(unsigned count) : count(count) {}
    Size cellSizeForTable(TableView*) override { return Size(360, 80); }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, unsigned idx) override {
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            cell = TableViewCell::create();
            ++created;
        }
        cell->removeAllChildren();
        auto label = Node::create();
        label->setTag(static_cast<int>(idx));
        cell->addChild(label);
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }

    unsigned count;
    int created = 0, reused = 0;
    std::vector<unsigned> touched;
};

std::vector<unsigned> shownRows(TableView* table) {
    std::vector<unsigned> rows;
    for (unsigned i = 0; i < 100; ++i)
        if (table->cellAtIndex(i)) rows.push_back(i);
    return rows;
}

} // namespace

class Tables : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        table = TableView::create(&rows, Size(360, 335));
        table->setDirection(TableView::Direction::Vertical);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
        table->setDelegate(&rows);
        table->setPosition(295, 40); // covers (295, 40)-(655, 375)
        scene->addChild(table);
        table->reloadData();
    }
    void drag(Vec2 from, Vec2 to, int steps) {
        touches()->touchBegan(1, from);
        for (int i = 1; i <= steps; ++i) {
            touches()->touchMoved(1,
                                  from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            frames(1);
        }
        touches()->touchEnded(1, to);
    }
    Rows rows{20};
    RefPtr<TableView> table;
};

TEST_F(Tables, TopDownFillShowsTheFirstRowsAtTheTop) {
    EXPECT_EQ(table->getScrollContentSize(), Size(360, 1600));
    // 335 points show four rows and part of a fifth.
    EXPECT_EQ(shownRows(table.get()), (std::vector<unsigned>{0, 1, 2, 3, 4}));
    TableViewCell* first = table->cellAtIndex(0);
    EXPECT_EQ(first->convertToWorldSpace(Vec2(0, 80)), Vec2(295, 375)); // row 0's top edge at the view's top
    EXPECT_EQ(table->getViewRect(), Rect(295, 40, 360, 335));

    Rows few(2);
    auto shortList = TableView::create(&few, Size(360, 335));
    shortList->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    scene->addChild(shortList);
    EXPECT_EQ(shortList->cellAtIndex(0)->convertToWorldSpace(Vec2(0, 80)),
              Vec2(0, 335)); // hangs from the top
}

TEST_F(Tables, ScrollingReusesCellsInsteadOfMakingNewOnes) {
    const int initial = rows.created;
    for (int i = 1; i <= 15; ++i)
        table->setContentOffset(table->minContainerOffset() + Vec2(0, 80.f * i));
    EXPECT_EQ(shownRows(table.get()), (std::vector<unsigned>{15, 16, 17, 18, 19}));
    EXPECT_LE(rows.created, initial + 1);
    EXPECT_GT(rows.reused, 10);
    EXPECT_EQ(table->usedCellCount(), 5u);
    // Each shown cell holds its own row's content.
    for (unsigned i : shownRows(table.get()))
        EXPECT_TRUE(table->cellAtIndex(i)->getChildByTag(static_cast<int>(i)));
}

TEST_F(Tables, ATapReportsItsCellAndADragDoesNot) {
    tap({400, 360}); // row 0 (the top 80 points)
    tap({400, 200}); // row 2
    EXPECT_EQ(rows.touched, (std::vector<unsigned>{0, 2}));

    rows.touched.clear();
    drag({400, 200}, {400, 205}, 1); // 5 points: still a tap
    EXPECT_EQ(rows.touched, std::vector<unsigned>{2});

    rows.touched.clear();
    const Vec2 before = table->getContentOffset();
    drag({400, 100}, {400, 260}, 8); // up by 160: the list follows the finger
    EXPECT_TRUE(rows.touched.empty());
    EXPECT_NEAR(table->getContentOffset().y - before.y, 160, 0.5);

    tap({700, 200}); // outside the view
    EXPECT_TRUE(rows.touched.empty());
}

TEST_F(Tables, ADragPastTheEndBouncesBackInsideTheLimits) {
    const Vec2 top = table->getContentOffset();
    drag({400, 300}, {400, 100}, 10); // pull the first row down past the top
    EXPECT_LT(table->getContentOffset().y, top.y);
    frames(60);
    EXPECT_FALSE(table->isScrolling());
    EXPECT_EQ(table->getContentOffset(), top);

    // A fling keeps going after the finger lifts, and settles inside the limits.
    drag({400, 100}, {400, 200}, 4);
    const float lifted = table->getContentOffset().y;
    frames(120);
    EXPECT_GT(table->getContentOffset().y, lifted);
    EXPECT_LE(table->getContentOffset().y, table->maxContainerOffset().y);
    EXPECT_GE(table->getContentOffset().y, table->minContainerOffset().y);
}

TEST_F(Tables, TheWheelScrollsTheListUnderThePointerWithinItsLimits) {
    // Towards the player: the later rows come up, one notch 40 points.
    const Vec2 top = table->getContentOffset();
    EXPECT_TRUE(touches()->wheel({400, 200}, {0, -2}));
    EXPECT_NEAR(table->getContentOffset().y - top.y, 80.f, 1e-3f);
    EXPECT_FALSE(table->isScrolling()); // no fling, no bounce
    // Far past either end it stops at the limit.
    touches()->wheel({400, 200}, {0, -100});
    EXPECT_EQ(table->getContentOffset(), table->maxContainerOffset());
    EXPECT_EQ(shownRows(table.get()).back(), 19u);
    touches()->wheel({400, 200}, {0, 100});
    EXPECT_EQ(table->getContentOffset(), top);
    // Outside the view nothing takes it; a hidden list neither.
    EXPECT_FALSE(touches()->wheel({700, 200}, {0, -1}));
    table->setVisible(false);
    EXPECT_FALSE(touches()->wheel({400, 200}, {0, -1}));
    table->setVisible(true);
    // While a finger holds the list the finger rules.
    touches()->touchBegan(1, {400, 200});
    EXPECT_FALSE(touches()->wheel({400, 200}, {0, -1}));
    touches()->touchEnded(1, {400, 200});
    EXPECT_EQ(table->getContentOffset(), top);

    // A horizontal list takes the plain wheel as well as a sideways one.
    Rows cards(10);
    auto strip = TableView::create(&cards, Size(500, 75));
    strip->setDirection(TableView::Direction::Horizontal);
    scene->addChild(strip); // covers (0, 0)-(500, 75)
    strip->reloadData();
    EXPECT_TRUE(touches()->wheel({100, 30}, {0, -1}));
    EXPECT_NEAR(strip->getContentOffset().x, -40.f, 1e-3f);
    touches()->wheel({100, 30}, {1, 0});
    EXPECT_NEAR(strip->getContentOffset().x, -80.f, 1e-3f);
    touches()->wheel({100, 30}, {0, 5});
    EXPECT_EQ(strip->getContentOffset().x, 0.f);
}

TEST_F(Tables, ChildrenAreClippedToTheViewAndAHorizontalListRunsLeftToRight) {
    renderer.setRecording(true);
    director()->setRenderer(&renderer);
    director()->drawScene();
    EXPECT_EQ(renderer.frameStats().clipPushes, 1);
    EXPECT_EQ(renderer.frameStats().unbalancedClips, 0);

    Rows cards(10);
    auto strip = TableView::create(&cards, Size(500, 75));
    strip->setDirection(TableView::Direction::Horizontal);
    strip->reloadData();
    EXPECT_EQ(strip->getScrollContentSize(), Size(3600, 75));
    EXPECT_EQ(shownRows(strip.get()), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(strip->cellAtIndex(1)->getPosition(), Vec2(360, 0));
}

class EditBoxes : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box = EditBox::create(Size(197, 35),
                              Scale9Sprite::createWithSpriteFrameName("mvtxt.png", Rect(5, 5, 20, 20)));
        box->setFont("font", 18);
        box->setPlaceHolder("A");
        box->setPosition(225, 130);
        scene->addChild(box);
    }
    RefPtr<EditBox> box;
};

TEST_F(EditBoxes, TheByteLimitCountsBytesAndCutsOnACodePoint) {
    box->attachWithIME();
    ASSERT_EQ(EditBox::getFocused(), box.get());
    EXPECT_TRUE(EditBox::getFocused()->insertText(std::string(27, 'a')));
    // Two bytes left: a three-byte letter does not fit, a two-byte one does.
    EXPECT_FALSE(box->insertText("\xe1\xba\xb7"));
    EXPECT_EQ(box->getText().size(), 27u);
    EXPECT_TRUE(box->insertText("\xc3\xa9"));
    EXPECT_EQ(box->getText().size(), 29u);
    EXPECT_FALSE(box->insertText("b"));
    box->deleteBackward(); // removes the whole two-byte letter
    EXPECT_EQ(box->getText(), std::string(27, 'a'));

    box->setMaxLength(100); // never above the sect name field
    EXPECT_EQ(box->getMaxLength(), 29);
    box->setText(std::string(40, 'x'));
    EXPECT_EQ(box->getText().size(), 29u);
}

TEST_F(EditBoxes, ControlCharactersAndBrokenBytesAreRefused) {
    box->setText("Sect");
    box->attachWithIME();
    for (const char* bad :
         {"a\tb", "\x01", "x\x7f", "\xc2\x85", "\xff", "\xc3", "\xe0\x80\x80", "\xed\xa0\x80"}) {
        EXPECT_FALSE(box->insertText(bad)) << bad;
        EXPECT_EQ(box->getText(), "Sect") << bad;
    }
    box->setText("ab\ncd\xff");
    EXPECT_EQ(box->getText(), "abcd");
}

TEST_F(EditBoxes, ATapFocusesAndReturnEndsEditing) {
    struct Listener : EditBoxDelegate {
        void editBoxReturn(EditBox*) override { ++returned; }
        void editBoxTextChanged(EditBox*, const std::string& text) override { last = text; }
        int returned = 0;
        std::string last;
    } listener;
    box->setDelegate(&listener);
    EXPECT_EQ(box->getLabel()->getString(), "A"); // the placeholder while empty
    EXPECT_EQ(EditBox::getFocused(), nullptr);
    tap({225, 130});
    EXPECT_TRUE(box->isFocused());
    box->insertText("AV");
    EXPECT_EQ(listener.last, "AV");
    EXPECT_EQ(box->getLabel()->getString(), "AV");
    box->insertText("\n");
    EXPECT_EQ(listener.returned, 1);
    EXPECT_EQ(EditBox::getFocused(), nullptr);

    box->setEnabled(false);
    tap({225, 130});
    EXPECT_EQ(EditBox::getFocused(), nullptr);
    box->setEnabled(true);
    tap({225, 130});
    box->removeFromParent(); // a field that goes away gives up the keyboard
    EXPECT_EQ(EditBox::getFocused(), nullptr);
}

TEST_F(EditBoxes, ANameWithoutExtensionMeansAFntFileAtTheAskedSize) {
    box->setText("A");
    EXPECT_TRUE(box->getLabel()->hasFont()); // "font" resolved to "font.fnt"
    EXPECT_EQ(box->getLabel()->getFntFile(), "font.fnt");
    EXPECT_FLOAT_EQ(box->getLabel()->getScale(), 18.f / 20.f);
}

using NineSlices = UiTest;

TEST_F(NineSlices, CornersKeepTheirSizeWhileTheCentreStretches) {
    auto s = Scale9Sprite::createWithSpriteFrameName("mvtxt.png", Rect(5, 5, 20, 20));
    s->setPreferredSize(Size(197, 35));
    s->setAnchorPoint(Vec2::ZERO);
    scene->addChild(s);
    const auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quadCount, 9);
    EXPECT_EQ(draws[0].firstQuadBounds, Rect(0, 30, 5, 5)); // the top-left corner, unstretched
}
