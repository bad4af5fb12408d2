// The rice market over a city in the real controller: its layout, choosing offers, buying with
// the sect file read back, the purchases it refuses, and closing by button and back key.

#include "game/city/buysilver.h"

#include <string>
#include <vector>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/city/city.h"
#include "game/data/MPObject.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/dialog.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScreensFixture.h"

namespace {

// Money and gold of one sect as read back from the sect file. Both stay at -1 when no row of the
// file has the sect's id, and no purchase here is expected to leave -1, so a missing row fails the
// comparison after buying.
struct Saved {
    int money = -1;
    int gold = -1;
};

} // namespace

// Runs each test on a real controller with the city already entered. A test opens the market with
// chosen amounts, calls the screen's callbacks directly as its buttons would, then compares the
// sect in memory, the sect file and the controller's current screen. Calling the callbacks
// directly also lets a test get past a disabled button and reach the screen's own checks.
class RiceTest : public ScreensFixture {
protected:
    // Each step needs the one before it: the controller leads to the city and to the player, and
    // the player to the sect. A failed ASSERT leaves SetUp early, and the test body is then not
    // run, so the tests can use these pointers unchecked.
    void SetUp() override {
        ScreensFixture::SetUp();
        control_ = startGame();
        ASSERT_NE(control_, nullptr);
        hub_ = walkIntoCity(control_);
        ASSERT_NE(hub_, nullptr);
        p_ = control_->getPlayer();
        sect_ = p_->monphai;
        ASSERT_NE(sect_, nullptr);
    }
    // The screen's reference is dropped before the base fixture tears down. Left to the member's
    // destructor, it would be released only after the base TearDown had finished.
    void TearDown() override {
        screen_ = nullptr;
        ScreensFixture::TearDown();
    }

    // What the city's button does, then the controller's begin operation for the market.
    buysilver* openMarket(int money, int gold) {
        // The amounts go in before the screen is created. Only the sect in memory is set here, so
        // a test that expects no saving compares the file with an earlier reading of it and not
        // with these amounts.
        sect_->money = money;
        sect_->gold = gold;
        // The city's own button callback is bypassed, so the city is disabled by hand. The tests
        // count on it being disabled while the market is open and enabled again after it closes.
        hub_->setEnable(false);
        screen_ = control_->beginScreen<buysilver>(screen::kSilver);
        advance(0.8); // fully open
        return screen_.get();
    }
    engine::Node* panel() const { return screen_->getChildByTag(GameLayer::kPanelTag); }
    std::string message() const { return screen_->getMessage()->getString(); }
    bool buyEnabled() const { return screen_->getBuyItem()->isEnabled(); }
    std::string text(int id) const { return p_->getText(id); }
    // The sect of the slot in play as the sect file holds it now.
    Saved saved() const {
        // Rows are matched by id, not by their position in the file. The loop does not stop at a
        // match, so with duplicate ids the last row would count.
        Saved s;
        for (const auto& row :
             GameFiles::readMonphai(GameFiles::loadOrCreate(GameFiles::kSectSave, GameFiles::kSectFile)))
            if (row->id == sect_->id) s = {row->money, row->gold};
        return s;
    }
    // Null when no dialog is up, which the refusal and closing tests rely on.
    dialog* shownDialog() const { return control_->getScreen<dialog>(GameControl::kDialogTag); }

    GameControl* control_ = nullptr;
    city* hub_ = nullptr;
    PlayerClass* p_ = nullptr;
    MPObject* sect_ = nullptr;
    // Counted reference that keeps the screen alive after the controller has removed it, so a test
    // can still call it and check that it does nothing. Opening another market replaces it.
    engine::RefPtr<buysilver> screen_;
};

