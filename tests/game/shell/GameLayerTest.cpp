// The screen base: the pop-up frame with its opening and closing animation, and the frame
// animation helper every screen uses.

#include "tests/support/ShellFixture.h"

#include "engine/scene/Actions.h"
#include "engine/scene/KeypadDispatcher.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/PlayerClass.h"

#include <cmath>

namespace {

// The smallest pop-up: the shared frame, opened in setPlayer, closed by its button or back key.
class FakePopup : public GameLayer {
public:
    // The reference takes hold of the object before init() runs, so a failed init() releases it on
    // return and the caller gets null.
    static engine::RefPtr<FakePopup> create() {
        engine::RefPtr<FakePopup> popup(new FakePopup());
        return popup->init() ? popup : nullptr;
    }
    // The frame comes before the glow because the glow is attached to the panel that
    // buildPopupFrame() makes.
    bool init() override {
        if (!GameLayer::init()) return false;
        buildPopupFrame("bgform.png", "Title", {155.f, 410.f});
        addPopupGlow({155.f, 245.f});
        return true;
    }
    // The base call comes first so that the player is set when the opening starts. The controller
    // calls this before it adds the screen, so the opening actions are started while the pop-up
    // has no parent yet.
    void setPlayer(PlayerClass* player) override {
        GameLayer::setPlayer(player);
        openPopup();
    }
    void menuCloseCallback() { closePopup(); }
    // Takes the same way out as the button, but only while the pop-up is enabled. The button
    // callback has no such check, so a repeated call has to be absorbed by closePopup().
    void keyBackClicked() override {
        if (enabled_) menuCloseCallback();
    }
};

// Starts each case with a disabled city beneath a pop-up that has only just begun to open, at time
// zero of its animation.
class PopupTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        control_ = startGame();
        // The scene has to be the running one, or advancing the director would not move the
        // animations in it.
        engine::Director::getInstance()->runWithScene(scene_);
        city_ = control_->beginScreen<FakeScreen>(screen::kCity);
        city_->setEnable(false); // as the city does when it opens a pop-up
        popup_ = control_->beginScreen<FakePopup>(screen::kOpenShop);
        ASSERT_TRUE(popup_);
    }
    // The references are dropped before the base fixture takes the game down, so that no screen
    // outlives it.
    void TearDown() override {
        popup_ = nullptr;
        city_ = nullptr;
        ShellFixture::TearDown();
    }
    static void wait(double seconds) { engine::Director::getInstance()->advance(seconds); }
    // Looked up through popup_ on every call, so it follows when popup_ is replaced, and it still
    // works after the controller has removed the pop-up.
    engine::Node* panel() const { return popup_->getChildByTag(GameLayer::kPanelTag); }
    engine::Node* mask() const { return popup_->getChildByTag(GameLayer::kMaskTag); }

    GameControl* control_ = nullptr;
    engine::RefPtr<FakeScreen> city_;
    engine::RefPtr<FakePopup> popup_;
};

TEST_F(PopupTest, TheFrameIsAMaskThenAPanelWithTitlePlateAndGlow) {
    ASSERT_NE(mask(), nullptr);
    // The mask has to be the first child to be drawn beneath the panel. Both sit at (400, 240),
    // the middle of the 800x480 design area.
    EXPECT_EQ(popup_->getChildren().front().get(), mask());
    EXPECT_EQ(static_cast<engine::Sprite*>(mask())->getFrameName(), "bgmask.png");
    EXPECT_EQ(mask()->getPosition(), (engine::Vec2{400.f, 240.f}));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(static_cast<engine::Sprite*>(panel())->getFrameName(), "bgform.png");
    EXPECT_EQ(panel()->getPosition(), (engine::Vec2{400.f, 240.f}));

    auto* plate = panel()->getChildByTag<engine::Sprite>(GameLayer::kTitlePlateTag);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getFrameName(), "mvtitle.png");
    EXPECT_EQ(plate->getPosition(), (engine::Vec2{155.f, 410.f}));
    auto* title = plate->getChildByTag<engine::LabelBMFont>(GameLayer::kTitleLabelTag);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Title");
    EXPECT_EQ(title->getPosition(), (engine::Vec2{124.f, 45.f}));
    EXPECT_EQ(title->getLocalZOrder(), 100);

    auto* glow = panel()->getChildByTag<engine::Sprite>(GameLayer::kGlowTag);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getFrameName(), "bghero_eff.png");
    wait(2.0);
    // The remainder drops whole turns, so only the direction the glow points in after two seconds
    // matters.
    EXPECT_NEAR(std::fmod(glow->getRotation(), 360.f), 90.f, 0.01f);
}

