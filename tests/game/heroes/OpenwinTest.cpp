// The achievement screen over a founded slot's city, opened through the real controller: the rows
// and their progress, the chosen achievement's rewards, claiming once (rewards, saves, dialog),
// refused claims, reopening after a claim, and closing by button and by back key.

#include <string>
#include <vector>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/TableViewCell.h"
#include "game/city/city.h"
#include "game/data/AppObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/heroes/openwin.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/dialog.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"
#include "game/widgets/ListApp.h"
#include "tests/support/ScreensFixture.h"

namespace {

std::string labelText(engine::Node* node, int tag) {
    auto* label = node != nullptr ? node->getChildByTag<engine::LabelBMFont>(tag) : nullptr;
    return label != nullptr ? label->getString() : std::string("<none>");
}

// Assumes the position is the node's middle, so a node 60 wide at x 130 starts at 100. It takes
// any node, so results of an untyped child lookup can be passed in directly.
float leftEdge(engine::Node* node) {
    return node->getPositionX() - node->getContentSize().width / 2.f;
}

// A null sprite counts as not showing the frame, so a failed lookup ends in a failed check instead
// of a crash.
bool shows(engine::Sprite* sprite, const std::string& frameName) {
    return sprite != nullptr && sprite->getFrameName() == frameName;
}

// The progress label is the only child with tag 2 on an entry.
std::string progressOf(AppObject* entry) {
    return labelText(entry, openwin::kEntryProgressTag);
}

} // namespace

// isMet and progressOf need nothing but an id and a sect record, so the rules are checked here
// without a city or a screen.
TEST(OpenwinConditions, ThresholdsAndTheNumbersShown) {
    struct Case {
        int id;
        int win, lvplay, countopen, countbuy, vip;
        bool met;
        int shown;
    };
    // Most ids are tried at the threshold and just below it: 10 wins for id 1, 15 lvplay for id 2,
    // 20 wins for id 6. Id 3 shows countopen plus 2, so a count of 1 shows 3 and a count of 3
    // shows 5. The unknown id 99 is never met and shows 0, even with all counters at 99.
    const std::vector<Case> cases = {
        {1, 10, 0, 0, 0, 0, true, 10},      {1, 9, 0, 0, 0, 0, false, 9}, {2, 0, 15, 0, 0, 0, true, 15},
        {2, 0, 14, 0, 0, 0, false, 14},     {3, 0, 0, 1, 0, 0, false, 3}, {3, 0, 0, 3, 0, 0, true, 5},
        {4, 0, 0, 0, 1, 0, true, 1},        {4, 0, 0, 0, 0, 0, false, 0}, {6, 20, 0, 0, 0, 0, true, 20},
        {6, 19, 0, 0, 0, 0, false, 19},     {8, 0, 0, 0, 0, 1, true, 1},  {8, 0, 0, 0, 0, 0, false, 0},
        {99, 99, 99, 99, 99, 99, false, 0},
    };
    for (const Case& c : cases) {
        // A new record for each case, so no counter carries over from the one before.
        auto sect = MPObject::create();
        sect->win = c.win;
        sect->lvplay = c.lvplay;
        sect->countopen = c.countopen;
        sect->countbuy = c.countbuy;
        sect->vip = c.vip;
        EXPECT_EQ(openwin::isMet(c.id, *sect), c.met) << c.id << " win " << c.win;
        EXPECT_EQ(openwin::progressOf(c.id, *sect), c.shown) << c.id;
    }
}

