// The result screen: what a victory or a defeat records in each kind of battle, the one gift box,
// the rewards strip with the VIP bonuses, the line-up's level-ups, the saves and the way back.
#include "game/battle/over.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/MPObject.h"
#include "game/rules/FightRules.h"
#include "tests/support/ScreensFixture.h"

namespace {

// The stub controller, writing the stars for real.
class OverControl : public StubControl {
public:
    explicit OverControl(PlayerClass& player) : StubControl(player), player_(player) {}
    // Records the call as text for called() to find, then writes the file, because starOf reads
    // the star back from the disk.
    bool saveLevels(int stage, int stars) override {
        calls.push_back("saveLevels " + std::to_string(stage) + " " + std::to_string(stars));
        return GameFiles::saveLevels(player_, stage, stars);
    }

private:
    PlayerClass& player_;
};

// SetUp leaves a sect, its hero and level files, and the figures of a battle just fought. A test
// then calls result(), which fixes the kind of battle and its outcome and builds the screen, and
// open(), which taps a gift box and waits for the end buttons. The checks look at three places:
// the player's data, the calls the controller recorded, and the saved files.
class OverTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        loadTextsAndSects();
        sect = player.monphaiList.at(0).get();
        player.monphai = sect;
        sect->iscreate = true;
        // Level 1 with no experience keeps the sums easy to follow: 45 from the battle and 70 of
        // bonus make 115, which is one level at 100 and 15 over.
        sect->lv = 1;
        sect->exp = 0;
        sect->gold = 1000;
        sect->money = 200;
        player.heroList = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
        player.itemList = GameFiles::readItems(GameFiles::loadContent(GameFiles::kItemFile));
        GameFiles::loadOrCreate(GameFiles::slotFileName(GameFiles::kHeroSave, sect->id),
                                GameFiles::kHeroFile);
        GameFiles::loadOrCreate(GameFiles::slotFileName(GameFiles::kLevelSave, sect->id),
                                GameFiles::kLevelFile);
        // Taken once the level file exists, so that a test can show a battle left its text
        // unchanged.
        levelsBefore = save(levelFile());
        // Heroes 1 and 4 fought; 4 is the second of the line-up.
        player.heroList[0]->status = 1;
        player.heroList[3]->status = 2;
        player.stars = 1;
        player.battleGold = 40;
        player.battleExp = 45;
    }
    void TearDown() override {
        // The screen was given pointers to the controller and the player, so both holders, this
        // reference and the scene, let go of it while those two still exist.
        screen_ = nullptr;
        scene_->removeAllChildrenWithCleanup(true);
        ScreensFixture::TearDown();
    }

    std::string levelFile() const { return GameFiles::slotFileName(GameFiles::kLevelSave, sect->id); }
    // Reads the file, not memory. Rows are counted from 1 to match levelRowOf, and -1 means that
    // no row was found, which keeps it apart from a stage with 0 stars.
    int starOf(int stage) const {
        pugi::xml_document doc = saveDoc(levelFile());
        int row = 0;
        for (pugi::xml_node a : doc.child("atlv").children("a"))
            if (++row == PlayerClass::levelRowOf(stage))
                return a.attribute(("star" + std::to_string(PlayerClass::starSlotOf(stage))).c_str())
                    .as_int();
        return -1;
    }

    // The outcome, the delegate and the player are all in place before the screen joins the scene,
    // because the battle is settled by the time this returns: tests read levels, wins and gold
    // straight after it. The reference keeps the screen usable even once it is removed from the
    // scene.
    over* result(bool won, int mode, int selectId, int lvplay) {
        player.lastWin = won;
        player.playMode = mode;
        player.selectId = selectId;
        sect->lvplay = lvplay;
        screen_ = over::create();
        screen_->setTag(screen::kOver);
        screen_->setDelegate(&overControl);
        screen_->setPlayer(&player);
        scene_->addChild(screen_, 0, screen::kOver);
        return screen_.get();
    }
    // Boxes are tagged 0 to 2. Null when the gift menu is not there, so that a test can assert on
    // it.
    engine::MenuItemSprite* box(int i) const {
        auto* menu = screen_->getChildByTag<engine::Menu>(over::kGiftMenuTag);
        return menu ? menu->getChildByTag<engine::MenuItemSprite>(i) : nullptr;
    }
    // Opens box i and lets the slides run to the end buttons.
    void open(int i) {
        screen_->menuOpenGiftCallback(box(i));
        // The strip shows after about half of this time and the end buttons by its end.
        advance(1.1);
    }
    static std::string frameOf(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite ? sprite->getFrameName() : std::string("<none>");
    }

    MPObject* sect = nullptr;
    // Keeps a reference to the base fixture's player, which is made before this member and
    // outlives it.
    OverControl overControl{player};
    engine::RefPtr<over> screen_;
    std::string levelsBefore;
};

