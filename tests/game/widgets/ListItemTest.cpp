// The item list: the hero screen's bag and the shop's catalogue, the records themselves as rows.

#include "game/widgets/ListItem.h"
#include "tests/support/ListsFixture.h"

namespace {

using Reports = std::vector<std::pair<int, int>>;

class ItemList : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        // Eight items: ids 2 and 5 are not held; types cycle 1, 2, 3.
        const int counts[] = {1, 0, 3, 2, 0, 1, 4, 1};
        for (int id = 1; id <= 8; ++id)
            items.push_back(item(id, (id - 1) % 3 + 1, counts[id - 1], 0, 10 * id));
        items[3]->priceom = 7; // both prices: money wins
    }

    engine::RefPtr<ListItem> makeList() {
        engine::RefPtr<ListItem> list = ListItem::create();
        list->setDelegate(&owner);
        list->setTable(360, 335, 295, 40);
        screen->addChild(list);
        return list;
    }
    engine::RefPtr<ListItem> makeBag() {
        auto list = makeList();
        list->setPro(items);
        return list;
    }
    std::vector<int> rowIds(const ListItem& list) const {
        std::vector<int> ids;
        for (std::size_t i = 0; i < list.rowCount(); ++i)
            ids.push_back(list.rowAt(i)->id);
        return ids;
    }

    std::vector<engine::RefPtr<ItemObject>> items;
};

TEST_F(ItemList, TheBagShowsTheItemsHeldWithTheirCounts) {
    auto bag = makeBag();
    EXPECT_EQ(rowIds(*bag), (std::vector<int>{1, 3, 4, 6, 7, 8}));
    engine::TableView* table = bag->getTable();
    EXPECT_EQ(table->getDirection(), engine::TableView::Direction::Vertical);
    EXPECT_EQ(table->getScrollContentSize(), engine::Size(360, 480));
    // Top down: row 0 is the top cell, at design y 40 + 335 - 80.
    EXPECT_NEAR(cellCentre(table, 0).y, 335.f, 0.01);

    ItemObject* three = items[2].get();
    EXPECT_EQ(three->getFrameName(), "mvlist.png");
    EXPECT_EQ(three->getAnchorPoint(), engine::Vec2(0, 0));
    auto* name = label(three, ListItem::kNameTag);
    auto* count = label(three, ListItem::kCountTag);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(name->getString(), "Item 3");
    EXPECT_EQ(count->getString(), "t4: 3");
    EXPECT_EQ(name->getLocalZOrder(), 10);
    EXPECT_EQ(count->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(name->getPositionY(), 55.f);
    EXPECT_FLOAT_EQ(count->getPositionY(), 25.f);
    EXPECT_FLOAT_EQ(leftEdge(name), 100.f);
    EXPECT_FLOAT_EQ(leftEdge(count), 100.f);
    bool iconFound = false;
    for (const auto& child : three->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite != nullptr && sprite->getFrameName() == "itemicon3.png") {
            iconFound = true;
            EXPECT_EQ(sprite->getPosition(), engine::Vec2(50, 40));
            EXPECT_FLOAT_EQ(sprite->getScale(), 0.8f);
        }
    }
    EXPECT_TRUE(iconFound);
    if (assetsBuilt()) {
        EXPECT_GT(count->getContentSize().width, 0.f);
        EXPECT_FALSE(three->isPlaceholder());
    }
    EXPECT_TRUE(items[1]->getChildren().empty()); // not held: not dressed
}

// The row's picture ends in a cloud scroll from x 308: a name as long as the shop's longest is
// drawn smaller to keep left of it, from the same left edge; a short one keeps its size.
TEST_F(ItemList, ALongNameIsDrawnSmallerToKeepLeftOfTheRowsScroll) {
    if (!assetsBuilt()) GTEST_SKIP() << "no drawn assets beside the test program";
    items[2]->name = "Thanh Phong Kiếm";
    items[3]->name = "Thanh Phong Kiếm Thanh Phong Kiếm";
    auto bag = makeBag();
    for (const ItemObject* row : {items[2].get(), items[3].get()}) {
        auto* name = label(row, ListItem::kNameTag);
        ASSERT_NE(name, nullptr);
        const float width = name->getContentSize().width * name->getScaleX();
        EXPECT_NEAR(name->getPositionX() - width / 2.f, 100.f, 0.01) << row->name;
        EXPECT_LE(name->getPositionX() + width / 2.f, 308.f) << row->name;
        EXPECT_LT(name->getScaleX(), 1.f) << row->name;
    }
    EXPECT_FLOAT_EQ(label(items[0].get(), ListItem::kNameTag)->getScaleX(), 1.f);
}

