// The three overlays: the dialog's buttons, the door's loading protocol, and the save-and-exit bar.

#include "game/shell/RateButton.h"
#include "game/shell/dialog.h"
#include "game/shell/door.h"
#include "game/shell/exitgo.h"
#include "game/shell/selectok.h"

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/ScreensFixture.h"

class Overlays : public ScreensFixture {
protected:
    // The base class sets up first; the texts and sects loaded after it supply the door's hints,
    // the dialog's lines and the sects that the slot tests pick from.
    void SetUp() override {
        ScreensFixture::SetUp();
        loadTextsAndSects();
    }

    // The delegate is set and the door is in the scene before setOpen() starts the sequence, whose
    // later steps report to that delegate. The returned reference keeps the door alive after it
    // has removed itself, so its parent and children can still be examined.
    engine::RefPtr<door> openDoor() {
        engine::RefPtr<door> d = door::create();
        d->setDelegate(&control);
        scene_->addChild(d, 101, 200);
        d->setOpen();
        return d;
    }
};

TEST_F(Overlays, DialogSlidesInAndItsCloseHandsBackOnce) {
    engine::RefPtr<dialog> d = dialog::create();
    d->setDelegate(&control);
    d->setPlayer(&player);
    d->setDialog(0, "first", "second");
    scene_->addChild(d, 100, 100);
    // The dialog only reports that it is closed; taking it out of the scene is up to the delegate,
    // a part played here by this callback.
    control.onCloseDialog = [&] { d->removeFromParentAndCleanup(true); };

    engine::Node* panel = d->getChildByTag(dialog::kPanelTag);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getChildByTag<engine::LabelBMFont>(dialog::kLine1Tag)->getString(), "first");
    EXPECT_EQ(panel->getChildByTag<engine::LabelBMFont>(dialog::kLine2Tag)->getString(), "second");
    EXPECT_EQ(panel->getPositionY(), -100.f);
    advance(0.3);
    EXPECT_EQ(panel->getPosition(), (engine::Vec2{400, 240}));
    EXPECT_EQ(d->getChildByTag(dialog::kMaskTag)->getOpacity(), 255);

    d->keyBackClicked();
    d->menuCloseCallback(); // a second close during the slide does nothing
    // The buttons are locked as soon as the slide out begins, while closeDialog is reported only
    // at its end, between 0.2 and 0.3 s later. Repeated closes in that gap must still lead to a
    // single report.
    EXPECT_FALSE(panel->getChildByTag<engine::Menu>(dialog::kMenuTag)->isEnabled());
    advance(0.2);
    EXPECT_FALSE(control.called("closeDialog"));
    advance(0.1);
    EXPECT_EQ(std::count(control.calls.begin(), control.calls.end(), "closeDialog"), 1);
    EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(Overlays, DialogRateButtonSavesTheSlotAndStaysOpen) {
    player.monphai = player.monphaiList[0].get();
    selectok::foundSect(*player.monphai);
    GameFiles::loadSlot(player);
    // Puts the slot on disk with its old gold. The 4321 set next exists only in memory, so finding
    // it in the file later proves that the button wrote it.
    GameFiles::saveMonphai(player);
    player.monphai->gold = 4321;

    engine::RefPtr<dialog> d = dialog::create();
    d->setDelegate(&control);
    d->setPlayer(&player);
    d->setDialog(1, "a", "b");
    scene_->addChild(d, 100, 100);
    // Without a Java side no rating page opens: the caption says the button saves, and the button
    // answers the tap with a line that fades, after which the caption is back.
    auto* more = d->getChildByTag(dialog::kPanelTag)
                     ->getChildByTag(dialog::kMenuTag)
                     ->getChildByTag<engine::MenuItem>(dialog::kMoreItemTag);
    ASSERT_NE(more, nullptr);
    // The caption is found by its type among the button's children. This has to happen before the
    // tap, which adds a second label.
    engine::LabelBMFont* caption = nullptr;
    for (const auto& child : more->getChildren())
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child.get())) caption = label;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Lưu");
    d->menuMoreCallback();
    // The list holds the four saves in order and nothing else, so the dialog has not asked to be
    // closed.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"saveMonphai", "saveHero", "saveItem", "saveMap"}));
    EXPECT_NE(save("\\xmltumarssb.xml").find("gold=\"4321\""), std::string::npos);
    EXPECT_NE(d->getParent(), nullptr);
    auto* line = more->getChildByTag<engine::LabelBMFont>(rating::kSavedLineTag);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), "Đã lưu");
    EXPECT_FALSE(caption->isVisible());
    advance(rating::kSavedHold + 0.1);
    EXPECT_LT(line->getOpacity(), 255);
    EXPECT_NE(more->getChildByTag(rating::kSavedLineTag), nullptr) << "still fading";
    // Hold, fade and another 0.1 s have passed in all, so the line is gone and must be looked up
    // again before its next use.
    advance(rating::kSavedFade);
    EXPECT_EQ(more->getChildByTag(rating::kSavedLineTag), nullptr);
    EXPECT_TRUE(caption->isVisible());

    // A save that did not reach the disk is not called saved.
    struct FailingMap : StubControl {
        using StubControl::StubControl;
        // Only the last of the four saves fails, which is enough for the whole result to count as
        // not saved.
        bool saveMap(const std::vector<engine::RefPtr<MapPObject>>&) override { return false; }
    } failing(player);
    d->setDelegate(&failing);
    d->menuMoreCallback();
    line = more->getChildByTag<engine::LabelBMFont>(rating::kSavedLineTag);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), player.getText(saving::kFailedText));
    // The label's own width times its scale is what is drawn; a longer text has to be shrunk to
    // fit.
    EXPECT_LE(line->getContentSize().width * line->getScaleX(), more->getContentSize().width)
        << "the longer line stays on the button";
}