TEST_F(OverTest, AVictoryAtTheFrontOpensTheNextSubLevelAndKeepsItsStar) {
    // The battle fought equals the sect's progress, so this is a win at the front and moves it
    // from 5 to 6.
    result(true, fight::kStage, 5, 5);
    EXPECT_EQ(sect->lvplay, 6);
    EXPECT_EQ(sect->win, 1);
    EXPECT_EQ(sect->lost, 0);
    EXPECT_TRUE(overControl.called("saveLevels 5 1"));
    EXPECT_EQ(starOf(5), 1);
    EXPECT_EQ(frameOf(screen_->getChildByTag(over::kBannerTag)), "gochienthang.png");
    EXPECT_EQ(frameOf(screen_->getChildByTag(over::kCardTag)), "cardwin.png");
    EXPECT_NE(screen_->getChildByTag(over::kStarTag), nullptr);
    // Each star earned is a node of its own with the next tag. The battle gave one star, so the
    // second tag must be empty.
    EXPECT_EQ(screen_->getChildByTag(over::kStarTag + 1), nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(box(i), nullptr);
        EXPECT_EQ(frameOf(box(i)->getChildByTag(over::kBoxIconTag)), "icon5.png");
    }
    // The banner and the boxes move into place first; only then are their final height and scale
    // worth checking.
    advance(1.0);
    EXPECT_EQ(screen_->getChildByTag(over::kBannerTag)->getPositionY(), 410.f);
    EXPECT_EQ(box(2)->getScaleX(), 1.f);
}

TEST_F(OverTest, GiftKindsByBattleAndOutcome) {
    struct Case {
        bool won;
        int mode, selectId, lvplay;
        int kind; // 0: any of the four
        int lvplayAfter;
        bool star;
    } cases[] = {
        {true, fight::kStage, 2, 9, fight::kGiftGold, 9, true},  // far behind the front
        {false, fight::kStage, 9, 9, fight::kGiftGold, 9, true}, // a defeat still keeps the star
        {true, fight::kBoss, 9, 9, fight::kGiftMoney, 9, false}, // a boss fight writes no star
        {false, fight::kBoss, 19, 9, fight::kGiftMoney, 9, false},
        {true, fight::kRanking, 9, 9, fight::kGiftMoney, 9, false}, // nor a ranking fight
        {true, fight::kStage, 8, 9, 0, 9, true},
    };
    for (const Case& c : cases) {
        // Battle 9 comes up in several cases, and the star the defeat keeps would still be in the
        // file when the boss fight checks for none. Setting it back to 0 makes starOf show this
        // case alone.
        GameFiles::saveLevels(player, c.selectId, 0);
        overControl.calls.clear();
        // Read before the screen is built, because building it already pays the gift.
        const int money = sect->money;
        result(c.won, c.mode, c.selectId, c.lvplay);
        open(1);
        const std::string label = std::to_string(c.won) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(sect->lvplay, c.lvplayAfter) << label;
        EXPECT_EQ(overControl.called("saveLevels " + std::to_string(c.selectId) + " 1"), c.star) << label;
        EXPECT_EQ(starOf(c.selectId), c.star ? 1 : 0) << label;
        // The win one sub-level behind the front may draw any of the four kinds, so only the range
        // below applies to it. Its progress also stays at 9, since 8 is not the front.
        if (c.kind != 0) {
            EXPECT_EQ(screen_->getGiftKind(), c.kind) << label;
        }
        EXPECT_GE(screen_->getGiftKind(), 1);
        EXPECT_LE(screen_->getGiftKind(), 4);
        // A boss fight pays 10 when won but a drawn 2 or 3 when lost, hence the two accepted sums.
        if (c.mode == fight::kBoss) {
            if (c.won)
                EXPECT_EQ(sect->money, money + 10) << label;
            else
                EXPECT_TRUE(sect->money == money + 2 || sect->money == money + 3) << label;
        }
        if (c.mode == fight::kRanking) {
            EXPECT_EQ(sect->money, money + 3) << label;
        }
        // The next case adds a screen under the same tag, so this one must leave the scene first.
        screen_->removeFromParentAndCleanup(true);
    }
}