TEST_F(ItemList, ATouchedRowBecomesTheSelectedItemAndIsReported) {
    auto bag = makeBag();
    engine::TableView* table = bag->getTable();
    tap(cellCentre(table, 1));
    EXPECT_EQ(owner.reports, (Reports{{0, 3}}));
    EXPECT_EQ(bag->getSelected(), items[2].get());

    owner.reports.clear();
    drag(engine::Vec2(475, 100), engine::Vec2(475, 260), 8);
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(bag->getSelected(), items[2].get());
    advance(2.0);

    bag->setEnable(false);
    const auto [idx, record] = middleShown(table);
    tap(cellCentre(table, idx));
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(bag->getSelected(), items[2].get());
    bag->setEnable(true);
    tap(cellCentre(table, idx));
    EXPECT_EQ(owner.reports, (Reports{{0, static_cast<ItemObject*>(record)->id}}));
}

// The hero screen's equip, unequip and sell all go through updateItem on the selected item.
TEST_F(ItemList, CountChangesKeepTheBagInStep) {
    auto bag = makeBag();

    // 1 -> 0: the row goes and the record is left bare.
    bag->setSelected(items[0].get());
    bag->updateItem(-1);
    EXPECT_EQ(items[0]->count, 0);
    EXPECT_EQ(rowIds(*bag), (std::vector<int>{3, 4, 6, 7, 8}));
    EXPECT_EQ(items[0]->getParent(), nullptr);
    EXPECT_TRUE(items[0]->getChildren().empty());
    EXPECT_EQ(bag->getTable()->getScrollContentSize().height, 400.f);

    // Given back: it comes in again at the end, dressed as a bag row.
    bag->updateItem(+1);
    EXPECT_EQ(rowIds(*bag), (std::vector<int>{3, 4, 6, 7, 8, 1}));
    EXPECT_EQ(label(items[0].get(), ListItem::kCountTag)->getString(), "t4: 1");

    // An item still held: only its count line changes, and keeps its left edge.
    bag->setSelected(items[6].get());
    bag->updateItem(+1);
    EXPECT_EQ(items[6]->count, 5);
    auto* count = label(items[6].get(), ListItem::kCountTag);
    EXPECT_EQ(count->getString(), "t4: 5");
    EXPECT_FLOAT_EQ(leftEdge(count), 100.f);
    bag->updateItem(-3);
    EXPECT_EQ(count->getString(), "t4: 2");
    EXPECT_EQ(rowIds(*bag), (std::vector<int>{3, 4, 6, 7, 8, 1}));

    // An equipped item the hero screen selects itself (not in the bag) comes back on unequip,
    // however many the owner adds at once; a row is never listed twice.
    bag->setSelected(items[1].get());
    bag->updateItem(+2);
    EXPECT_EQ(rowIds(*bag), (std::vector<int>{3, 4, 6, 7, 8, 1, 2}));
    bag->updateItem(+1);
    EXPECT_EQ(rowIds(*bag), (std::vector<int>{3, 4, 6, 7, 8, 1, 2}));
    EXPECT_EQ(label(items[1].get(), ListItem::kCountTag)->getString(), "t4: 3");

    // A record that is not in the bag and stays below 1 changes nothing else.
    bag->setSelected(items[4].get());
    bag->updateItem(-1);
    EXPECT_EQ(items[4]->count, -1);
    EXPECT_EQ(bag->rowCount(), 7u);
}

TEST_F(ItemList, UpdateWithNothingSelectedIsIgnored) {
    auto bag = makeBag();
    bag->updateItem(-1);
    EXPECT_EQ(bag->rowCount(), 6u);
    for (const auto& i : items)
        EXPECT_GE(i->count, 0);
}

TEST_F(ItemList, TheCatalogueListsEveryItemOfACategoryWithItsPrice) {
    auto shop = makeList();
    shop->setProType(items, 1); // ids 1, 4, 7; item 4 has both prices
    EXPECT_EQ(rowIds(*shop), (std::vector<int>{1, 4, 7}));
    EXPECT_FALSE(shop->isBagMode());
    // The first item is chosen and reported, so the shop shows it at once.
    EXPECT_EQ(owner.reports, (Reports{{0, 1}}));
    EXPECT_EQ(shop->getSelected(), items[0].get());

    shop->setProType(items, 2); // ids 2 (held none), 5 (held none), 8
    EXPECT_EQ(rowIds(*shop), (std::vector<int>{2, 5, 8}));
    EXPECT_EQ(owner.reports.back(), (std::pair<int, int>{0, 2}));
}

