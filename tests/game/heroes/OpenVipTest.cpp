// The VIP screen over a real city: the packs from the slot's file, the chosen pack's labels and
// buy button, purchases with their bonuses and saves, refusals, restoring the active pack's
// bonuses after a restart, and closing back to the city.

#include "game/heroes/openvip.h"
#include "game/rules/VipRules.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "game/city/city.h"
#include "game/data/AppObject.h"
#include "game/data/MPObject.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"
#include "game/widgets/ListApp.h"
#include "tests/support/ScreensFixture.h"

namespace {

// The content file's packs: id, price, upc1..upc4, gold.
struct Pack {
    // Ids start at 1 while the tests choose packs by index, so index 1 is the pack with id 2.
    unsigned id;
    int price, upc1, upc2, upc3, upc4, gold;
};
// These are the expected values, written out by hand so that the screen is not checked against the
// same file it reads. The order must match the list, because the index serves both.
const std::vector<Pack> kPacks = {
    {1, 30, 15, 1, 5, 3, 2},    {2, 60, 30, 2, 10, 6, 4},    {3, 100, 45, 3, 20, 10, 6},
    {4, 150, 60, 4, 30, 14, 8}, {5, 250, 90, 5, 50, 20, 12},
};

// The label's x is its centre, so it moves with the width of the text. Subtracting half the width
// gives a position that stays fixed: a label 80 wide at x 90 starts at 50.
float leftEdge(const engine::LabelBMFont* label) {
    return label->getPositionX() - label->getContentSize().width / 2.f;
}

} // namespace

// Drives the VIP screen through the real controller and city. Most helpers read the current screen
// through the field below, so openScreen() must come before them.
class OpenVipTest : public CityFlowFixture {
protected:
    void SetUp() override {
        CityFlowFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from that function. Without this check
        // the next line could use a sect that was never set.
        if (HasFatalFailure()) return;
        vipSave = GameFiles::slotFileName(GameFiles::kVipSave, sect->id);
    }
    void TearDown() override {
        // Lets go of the screen before the base class takes down the controller and city it works
        // with.
        screen = nullptr;
        CityFlowFixture::TearDown();
    }
    // As the navigation bar does it: the city disables itself, then the screen opens and finishes
    // its opening.
    openvip* openScreen() {
        hub->setEnable(false);
        screen = control->beginScreen<openvip>(screen::kOpenVip);
        EXPECT_TRUE(screen);
        advance(0.8);
        return screen.get();
    }
    // Looked up by tag on each call, so it follows whichever screen was opened last.
    engine::Node* panel() const { return screen->getChildByTag(GameLayer::kPanelTag); }
    engine::LabelBMFont* label(int tag) const { return panel()->getChildByTag<engine::LabelBMFont>(tag); }
    void choose(unsigned index) {
        ListApp* list = screen->getList();
        engine::TableView* table = list->getTable();
        // The table has cells only for the rows in view, so the row is looked for at one end of
        // the scroll range and then at the other. A row visible at neither end would fail the
        // check below.
        table->setContentOffset(table->minContainerOffset());
        if (table->cellAtIndex(index) == nullptr) table->setContentOffset(table->maxContainerOffset());
        engine::TableViewCell* cell = table->cellAtIndex(index);
        // ASSERT leaves only this helper, so the calling test goes on with the earlier selection
        // after the failure is recorded.
        ASSERT_NE(cell, nullptr) << index;
        // Calls the list's touch handler directly, which selects the row without simulating a
        // touch on the screen.
        list->tableCellTouched(table, cell);
    }
    bool buyEnabled() const { return screen->getBuyItem()->isEnabled(); }
    // Builds the expected label from a text id and a number: line(5, 30) is text 5 followed by ":
    // 30".
    std::string line(int prefix, int value) const {
        return p->getText(prefix) + ": " + std::to_string(value);
    }
    // The ids the slot's VIP file marks active.
    std::vector<unsigned> activeInFile() const {
        // Parses the file from disk instead of asking the list, so it shows what was really saved
        // and not just what is in memory.
        std::vector<unsigned> ids;
        pugi::xml_document doc = saveDoc(vipSave);
        for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kRoot))
            if (row.attribute("isget").as_bool()) ids.push_back(row.attribute("id").as_uint());
        return ids;
    }
    // The returned node points into the document's tree, so the caller must keep the document
    // alive while using it. With no matching row it returns an empty node, which tests as false.
    pugi::xml_node sectRow(const pugi::xml_document& doc) const {
        for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kSectRoot))
            if (row.attribute("id").as_int() == sect->id) return row;
        return {};
    }
    // Buys the pack at `index` and closes the dialog, as a tap on its button would.
    void buy(unsigned index) {
        choose(index);
        // Stops before the press if the pack cannot be bought, so a refused purchase is reported
        // here and not as a wrong balance later.
        ASSERT_TRUE(buyEnabled()) << index;
        screen->menuBuy1Callback();
        // A purchase leaves the screen disabled until its dialog closes, and a disabled screen
        // ignores the buy button. Without this a second buy() would do nothing.
        control->closeDialog();
    }
    // The pack's columns land in differently named player fields. For pack 2 that means bonusTime
    // 30, expBonus 10, growTimeCut 6 and harvestBonus 4.
    void expectBonuses(const Pack& pack) const {
        EXPECT_EQ(p->bonusTime, pack.upc1);
        EXPECT_EQ(p->expBonus, pack.upc3);
        EXPECT_EQ(p->growTimeCut, pack.upc4);
        EXPECT_EQ(p->harvestBonus, pack.gold);
    }

    // A counted reference, so the object can still be read after the controller has dropped the
    // screen.
    engine::RefPtr<openvip> screen;
    std::string vipSave;
};