TEST_F(OverTest, ABossFightLeavesTheLevelFileAsItWas) {
    // Fought at the front and won, the case most likely to move progress; the win is counted, yet
    // progress stays at 12 and the level file keeps its text.
    result(true, fight::kBoss, 12, 12);
    open(0);
    EXPECT_EQ(save(levelFile()), levelsBefore);
    EXPECT_EQ(sect->lvplay, 12);
    EXPECT_EQ(sect->win, 1);
}

TEST_F(OverTest, OnlyTheFirstTappedBoxOpens) {
    const int gold = sect->gold;
    result(false, fight::kStage, 1, 1);
    EXPECT_EQ(screen_->getGiftKind(), 0) << "nothing is shown before a box is tapped";
    EXPECT_FALSE(box(2)->getChildByTag(over::kBoxAmountTag)->isVisible());
    screen_->menuOpenGiftCallback(box(2));
    // A direct call, as if a second touch had arrived. Box 0 must stay closed, and the gold and
    // the single sound checked below show that nothing is given twice.
    screen_->menuOpenGiftCallback(box(0));
    EXPECT_EQ(screen_->getGiftKind(), fight::kGiftGold);
    // The total is the gift plus the 40 gold of the battle, both already paid although the strip
    // has not appeared yet.
    EXPECT_EQ(sect->gold, gold + screen_->getGiftAmount() + player.battleGold);
    // The amount is drawn at random, so the test holds it to its bounds of 15 and 29 and compares
    // the label with whatever was drawn.
    EXPECT_GE(screen_->getGiftAmount(), 15);
    EXPECT_LE(screen_->getGiftAmount(), 29);
    EXPECT_EQ(frameOf(box(2)->getChildByTag(over::kBoxIconTag)), "mvgold.png");
    auto* amount = box(2)->getChildByTag<engine::LabelBMFont>(over::kBoxAmountTag);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "+" + std::to_string(screen_->getGiftAmount()));
    EXPECT_TRUE(amount->isVisible());
    EXPECT_EQ(frameOf(box(0)->getChildByTag(over::kBoxIconTag)), "icon5.png");
    EXPECT_FALSE(box(0)->getChildByTag(over::kBoxAmountTag)->isVisible());
    EXPECT_FALSE(screen_->getChildByTag<engine::Menu>(over::kGiftMenuTag)->isEnabled());
    EXPECT_EQ(audio().count("playEffect", "sound/powerup.ogg"), 1u);
}