TEST_F(ItemList, TheCataloguePriceIsTheMoneyPriceWheneverThereIsOne) {
    struct Case {
        int priceom, priceog;
        const char* line;
        const char* coin;
    };
    const Case cases[] = {
        {0, 50, "t5: 50", "mvgold.png"},
        {7, 40, "t5: 7", "mvmoney.png"},
        {1, 0, "t5: 1", "mvmoney.png"},
        {-3, 20, "t5: 20", "mvgold.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<engine::RefPtr<ItemObject>> one{item(9, 2, 0, c.priceom, c.priceog)};
        auto shop = makeList();
        shop->setProType(one, 2);
        ASSERT_EQ(shop->rowCount(), 1u);
        ItemObject* row = shop->rowAt(0);
        // The price line shares tag 1 with the name: it is the one on the lower line.
        engine::LabelBMFont* price = nullptr;
        engine::Sprite* coin = nullptr;
        for (const auto& child : row->getChildren()) {
            if (auto* l = dynamic_cast<engine::LabelBMFont*>(child.get()); l && l->getPositionY() == 25.f)
                price = l;
            if (auto* s = dynamic_cast<engine::Sprite*>(child.get());
                s && s->getFrameName().rfind("mv", 0) == 0 && s->getFrameName() != "mvlist.png")
                coin = s;
        }
        ASSERT_NE(price, nullptr);
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(price->getTag(), ListItem::kPriceTag);
        EXPECT_EQ(price->getString(), c.line);
        EXPECT_FLOAT_EQ(leftEdge(price), 100.f);
        EXPECT_EQ(coin->getFrameName(), c.coin);
        EXPECT_FLOAT_EQ(coin->getScale(), 0.6f);
        EXPECT_EQ(coin->getPosition(), engine::Vec2(price->getContentSize().width + 120.f, 22.f));
        shop->removeFromParentAndCleanup(true);
    }
}

TEST_F(ItemList, AnEmptyCategoryOrADisabledListReportsNothing) {
    auto shop = makeList();
    shop->setProType(items, 1);
    owner.reports.clear();

    shop->setProType(items, 9);
    EXPECT_EQ(shop->rowCount(), 0u);
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(shop->getSelected(), items[0].get()); // the shop keeps showing the last item

    shop->setEnable(false);
    shop->setProType(items, 3);
    EXPECT_EQ(shop->rowCount(), 2u);
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(shop->getSelected(), items[0].get());
}

TEST_F(ItemList, ACatalogueCountChangeLeavesItsRowsAlone) {
    auto shop = makeList();
    shop->setProType(items, 2);
    shop->setSelected(items[1].get()); // count 0
    shop->updateItem(+1);
    EXPECT_EQ(items[1]->count, 1);
    EXPECT_EQ(rowIds(*shop), (std::vector<int>{2, 5, 8}));
    EXPECT_EQ(label(items[1].get(), ListItem::kCountTag), nullptr); // still a catalogue row
}

// The hero screen empties its content node and builds a new bag each time the bag tab opens; a
// list that goes after its successor has dressed the records must not strip them.
TEST_F(ItemList, AnOldListGoingLaterLeavesTheNewListsRowsAlone) {
    auto first = makeBag();
    auto second = makeBag();
    first->removeFromParentAndCleanup(true);
    first = nullptr;
    engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
    EXPECT_EQ(second->rowCount(), 6u);
    for (std::size_t i = 0; i < second->rowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(label(second->rowAt(i), ListItem::kCountTag), nullptr);
    }
    for (const auto& [idx, record] : shown(second->getTable()))
        EXPECT_EQ(record, second->rowAt(idx));
    EXPECT_FALSE(shown(second->getTable()).empty());

    second->removeFromParentAndCleanup(true);
    second = nullptr;
    engine::Director::getInstance()->releaseDetachedNodes(); // no frame ends here to free it
    for (const auto& i : items) {
        EXPECT_EQ(i->getParent(), nullptr);
        EXPECT_TRUE(i->getChildren().empty());
    }
}

} // namespace