TEST_F(OpenVipTest, ThePacksComeFromTheSlotFileAndTheFirstIsShown) {
    // 100 pays for the first pack at 30 but not for the fourth at 150, so one balance shows both
    // states of the button.
    sect->money = 100;
    ASSERT_FALSE(hasSave(vipSave));
    openScreen();
    EXPECT_EQ(control->getCurrentModel(), screen::kOpenVip);
    EXPECT_TRUE(screen->isEnable());
    // A new slot gets the content file as its own at once.
    ASSERT_TRUE(hasSave(vipSave));
    {
        pugi::xml_document doc = saveDoc(vipSave);
        const auto rows = GameFiles::rows(doc, GameFiles::kRoot);
        EXPECT_EQ(std::distance(rows.begin(), rows.end()), static_cast<long>(kPacks.size()));
    }
    EXPECT_TRUE(activeInFile().empty());

    auto* plate = panel()->getChildByTag(GameLayer::kTitlePlateTag);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getChildByTag<engine::LabelBMFont>(GameLayer::kTitleLabelTag)->getString(), "V.I.P");
    EXPECT_EQ(panel()->getChildByTag<engine::Sprite>(openvip::kSignTag)->getFrameName(), "mvmoney.png");
    auto* menuNode = panel()->getChildByTag<engine::Menu>(openvip::kMenuTag);
    ASSERT_NE(menuNode, nullptr);
    EXPECT_TRUE(menuNode->isEnabled());
    EXPECT_EQ(menuNode->getChildByTag(openvip::kBuyItemTag)->getPosition(), (engine::Vec2{155.f, 70.f}));
    EXPECT_EQ(menuNode->getChildByTag(openvip::kCloseItemTag)->getPosition(), (engine::Vec2{660.f, 400.f}));

    ListApp* list = screen->getList();
    ASSERT_EQ(list->rows.size(), kPacks.size());
    for (std::size_t i = 0; i < kPacks.size(); ++i) {
        AppObject* row = list->rows[i].get();
        EXPECT_EQ(row->id, kPacks[i].id);
        EXPECT_EQ(row->price, kPacks[i].price);
        EXPECT_EQ(row->getFrameName(), "mvlist_dis.png");
        std::vector<std::string> texts;
        // Keeps only the label children, in child order, and skips other nodes. That is why the
        // name is expected before the price.
        for (const auto& child : row->getChildren())
            if (auto* l = dynamic_cast<engine::LabelBMFont*>(child.get())) texts.push_back(l->getString());
        EXPECT_EQ(texts, (std::vector<std::string>{row->name, line(5, row->price)})) << i;
    }

    // The first pack: 30 of the 100 money.
    EXPECT_EQ(list->getSelected(), list->rows[0].get());
    EXPECT_EQ(label(openvip::kNameTag)->getString(), list->rows[0]->name);
    EXPECT_FLOAT_EQ(leftEdge(label(openvip::kNameTag)), 100.f);
    EXPECT_EQ(label(openvip::kPriceTag)->getString(), line(5, 30));
    EXPECT_FLOAT_EQ(leftEdge(label(openvip::kPriceTag)), 50.f);
    EXPECT_EQ(label(openvip::kPriceTag)->getColor(), (engine::Color3B{0, 255, 0}));
    const float ys[] = {310.f, 280.f, 250.f, 220.f, 190.f};
    // The first pack's four upc values and its gold, in the order of texts 55 to 59. The first
    // line therefore reads text 55 followed by ": +15".
    const int values[] = {15, 1, 5, 3, 2};
    for (int i = 0; i < 5; ++i) {
        engine::LabelBMFont* bonus = label(openvip::kFirstBonusTag + i);
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->getString(), p->getText(55 + i) + ": +" + std::to_string(values[i]));
        EXPECT_FLOAT_EQ(leftEdge(bonus), 50.f);
        EXPECT_FLOAT_EQ(bonus->getPositionY(), ys[i]);
    }
    EXPECT_TRUE(buyEnabled());

    // 150 is more than the sect has: red, and the button is off.
    choose(3);
    EXPECT_EQ(label(openvip::kPriceTag)->getString(), line(5, 150));
    EXPECT_EQ(label(openvip::kPriceTag)->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_FALSE(buyEnabled());
}