// The whole outcome is paid and saved with the screen, so a crash during the result loses
// nothing; the boxes, the strip and the buttons then only show it.
TEST_F(OverTest, TheOutcomeIsPaidAndSavedWithTheScreenAndTheStripShowsIt) {
    player.harvestBonus = 5;
    player.expBonus = 70;
    HeroObject& hero = *player.heroList[0];
    hero.lv = 2;
    hero.exp = 150;
    // Added to the 150 the hero had, this makes 570, enough for two levels: 200 for leaving level
    // 2, 350 for leaving level 3, and 20 kept at level 4.
    hero.expGained = 420;
    const int upc1 = hero.upc1, upc2 = hero.upc2;
    HeroObject& bench = *player.heroList[1];
    // Experience on a hero outside the line-up shows that settling goes by line-up place and not
    // by who has a gain noted.
    bench.expGained = 500;
    const int benchLv = bench.lv;
    const int goldBefore = sect->gold;

    result(false, fight::kStage, 1, 1);
    // 45 experience and 70 more: a level (100) and 15 over.
    EXPECT_EQ(sect->lv, 2);
    EXPECT_EQ(sect->exp, 15);
    EXPECT_EQ(hero.lv, 4); // 570 - 200 - 350
    EXPECT_EQ(hero.exp, 20);
    // Two levels were gained, so the rises of 4 and 40 are the sum of both.
    EXPECT_EQ(hero.upc1, upc1 + 4);
    EXPECT_EQ(hero.upc2, upc2 + 40);
    EXPECT_EQ(bench.lv, benchLv); // not in the line-up
    for (const char* call : {"saveMonphai", "saveHero", "saveItem", "saveMap"})
        EXPECT_TRUE(overControl.called(call)) << call;
    // Kept to compare once the box is open and the strip has run, when the gold must be the same.
    const int goldSettled = sect->gold;
    {
        // Read back from the file, so the check covers what a restart after a crash would find.
        const auto saved = GameFiles::readMonphai(saveDoc(GameFiles::kSectSave));
        ASSERT_GE(saved.size(), 1u);
        EXPECT_EQ(saved[0]->gold, goldSettled) << "the gift and the strip's gold are on the disk";
        EXPECT_EQ(saved[0]->lv, 2);
    }
    auto* strip = screen_->getChildByTag(over::kStripTag);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisible());
    auto* menu = screen_->getChildByTag<engine::Menu>(over::kEndMenuTag);
    ASSERT_NE(menu, nullptr);
    // Until a box is opened the end menu is hidden and disabled and the back key is off, so the
    // player cannot leave before seeing the gift.
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(screen_->isKeypadEnabled());

    // Emptied after the saves were checked, so that a list still empty at the end proves the tap
    // and the slides save nothing.
    overControl.calls.clear();
    screen_->menuOpenGiftCallback(box(0));
    // The strip: 40 gold and 5 more, on top of the gift.
    EXPECT_EQ(goldSettled, goldBefore + screen_->getGiftAmount() + 45);
    // Half of the wait open() uses: the strip is already visible and the buttons are not, which
    // fixes their order.
    advance(0.55);
    EXPECT_TRUE(strip->isVisible());
    ASSERT_EQ(strip->getChildren().size(), 3u);
    auto* gold = strip->getChildren()[0]->getChildByTag<engine::LabelBMFont>(over::kBoxAmountTag);
    ASSERT_NE(gold, nullptr);
    // The battle's own gold comes first and the bonus in brackets, so the two are shown apart
    // although they were paid as one sum of 45.
    EXPECT_EQ(gold->getString(), "+40(+5)");
    auto* exp = strip->getChildren()[1]->getChildByTag<engine::LabelBMFont>(over::kBoxAmountTag);
    ASSERT_NE(exp, nullptr);
    EXPECT_EQ(exp->getString(), "+45(+70)");
    EXPECT_FALSE(menu->isVisible());

    advance(0.55);
    EXPECT_EQ(strip->getPositionY(), 170.f);
    EXPECT_EQ(sect->gold, goldSettled) << "nothing is paid twice";
    EXPECT_EQ(hero.lv, 4);
    EXPECT_TRUE(overControl.calls.empty()) << "nothing is left to save";
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->isEnabled());
    auto* again = menu->getChildByTag<engine::MenuItemSprite>(over::kAgainItemTag);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPosition(), engine::Vec2(300.f, 55.f));
    EXPECT_TRUE(screen_->isKeypadEnabled());
}