TEST_F(RiceTest, TheMarketShowsThreeOffersAndADisabledBuyButton) {
    openMarket(44, 500);
    EXPECT_EQ(control_->getCurrentModel(), screen::kSilver);
    EXPECT_EQ(control_->getChildByTag(screen::kSilver), screen_.get());
    EXPECT_FALSE(hub_->isEnable());
    EXPECT_TRUE(screen_->isEnable());
    EXPECT_EQ(screen_->getChoice(), 0);

    auto* mask = screen_->getChildByTag<engine::Sprite>(GameLayer::kMaskTag);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getOpacity(), 255);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FLOAT_EQ(panel()->getScaleX(), 1.f);
    EXPECT_EQ(panel()->getPosition(), (engine::Vec2{400.f, 240.f}));
    engine::Node* plate = panel()->getChildByTag(GameLayer::kTitlePlateTag);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getPosition(), (engine::Vec2{225.f, 240.f}));
    auto* title = plate->getChildByTag<engine::LabelBMFont>(GameLayer::kTitleLabelTag);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Mua lúa");

    engine::LabelBMFont* line = screen_->getMessage();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(panel()->getChildByTag(buysilver::kMessageTag), line);
    EXPECT_EQ(line->getString(), text(36));
    EXPECT_EQ(line->getPosition(), (engine::Vec2{214.f, 183.f}));
    EXPECT_EQ(line->getLocalZOrder(), 300);

    auto* buttons = panel()->getChildByTag<engine::Menu>(buysilver::kMenuTag);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->getPosition(), (engine::Vec2{0.f, 0.f}));
    EXPECT_EQ(buttons->getLocalZOrder(), 0);
    EXPECT_TRUE(buttons->isEnabled());
    // The tile, icon and caption of an offer share one x and have consecutive tags. Offer 3 reads
    // xs[2], so it stands at x 350 and its tags are the first ones plus 2.
    const float xs[] = {100.f, 225.f, 350.f};
    const char* captions[] = {"1K", "2K", "4K"};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const float x = xs[n - 1];
        engine::MenuItemSprite* tile = screen_->getTile(n);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(buttons->getChildByTag(buysilver::kFirstTileItemTag + n - 1), tile);
        EXPECT_EQ(tile->getPosition(), (engine::Vec2{x, 133.f}));
        EXPECT_TRUE(tile->isEnabled());
        engine::Node* icon = panel()->getChildByTag(buysilver::kFirstIconTag + n - 1);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getPosition(), (engine::Vec2{x, 133.f}));
        EXPECT_EQ(icon->getLocalZOrder(), 200);
        auto* caption = panel()->getChildByTag<engine::LabelBMFont>(buysilver::kFirstCaptionTag + n - 1);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), captions[n - 1]);
        EXPECT_EQ(caption->getPosition(), (engine::Vec2{x, 113.f}));
        EXPECT_EQ(caption->getColor(), (engine::Color3B{255, 50, 0}));
        EXPECT_EQ(caption->getLocalZOrder(), 300);
    }
    engine::MenuItemSprite* buy = screen_->getBuyItem();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buttons->getChildByTag(buysilver::kBuyItemTag), buy);
    EXPECT_EQ(buy->getPosition(), (engine::Vec2{140.f, 55.f}));
    EXPECT_FALSE(buy->isEnabled());
    // The caption is looked up by type among the button's children, and the last label found is
    // the one checked.
    engine::LabelBMFont* buyCaption = nullptr;
    for (const auto& child : buy->getChildren())
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child.get())) buyCaption = label;
    ASSERT_NE(buyCaption, nullptr);
    EXPECT_EQ(buyCaption->getString(), text(35));
    EXPECT_EQ(buyCaption->getPosition(), (engine::Vec2{75.f, 38.f}));
    engine::Node* close = buttons->getChildByTag(buysilver::kCloseItemTag);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), (engine::Vec2{440.f, 240.f}));
}

