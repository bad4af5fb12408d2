// The item panel over the hero screen: what it shows, how it slides, what its buttons report.

#include "game/widgets/ItemView.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/widgets/ListHelpers.h"
#include "tests/support/ListsFixture.h"

namespace {

using Reports = std::vector<std::pair<int, int>>;

// Builds the panel on a screen with a recording owner, whose reports hold pairs of kind and value.
// Buttons are found by tag and pressed through real touch positions, so a test also notices when
// the menu does not accept touches.
class ItemPanel : public ListsFixture {
protected:
    // Opened as the hero screen opens it: delegate, setPro, then added at z 400, tag 20.
    engine::RefPtr<ItemView> open(ItemObject* shown, bool equipped) {
        engine::RefPtr<ItemView> view = ItemView::create();
        view->setDelegate(&owner);
        view->setPro(shown, equipped);
        screen->addChild(view, ItemView::kPanelZ, ItemView::kPanelTag);
        return view;
    }
    static engine::MenuItemSprite* button(const ItemView& view, int tag) {
        return view.getMenu() != nullptr ? view.getMenu()->getChildByTag<engine::MenuItemSprite>(tag)
                                         : nullptr;
    }
    static std::string caption(const ItemView& view, int tag) {
        engine::MenuItemSprite* b = button(view, tag);
        auto* l = b != nullptr ? b->getChildByTag<engine::LabelBMFont>(ItemView::kCaptionTag) : nullptr;
        return l != nullptr ? l->getString() : std::string("<none>");
    }
    static void press(const ItemView& view, int tag) {
        engine::MenuItemSprite* b = button(view, tag);
        ASSERT_NE(b, nullptr);
        const engine::Size s = b->getContentSize();
        // The middle of the button is converted to world coordinates at the time of the press, so
        // the tap lands on it even while the panel is sliding.
        tap(b->convertToWorldSpace(engine::Vec2(s.width / 2.f, s.height / 2.f)));
    }
};

TEST_F(ItemPanel, AGoldItemShowsItsStatsAndGoldPrice) {
    auto sword = item(4, 1, 2, 0, 120);
    sword->lv = 3;
    // One positive value, a zero, another positive and a negative: zero and below are drawn grey,
    // and the negative keeps its sign in the text.
    sword->upc1 = 25, sword->upc2 = 0, sword->upc3 = 5, sword->upc4 = -2;
    auto view = open(sword.get(), false);

    EXPECT_EQ(view->getFrameName(), "bgitem.png");
    auto* icon = view->getChildByTag<engine::Sprite>(ItemView::kIconTag);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getFrameName(), "itemicon4.png");
    EXPECT_EQ(icon->getPosition(), engine::Vec2(100, 150));

    auto* name = label(view.get(), ItemView::kNameTag);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Item 4");
    EXPECT_EQ(name->getColor(), engine::Color3B(255, 0, 192));
    EXPECT_EQ(name->getLocalZOrder(), 300);
    // The left edge is compared because a label's width depends on its text, and with it where the
    // centre lies.
    EXPECT_FLOAT_EQ(leftEdge(name), 30.f);
    EXPECT_FLOAT_EQ(name->getPositionY(), 215.f);

