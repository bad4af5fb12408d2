// The screens and overlays as the controller opens them: launch to menu to a loaded slot, and the
// controller's overlay rules.

#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/dialog.h"
#include "game/shell/door.h"
#include "game/shell/exitgo.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"

#include "engine/ui/LabelBMFont.h"
#include "ScreensFixture.h"

// Drives the controller through its public calls and the screens' own callbacks, moving time on by
// hand with advance(). Each test starts the game's scene, takes the controller from tag 0 and
// looks up screens and overlays by their tags. A null lookup means the overlay is gone, so the
// times passed to advance() have to cover the animations.
class ControlFlow : public ScreensFixture {
protected:
    // The member reference keeps the scene alive for the test. The returned pointer is not owning
    // and is valid only as long as that scene.
    GameControl* startGame() {
        game_ = GameScene::scene();
        engine::Director::getInstance()->runWithScene(game_);
        return game_->getChildByTag<GameControl>(0);
    }
    void TearDown() override {
        // The scene is released before the base fixture tears down what it runs on.
        game_ = nullptr;
        ScreensFixture::TearDown();
    }
    engine::RefPtr<engine::Scene> game_;
};

TEST_F(ControlFlow, LaunchReachesTheMenuAndPlayLoadsAFoundedSlot) {
    GameControl* control = startGame();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getCurrentModel(), GameControl::kLoading);
    EXPECT_NE(control->getChildByTag(GameControl::kLoading), nullptr);
    advance(2.35);
    EXPECT_EQ(control->getCurrentModel(), GameControl::kMenu);
    EXPECT_EQ(control->getChildByTag(GameControl::kLoading), nullptr);
    auto* title = control->getScreen<menu>(GameControl::kMenu);
    ASSERT_NE(title, nullptr);

    title->menuStartCallback();
    EXPECT_EQ(control->getChildByTag(GameControl::kMenu), nullptr);
    auto* slots = control->getScreen<selectok>(GameControl::kSelect);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(control->getCurrentModel(), GameControl::kSelect);

    slots->menuHero1Callback();
    // Picking a slot is not immediate, unlike the menu's start button above: the select screen is
    // gone and the slot loaded only after this time.
    advance(2.05);
    EXPECT_EQ(control->getChildByTag(GameControl::kSelect), nullptr);
    PlayerClass* player = control->getPlayer();
    EXPECT_TRUE(player->slotLoaded);
    EXPECT_EQ(player->heroList.size(), 12u);
    EXPECT_TRUE(hasSave("\\xmltumarshero_1.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsitem_1.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsmap_1.xml"));
}

TEST_F(ControlFlow, ASecondDialogReplacesTheFirst) {
    GameControl* control = startGame();
    control->openDialog(0, "one", "");
    control->openDialog(0, "two", "");
    int dialogs = 0;
    // Counted over all children, because a lookup by tag would return one dialog even if two were
    // stacked.
    for (const auto& child : control->getChildren())
        dialogs += child->getTag() == GameControl::kDialogTag;
    EXPECT_EQ(dialogs, 1);
    auto* shown = control->getScreen<dialog>(GameControl::kDialogTag);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getChildByTag(dialog::kPanelTag)->getChildByTag<engine::LabelBMFont>(dialog::kLine1Tag)->getString(),
              "two");

    shown->menuCloseCallback();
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
    EXPECT_EQ(shown->getLoadStep(), 1);
    control->closeDoor();
    advance(0.3);
    EXPECT_EQ(control->getChildByTag(GameControl::kDoorTag), nullptr);
}

TEST_F(ControlFlow, ExitOverlayGoesAwayWhenDoneOrCancelled) {
    GameControl* control = startGame();
    control->openExit();
    ASSERT_NE(control->getScreen<exitgo>(GameControl::kExitTag), nullptr);
    // The overlay needs 0.35 to open and 0.8 for each of five steps: 4.35 seconds in all.
    advance(0.35 + 0.8 * 5);
    EXPECT_EQ(control->getChildByTag(GameControl::kExitTag), nullptr);

    control->openExit();
    // At 1.15 seconds the overlay is still partway, so the lookup finds it and the cancel is a
    // real one. It disappears at once, without the wait a dialog needs to close.
    advance(0.35 + 0.8);
    control->getScreen<exitgo>(GameControl::kExitTag)->menuCloseCallback();
    EXPECT_EQ(control->getChildByTag(GameControl::kExitTag), nullptr);
}
