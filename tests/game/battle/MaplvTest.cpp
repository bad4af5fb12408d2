// The stage map over a real city: the chapter and stages a sect's progress shows, the level file
// made from the content file, the stage panel's markers and stars, choosing a sub-level, and the
// back key on the panel and on the map, and the panel's strength line against the line-up's.

#include "game/battle/maplv.h"

#include <string>

#include "BattleFixture.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/battle/LevelView.h"
#include "game/battle/team.h"
#include "game/data/GameFiles.h"
#include "game/data/LevelObject.h"

// Each test works the stage map as a player does: it sets the sect's progress, opens the map
// through the controller, presses a stage button to raise the panel, and reads frames, labels and
// saves back from the live screens. openMap has to come first, because openStage and the reading
// helpers work on the map the controller holds at that moment. Cases in a loop share one fixture,
// so each closes its map or line-up before the next one opens.
class MaplvTest : public BattleFixture {
protected:
    // Progress is written before the screen change so that the map is built from it. The city is
    // disabled by hand here, which gives the later check that closing the map enables it again
    // something to prove. The wait lets the opening finish.
    maplv* openMap(int progress) {
        sect->lvplay = progress;
        hub()->setEnable(false);
        control->changeModel(screen::kMaplv, 0);
        advance(0.8);
        return map();
    }
    // Looked up anew on each call rather than kept, so a null result doubles as the test that the
    // map has closed.
    maplv* map() const { return control->getScreen<maplv>(screen::kMaplv); }
    // Needs an open map. A missing button is recorded as a failure and gives null, since ASSERT_NE
    // cannot be used in a function that returns a value; callers therefore assert on the view they
    // get.
    LevelView* openStage(int stage) {
        engine::MenuItemSprite* button = map()->getStageButton(stage);
        EXPECT_NE(button, nullptr) << stage;
        if (button == nullptr) return nullptr;
        button->activate();
        advance(0.3);
        return map()->getLevelView();
    }
    std::vector<int> listed() const {
        std::vector<int> stages;
        for (const auto& level : map()->getLevels())
            stages.push_back(level->id);
        return stages;
    }
    // The stars share one tag, so lit and unlit ones are told apart only by their frame name.
    int litChapterStars() const {
        int lit = 0;
        for (const auto& child : map()->getPanel()->getChildren())
            if (child->getTag() == maplv::kChapterStarTag)
                lit += dynamic_cast<engine::Sprite*>(child.get())->getFrameName() == "mvstar1.png" ? 1 : 0;
        return lit;
    }
    // Sub-levels count from 1, so the first marker is at kFirstMarkerTag + 1. A missing sprite
    // gives "(none)", which fails as a readable mismatch.
    std::string marker(LevelView* view, int k) const {
        auto* sprite = view->getChildByTag<engine::Sprite>(LevelView::kFirstMarkerTag + k);
        return sprite != nullptr ? sprite->getFrameName() : "(none)";
    }
    std::string levelSave() const { return GameFiles::slotFileName(GameFiles::kLevelSave, sect->id); }
};

TEST_F(MaplvTest, ProgressShowsTheChapterItsStarsAndTheStagesReached) {
    struct Case {
        int progress;
        int stars;
        std::vector<int> stages;
        int marked;
        const char* firstName; // the name the first listed stage takes from the file's first row
    };
    // A stage has four sub-levels and progress counts sub-levels from 1, so the stage reached is
    // (progress - 1) / 4 + 1: 6 gives stage 2 and 65 gives stage 17. A chapter ends after 16
    // stages, or 64 sub-levels, so at 65 the list starts afresh with 17 alone, and that stage
    // takes its name from the first row again.
    const Case cases[] = {
        {1, 1, {1}, 1, "Rừng Trúc Xanh"},
        {6, 1, {1, 2}, 2, "Rừng Trúc Xanh"},
        {65, 2, {17}, 17, "Rừng Trúc Xanh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        ASSERT_NE(openMap(c.progress), nullptr);
        EXPECT_EQ(litChapterStars(), c.stars);
        EXPECT_EQ(listed(), c.stages);
        EXPECT_EQ(map()->getLevels().front()->name, c.firstName);
        for (int stage : c.stages) {
            engine::MenuItemSprite* button = map()->getStageButton(stage);
            ASSERT_NE(button, nullptr);
            // Only the stage that holds the current progress carries the marker; the stages before
            // it are listed without one.
            EXPECT_EQ(button->getChildByTag(maplv::kMarkerTag) != nullptr, stage == c.marked) << stage;
            auto* number = button->getChildByTag<engine::LabelBMFont>(maplv::kStageLabelTag);
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->getString(), std::to_string(stage));
        }
        // The next case must open a new map, so this one is closed and given time to go. The
        // assertion ends the test if it is still there.
        map()->menuCloseCallback();
        advance(1.0);
        ASSERT_EQ(map(), nullptr);
    }
}

