// The screen controller: scaling and placement, the shared look-ups, and the rules by which
// screens are removed and re-enabled.

#include "tests/support/ShellFixture.h"

#include "engine/scene/Director.h"
#include "game/data/PlayerClass.h"

#include <cmath>

namespace {

using ControllerTest = ShellFixture;

// Every window case gets its own game, so the factor comes from startup alone. The test follows a
// point both ways, design to window through a screen's node transform and window to design through
// getPointScale(), so the two mappings must stay inverses of each other.
TEST_F(ControllerTest, ScalesToTheWindowUniformlySoThatDesignPointsLandOnTheirWindowPoints) {
    // One factor for both directions, the design screen centred between strips on the longer side.
    struct Case {
        engine::Size window;
        float scale;
        engine::Vec2 origin;
    };
    // The factor is the smaller of width / 800 and height / 480, and each origin is half of what
    // is left over. For 1280x720 that is min(1.6, 1.5) = 1.5, leaving 1280 - 1200 = 80 and so a
    // strip of 40 on each side; for 1024x768 it is 1.28, leaving 768 - 614.4 = 153.6 and so 76.8
    // below and above.
    const Case cases[] = {
        {{800.f, 480.f}, 1.f, {0.f, 0.f}},      {{1280.f, 768.f}, 1.6f, {0.f, 0.f}},
        {{1280.f, 720.f}, 1.5f, {40.f, 0.f}},   {{1000.f, 480.f}, 1.f, {100.f, 0.f}},
        {{1024.f, 768.f}, 1.28f, {0.f, 76.8f}}, {{480.f, 320.f}, 0.6f, {0.f, 16.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        GameControl* control = startGame(c.window);
        ASSERT_NE(control, nullptr);
        EXPECT_FLOAT_EQ(control->getScreenScaleX(), c.scale);
        EXPECT_FLOAT_EQ(control->getScreenScaleY(), c.scale);
        EXPECT_FLOAT_EQ(control->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(control->getScaleY(), c.scale);
        EXPECT_EQ(control->getScreenSize(), c.window);
        // The director paints the strips beside the design screen.
        const engine::Rect area = engine::Director::getInstance()->getPictureArea();
        EXPECT_NEAR(area.getMinX(), c.origin.x, 1e-3f);
        EXPECT_NEAR(area.getMinY(), c.origin.y, 1e-3f);
        EXPECT_NEAR(area.size.width, 800.f * c.scale, 1e-3f);
        EXPECT_NEAR(area.size.height, 480.f * c.scale, 1e-3f);

        engine::RefPtr<FakeScreen> screen = control->beginScreen<FakeScreen>(screen::kCity);
        ASSERT_TRUE(screen);
        // Two opposite corners, the centre and one point off both axes of symmetry. At 1280x720
        // the last one, (660, 400), lands on (40 + 1.5 * 660, 1.5 * 400) = (1030, 600).
        const engine::Vec2 designPoints[] = {{0.f, 0.f}, {800.f, 480.f}, {400.f, 240.f}, {660.f, 400.f}};
        for (engine::Vec2 d : designPoints) {
            const engine::Vec2 w = screen->convertToWorldSpace(d);
            EXPECT_NEAR(w.x, c.origin.x + c.scale * d.x, 1e-3f) << d.x << "," << d.y;
            EXPECT_NEAR(w.y, c.origin.y + c.scale * d.y, 1e-3f) << d.x << "," << d.y;
            // A touch on that window point reads back as the design point.
            const engine::Vec2 back = control->getPointScale(w);
            EXPECT_NEAR(back.x, d.x, 1e-3f);
            EXPECT_NEAR(back.y, d.y, 1e-3f);
        }
        // The game is taken down inside the loop because the next case starts another one with a
        // different window.
        shutDown();
    }
}

TEST_F(ControllerTest, OnTheDesignWindowScreensSitAtTheOrigin) {
    GameControl* control = startGame({800.f, 480.f});
    engine::RefPtr<FakeScreen> screen = control->beginScreen<FakeScreen>(screen::kMenu);
    EXPECT_EQ(screen->getPosition(), (engine::Vec2{0.f, 0.f}));
}

// The screen is opened before the resize, so applyWindowSize() has to reach screens that already
// exist, not just those begun later.
TEST_F(ControllerTest, AResizedWindowRescalesAndReplacesEveryScreen) {
    GameControl* control = startGame({800.f, 480.f});
    engine::RefPtr<FakeScreen> screen = control->beginScreen<FakeScreen>(screen::kCity);
    control->applyWindowSize({1280.f, 768.f});
    const engine::Vec2 corner = screen->convertToWorldSpace({800.f, 480.f});
    EXPECT_NEAR(corner.x, 1280.f, 1e-3f);
    EXPECT_NEAR(corner.y, 768.f, 1e-3f);
    // A window without area keeps the last good layout.
    control->applyWindowSize({0.f, 720.f});
    // The factor kept is 1.6 from the 1280x768 call, not the 1 the game started with. Taken at
    // face value, a width of 0 would give a factor of 0, which no touch could be divided by.
    EXPECT_FLOAT_EQ(control->getScreenScaleX(), 1.6f);
}

TEST_F(ControllerTest, TouchesAreScaledToDesignCoordinates) {
    GameControl* control = startGame({1280.f, 720.f});
    // The strip comes off before the division: (640 - 40) / 1.5 = 400. Dividing alone would give
    // about 426.7. The height has no strip, so 360 / 1.5 = 240.
    const engine::Vec2 p = control->getPointScale({640.f, 360.f});
    EXPECT_FLOAT_EQ(p.x, 400.f);
    EXPECT_FLOAT_EQ(p.y, 240.f);
}

TEST_F(ControllerTest, ExperienceCurve) {
    GameControl* control = startGame();
    // The values follow 100 * lv + 50 * (lv / 3) with integer division, so the extra 50 arrives at
    // every third level: 5 gives 500 + 50, 6 gives 600 + 100 and 10 gives 1000 + 150.
    const std::pair<int, int> cases[] = {{0, 0},   {1, 100}, {2, 200},  {3, 350},
                                         {5, 550}, {6, 700}, {10, 1150}};
    for (auto [lv, exp] : cases)
        EXPECT_EQ(control->getExp(lv), exp) << "lv " << lv;
}

// FakeScreen notes its tag, delegate and parent at the moment setPlayer() is called. That fixes
// the order: tag and delegate first, then the player, then the caller's callback, and only then
// the adding to the controller. A screen may therefore rely on its tag and delegate in
// setPlayer(), but not on a parent.
TEST_F(ControllerTest, BeginningAScreenSetsItUpInOrderBeforeAddingIt) {
    GameControl* control = startGame();
    EXPECT_EQ(control->getCurrentModel(), screen::kLoading);
    engine::RefPtr<FakeScreen> screen =
        control->beginScreen<FakeScreen>(screen::kHero, 0, [&](FakeScreen& s) {
            EXPECT_EQ(s.getPlayer(), control->getPlayer()); // after setPlayer, before it is added
            EXPECT_EQ(s.getParent(), nullptr);
        });
    ASSERT_TRUE(screen);
    EXPECT_EQ(control->getCurrentModel(), screen::kHero);
    EXPECT_EQ(screen->tagAtSetPlayer, screen::kHero);
    EXPECT_EQ(screen->delegateAtSetPlayer, static_cast<GameplayLayerDelegate*>(control));
    EXPECT_EQ(screen->parentAtSetPlayer, nullptr);
    EXPECT_EQ(control->getChildByTag(screen::kHero), screen.get());
    EXPECT_EQ(screen->getLocalZOrder(), 0);
}

TEST_F(ControllerTest, UnknownScreenIdsOpenNothing) {
    GameControl* control = startGame();
    // The child count is compared as well as the current model, so a screen that was added without
    // becoming current would also be noticed.
    const std::size_t before = control->getChildrenCount();
    for (int id : {-1, 16, 29, 41, 999}) {
        control->changeModel(id, 7);
        EXPECT_EQ(control->getCurrentModel(), screen::kLoading) << id;
    }
    EXPECT_EQ(control->getChildrenCount(), before);
}

TEST_F(ControllerTest, AskingForAScreenTheGameDoesNotHaveGivesTheCityBack) {
    GameControl* control = startGame();
    engine::RefPtr<FakeScreen> city = control->beginScreen<FakeScreen>(screen::kCity);
    for (int id : {-1, 16, 999}) {
        // Disabled anew for each id; otherwise the first id would enable the city and the later
        // ones would pass without doing anything.
        city->setEnable(false); // as the city does before it opens a pop-up
        control->changeModel(id, 0);
        EXPECT_TRUE(city->isEnable()) << id;
        EXPECT_EQ(control->getCurrentModel(), screen::kCity) << id;
    }
}

// Each row opens a city and one more screen, removes the latter and looks at two things
// separately: which model is current and whether the city takes input again. The removed screen
// must lose its parent in every row, and the city must stay a child in every row.
TEST_F(ControllerTest, RemovingAScreenHandsTheCityBackOnlyForPopups) {
    struct Case {
        int id;
        bool keepCityDisabled, backToCity;
        int expectedModel; // -1: unchanged
        bool cityEnabled;
    };
    // The two flags work independently for a pop-up: keepCityDisabled decides about the city's
    // input, backToCity about the current model. Row (15, false, false) enables the city yet
    // leaves the model alone. Id 4 is the exception, returning to an enabled city despite both
    // flags when it is still the current screen.
    const Case cases[] = {
        {5, false, true, screen::kCity, true},  // a pop-up closing normally
        {5, true, true, screen::kCity, false},  // keeps the city disabled (a screen follows)
        {4, true, false, screen::kCity, true},  // menubt whose next screen never opened
        {15, false, true, screen::kCity, true}, // the last pop-up
        {16, false, true, -1, false},           // past the pop-ups
        {15, false, false, -1, true},
        {30, false, true, -1, false}, // full-screen ids only lose their child
        {40, false, true, -1, false},
        {0, false, true, -1, false},
        {1, false, true, -1, false},
        {2, false, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "removeModel(" << c.id << ", " << c.keepCityDisabled << ", " << c.backToCity << ")");
        GameControl* control = startGame();
        engine::RefPtr<FakeScreen> city = control->beginScreen<FakeScreen>(screen::kCity);
        city->setEnable(false);
        city->enableCalls.clear();
        engine::RefPtr<FakeScreen> screen = control->beginScreen<FakeScreen>(c.id);
        // Read after the second screen has opened, so that "unchanged" is measured against what
        // beginScreen() left current and not against the city.
        const int modelBefore = control->getCurrentModel();

        control->removeModel(c.id, c.keepCityDisabled, c.backToCity);
        EXPECT_EQ(control->getChildByTag(c.id), nullptr);
        EXPECT_EQ(screen->getParent(), nullptr);
        EXPECT_EQ(control->getCurrentModel(), c.expectedModel < 0 ? modelBefore : c.expectedModel);
        EXPECT_EQ(city->isEnable(), c.cityEnabled);
        EXPECT_EQ(control->getChildByTag(screen::kCity), city.get());
        shutDown();
    }
}

TEST_F(ControllerTest, APopupGivingWayToTheNextScreenKeepsTheCityDisabled) {
    GameControl* control = startGame();
    engine::RefPtr<FakeScreen> city = control->beginScreen<FakeScreen>(screen::kCity);
    city->setEnable(false);
    control->beginScreen<FakeScreen>(screen::kMenuBt);
    control->beginScreen<FakeScreen>(screen::kOpenVip); // the bar's choice opened
    // The same arguments as the id 4 case of the table above, with the opposite outcome, because
    // the next screen is already current here. The order matters: the next screen has to be opened
    // before the bar is removed.
    control->removeModel(screen::kMenuBt, true, false);
    EXPECT_EQ(control->getCurrentModel(), screen::kOpenVip);
    EXPECT_FALSE(city->isEnable());
    EXPECT_NE(control->getChildByTag(screen::kOpenVip), nullptr);
}

TEST_F(ControllerTest, RemovingAScreenThatIsNotThereIsHarmless) {
    GameControl* control = startGame();
    control->removeModel(40, false, true);
    // A pop-up id still makes the city the current model, even though neither the pop-up nor a
    // city exists to be removed or enabled.
    control->removeModel(7, false, true); // no city either
    EXPECT_EQ(control->getCurrentModel(), screen::kCity);
}

TEST_F(ControllerTest, SetEnableReEnablesOnlyTheScreensThatWaitForADialog) {
    const int reEnabled[] = {2, 3, 5, 6, 7, 8, 9, 12, 14};
    const int leftAlone[] = {0, 1, 4, 10, 11, 13, 15, 30, 40};
    // The screen is disabled first so that a later enabling can be seen. Passing false to the
    // controller must not enable it, which is checked before true is passed.
    auto run = [&](int id, bool expectEnabled) {
        SCOPED_TRACE(testing::Message() << "current screen " << id);
        GameControl* control = startGame();
        engine::RefPtr<FakeScreen> screen = control->beginScreen<FakeScreen>(id);
        screen->setEnable(false);
        control->setEnable(false);
        EXPECT_FALSE(screen->isEnable());
        control->setEnable(true);
        EXPECT_EQ(screen->isEnable(), expectEnabled);
        shutDown();
    };
    for (int id : reEnabled)
        run(id, true);
    for (int id : leftAlone)
        run(id, false);
}

TEST_F(ControllerTest, ClosingADialogReEnablesTheCurrentScreen) {
    GameControl* control = startGame();
    engine::RefPtr<FakeScreen> city = control->beginScreen<FakeScreen>(screen::kCity);
    city->setEnable(false);
    // No dialog is open here. The call must still enable whatever screen is current.
    control->closeDialog();
    EXPECT_TRUE(city->isEnable());
}

TEST_F(ControllerTest, SoundEffectsPlayOnceAndOnlyWithSoundOn) {
    GameControl* control = startGame();
    // The setting is read at each call. The count of exactly 1 further down also shows that the
    // sound asked for while off was dropped and not kept for later.
    control->getPlayer()->soundOn = false;
    control->openSound("sound/click.ogg");
    EXPECT_EQ(audio().count("playEffect"), 0u);

    control->getPlayer()->soundOn = true;
    control->openSound("sound/click.ogg");
    ASSERT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
    EXPECT_FALSE(audio().last("playEffect")->loop);
}

TEST_F(ControllerTest, TextsComeFromTheTableAndMissingOnesAreEmpty) {
    GameControl* control = startGame();
    // Two entries make 0 and 1 the valid indices, so 2 is the first one past the end. It and the
    // negative index must yield an empty text instead of reading outside the list.
    control->getPlayer()->textList = {"zero", "one"};
    EXPECT_EQ(control->getText(1), "one");
    EXPECT_EQ(control->getText(2), "");
    EXPECT_EQ(control->getText(-1), "");
}

} // namespace