// Starts each test with one achievement that can be claimed and others that cannot, so that
// acceptance and refusal can both be checked on the same list. The tests change these counters
// before opening when they need another state.
class OpenwinFlow : public CityFlowFixture {
protected:
    void SetUp() override {
        CityFlowFixture::SetUp();
        // A failed assertion in the base SetUp does not stop this function, and sect may not be
        // set in that case.
        if (HasFatalFailure()) return;
        // Exactly the threshold of achievement 1, which makes its row claimable.
        sect->win = 10;
        // Shown as 3 on the row with id 3, which is still short of being met.
        sect->countopen = 1;
        sect->countbuy = 0;
        sect->vip = 0;
        sect->lvplay = 1;
    }
    void TearDown() override {
        // Lets go of the screen before the base takes down the controller and the city it belongs
        // to.
        screen = nullptr;
        CityFlowFixture::TearDown();
    }
    // As the navigation bar does it: the city disables itself, then the pop-up opens.
    openwin* openScreen() {
        hub->setEnable(false);
        // The owning reference keeps the screen readable after the controller has removed it.
        screen = control->beginScreen<openwin>(screen::kOpenWin);
        EXPECT_TRUE(screen);
        advance(0.8); // the panel is in
        return screen.get();
    }
    engine::Node* panel() const { return screen->getChildByTag(GameLayer::kPanelTag); }
    std::string winSave() const { return GameFiles::slotFileName(GameFiles::kWinSave, sect->id); }
    // Finds the row's cell at one end of the table's scroll range or at the other, because rows
    // out of view may have no cell, then hands it to the list as a touch.
    void choose(std::size_t index) {
        ListApp* list = screen->getList();
        engine::TableView* table = list->getTable();
        table->setContentOffset(table->minContainerOffset());
        if (table->cellAtIndex(static_cast<unsigned>(index)) == nullptr)
            table->setContentOffset(table->maxContainerOffset());
        engine::TableViewCell* cell = table->cellAtIndex(static_cast<unsigned>(index));
        ASSERT_NE(cell, nullptr) << index;
        list->tableCellTouched(table, cell);
    }
    // The node belongs to doc and is valid while the document lives. Without a matching row it is
    // empty, and its attributes read as false or 0.
    pugi::xml_node winRow(const pugi::xml_document& doc, int id) const {
        for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kRoot))
            if (row.attribute("id").as_int() == id) return row;
        return {};
    }

    engine::RefPtr<openwin> screen;
};

TEST_F(OpenwinFlow, RowsShowTheSlotsAchievementsWithTheirProgress) {
    ASSERT_FALSE(hasSave(winSave()));
    openScreen();
    EXPECT_EQ(control->getCurrentModel(), screen::kOpenWin);
    // The slot's file is made from the content file at once.
    ASSERT_TRUE(hasSave(winSave()));
    const auto content = GameFiles::loadContent(GameFiles::kWinFile);
    // Counted from the content file instead of written down, so adding achievements does not break
    // the test.
    std::size_t expected = 0;
    for (pugi::xml_node row : GameFiles::rows(content, GameFiles::kRoot)) {
        (void)row;
        ++expected;
    }
    ListApp* list = screen->getList();
    ASSERT_EQ(list->rows.size(), expected);
    // The checks below use the rows with ids 1 and 3.
    ASSERT_GE(expected, 3u);

    // Row 1: 10 wins is exactly the threshold, bright and claimable; row 3 counts the two
    // starting heroes; row 4 is not met.
    AppObject* first = list->rows[0].get();
    EXPECT_EQ(first->id, 1u);
    EXPECT_TRUE(shows(first, "mvlist.png"));
    EXPECT_EQ(progressOf(first), "(10)");
    auto* title = first->getChildByTag<engine::LabelBMFont>(openwin::kEntryLabelTag);
    ASSERT_NE(title, nullptr);
    auto* progress = first->getChildByTag<engine::LabelBMFont>(openwin::kEntryProgressTag);
    // The progress follows the title: a title 200 wide puts the number's left edge at 320, so a
    // longer name pushes it along.
    EXPECT_FLOAT_EQ(leftEdge(progress), title->getContentSize().width + 120.f);
    EXPECT_FLOAT_EQ(progress->getPositionY(), 55.f);
    EXPECT_EQ(progress->getColor(), (engine::Color3B{0, 186, 255}));
    // Rows are picked by id here, so the check does not depend on their place in the list.
    for (const auto& row : list->rows) {
        if (row->id == 3) {
            EXPECT_EQ(progressOf(row.get()), "(3)");
            EXPECT_TRUE(shows(row.get(), "mvlist_dis.png"));
        }
        if (row->id == 4) {
            EXPECT_TRUE(shows(row.get(), "mvlist_dis.png"));
        }
    }

    // The first entry is on display.
    EXPECT_EQ(list->getSelected(), first);
    EXPECT_EQ(labelText(panel(), openwin::kNameTag), first->name);
    EXPECT_FLOAT_EQ(leftEdge(panel()->getChildByTag(openwin::kNameTag)), 100.f);
    const std::string reward = p->getText(10);
    EXPECT_EQ(labelText(panel(), 52), reward + ": +" + std::to_string(first->upc1));
    EXPECT_EQ(labelText(panel(), 53), reward + ": +" + std::to_string(first->upc2));
    EXPECT_EQ(labelText(panel(), 54), p->getText(14) + ":");
    EXPECT_EQ(labelText(panel(), 55), "");
    auto* moneyLine = panel()->getChildByTag(52);
    EXPECT_FLOAT_EQ(leftEdge(moneyLine), 50.f);
    // The line starts at 50, so width + 70 puts the icon 20 past the end of its text, whatever the
    // number's length.
    EXPECT_FLOAT_EQ(panel()->getChildByTag(openwin::kMoneyIconTag)->getPositionX(),
                    moneyLine->getContentSize().width + 70.f);
    EXPECT_FLOAT_EQ(panel()->getChildByTag(openwin::kGoldIconTag)->getPositionX(),
                    panel()->getChildByTag(53)->getContentSize().width + 70.f);
    // In an achievement the gold field is the id of the reward item, not an amount: a value of 3
    // would show itemicon3.png.
    EXPECT_TRUE(shows(panel()->getChildByTag<engine::Sprite>(openwin::kItemTag),
                      "itemicon" + std::to_string(first->gold) + ".png"));
    EXPECT_TRUE(screen->getClaimItem()->isEnabled());

    // Row 3 is not claimable.
    for (std::size_t i = 0; i < list->rows.size(); ++i)
        if (list->rows[i]->id == 3) choose(i);
    EXPECT_EQ(list->getSelected()->id, 3u);
    EXPECT_FALSE(screen->getClaimItem()->isEnabled());
}