TEST_F(OpenVipTest, BuyingWithExactlyThePricePaysSetsTheBonusesAndSavesBothFiles) {
    // The second pack costs exactly 60, so this is the boundary: a balance equal to the price is
    // enough and leaves zero.
    sect->money = 60;
    sect->vip = 0;
    openScreen();
    choose(1);
    ASSERT_TRUE(buyEnabled());
    // Pressed directly instead of through buy(), because the state while the dialog is still open
    // is checked first.
    screen->menuBuy1Callback();

    EXPECT_EQ(sect->money, 0);
    EXPECT_EQ(sect->vip, 1);
    expectBonuses(kPacks[1]);
    ListApp* list = screen->getList();
    for (std::size_t i = 0; i < list->rows.size(); ++i)
        EXPECT_EQ(list->rows[i]->isget, i == 1) << i;
    EXPECT_EQ(list->rows[1]->getFrameName(), "mvlist.png");
    EXPECT_FALSE(buyEnabled());
    EXPECT_FALSE(screen->isEnable());
    EXPECT_FALSE(panel()->getChildByTag<engine::Menu>(openvip::kMenuTag)->isEnabled());
    // The dialog names the pack; the city shows the new money.
    auto* dialog = control->getChildByTag(GameControl::kDialogTag);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(hub->getChildByTag<engine::LabelBMFont>(city::kMoneyTag)->getString(), "0");

    EXPECT_EQ(activeInFile(), (std::vector<unsigned>{2}));
    // Kept in a named variable because the row found next refers into it.
    pugi::xml_document sects = saveDoc(GameFiles::kSectSave);
    pugi::xml_node row = sectRow(sects);
    ASSERT_TRUE(row);
    EXPECT_EQ(row.attribute("money").as_int(), 0);
    EXPECT_EQ(row.attribute("vip").as_int(), 1);

    // The dialog closing hands the screen back, with the button still off for the active pack.
    control->closeDialog();
    EXPECT_TRUE(screen->isEnable());
    EXPECT_TRUE(panel()->getChildByTag<engine::Menu>(openvip::kMenuTag)->isEnabled());
    EXPECT_FALSE(buyEnabled());
    // The VIP screen is still open over the city, so closing the dialog gives control back to the
    // screen alone.
    EXPECT_FALSE(hub->isEnable());
}