    const char* lines[] = {"t0: 25", "t1: 0", "t2: 5", "t3: -2"};
    const bool grey[] = {false, true, false, true};
    const float ys[] = {215, 185, 155, 125};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* line = label(view.get(), ItemView::kFirstStatTag + i);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getString(), lines[i]);
        EXPECT_EQ(line->getColor(), grey[i] ? engine::Color3B(180, 180, 180) : engine::Color3B::WHITE);
        EXPECT_FLOAT_EQ(leftEdge(line), 200.f);
        EXPECT_FLOAT_EQ(line->getPositionY(), ys[i]);
        EXPECT_EQ(line->getLocalZOrder(), 300);
    }

    auto* price = label(view.get(), ItemView::kPriceTag);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "t5: 120");
    EXPECT_FLOAT_EQ(leftEdge(price), 200.f);
    EXPECT_FLOAT_EQ(price->getPositionY(), 95.f);
    auto* coin = view->getChildByTag<engine::Sprite>(ItemView::kCoinTag);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getFrameName(), "mvgold.png");
    EXPECT_FLOAT_EQ(coin->getScale(), 0.6f);
    EXPECT_EQ(coin->getLocalZOrder(), 200);
    // The coin follows the price text: the label starts at 200, and its width plus 20 is added. A
    // price 80 wide puts the coin at x 300.
    EXPECT_EQ(coin->getPosition(), engine::Vec2(price->getContentSize().width + 220.f, 95.f));
    // Real sizes and pictures can be checked only when the assets have been built; the checks
    // outside this block do not depend on them.
    if (assetsBuilt()) {
        EXPECT_GT(price->getContentSize().width, 0.f);
        EXPECT_FALSE(coin->isPlaceholder());
        EXPECT_FALSE(view->isPlaceholder());
    }

    // From the bag: equip on the left, sell on the right, and the close button.
    engine::Menu* menu = view->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 250);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(caption(*view, ItemView::kLeftButtonTag), "t26");
    EXPECT_EQ(caption(*view, ItemView::kRightButtonTag), "t9");
    EXPECT_EQ(button(*view, ItemView::kLeftButtonTag)->getPosition(), engine::Vec2(155, 50));
    EXPECT_EQ(button(*view, ItemView::kRightButtonTag)->getPosition(), engine::Vec2(295, 50));
    EXPECT_EQ(button(*view, ItemView::kCloseButtonTag)->getPosition(), engine::Vec2(440, 240));
    auto* captionLabel = button(*view, ItemView::kLeftButtonTag)->getChildByTag(ItemView::kCaptionTag);
    EXPECT_EQ(captionLabel->getPosition(), engine::Vec2(60, 30));
}

TEST_F(ItemPanel, AMoneyItemShowsOnlyItsMoneyPrice) {
    auto jade = item(7, 2, 1, 15, 300); // money wins over the gold price
    auto view = open(jade.get(), true);
    auto* price = label(view.get(), ItemView::kPriceTag);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), "t5: 15");
    EXPECT_EQ(view->getChildByTag<engine::Sprite>(ItemView::kCoinTag)->getFrameName(), "mvmoney.png");
    EXPECT_EQ(label(view.get(), ItemView::kNameTag)->getColor(), engine::Color3B::WHITE); // lv 0
    // Worn: unequip on the left, sell on the right.
    EXPECT_EQ(caption(*view, ItemView::kLeftButtonTag), "t27");
    EXPECT_EQ(caption(*view, ItemView::kRightButtonTag), "t9");
}