TEST_F(OpenwinFlow, ClaimingPaysOnceSavesAndOpensTheMessage) {
    // Starting above zero shows that the rewards are added to what the sect has and do not replace
    // it.
    sect->money = 5;
    sect->gold = 100;
    openScreen();
    AppObject* first = screen->getList()->rows[0].get();
    ASSERT_EQ(first->id, 1u);
    // Item ids start at 1 and the list at 0, so an id below 1 would make the subtraction below
    // wrap round to a huge index.
    ASSERT_GE(first->gold, 1);
    const auto item = static_cast<std::size_t>(first->gold - 1);
    ASSERT_LT(item, p->itemList.size());
    const int itemsBefore = p->itemList[item]->count;
    const int money = 5 + first->upc1;
    const int gold = 100 + first->upc2;

    screen->menuBuy1Callback();
    EXPECT_EQ(sect->money, money);
    EXPECT_EQ(sect->gold, gold);
    EXPECT_EQ(p->itemList[item]->count, itemsBefore + 1);
    EXPECT_TRUE(first->isget);
    // The bright picture means claimable, so a claimed row goes dim although its condition is
    // still met.
    EXPECT_TRUE(shows(first, "mvlist_dis.png"));
    EXPECT_FALSE(screen->getClaimItem()->isEnabled());
    // The message is open on top, and the screen takes no input until it is closed.
    EXPECT_FALSE(screen->isEnable());
    // The city's labels change at once.
    EXPECT_EQ(labelText(hub, city::kMoneyTag), std::to_string(money));
    EXPECT_EQ(labelText(hub, city::kGoldTag), std::to_string(gold));

    // The claim, the sect and the paid item are on file.
    const auto win = GameFiles::loadSave(winSave());
    EXPECT_TRUE(winRow(win, 1).attribute("isget").as_bool());
    // The other rows must stay unclaimed, so a save that marked the whole list would fail here.
    for (pugi::xml_node row : GameFiles::rows(win, GameFiles::kRoot))
        if (row.attribute("id").as_int() != 1) {
            EXPECT_FALSE(row.attribute("isget").as_bool());
        }
    const auto sects = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
    // Without this flag the loop would pass in silence if the sect's row were not in the file.
    bool found = false;
    for (const auto& s : sects)
        if (s->id == sect->id) {
            found = true;
            EXPECT_EQ(s->money, money);
            EXPECT_EQ(s->gold, gold);
        }
    EXPECT_TRUE(found);
    // Reading by index works because row n of the save holds item n + 1, the same order as
    // itemList.
    const auto items =
        GameFiles::readItems(GameFiles::loadSave(GameFiles::slotFileName(GameFiles::kItemSave, sect->id)));
    ASSERT_LT(item, items.size());
    EXPECT_EQ(items[item]->count, itemsBefore + 1);

    // The message names the achievement; closing it gives the screen back, still unclaimable.
    auto* message = control->getScreen<dialog>(GameControl::kDialogTag);
    ASSERT_NE(message, nullptr);
    std::vector<std::string> lines;
    // If the dialog had no panel, lines would stay empty and the comparison below would fail
    // cleanly.
    if (auto* dpanel = message->getChildByTag(dialog::kPanelTag)) {
        lines.push_back(labelText(dpanel, dialog::kLine1Tag));
        lines.push_back(labelText(dpanel, dialog::kLine2Tag));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{p->getText(25), first->name}));
    // The back key goes to the dialog, not to the disabled screen.
    screen->keyBackClicked();
    EXPECT_EQ(control->getScreen<openwin>(screen::kOpenWin), screen.get());
    advance(0.5);
    message->menuCloseCallback();
    advance(1.0);
    EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr);
    EXPECT_TRUE(screen->isEnable());
    EXPECT_FALSE(screen->getClaimItem()->isEnabled());

    // A second claim that still arrives pays nothing and writes nothing.
    const std::string saved = save(winSave());
    screen->menuBuy1Callback();
    EXPECT_EQ(sect->money, money);
    EXPECT_EQ(sect->gold, gold);
    EXPECT_EQ(p->itemList[item]->count, itemsBefore + 1);
    EXPECT_EQ(save(winSave()), saved);
    // No second message either: a refused claim gives no sign at all and leaves the screen
    // enabled.
    EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr);
    EXPECT_TRUE(screen->isEnable());
}