TEST_F(MaplvTest, TheSlotLevelFileIsMadeFromTheContentFileOnFirstOpening) {
    // Without this check a file left from before would make the later one pass with nothing
    // created.
    ASSERT_FALSE(hasSave(levelSave()));
    openMap(1);
    ASSERT_TRUE(hasSave(levelSave()));
    pugi::xml_document doc = saveDoc(levelSave());
    const auto rows = GameFiles::rows(doc, GameFiles::kLevelRoot);
    EXPECT_EQ(std::distance(rows.begin(), rows.end()), 16);
    // A button stands where its row says.
    EXPECT_EQ(map()->getStageButton(1)->getPosition(), engine::Vec2(80.f, 500.f - 380.f));
    // Stars the file holds show on the panel.
    map()->menuCloseCallback();
    advance(1.0);
    // Written while the map is closed, so the stars can reach the panel only by being read from
    // the file on the next opening.
    GameFiles::saveLevels(*p, 1, 1);
    GameFiles::saveLevels(*p, 2, 3);
    // The comma runs openMap first and drops its result, then opens the stage. Progress 3 is still
    // within stage 1.
    LevelView* view = (openMap(3), openStage(1));
    ASSERT_NE(view, nullptr);
    // One row for each sub-level and one column for each star: one star for the first, three for
    // the second, none for the two not saved.
    const char* expected[4][3] = {{"mvstar1_small.png", "mvstar0_small.png", "mvstar0_small.png"},
                                  {"mvstar1_small.png", "mvstar1_small.png", "mvstar1_small.png"},
                                  {"mvstar0_small.png", "mvstar0_small.png", "mvstar0_small.png"},
                                  {"mvstar0_small.png", "mvstar0_small.png", "mvstar0_small.png"}};
    for (int k = 1; k <= 4; ++k)
        for (int n = 0; n < 3; ++n) {
            // Three tags in a row belong to each sub-level, with k from 1 and n from 0: the middle
            // star of sub-level 2 is at offset 3 * 1 + 1 = 4.
            auto* star = view->getChildByTag<engine::Sprite>(LevelView::kFirstStarTag + 3 * (k - 1) + n);
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getFrameName(), expected[k - 1][n]) << k << " " << n;
        }
}

