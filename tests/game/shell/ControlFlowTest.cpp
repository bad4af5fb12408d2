// The screens and overlays as the controller opens them: launch to menu to a loaded slot, and the
// controller's overlay rules.

#include "engine/resources/AtomicFile.h"
#include "game/city/city.h"
#include "game/data/GameFiles.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"
#include "game/heroes/openvip.h"
#include "game/rules/VipRules.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/dialog.h"
#include "game/shell/door.h"
#include "game/shell/exitgo.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "tests/support/ScreensFixture.h"

// Plays the game through its controller: callbacks are called directly in place of taps, advance()
// lets game time pass, and the outcome is read from the current model, the children found by tag
// and the save files. Several screens and overlays need time to finish an animation or a step, so
// the order of callback, advance and check is part of each test. Tests that need a loaded slot
// first walk into the city or go through menu and slot selection. A second launch is played by
// dropping the game, resetting the engine's shared state and starting again on the same saves.
class ControlFlow : public ScreensFixture {};

TEST_F(ControlFlow, LaunchReachesTheMenuAndPlayLoadsAFoundedSlot) {
    GameControl* control = startGame();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kLoading);
    EXPECT_NE(control->getChildByTag(screen::kLoading), nullptr);
    advance(2.35);
    EXPECT_EQ(control->getCurrentModel(), screen::kMenu);
    EXPECT_EQ(control->getChildByTag(screen::kLoading), nullptr);
    auto* title = control->getScreen<menu>(screen::kMenu);
    ASSERT_NE(title, nullptr);

    title->menuStartCallback();
    // No time passes between the callback and this check: the menu must be gone at once.
    EXPECT_EQ(control->getChildByTag(screen::kMenu), nullptr);
    auto* slots = control->getScreen<selectok>(screen::kSelect);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kSelect);

    slots->menuHero1Callback();
    // Unlike the step from menu to slots, this one is given 2.05 s before the player is looked at.
    advance(2.05);
    EXPECT_EQ(control->getChildByTag(screen::kSelect), nullptr);
    PlayerClass* player = control->getPlayer();
    EXPECT_TRUE(player->slotLoaded);
    EXPECT_EQ(player->heroList.size(), 12u);
    // The doubled backslash is one character in the name, so these save names begin with a
    // backslash.
    EXPECT_TRUE(hasSave("\\xmltumarshero_1.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsitem_1.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsmap_1.xml"));
}

TEST_F(ControlFlow, ASecondDialogReplacesTheFirst) {
    GameControl* control = startGame();
    control->openDialog(0, "one", "");
    control->openDialog(0, "two", "");
    int dialogs = 0;
    // The children are counted by tag because a lookup by tag yields a single child and would not
    // reveal a second dialog.
    for (const auto& child : control->getChildren())
        dialogs += child->getTag() == GameControl::kDialogTag;
    EXPECT_EQ(dialogs, 1);
    auto* shown = control->getScreen<dialog>(GameControl::kDialogTag);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getChildByTag(dialog::kPanelTag)
                  ->getChildByTag<engine::LabelBMFont>(dialog::kLine1Tag)
                  ->getString(),
              "two");

    shown->menuCloseCallback();
    // The dialog closes over time, so its absence is checked only after 0.3 s.
    advance(0.3);
    EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr);
}

TEST_F(ControlFlow, DoorOpensAndClosesThroughTheController) {
    GameControl* control = startGame();
    control->openDoor();
    auto* shown = control->getScreen<door>(GameControl::kDoorTag);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), GameControl::kDoorZ);
    advance(2.55);
    // Nothing loads behind the loading screen: okDoor does nothing for it.
    control->loadDoor(1, 1);
    advance(0.35);
    // Read the step before closeDoor(): after that the door leaves the controller and this pointer
    // must not be used.
    EXPECT_EQ(shown->getLoadStep(), 1);
    control->closeDoor();
    advance(0.3);
    EXPECT_EQ(control->getChildByTag(GameControl::kDoorTag), nullptr);
}

TEST_F(ControlFlow, ExitOverlayGoesAwayWhenDoneOrCancelled) {
    GameControl* control = startGame();
    city* hub = walkIntoCity(control);
    ASSERT_NE(hub, nullptr);
    // The city is switched off by hand first, so finding it enabled later proves that cancelling
    // switched it on.
    hub->setEnable(false);
    control->openExit();
    // This is 1.15 s into an exit that the second half of the test gives 4.35 s, so the cancel
    // comes while it is still under way.
    advance(0.35 + 0.8);
    control->getScreen<exitgo>(GameControl::kExitTag)->menuCloseCallback();
    EXPECT_EQ(control->getChildByTag(GameControl::kExitTag), nullptr);
    EXPECT_TRUE(hub->isEnable());

    control->openExit();
    ASSERT_NE(control->getScreen<exitgo>(GameControl::kExitTag), nullptr);
    // 0.35 + 0.8 * 5 = 4.35 s without a cancel: the overlay runs to its end and leads to the menu.
    advance(0.35 + 0.8 * 5);
    EXPECT_EQ(control->getChildByTag(GameControl::kExitTag), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kMenu);
}