TEST_F(ItemPanel, QualityColours) {
    // Levels 2 to 5 have colours of their own, and values on both sides of that range fall back to
    // white, up to the largest 32-bit number.
    const std::pair<unsigned, engine::Color3B> cases[] = {
        {0, engine::Color3B::WHITE}, {1, engine::Color3B::WHITE},
        {2, {0, 138, 255}},          {3, {255, 0, 192}},
        {4, {255, 78, 0}},           {5, {255, 252, 0}},
        {6, engine::Color3B::WHITE}, {4294967295u, engine::Color3B::WHITE},
    };
    for (const auto& [lv, colour] : cases) {
        SCOPED_TRACE(lv);
        auto one = item(1, 1, 1);
        one->lv = lv;
        auto view = open(one.get(), false);
        EXPECT_EQ(label(view.get(), ItemView::kNameTag)->getColor(), colour);
        // The next round adds its panel under the same tag, so this one is taken off the screen
        // first.
        view->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(widgets::qualityColor(-3), engine::Color3B::WHITE);
}

TEST_F(ItemPanel, ItSlidesInAndOnlyThenTakesTouches) {
    auto one = item(2, 1, 1, 0, 40);
    auto view = open(one.get(), false);
    EXPECT_EQ(view->getPosition(), engine::Vec2(1000, 600));
    EXPECT_EQ(view->getOpacity(), 0);
    EXPECT_FALSE(view->getMenu()->isEnabled());

    advance(0.1);
    EXPECT_FALSE(view->getMenu()->isEnabled());
    press(*view, ItemView::kLeftButtonTag); // wherever it is now: the menu claims nothing yet
    // An empty list proves that the tap was not merely delayed: a button that accepts a press
    // reports at once.
    EXPECT_TRUE(owner.reports.empty());

    // Brings the slide to its full 0.2 s, at which position, opacity and menu reach their final
    // state together.
    advance(0.1);
    EXPECT_EQ(view->getPosition(), engine::Vec2(400, 240));
    EXPECT_EQ(view->getOpacity(), 255);
    EXPECT_TRUE(view->getMenu()->isEnabled());
    EXPECT_EQ(view->numberOfRunningActions(), 0u);
}

TEST_F(ItemPanel, EachButtonReportsItsCode) {
    struct Case {
        bool equipped;
        int button;
        int value;
    };
    // The right button carries the same caption in both cases but reports kSell from the bag and
    // kSellEquipped when worn, so the owner can tell them apart by the code alone.
    const Case cases[] = {
        {false, ItemView::kLeftButtonTag, ItemView::kEquip},
        {false, ItemView::kRightButtonTag, ItemView::kSell},
        {true, ItemView::kLeftButtonTag, ItemView::kUnequip},
        {true, ItemView::kRightButtonTag, ItemView::kSellEquipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // owner serves the four rounds, and the exact comparison below would fail on reports left
        // from an earlier one.
        owner.reports.clear();
        auto one = item(5, 2, 1, 0, 60);
        auto view = open(one.get(), c.equipped);
        advance(0.25);
        // The hero screen removes the panel as soon as it hears a code 1.
        owner.onAction = [this](int kind, int) {
            if (kind == 1) screen->removeChildByTag(ItemView::kPanelTag);
        };
        press(*view, c.button);
        EXPECT_EQ(owner.reports, (Reports{{1, c.value}}));
        // The panel was removed inside its own report; the reference in view is what allows asking
        // for its parent afterwards.
        EXPECT_EQ(view->getParent(), nullptr);
        owner.onAction = nullptr;
    }
}

TEST_F(ItemPanel, ClosingSlidesOutThenReportsOnce) {
    auto one = item(3, 3, 1, 0, 10);
    // A plain pointer, so that once the inner block ends the test holds no reference. Removal
    // inside the report may then destroy the panel while its own callback is running, which is the
    // case being tried. view must not be used once the report has been made.
    ItemView* view = nullptr;
    {
        auto opened = open(one.get(), false);
        view = opened.get();
    }
    advance(0.25);
    // The owner drops the panel inside the report, as the hero screen does.
    owner.onAction = [this](int kind, int) {
        if (kind == 1) screen->removeChildByTag(ItemView::kPanelTag);
    };
    press(*view, ItemView::kCloseButtonTag);
    EXPECT_FALSE(view->getMenu()->isEnabled());
    view->menuCloseCallback(); // a second press while closing does nothing more
    advance(0.1);
    // The menu is off at once, but the report waits for the slide out: none at 0.1 s, one by 0.25
    // s.
    EXPECT_TRUE(owner.reports.empty());
    advance(0.15);
    EXPECT_EQ(owner.reports, (Reports{{1, 0}}));
    EXPECT_EQ(screen->getChildByTag(ItemView::kPanelTag), nullptr);
    advance(0.5);
    // The further half second would reveal a second report caused by the extra close call.
    EXPECT_EQ(owner.reports.size(), 1u);
}

TEST_F(ItemPanel, ClosingBeforeTheOpeningEndsStillEndsClosed) {
    auto one = item(3, 3, 1, 0, 10);
    auto view = open(one.get(), false);
    // Half of the 0.2 s opening has run. Closing now has to win over it, or the opening's end
    // would bring the panel back and enable its menu.
    advance(0.1);
    view->menuCloseCallback();
    advance(0.3);
    EXPECT_EQ(owner.reports, (Reports{{1, 0}}));
    // No hook removes the panel in this test, so its resting place can be checked: it is back
    // where the slide in began.
    EXPECT_EQ(view->getPosition(), engine::Vec2(1000, 600));
    EXPECT_FALSE(view->getMenu()->isEnabled());
}

} // namespace

namespace {

// The hero screen waits, disabled, for a code 1: a panel for no item must still close.
TEST_F(ItemPanel, APanelWithoutAnItemStillCloses) {
    auto view = open(nullptr, false);
    EXPECT_EQ(view->getChildByTag(ItemView::kNameTag), nullptr);
    // Checked before any time passes, since press below depends on this button; the name label, by
    // contrast, is absent without an item.
    ASSERT_NE(button(*view, ItemView::kCloseButtonTag), nullptr);
    advance(0.25);
    press(*view, ItemView::kCloseButtonTag);
    advance(0.25);
    // The report is the same pair as for a panel with an item, so the owner needs no special case
    // to continue.
    EXPECT_EQ(owner.reports, (Reports{{1, 0}}));
}

} // namespace