TEST_F(OpenVipTest, ALaterPackReplacesTheActiveOneAndItsBonusesEvenWhenSmaller) {
    sect->money = 1000;
    openScreen();
    buy(4);
    expectBonuses(kPacks[4]);
    buy(0); // smaller values replace larger ones
    expectBonuses(kPacks[0]);
    EXPECT_EQ(sect->money, 1000 - 250 - 30);
    // The counter goes up by one with each purchase, whichever pack it was; it does not hold the
    // pack's id.
    EXPECT_EQ(sect->vip, 2);
    EXPECT_EQ(activeInFile(), (std::vector<unsigned>{1}));

    // The previously active row keeps its picture until the screen opens again, and can be bought.
    ListApp* list = screen->getList();
    // The picture and the flag part here: isget is cleared as soon as another pack is bought, and
    // the button follows the flag.
    EXPECT_EQ(list->rows[4]->getFrameName(), "mvlist.png");
    EXPECT_FALSE(list->rows[4]->isget);
    choose(4);
    EXPECT_TRUE(buyEnabled());
    choose(0);
    EXPECT_FALSE(buyEnabled());

    // Buying the earlier pack again counts again.
    buy(4);
    EXPECT_EQ(sect->vip, 3);
    expectBonuses(kPacks[4]);
    EXPECT_EQ(activeInFile(), (std::vector<unsigned>{5}));
}

TEST_F(OpenVipTest, RefusedPurchasesChangeNothing) {
    sect->money = 100;
    openScreen();
    buy(0);
    ASSERT_EQ(sect->money, 70);
    ASSERT_EQ(sect->vip, 1);
    // Both files are kept as whole strings, so even a refused purchase that rewrote them with
    // other content would show.
    const std::string fileBefore = save(vipSave);
    const std::string sectsBefore = save(GameFiles::kSectSave);

    struct Case {
        const char* what;
        unsigned index;
    };
    // With 70 left the two refusals have separate causes: the first pack costs 30 and is refused
    // only for being active, while the third costs 100 and is too dear.
    for (const Case& c : {Case{"the active pack", 0}, Case{"a pack above the money", 2}}) {
        choose(c.index);
        EXPECT_FALSE(buyEnabled()) << c.what;
        // A call that still arrives (a script, a stale tap) must not charge or count.
        screen->menuBuy1Callback();
        EXPECT_EQ(sect->money, 70) << c.what;
        EXPECT_EQ(sect->vip, 1) << c.what;
        expectBonuses(kPacks[0]);
        EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr) << c.what;
        EXPECT_TRUE(screen->isEnable()) << c.what;
    }
    EXPECT_EQ(save(vipSave), fileBefore);
    EXPECT_EQ(save(GameFiles::kSectSave), sectsBefore);

    // While disabled (a dialog over the screen) the button does nothing either.
    choose(1);
    // The second pack costs 60 of the 70 and is not active, so the disabled screen is the only
    // thing left to stop the purchase.
    ASSERT_TRUE(buyEnabled());
    screen->setEnable(false);
    screen->menuBuy1Callback();
    EXPECT_EQ(sect->money, 70);
    screen->keyBackClicked();
    // Long enough for a close to have finished had the back key started one, so finding the screen
    // afterwards means the key was ignored.
    advance(1.0);
    EXPECT_NE(control->getScreen<openvip>(screen::kOpenVip), nullptr);
}