// The door and its delegate take turns: the shut door reports okDoor, the delegate answers with
// setLoad(), each shown step comes back as loadOkDoor, and the answer to the last one is
// setClose(). Nothing advances to the next step unless the delegate asks for it.
TEST_F(Overlays, DoorShutsThenShowsEachStepOfAnyLengthAndRemovesItself) {
    for (int total : {1, 2, 5}) {
        SCOPED_TRACE(total);
        // The recorded calls pile up over the rounds; without clearing, a report from an earlier
        // total would satisfy a later one.
        control.calls.clear();
        engine::RefPtr<door> d = openDoor();
        // Each step asks for the next until the last one opens the door again.
        control.onOkDoor = [&] { d->setLoad(1, total); };
        // The bar as each step's progress has been shown.
        std::vector<float> shown;
        // The bar is read inside the report, before the next setLoad() can move it. The callback
        // refers to this round's door and list, so it is assigned again in every round.
        control.onLoadOkDoor = [&](int step) {
            shown.push_back(d->getChildByTag(door::kBarTag)->getScaleX());
            if (step < total)
                d->setLoad(step + 1, total);
            else
                d->setClose();
        };
        advance(0.3);
        EXPECT_EQ(d->getChildByTag(door::kUpperTag)->getPositionY(), 360.f);
        EXPECT_EQ(d->getChildByTag(door::kLowerTag)->getPositionY(), 120.f);
        // There is no bar while the door is just shut; it is present once okDoor has been
        // reported, by 2.55 s.
        EXPECT_EQ(d->getChildByTag(door::kBarTag), nullptr);
        advance(2.25);
        ASSERT_TRUE(control.called("okDoor"));
        engine::Node* bar = d->getChildByTag(door::kBarTag);
        ASSERT_NE(bar, nullptr);
        advance(0.3 * total);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(total));
        for (int step = 1; step <= total; ++step) {
            // With a total of 5, step 2 must leave the bar at 2 / 5 = 0.4.
            EXPECT_FLOAT_EQ(shown[static_cast<std::size_t>(step - 1)],
                            static_cast<float>(step) / static_cast<float>(total));
            EXPECT_TRUE(control.called("loadOkDoor " + std::to_string(step)));
        }
        // The last step only starts the opening. The door stays in the scene for that movement and
        // then removes itself along with its children.
        EXPECT_NE(d->getParent(), nullptr);
        advance(0.25);
        EXPECT_EQ(d->getParent(), nullptr);
        EXPECT_EQ(d->getChildrenCount(), 0u);
    }
}

// No callbacks are installed, so the door waits after okDoor and the test can give it any step and
// total. The total may differ from call to call: step 1 is half of 2 but the whole of 1.
TEST_F(Overlays, DoorProgressIsTheStepOverTheTotal) {
    engine::RefPtr<door> d = openDoor();
    advance(2.55);
    engine::Node* bar = d->getChildByTag(door::kBarTag);
    ASSERT_NE(bar, nullptr);
    d->setLoad(1, 2);
    advance(0.3);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 0.5f);
    d->setLoad(1, 1);
    advance(0.3);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.0f);
    EXPECT_EQ(d->getLoadStep(), 1);
    // A total of 0 fills the bar rather than dividing by zero.
    d->setLoad(3, 0);
    advance(0.3);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.0f);
    EXPECT_TRUE(control.called("loadOkDoor 3"));
}