// --- A save that does not reach the disk ------------------------------------------------------------

namespace {
// Reads one line of the open dialog, chosen by label tag. With no dialog it returns a marker text,
// so a comparison fails with a readable message instead of following a null pointer.
std::string dialogLine(GameControl* control, int tag) {
    auto* shown = control->getScreen<dialog>(GameControl::kDialogTag);
    if (shown == nullptr) return "(no dialog)";
    return shown->getChildByTag(dialog::kPanelTag)->getChildByTag<engine::LabelBMFont>(tag)->getString();
}
} // namespace

// The rules checked: failures in a row give one message, data that failed is kept for the next
// save of any kind, and a save that succeeds makes the next failure worth telling again.
TEST_F(ControlFlow, AFailedSaveIsToldOnceAndWrittenWithTheNextSave) {
    GameControl* control = startGame();
    city* hub = walkIntoCity(control);
    ASSERT_NE(hub, nullptr);
    PlayerClass* p = control->getPlayer();
    // An unusual amount that can be searched for in the save text.
    p->monphai->gold = 4321;
    {
        // Writes fail only while this object lives; the end of the block lets them succeed again.
        engine::ScopedAtomicWriteFailure full(engine::AtomicWriteStage::Write);
        // Two saves fail before any time passes, yet closing one dialog below must be enough to
        // free the city.
        EXPECT_FALSE(control->saveMonphai(p->monphaiList));
        EXPECT_FALSE(control->saveMap(p->mapList));
        EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr); // after the caller is done
        advance(0.1);
        EXPECT_EQ(dialogLine(control, dialog::kLine1Tag), control->getText(saving::kFailedText));
        EXPECT_EQ(dialogLine(control, dialog::kLine2Tag), control->getText(saving::kRetryText));
        EXPECT_FALSE(hub->isEnable());
        control->getScreen<dialog>(GameControl::kDialogTag)->menuCloseCallback();
        advance(0.3);
        EXPECT_TRUE(hub->isEnable());
        // Told once: the next failures say nothing more.
        EXPECT_FALSE(control->saveHero(p->heroList));
        advance(0.1);
        EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr);
    }
    // The file must still lack the new amount, which shows that the failed save did not reach it.
    EXPECT_EQ(save(GameFiles::kSectSave).find("gold=\"4321\""), std::string::npos);
    // The next save writes what failed; a later failure is told again.
    EXPECT_TRUE(control->saveItem(p->itemList));
    // Only the item list was passed to the save, so the sect's gold got here because the earlier
    // failure was remembered.
    EXPECT_NE(save(GameFiles::kSectSave).find("gold=\"4321\""), std::string::npos);
    // This time the failure strikes at the rename stage, and it lasts to the end of the test.
    engine::ScopedAtomicWriteFailure full(engine::AtomicWriteStage::Rename);
    p->monphai->gold = 5;
    // A screen's own dialog comes first; the failure follows when it closes.
    EXPECT_FALSE(control->saveMonphai(p->monphaiList));
    control->openDialog(0, "bought", "");
    advance(0.1);
    // The failure was first, but the screen's own message must be the one showing.
    EXPECT_EQ(dialogLine(control, dialog::kLine1Tag), "bought");
    control->getScreen<dialog>(GameControl::kDialogTag)->menuCloseCallback();
    advance(0.3);
    // Nothing has been saved since, so this message is the waiting one, shown once the first
    // dialog was out of the way.
    EXPECT_EQ(dialogLine(control, dialog::kLine1Tag), control->getText(saving::kFailedText));
}

TEST_F(ControlFlow, TheExitOverlayReportsAFailedSaveInsteadOfEndingAsSaved) {
    GameControl* control = startGame();
    city* hub = walkIntoCity(control);
    ASSERT_NE(hub, nullptr);
    hub->setEnable(false);
    // It stays in force to the end, so the cancel below also happens while writes fail.
    engine::ScopedAtomicWriteFailure full(engine::AtomicWriteStage::Write);
    control->getPlayer()->monphai->gold = 99;
    control->openExit();
    // 0.35 + 0.8 * 6 = 5.15 s, longer than the 4.35 s in which an exit with working saves reaches
    // the menu. An overlay still present is therefore held by the failure and not merely
    // unfinished.
    advance(0.35 + 0.8 * 6);
    auto* overlay = control->getScreen<exitgo>(GameControl::kExitTag);
    ASSERT_NE(overlay, nullptr); // still there: not ended as saved
    EXPECT_TRUE(overlay->hasFailed());
    // The step must stay below kSaved, so the overlay never claims a save that did not happen.
    EXPECT_LT(overlay->getStep(), exitgo::kSaved);
    EXPECT_EQ(overlay->getChildByTag<engine::LabelBMFont>(exitgo::kTextTag)->getString(),
              control->getText(saving::kFailedText));
    EXPECT_EQ(control->getChildByTag(GameControl::kDialogTag), nullptr); // said once, on the overlay
    // Cancelling after the failure leads back to the city, where the player can go on with the
    // unsaved progress.
    overlay->menuCloseCallback();
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
    EXPECT_TRUE(hub->isEnable());
}