TEST_F(OpenVipTest, ReopeningShowsTheActivePackAndRestoresItsBonusesAfterARestart) {
    sect->money = 500;
    openScreen();
    buy(2);
    screen->menuCloseCallback();
    advance(1.0);
    // A restart: the bonuses live in memory only.
    p->bonusTime = p->expBonus = p->growTimeCut = p->harvestBonus = 0;
    // Returns true when the slot's file has an active pack, and copies that pack's values to the
    // player without the screen being open.
    EXPECT_TRUE(vip::restoreBonuses(*p));
    expectBonuses(kPacks[2]);
    // Cleared a second time so that the check after reopening proves the screen restores the
    // bonuses too. Otherwise the values just restored would satisfy it.
    p->bonusTime = p->expBonus = p->growTimeCut = p->harvestBonus = 0;

    openScreen();
    ListApp* list = screen->getList();
    ASSERT_EQ(list->rows.size(), kPacks.size());
    for (std::size_t i = 0; i < list->rows.size(); ++i) {
        EXPECT_EQ(list->rows[i]->isget, i == 2) << i;
        EXPECT_EQ(list->rows[i]->getFrameName(), i == 2 ? "mvlist.png" : "mvlist_dis.png") << i;
    }
    expectBonuses(kPacks[2]);
    choose(2);
    EXPECT_FALSE(buyEnabled());
}

TEST_F(OpenVipTest, RestoringWithoutAnActivePackClearsTheBonuses) {
    // Starts from values other than zero, so the zeros expected below can come only from the call
    // clearing them.
    p->bonusTime = 9;
    p->harvestBonus = 9;
    EXPECT_FALSE(vip::restoreBonuses(*p)); // no VIP file yet: none is made either
    EXPECT_FALSE(hasSave(vipSave));
    EXPECT_EQ(p->bonusTime, 0);
    EXPECT_EQ(p->harvestBonus, 0);
}

TEST_F(OpenVipTest, WithoutTheContentFileTheListIsEmptyAndNothingCanBeBought) {
    // More than any pack costs, so the balance cannot be what prevents a purchase.
    sect->money = 1000;
    // Changed only after the city is up, so just the content read from here on is not found.
    engine::FileUtils::getInstance()->setSearchPaths({root_ + "/nothing"});
    openScreen();
    EXPECT_TRUE(screen->getList()->rows.empty());
    EXPECT_EQ(screen->getList()->getSelected(), nullptr);
    // With no row selected the press must cope with a null selection and leave the sect as it was.
    screen->menuBuy1Callback();
    EXPECT_EQ(sect->money, 1000);
    EXPECT_EQ(sect->vip, 0);
    // An empty list is not written out, so the slot is not left with a VIP file that holds no
    // packs.
    EXPECT_FALSE(hasSave(vipSave));
}

TEST_F(OpenVipTest, TheCloseButtonAndTheBackKeyHandTheCityBack) {
    // Both ways of closing run over the same city, so the second pass also shows that the first
    // left it fit to open the screen again.
    for (const bool byKey : {false, true}) {
        openScreen();
        ASSERT_FALSE(hub->isEnable());
        if (byKey)
            screen->keyBackClicked();
        else
            screen->menuCloseCallback();
        // The screen is disabled as soon as closing starts, before the animation ends, so further
        // presses are ignored meanwhile.
        EXPECT_FALSE(screen->isEnable()) << byKey;
        // Closing takes time: the screen is still registered after 0.3 seconds and gone by 0.9,
        // and the city is checked only then.
        advance(0.3);
        EXPECT_NE(control->getScreen<openvip>(screen::kOpenVip), nullptr) << byKey;
        advance(0.6);
        EXPECT_EQ(control->getScreen<openvip>(screen::kOpenVip), nullptr) << byKey;
        EXPECT_EQ(control->getCurrentModel(), screen::kCity) << byKey;
        EXPECT_TRUE(hub->isEnable()) << byKey;
        screen = nullptr;
    }
}