TEST_F(MaplvTest, ThePanelMarksPlayedNextAndLockedSubLevels) {
    struct Case {
        int progress, stage;
        const char* markers[4];
    };
    // Stage 2 covers progress 5 to 8. At progress 6 its first sub-level is played, its second is
    // next and the other two are locked, while stage 1, covering 1 to 4, is played through.
    const Case cases[] = {
        {1, 1, {"btoption2.png", "icon1lock.png", "icon1lock.png", "icon1lock.png"}},
        {6, 1, {"mvstatus1.png", "mvstatus1.png", "mvstatus1.png", "mvstatus1.png"}},
        {6, 2, {"mvstatus1.png", "btoption2.png", "icon1lock.png", "icon1lock.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.progress << " stage " << c.stage);
        openMap(c.progress);
        LevelView* view = openStage(c.stage);
        ASSERT_NE(view, nullptr);
        // While the panel is up the map beneath is disabled and only the panel's own menu takes
        // touches.
        EXPECT_FALSE(map()->isEnable());
        EXPECT_EQ(view->getPosition(), engine::Vec2(400.f, 240.f));
        EXPECT_TRUE(view->getMenu()->isEnabled());
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(marker(view, k), c.markers[k - 1]) << k;
            // Played sub-levels stay open for another fight, so the lock icon alone goes with a
            // disabled button.
            EXPECT_EQ(view->getSubLevel(k)->isEnabled(), std::string(c.markers[k - 1]) != "icon1lock.png")
                << k;
        }
        // The back key closes the panel, then the map.
        engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        advance(0.3);
        EXPECT_EQ(map()->getLevelView(), nullptr);
        EXPECT_TRUE(map()->isEnable());
        engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        advance(1.0);
        EXPECT_EQ(map(), nullptr);
        EXPECT_EQ(control->getCurrentModel(), screen::kCity);
        EXPECT_TRUE(hub()->isEnable());
    }
}

TEST_F(MaplvTest, ChoosingASubLevelFixesTheStageBattleAndOpensTheLineUp) {
    struct Case {
        int stage, k, selectId, mapId;
    };
    // The battle's number is (stage - 1) * 4 + k, so stage 3, sub-level 4 gives 12. Progress 20
    // puts both cases behind the front, where nothing is locked.
    const Case cases[] = {{1, 1, 1, 1}, {3, 4, 12, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " sub-level " << c.k);
        // Starting from a mode other than 0 shows that the choice itself sets it to 0.
        p->playMode = 2;
        openMap(20);
        LevelView* view = openStage(c.stage);
        ASSERT_NE(view, nullptr);
        view->getSubLevel(c.k)->activate();
        advance(0.1);
        EXPECT_EQ(p->selectId, c.selectId);
        EXPECT_EQ(p->mapId, c.mapId);
        EXPECT_EQ(p->playMode, 0);
        EXPECT_EQ(map(), nullptr);
        EXPECT_EQ(control->getCurrentModel(), screen::kTeam);
        // The city waits under the line-up.
        EXPECT_FALSE(hub()->isEnable());
        control->removeModel(screen::kTeam, false, true);
    }
}

TEST_F(MaplvTest, ALockedSubLevelStartsNoBattleEvenWhenItsCallArrives) {
    openMap(1);
    LevelView* view = openStage(1);
    ASSERT_NE(view, nullptr);
    // Calling the callback directly goes round the disabled button, so the refusal has to come
    // from the callback. At progress 1 only the first sub-level is open.
    view->menuGo3Callback();
    advance(0.1);
    EXPECT_NE(map(), nullptr);
    EXPECT_EQ(control->getCurrentModel(), screen::kMaplv);
    EXPECT_EQ(p->selectId, 0);
}

// The panel's strength line is the line-up's for the sub-level the player would fight there: the
// same figures, words and colour once the line-up opens on that sub-level with the team the panel
// weighed (the saved line-up, else the strongest the open slots take, put in in roster order).
TEST_F(MaplvTest, ThePanelShowsTheStrengthLineTheLineUpShowsForTheSameBattle) {
    struct Case {
        const char* what;
        int progress, stage, saved; // saved: heroes left in the line-up, 0 for none
        int weighs;                 // the sub-level the line is for
        bool outmatched;
    };
    // The line is for the sub-level at the front if the stage holds it, else for the stage's last.
    // Progress 63 is 15 * 4 + 3, the third of stage 16.
    const Case cases[] = {
        {"the next sub-level, the pair saved", 6, 2, 2, 2, true},
        {"a stage played through: its last sub-level", 6, 1, 2, 4, true},
        {"nobody saved: the strongest pair", 1, 1, 0, 1, false},
        {"one hero far into the chapter", 63, 16, 1, 3, true},
    };
    // Text and colour are joined into one string, so a single comparison with the line-up covers
    // both.
    auto label = [](engine::Node* on, int tag) {
        auto* l = on != nullptr ? on->getChildByTag<engine::LabelBMFont>(tag) : nullptr;
        return l != nullptr ? l->getString() + " " + std::to_string(l->getColor().r) + "," +
                                  std::to_string(l->getColor().g) + "," + std::to_string(l->getColor().b)
                            : std::string("(none)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lineUp(c.saved);
        sect->lc = c.saved == 0 ? 0 : 150;
        openMap(c.progress);
        LevelView* view = openStage(c.stage);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getWeighedSubLevel(), c.weighs);
        EXPECT_EQ(view->getStrengthLine().outmatched, c.outmatched);
        auto* frame = dynamic_cast<engine::Sprite*>(view->getSubLevel(c.weighs)->getNormalImage());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getFrameName(), "mvitem_select.png");
        // Copied now because choosing the sub-level closes the map and its panel.
        const std::string power = label(view, LevelView::kPowerTag);
        const std::string opponents = label(view, LevelView::kOpponentsTag);
        // rfind from position 0 tests only the start of the text; the figures after the colon are
        // compared with the line-up's below.
        EXPECT_EQ(opponents.rfind(p->getText(c.outmatched ? 96 : 95) + ": ", 0), 0u) << opponents;

        view->getSubLevel(c.weighs)->activate();
        advance(0.8);
        // From here to the end of the round this name hides the fixture's lineUp(), which was
        // called above.
        team* lineUp = control->getScreen<team>(screen::kTeam);
        ASSERT_NE(lineUp, nullptr);
        EXPECT_EQ(p->selectId, battle::stageSelectId(c.stage, c.weighs));
        // With nobody saved the player puts the heroes in from the strip's left, in roster order.
        for (std::size_t n = c.saved == 0 ? owned().size() : 0; n > 0; --n)
            lineUp->tableCellTouched(lineUp->getTable(), lineUp->getTable()->cellAtIndex(0));
        EXPECT_EQ(label(lineUp->getPanel(), team::kPowerTag), power);
        EXPECT_EQ(label(lineUp->getPanel(), team::kOpponentsTag), opponents);
        control->removeModel(screen::kTeam, false, true);
        advance(0.1);
    }
}

TEST_F(MaplvTest, TheLargestFiguresStayWithinTheirHalfOfThePanel) {
    lineUp(1);
    // The largest 32-bit signed value, ten digits long, makes for wide labels.
    sect->lc = 2147483647;
    owned().front()->upc1 = 1;
    openMap(63);
    LevelView* view = openStage(16);
    ASSERT_NE(view, nullptr);
    const float panel = view->getContentSize().width;
    float left = 0.f;
    for (int tag : {LevelView::kPowerTag, LevelView::kOpponentsTag}) {
        auto* label = view->getChildByTag<engine::LabelBMFont>(tag);
        ASSERT_NE(label, nullptr);
        // The scale counts, since a label may be shrunk to fit. Its position is taken as its
        // centre, so half the drawn width reaches each edge.
        const float half = label->getContentSize().width * label->getScaleX() / 2.f;
        SCOPED_TRACE(label->getString());
        EXPECT_GE(label->getPositionX() - half, left + 10.f);
        // The right edge becomes the limit for the next label, so the tags must run from left to
        // right. The first is measured from the panel's edge, the second from the first label,
        // each with a gap of 10.
        left = label->getPositionX() + half;
    }
    EXPECT_LE(left, panel - 10.f);
}