TEST_F(RiceTest, AChosenOfferIsDescribedAndTheSectsMoneyAndGoldDecideTheButton) {
    struct Case {
        int money, gold, offer;
        bool canBuy;
    };
    // The pairs sit on both sides of each bound. Offer 1 is refused at 29 money and allowed at 30,
    // offer 2 turns at 44 and 45, offer 3 at 74 and 75. With enough money, 9999 gold still allows
    // a purchase and 10000 does not.
    const Case cases[] = {
        {44, 500, 1, true},     {44, 500, 2, false},    {44, 500, 3, false}, {45, 500, 2, true},
        {74, 0, 3, false},      {75, 0, 3, true},       {29, 0, 1, false},   {30, 9999, 1, true},
        {500, 10000, 1, false}, {500, 20000, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " money, " + std::to_string(c.gold) + " gold, offer " +
                     std::to_string(c.offer));
        openMarket(c.money, c.gold);
        switch (c.offer) {
        case 1:
            screen_->menubuysilver1Callback();
            break;
        case 2:
            screen_->menubuysilver2Callback();
            break;
        default:
            screen_->menubuysilver3Callback();
            break;
        }
        EXPECT_EQ(screen_->getChoice(), c.offer);
        // Only the chosen tile is disabled, so the disabled tile marks the current choice.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(screen_->getTile(n)->isEnabled(), n != c.offer) << n;
        // The line depends on gold and offer, not on money. Offer 2 below 10000 gold gives text 38
        // + 2 = 40 whether or not it can be paid, while from 10000 gold on each offer gives text
        // 37.
        EXPECT_EQ(message(), text(c.gold >= 10000 ? 37 : 38 + c.offer));
        EXPECT_EQ(screen_->getMessage()->getColor(), (engine::Color3B{255, 0, 210}));
        EXPECT_EQ(buyEnabled(), c.canBuy);
        // Choosing changes nothing of the sect.
        EXPECT_EQ(sect_->money, c.money);
        EXPECT_EQ(sect_->gold, c.gold);
        // The market is removed before the next case opens another one under the same tag.
        control_->removeModel(screen::kSilver, false, true);
    }
}

// With 44 money the first offer can be paid and the second cannot, so the buy button goes on, off
// and on again as the choice moves. This shows that it is worked out anew at each choice.
TEST_F(RiceTest, TheChosenTileIsDisabledAndAnotherChoiceFreesIt) {
    openMarket(44, 500);
    screen_->menubuysilver1Callback();
    EXPECT_FALSE(screen_->getTile(1)->isEnabled());
    EXPECT_TRUE(buyEnabled());
    // Another tile moves the choice and frees the first one.
    screen_->menubuysilver2Callback();
    EXPECT_EQ(screen_->getChoice(), 2);
    EXPECT_TRUE(screen_->getTile(1)->isEnabled());
    EXPECT_FALSE(screen_->getTile(2)->isEnabled());
    EXPECT_FALSE(buyEnabled());
    EXPECT_EQ(message(), text(40));
    screen_->menubuysilver1Callback();
    EXPECT_EQ(screen_->getChoice(), 1);
    EXPECT_TRUE(buyEnabled());
}