TEST_F(Overlays, DoorTextIsTheFirstHintBelowSevenTenths) {
    int first = 0;
    for (long seed = 1; seed <= 40; ++seed) {
        seedRandom(seed);
        // The draw is made once to predict the hint, then the seed is set again so that the door
        // meets the same number. This holds only while the hint uses the first number drawn after
        // seeding.
        const bool expectFirst = randomUnit() < 0.7f;
        seedRandom(seed);
        engine::RefPtr<door> d = openDoor();
        auto* label = d->getChildByTag(door::kUpperTag)->getChildByTag<engine::LabelBMFont>(door::kTextTag);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), control.getText(expectFirst ? 60 : 61)) << seed;
        first += expectFirst;
        // Each door is removed before the next is added under the same tag.
        d->removeFromParentAndCleanup(true);
    }
    // Both hints occur.
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 40);
}

class ExitOverlay : public Overlays {
protected:
    // The slot is written first and then changed in memory, one value for each of the four files,
    // so every file shows by itself whether its save has run.
    void SetUp() override {
        Overlays::SetUp();
        player.monphai = player.monphaiList[0].get();
        selectok::foundSect(*player.monphai);
        GameFiles::loadSlot(player);
        GameFiles::saveMonphai(player);
        // Changes since the last save, one in each file.
        player.monphai->gold = 777;
        player.heroList[0]->lv = 9;
        player.itemList[0]->count = 55;
        player.mapList[0]->step = 2;
        exit_ = exitgo::create();
        exit_->setDelegate(&control);
        exit_->setPlayer(&player);
        scene_->addChild(exit_, 100, 104);
        // Takes the step at the very moment of closing. It stays -1 as long as closeExit has not
        // been reported.
        control.onCloseExit = [this] { stepAtClose_ = exit_->getStep(); };
    }

    engine::RefPtr<exitgo> exit_;
    int stepAtClose_ = -1;
};

TEST_F(ExitOverlay, SavesFourPartsThenReportsFinished) {
    EXPECT_FALSE(exit_->isEnable());
    // Input is accepted only once the bar has arrived, at about 0.3 s. From there one part is
    // saved every 0.8 s, and a fifth interval passes before the overlay reports that it is done.
    advance(0.35);
    EXPECT_TRUE(exit_->isEnable());
    advance(0.8);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"saveMonphai"}));
    advance(0.8 * 3);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"saveMonphai", "saveHero", "saveItem", "saveMap"}));
    EXPECT_EQ(stepAtClose_, -1);
    advance(0.8);
    EXPECT_EQ(stepAtClose_, exitgo::kSaved);
    EXPECT_FLOAT_EQ(exit_->getBar()->getScaleX(), 1.0f);
    EXPECT_FALSE(exit_->isEnable());
    EXPECT_NE(save("\\xmltumarsmap_1.xml").find("step=\"2\""), std::string::npos);
}

TEST_F(ExitOverlay, CancelledAfterTwoStepsKeepsWhatWasWritten) {
    const std::string itemsBefore = save("\\xmltumarsitem_1.xml");
    const std::string mapBefore = save("\\xmltumarsmap_1.xml");
    // 1.95 s is enough for two parts but well short of the third.
    advance(0.35 + 0.8 * 2);
    ASSERT_EQ(control.calls, (std::vector<std::string>{"saveMonphai", "saveHero"}));
    exit_->keyBackClicked();
    // The close is reported from within the key call, without any time passing, so the step is
    // still 2.
    EXPECT_EQ(stepAtClose_, 2);
    EXPECT_FALSE(exit_->isEnable());
    // Nothing more is saved afterwards, and a second close does nothing.
    exit_->menuCloseCallback();
    // Longer than the three intervals that were left, so a timer still running would show up as
    // another save.
    advance(3.0);
    EXPECT_EQ(std::count(control.calls.begin(), control.calls.end(), "closeExit"), 1);
    // Cancelling takes nothing back: the first two files hold the new values, and the other two
    // are compared as whole texts with their state before.
    EXPECT_NE(save("\\xmltumarssb.xml").find("gold=\"777\""), std::string::npos);
    EXPECT_EQ(saveDoc("\\xmltumarshero_1.xml").child("at").child("a").attribute("lv").as_int(), 9);
    EXPECT_EQ(save("\\xmltumarsitem_1.xml"), itemsBefore);
    EXPECT_EQ(save("\\xmltumarsmap_1.xml"), mapBefore);
}