TEST_F(OpenwinFlow, AClaimNotMetIsRefusedAndAClaimedOneStaysDimAfterReopening) {
    // One win short of the threshold of 10, so the refusal comes from the condition and not from
    // an earlier claim.
    sect->win = 9;
    sect->money = 0;
    sect->gold = 0;
    openScreen();
    AppObject* first = screen->getList()->rows[0].get();
    EXPECT_EQ(progressOf(first), "(9)");
    EXPECT_TRUE(shows(first, "mvlist_dis.png"));
    EXPECT_FALSE(screen->getClaimItem()->isEnabled());
    // The opening has already made the slot's file, so the comparison covers the press alone.
    const std::string before = save(winSave());
    screen->menuBuy1Callback();
    EXPECT_FALSE(first->isget);
    EXPECT_EQ(sect->money, 0);
    EXPECT_EQ(sect->gold, 0);
    EXPECT_EQ(save(winSave()), before);
    EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr);
    EXPECT_TRUE(screen->isEnable());

    // Claimed in the slot's file earlier: dim, text 24, not claimable, with the condition met.
    screen->menuCloseCallback();
    advance(1.0);
    // The old screen must be gone first, so that the next one builds its rows from the file
    // changed below.
    ASSERT_EQ(control->getChildByTag(screen::kOpenWin), nullptr);
    // Marks achievement 1 as claimed for this slot directly in the file, without going through the
    // screen.
    ASSERT_TRUE(GameFiles::saveWinOf(sect->id, 1));
    // Well above the threshold of 10, so the earlier claim is the one reason left to refuse.
    sect->win = 25;
    openScreen();
    first = screen->getList()->rows[0].get();
    EXPECT_TRUE(first->isget);
    // Text 24 takes the place of the number in brackets, so the row does not show (25).
    EXPECT_EQ(progressOf(first), p->getText(24));
    EXPECT_TRUE(shows(first, "mvlist_dis.png"));
    EXPECT_FALSE(screen->getClaimItem()->isEnabled());
    screen->menuBuy1Callback();
    EXPECT_EQ(sect->money, 0);
    EXPECT_EQ(sect->gold, 0);
}