// The opening takes 0.7 s: 0.5 s for the panel to grow from 0 to 1.2 while the mask fades in, then
// 0.2 s to settle at 1. No action may be left running on either node afterwards.
TEST_F(PopupTest, OpeningFadesTheMaskInAndBouncesThePanel) {
    EXPECT_EQ(mask()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(panel()->getScale(), 0.f);
    EXPECT_TRUE(popup_->isKeypadEnabled());
    wait(0.5);
    EXPECT_EQ(mask()->getOpacity(), 255);
    EXPECT_NEAR(panel()->getScale(), 1.2f, 1e-4f);
    wait(0.2);
    EXPECT_NEAR(panel()->getScale(), 1.f, 1e-4f);
    EXPECT_EQ(panel()->numberOfRunningActions(), 0u);
    EXPECT_EQ(mask()->numberOfRunningActions(), 0u);
}

TEST_F(PopupTest, ClosingByButtonOrBackKeyEndsWithTheCityEnabledAndCurrent) {
    enum class Way { Button, BackKey };
    for (Way way : {Way::Button, Way::BackKey}) {
        SCOPED_TRACE(way == Way::Button ? "button" : "back key");
        // The first round closed the pop-up from SetUp() and gave the city back, so the second
        // needs both conditions set up again.
        if (way == Way::BackKey) {
            city_->setEnable(false);
            popup_ = control_->beginScreen<FakePopup>(screen::kOpenShop);
        }
        // Waits past the 0.7 s opening, so that closing starts from a panel at rest with scale 1.
        wait(1.0);
        audio().clearCalls();
        city_->enableCalls.clear();
        if (way == Way::Button)
            popup_->menuCloseCallback();
        else
            engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        // The pop-up is disabled at once, not at the end of the animation. That stops further
        // input while it is still on screen.
        EXPECT_FALSE(popup_->isEnable());
        EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);

        // Closing plays the bounce backwards: 0.2 s up to 1.2, then the panel and mask go away
        // within the next 0.5 s. Until then the pop-up stays a child of the controller.
        wait(0.2);
        EXPECT_NEAR(panel()->getScale(), 1.2f, 1e-4f);
        // A second tap during the closing animation does nothing.
        popup_->menuCloseCallback();
        EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
        EXPECT_EQ(control_->getChildByTag(screen::kOpenShop), popup_.get());

        wait(0.5);
        EXPECT_EQ(control_->getChildByTag(screen::kOpenShop), nullptr);
        // Readable after the removal only because popup_ still holds the screen and its children.
        EXPECT_EQ(mask()->getOpacity(), 0);
        EXPECT_EQ(control_->getCurrentModel(), screen::kCity);
        EXPECT_TRUE(city_->isEnable());
        EXPECT_EQ(city_->enableCalls, std::vector<bool>{true}); // handed back exactly once
    }
}

TEST_F(PopupTest, TheBackKeyDoesNothingWhileThePopupIsDisabled) {
    wait(1.0);
    popup_->setEnable(false); // e.g. while its dialog is open
    // Makes sure the key press does reach the pop-up, so that its own enabled check is what stops
    // it.
    popup_->setKeypadEnabled(true);
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    // Longer than the 0.7 s a closing takes, so one that had wrongly started would be finished by
    // now.
    wait(1.0);
    EXPECT_EQ(control_->getChildByTag(screen::kOpenShop), popup_.get());
    EXPECT_FALSE(city_->isEnable());
}

// Registers three frames as run1.png to run3.png. The numbering starts at 1, so frames_[0] is
// run1.png, and playerRun() finds them by prefix and count.
class PlayerRunTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        control_ = startGame();
        engine::Director::getInstance()->runWithScene(scene_);
        for (int i = 1; i <= 3; ++i) {
            frames_.push_back(engine::SpriteFrame::create(nullptr, {{0.f, 0.f}, {10.f, 10.f}}));
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(frames_.back(),
                                                                    "run" + std::to_string(i) + ".png");
        }
        sprite_ = engine::Sprite::create();
        control_->addChild(sprite_);
    }
    // The frame cache is shared by the whole process, so it is emptied here to keep these names
    // out of other tests.
    void TearDown() override {
        sprite_ = nullptr;
        frames_.clear();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ShellFixture::TearDown();
    }
    GameControl* control_ = nullptr;
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames_;
    engine::RefPtr<engine::Sprite> sprite_;
};

TEST_F(PlayerRunTest, PlaysThePrefixedFramesOnceThenCallsBackWithTheTarget) {
    sprite_->runAction(engine::RotateBy::create(10.f, 90.f)); // stopped by playerRun
    std::vector<engine::Node*> ended;
    control_->playerRun("run", 3, sprite_.get(), false, [&](engine::Node* n) { ended.push_back(n); });
    // One action, not two: the rotation started above was stopped before the frames began.
    EXPECT_EQ(sprite_->numberOfRunningActions(), 1u);
    // Each frame lasts 0.12 s, so at 0.15 s the second one shows. The run ends at 3 * 0.12 = 0.36
    // s, and the next step to 0.40 s finds the last frame still in place and the callback made.
    engine::Director::getInstance()->advance(0.15);
    EXPECT_EQ(sprite_->displayFrame(), frames_[1].get());
    EXPECT_TRUE(ended.empty());
    engine::Director::getInstance()->advance(0.25);
    EXPECT_EQ(sprite_->displayFrame(), frames_[2].get());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], sprite_.get());
    engine::Director::getInstance()->advance(1.0);
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(PlayerRunTest, LoopingRunsForEverWithoutCallingBack) {
    int ended = 0;
    control_->playerRun("run", 3, sprite_.get(), true, [&](engine::Node*) { ++ended; });
    // Four full rounds of 0.36 s plus a little, which lands inside the first frame of the fifth
    // round. A run that had stopped would show the last frame instead.
    engine::Director::getInstance()->advance(0.36 * 4 + 0.01);
    EXPECT_EQ(sprite_->displayFrame(), frames_[0].get());
    EXPECT_EQ(sprite_->numberOfRunningActions(), 1u);
    EXPECT_EQ(ended, 0);
}

} // namespace