TEST_F(OverTest, ContinuingGoesThroughTheDoorToANewCityAndTakesTheBattleAlong) {
    result(true, fight::kStage, 1, 1);
    open(0);
    // The back key does the same as the continue button: it opens the door, and both end buttons
    // are disabled at once.
    screen_->keyBackClicked();
    EXPECT_TRUE(overControl.called("openDoor"));
    auto* menu = screen_->getChildByTag<engine::Menu>(over::kEndMenuTag);
    EXPECT_FALSE(menu->getChildByTag<engine::MenuItemSprite>(over::kAgainItemTag)->isEnabled());
    EXPECT_FALSE(menu->getChildByTag<engine::MenuItemSprite>(over::kCloseItemTag)->isEnabled());
    overControl.calls.clear();
    // Called directly, past the disabled button, so the callback itself must refuse to open the
    // door again.
    screen_->menuAgainCallback(); // a second press does nothing
    EXPECT_TRUE(overControl.calls.empty());

    // The test makes the calls that follow the door's opening itself, first this one and then
    // menuPlayLoad, and clears the record between them to see what each step asks for.
    screen_->menuOverBegin();
    EXPECT_TRUE(overControl.called("loadDoor 1 1"));
    overControl.calls.clear();
    screen_->menuPlayLoad(1);
    // Comparing whole lists fixes the order as well as the calls, and lets no extra one through.
    const std::vector<std::string> expected = {"removeModel 30 0 1", "changeModel 3 0", "closeDoor",
                                               "removeModel 40 0 1"};
    EXPECT_EQ(overControl.calls, expected);
}

TEST_F(OverTest, AGiftOfLivesGoesToTheFirstLineUpHeroAndAnItemToItsPlace) {
    // Draws a few results until both kinds have come up.
    bool lives = false, item = false;
    // Gifts are drawn at random, so the loop stops as soon as both kinds have been seen and gives
    // up after 40 rounds, when the checks at the end fail.
    for (int round = 0; round < 40 && !(lives && item); ++round) {
        // Taken before result(), which already adds the lives.
        const int count = player.heroList[0]->count;
        // Progress is set back to 5 each time, so every round is the same win at the front
        // although the last one moved it to 6.
        result(true, fight::kStage, 5, 5);
        screen_->menuOpenGiftCallback(box(1));
        if (screen_->getGiftKind() == fight::kGiftLives) {
            lives = true;
            EXPECT_EQ(player.heroList[0]->count, count + screen_->getGiftAmount());
            EXPECT_EQ(screen_->getGiftIcon(), 1);
            EXPECT_EQ(frameOf(box(1)->getChildByTag(over::kBoxIconTag)), "heroicon1.png");
        }
        if (screen_->getGiftKind() == fight::kGiftItem) {
            item = true;
            EXPECT_EQ(screen_->getGiftAmount(), 1);
            const int index = screen_->getGiftIcon();
            // Item numbers start at 1 and the list at 0, so 0 must stop the test before the
            // subtraction below makes an index of it.
            ASSERT_GE(index, 1);
            EXPECT_GE(player.itemList[static_cast<std::size_t>(index - 1)]->count, 1);
            EXPECT_EQ(frameOf(box(1)->getChildByTag(over::kBoxIconTag)),
                      "itemicon" + std::to_string(index) + ".png");
        }
        screen_->removeFromParentAndCleanup(true);
    }
    EXPECT_TRUE(lives);
    EXPECT_TRUE(item);
}

} // namespace