TEST_F(RiceTest, BuyingPaysTheGoldSavesAndLeavesTheCityBehindTheDialog) {
    struct Case {
        int money, gold, offer;
        int moneyAfter, goldAfter;
    };
    // The offers cost 30, 45 and 75 money and bring 1000, 2000 and 4000 gold: 44 - 30 = 14 and 500
    // + 1000 = 1500. The second case spends the money down to exactly 0. The third ends at 13500
    // gold, since the 10000 limit is held against the gold before the purchase, not after it.
    const Case cases[] = {{44, 500, 1, 14, 1500}, {45, 0, 2, 0, 2000}, {9500, 9500, 3, 9425, 13500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        openMarket(c.money, c.gold);
        switch (c.offer) {
        case 1:
            screen_->menubuysilver1Callback();
            break;
        case 2:
            screen_->menubuysilver2Callback();
            break;
        default:
            screen_->menubuysilver3Callback();
            break;
        }
        ASSERT_TRUE(buyEnabled());
        screen_->menuNap1Callback();
        EXPECT_EQ(sect_->money, c.moneyAfter);
        EXPECT_EQ(sect_->gold, c.goldAfter);
        // Read back from the file, so a purchase that changed only the sect in memory would fail
        // here.
        const Saved s = saved();
        EXPECT_EQ(s.money, c.moneyAfter);
        EXPECT_EQ(s.gold, c.goldAfter);
        // The city's labels must already show the new amounts while the city is still disabled
        // under the dialog.
        EXPECT_EQ(hub_->getChildByTag<engine::LabelBMFont>(city::kGoldTag)->getString(),
                  std::to_string(c.goldAfter));
        EXPECT_EQ(hub_->getChildByTag<engine::LabelBMFont>(city::kMoneyTag)->getString(),
                  std::to_string(c.moneyAfter));

        // The market is gone at once; the city waits for the dialog.
        EXPECT_EQ(control_->getChildByTag(screen::kSilver), nullptr);
        EXPECT_EQ(control_->getCurrentModel(), screen::kCity);
        EXPECT_FALSE(hub_->isEnable());
        // The screen is out of the controller but still held here. It must be disabled, which is
        // what the second press below depends on.
        EXPECT_FALSE(screen_->isEnable());
        dialog* box = shownDialog();
        ASSERT_NE(box, nullptr);
        auto* first =
            box->getChildByTag(dialog::kPanelTag)->getChildByTag<engine::LabelBMFont>(dialog::kLine1Tag);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getString(), text(38));
        // A second press on the screen it held pays nothing more.
        screen_->menuNap1Callback();
        EXPECT_EQ(sect_->gold, c.goldAfter);

        // Half a second lets the dialog finish opening before it is closed, and another half
        // second lets it go. Only then is the city enabled again.
        advance(0.5);
        box->menuCloseCallback();
        advance(0.5);
        EXPECT_EQ(shownDialog(), nullptr);
        EXPECT_TRUE(hub_->isEnable());
        EXPECT_EQ(control_->getCurrentModel(), screen::kCity);
    }
    // 13500 gold: the next visit offers nothing.
    openMarket(sect_->money, sect_->gold);
    EXPECT_EQ(message(), text(36));
    // The 9425 money left would pay for any offer, so the gold alone keeps the button disabled.
    // The limit shows only after a choice: the line is still 36 on opening and turns to 37.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        switch (n) {
        case 1:
            screen_->menubuysilver1Callback();
            break;
        case 2:
            screen_->menubuysilver2Callback();
            break;
        default:
            screen_->menubuysilver3Callback();
            break;
        }
        EXPECT_EQ(message(), text(37));
        EXPECT_FALSE(buyEnabled());
    }
}

TEST_F(RiceTest, ABuyThatTheButtonShouldHaveStoppedTakesNothing) {
    struct Case {
        const char* what;
        int money, gold, offer; // offer 0: none chosen
    };
    // Each case breaks one condition only. With no offer chosen, money and gold would both do.
    // Offer 3 lacks money, 44 against 75, at 500 gold. Offer 1 has money to spare but stands
    // exactly at 10000 gold.
    const Case cases[] = {
        {"no offer chosen", 500, 0, 0},
        {"short of money", 44, 500, 3},
        {"at the gold limit", 500, 10000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openMarket(c.money, c.gold);
        const Saved before = saved();
        if (c.offer == 1) screen_->menubuysilver1Callback();
        if (c.offer == 3) screen_->menubuysilver3Callback();
        ASSERT_FALSE(buyEnabled());
        // Called past the disabled button, so the purchase has to check the conditions itself and
        // not rely on the button's state.
        screen_->menuNap1Callback();
        EXPECT_EQ(sect_->money, c.money);
        EXPECT_EQ(sect_->gold, c.gold);
        const Saved after = saved();
        EXPECT_EQ(after.money, before.money);
        EXPECT_EQ(after.gold, before.gold);
        EXPECT_EQ(shownDialog(), nullptr);
        // A refusal leaves the market open and enabled without a dialog, so the player can go on
        // choosing.
        EXPECT_EQ(control_->getChildByTag(screen::kSilver), screen_.get());
        EXPECT_TRUE(screen_->isEnable());
        EXPECT_FALSE(buyEnabled());
        control_->removeModel(screen::kSilver, false, true);
    }
}

// Both ways of closing must behave alike. Offer 1 is chosen first and 44 money covers it, so a
// purchase slipping in during the closing would show as 14 money and 1500 gold.
TEST_F(RiceTest, ClosingByButtonOrBackKeyChangesNothingAndGivesTheCityBack) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        openMarket(44, 500);
        const Saved before = saved();
        screen_->menubuysilver1Callback();
        if (backKey)
            screen_->keyBackClicked();
        else
            screen_->menuCloseCallback();
        // The screen is disabled at the moment of closing, not when the animation ends. That is
        // what makes it ignore the calls that follow.
        EXPECT_FALSE(screen_->isEnable());
        // Too late for anything else: the screen is closing.
        screen_->menuNap1Callback();
        screen_->menubuysilver2Callback();
        screen_->menuCloseCallback();
        screen_->keyBackClicked();
        // Still 1: the late choice of offer 2 was not taken.
        EXPECT_EQ(screen_->getChoice(), 1);
        // After 0.3 seconds the closing is still running and the screen is still in the
        // controller. By 0.8 seconds it is gone and the city is enabled.
        advance(0.3);
        EXPECT_NE(control_->getChildByTag(screen::kSilver), nullptr);
        advance(0.5);
        EXPECT_EQ(control_->getChildByTag(screen::kSilver), nullptr);
        EXPECT_EQ(control_->getCurrentModel(), screen::kCity);
        EXPECT_TRUE(hub_->isEnable());
        EXPECT_EQ(sect_->money, 44);
        EXPECT_EQ(sect_->gold, 500);
        const Saved after = saved();
        EXPECT_EQ(after.money, before.money);
        EXPECT_EQ(after.gold, before.gold);
        EXPECT_EQ(shownDialog(), nullptr);
    }
}