TEST_F(OpenwinFlow, ClosingByButtonOrBackKeyGivesTheCityBack) {
    // Round 0 closes with the button and round 1 with the back key. Round 1 also proves that the
    // screen can be opened again.
    for (int way = 0; way < 2; ++way) {
        openScreen();
        EXPECT_FALSE(hub->isEnable());
        if (way == 0)
            screen->menuCloseCallback();
        else
            screen->keyBackClicked();
        // The screen stops taking input at once, while its removal waits for the closing to play
        // out.
        EXPECT_FALSE(screen->isEnable());
        EXPECT_NE(control->getChildByTag(screen::kOpenWin), nullptr); // still closing
        advance(1.0);
        EXPECT_EQ(control->getChildByTag(screen::kOpenWin), nullptr) << way;
        EXPECT_EQ(control->getCurrentModel(), screen::kCity) << way;
        EXPECT_TRUE(hub->isEnable()) << way;
        screen = nullptr;
    }
}

TEST_F(OpenwinFlow, WithoutTheContentFileTheListIsEmptyAndNothingIsClaimable) {
    const std::string empty = root_ + "/none";
    std::filesystem::create_directories(empty);
    auto* files = engine::FileUtils::getInstance();
    // The paths are kept because the content is missing for the opening alone. They are put back
    // right after it, so the rest of the test runs with the normal files.
    const auto search = files->getSearchPaths();
    files->setSearchPaths({empty});
    openScreen();
    files->setSearchPaths(search);
    // No slot file is made from nothing: the next opening tries the content file again.
    EXPECT_FALSE(hasSave(winSave()));
    EXPECT_TRUE(screen->getList()->rows.empty());
    // With no rows there is no selection, and the press below must cope with that.
    EXPECT_EQ(screen->getList()->getSelected(), nullptr);
    EXPECT_EQ(labelText(panel(), openwin::kNameTag), "");
    const int money = sect->money;
    screen->menuBuy1Callback();
    EXPECT_EQ(sect->money, money);
    screen->keyBackClicked();
    advance(1.0);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub->isEnable());
}

TEST_F(OpenwinFlow, ARewardItemTheGameDoesNotHaveStillPaysMoneyAndGold) {
    (void)GameFiles::loadOrCreate(winSave(), GameFiles::kWinFile);
    // The slot's file is changed before the screen opens, because the rows are read at that point.
    // The first row is achievement 1, which the 10 wins from SetUp make claimable.
    ASSERT_TRUE(GameFiles::editSave(winSave(), GameFiles::kRoot, [](pugi::xml_node root) {
        root.child(GameFiles::kRow).attribute("gold").set_value(999);
    }));
    sect->money = 0;
    sect->gold = 0;
    // All item counts are compared, not one, so a reward that landed on some other item would be
    // noticed.
    std::vector<int> counts;
    for (const auto& item : p->itemList)
        counts.push_back(item->count);
    openScreen();
    AppObject* first = screen->getList()->rows[0].get();
    // Makes sure the edited row is the one on screen, otherwise the test would be claiming an
    // ordinary reward.
    ASSERT_EQ(first->gold, 999);
    screen->menuBuy1Callback();
    // Money and gold began at 0, so each must equal its reward exactly.
    EXPECT_EQ(sect->money, first->upc1);
    EXPECT_EQ(sect->gold, first->upc2);
    std::vector<int> after;
    for (const auto& item : p->itemList)
        after.push_back(item->count);
    EXPECT_EQ(after, counts);
    // The claim is still recorded, so the money and gold cannot be collected again.
    EXPECT_TRUE(winRow(GameFiles::loadSave(winSave()), 1).attribute("isget").as_bool());
    EXPECT_NE(control->getChildByTag(GameControl::kDialogTag), nullptr);
}

TEST_F(OpenwinFlow, TheControllerOpensTheScreenForId9) {
    hub->setEnable(false);
    // Goes through changeModel, the controller's general way to open a screen by id, where the
    // other tests call beginScreen directly.
    control->changeModel(screen::kOpenWin, 0);
    auto* opened = control->getScreen<openwin>(screen::kOpenWin);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kOpenWin);
    // Checked before any time has passed: the rows are loaded during the opening call itself, not
    // once the panel has arrived.
    EXPECT_FALSE(opened->getList()->rows.empty());
    advance(0.8);
    opened->keyBackClicked();
    advance(1.0);
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub->isEnable());
}