TEST_F(ControlFlow, GoingToTheBackgroundSavesTheSlot) {
    GameControl* control = startGame();
    ASSERT_NE(walkIntoCity(control), nullptr);
    control->getPlayer()->monphai->gold = 2468;
    control->getPlayer()->mapList[0]->time = 123;
    // This delegate is never launched; the running game comes from the fixture, and only the two
    // life-cycle hooks are used.
    AppDelegate app;
    app.applicationDidEnterBackground();
    // Both files are read before the return to the foreground, so the background hook alone must
    // have written them.
    EXPECT_NE(save(GameFiles::kSectSave).find("gold=\"2468\""), std::string::npos);
    EXPECT_NE(save("\\xmltumarsmap_1.xml").find("time=\"123\""), std::string::npos);
    // Restarts the frame loop that going to the background stopped.
    app.applicationWillEnterForeground();
}

TEST_F(ControlFlow, ASecondLaunchShowsTheFoundedSlotWithItsLevel) {
    GameControl* control = startGame();
    advance(2.35);
    control->getScreen<menu>(screen::kMenu)->menuStartCallback();
    control->getScreen<selectok>(screen::kSelect)->menuHero1Callback();
    advance(2.05);
    ASSERT_TRUE(control->getPlayer()->slotLoaded);
    control->getPlayer()->monphai->lv = 4; // won since the last save: kept at shutdown

    // Shutting down saves the slot; the next launch reads it from the same folder.
    game_ = nullptr;
    // The director and the stored defaults are shared by the whole process. Clearing them after
    // the game is gone means the next launch has to get its state from disk. The old control
    // pointer is dead until startGame() returns a new one.
    engine::Director::getInstance()->reset();
    engine::UserDefault::purge();
    control = startGame();
    advance(2.35);
    // One login for each launch, so the count must have survived the restart.
    EXPECT_EQ(control->getPlayer()->loginCount, 2);
    control->getScreen<menu>(screen::kMenu)->menuStartCallback();
    auto* slots = control->getScreen<selectok>(screen::kSelect);
    ASSERT_NE(slots, nullptr);
    auto* image = dynamic_cast<engine::Sprite*>(slots->getSlotButton(1)->getNormalImage());
    EXPECT_EQ(image->getFrameName(), "btselect.png");
    // The level set to 4 before shutdown, with no save call in the test, comes back as "Lv.4".
    EXPECT_EQ(
        slots->getSlotButton(1)->getChildByTag<engine::LabelBMFont>(selectok::kSlotLevelTag)->getString(),
        "Lv.4");
    EXPECT_EQ(
        slots->getSlotButton(1)->getChildByTag<engine::LabelBMFont>(selectok::kSlotNameTag)->getString(),
        control->getText(42));
    // Slot 2 was never founded, so its level label stays empty.
    EXPECT_EQ(
        slots->getSlotButton(2)->getChildByTag<engine::LabelBMFont>(selectok::kSlotLevelTag)->getString(),
        "");
}

TEST_F(ControlFlow, ALoadedSlotGetsTheBonusesOfItsActiveVipPackBack) {
    GameControl* control = startGame();
    advance(2.35);
    control->getScreen<menu>(screen::kMenu)->menuStartCallback();
    control->getScreen<selectok>(screen::kSelect)->menuHero1Callback();
    advance(2.05);
    ASSERT_TRUE(control->getPlayer()->slotLoaded);
    // A pack bought in this run: the slot's VIP file marks it taken.
    PlayerClass* p = control->getPlayer();
    // The slot's VIP file has to exist before a pack can be marked in it; its name is built from
    // the sect's id.
    GameFiles::loadOrCreate(GameFiles::slotFileName(GameFiles::kVipSave, p->monphai->id),
                            GameFiles::kVipFile);
    ASSERT_TRUE(GameFiles::saveVipOf(p->monphai->id, 2));
    // Applying the bonuses in this run gives the value that the second launch must reproduce.
    ASSERT_TRUE(vip::restoreBonuses(*p));
    // Kept as a plain number, because the player it is read from goes away with the game.
    const int cut = p->growTimeCut;

    game_ = nullptr;
    engine::Director::getInstance()->reset();
    engine::UserDefault::purge();
    control = startGame();
    advance(2.35);
    control->getScreen<menu>(screen::kMenu)->menuStartCallback();
    control->getScreen<selectok>(screen::kSelect)->menuHero1Callback();
    advance(2.05);
    ASSERT_TRUE(control->getPlayer()->slotLoaded);
    // After the restart the test itself never calls restoreBonuses(), so loading the slot must
    // have done it.
    EXPECT_EQ(control->getPlayer()->growTimeCut, cut);
    // Without this the comparison above would also pass if both values were 0.
    EXPECT_GT(cut, 0);
}