TEST_F(RiceTest, WhileDisabledTheScreenIgnoresItsButtonsAndTheControllerEnablesItAgain) {
    openMarket(44, 500);
    screen_->setEnable(false);
    auto* buttons = panel()->getChildByTag<engine::Menu>(buysilver::kMenuTag);
    // Disabling the screen reaches its menu too, so the buttons themselves stop reacting, while
    // the callbacks called below are refused by the screen.
    EXPECT_FALSE(buttons->isEnabled());
    screen_->menubuysilver1Callback();
    screen_->keyBackClicked();
    EXPECT_EQ(screen_->getChoice(), 0);
    // Longer than the 0.8 seconds in which a closing completes, so a market still present proves
    // that the back key started none.
    advance(1.0);
    EXPECT_EQ(control_->getChildByTag(screen::kSilver), screen_.get());
    // A dialog closing over the market hands it back through the controller.
    control_->setEnable(true);
    EXPECT_TRUE(screen_->isEnable());
    EXPECT_TRUE(buttons->isEnabled());
    screen_->menubuysilver1Callback();
    EXPECT_EQ(screen_->getChoice(), 1);
}

TEST_F(RiceTest, TheAdsComeWithTheMarketAndGoWhenItCloses) {
    // The ad calls are seen only through their log lines, so the capture takes everything from
    // Debug level up. It has to exist before the market opens.
    LogCapture log(engine::LogLevel::Debug);
    // The bridge's calls so far, without the class name; the market's own warnings.
    const auto bridgeCalls = [&] {
        std::vector<std::string> calls;
        for (const auto& line : log.matching("InterfaceJNI::"))
            calls.push_back(line.substr(line.find("::") + 2));
        return calls;
    };
    const auto marketWarnings = [&] {
        std::size_t n = 0;
        for (const auto& e : log.entries)
            n += e.level == engine::LogLevel::Warning && e.text.rfind("buysilver", 0) == 0;
        return n;
    };
    // Set before the market opens, because the ads are requested during the opening.
    p_->showAds = true;
    openMarket(44, 500);
    std::vector<std::string> bridge = bridgeCalls();
    ASSERT_EQ(bridge.size(), 2u);
    EXPECT_EQ(bridge[0].rfind("showInterstitialAd", 0), 0u);
    EXPECT_EQ(bridge[1].rfind("addAds", 0), 0u);

    // A refused buy says why in one line.
    screen_->menuNap1Callback();
    EXPECT_EQ(marketWarnings(), 1u);

    // Cleared so that the calls made on opening are not counted with those made on closing.
    log.clear();
    screen_->menuCloseCallback();
    // The closing has to run to its end, because the city's own removal comes only when it is
    // enabled again.
    advance(0.8);
    // The market's own, then the city's, which drops them whenever it is enabled again.
    bridge = bridgeCalls();
    ASSERT_EQ(bridge.size(), 2u);
    EXPECT_EQ(bridge[0].rfind("removeAds", 0), 0u);
    EXPECT_EQ(bridge[1].rfind("removeAds", 0), 0u);
    EXPECT_EQ(control_->getChildByTag(screen::kSilver), nullptr);
}
