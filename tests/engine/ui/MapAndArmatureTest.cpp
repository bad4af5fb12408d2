// Tile map nodes and armatures with their movement events.

#include "tests/support/UiFixture.h"

#include "engine/ui/Armature.h"
#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/TMXTiledMap.h"

using namespace engine;
using uitest::UiTest;

namespace {

// The CSV runs row by row from the top, three values to a row. Dynamic's 0,1,0,0,0,2 therefore
// puts gid 1 at column 1 of the top row and gid 2 at column 2 of the bottom row, and leaves the
// other four cells empty.
const char* kCity = R"(<map orientation="orthogonal" width="3" height="2" tilewidth="60" tileheight="60">
 <tileset firstgid="1" name="t" tilewidth="60" tileheight="60"><image source="tiles.png" width="120" height="120"/></tileset>
 <layer name="Dynamic" width="3" height="2"><data encoding="csv">0,1,0,0,0,2</data></layer>
 <layer name="Tree" width="3" height="2" visible="0"><data encoding="csv">3,0,0,0,4,0</data></layer>
</map>)";

} // namespace

using TileMaps = UiTest;

// Columns count from the left and rows from the top, while node positions count up from the
// bottom. The test holds both conventions against each other on a map that is wider than it is
// high, so swapped axes would show.
TEST_F(TileMaps, LayersByNameWithGidsByColumnAndRowFromTheTop) {
    auto map = TMXTiledMap::createWithXML(kCity, "map/city.tmx");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->getMapSize(), Size(3, 2));
    EXPECT_EQ(map->getTileSize(), Size(60, 60));
    EXPECT_EQ(map->getContentSize(), Size(180, 120));
    TMXLayer* dynamic = map->layerNamed("Dynamic");
    ASSERT_TRUE(dynamic);
    EXPECT_EQ(dynamic->getLayerSize(), Size(3, 2));
    EXPECT_EQ(dynamic->tileGIDAt(1, 0), 1u);            // top row
    EXPECT_EQ(dynamic->tileGIDAt(Vec2(2, 1)), 2u);      // bottom row
    EXPECT_EQ(dynamic->tileGIDAt(5, 5), 0u);            // outside
    // Column 1 gives x = 1 * 60 + 30 = 90. Row 0 is the upper one of a map 120 points high, so y =
    // 120 - 30 = 90.
    EXPECT_EQ(dynamic->positionAt(1, 0), Vec2(90, 90)); // the top row's centre
    EXPECT_EQ(map->layerNamed("Nope"), nullptr);

    // The invisible layer is kept but not drawn: two tiles of Dynamic, in one batch.
    EXPECT_FALSE(map->layerNamed("Tree")->isVisible());
    scene->addChild(map);
    const auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].quadCount, 2);
    // The picture is named relative to the map's own path: "tiles.png" in "map/city.tmx" becomes
    // "map/tiles.png".
    EXPECT_EQ(draws[0].textureName, "map/tiles.png");
}

// Both ways of failing, a file that is not there and XML cut off inside a tag, give null and add
// one log line each, hence two lines in all.
TEST_F(TileMaps, AMissingOrBrokenMapIsNullWithOneLine) {
    LogCapture log;
    EXPECT_FALSE(TMXTiledMap::create("map/none.tmx"));
    EXPECT_FALSE(TMXTiledMap::createWithXML("<map width=\"2\"", "map/bad.tmx"));
    EXPECT_EQ(log.lines.size(), 2u) << log.joined();
}

namespace {

const char* kZombie = R"(<armature name="zb01" width="96" height="110" anchorX="0.5" anchorY="0">
  <movement name="stand" loop="1" fps="10"><frame name="run1.png"/><frame name="run2.png"/></movement>
  <movement name="walk" loop="1" fps="10"><frame name="run3.png"/></movement>
  <movement name="hit" loop="0" fps="10"><frame name="run1.png"/><frame name="run4.png"/></movement>
</armature>)";

// One reported movement event. The equality operator is what lets the tests compare whole vectors,
// so order and number of events are checked together with their content.
struct Event {
    // 0 for a start, 1 for a complete and 2 for a finished loop, as the expectations below use
    // them.
    int type;
    std::string id;
    bool operator==(const Event& o) const { return type == o.type && id == o.id; }
};

} // namespace

class Armatures : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The data manager is shared by the whole process, so it is emptied before the test and
        // again in TearDown; otherwise armatures registered elsewhere could answer here.
        ArmatureDataManager::getInstance()->removeAll();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureData("player/monster/zb01.xml", kZombie));
        // Armatures are created by the name inside the data, "zb01", not by the path it was
        // registered under.
        armature = Armature::create("zb01");
        ASSERT_TRUE(armature);
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, int type, const std::string& id) {
                events.push_back({type, id});
            });
        scene->addChild(armature);
    }
    void TearDown() override {
        // The node is let go before its data is removed and before the base fixture is taken down.
        armature = nullptr;
        ArmatureDataManager::getInstance()->removeAll();
        UiTest::TearDown();
    }
    RefPtr<Armature> armature;
    std::vector<Event> events;
};

TEST_F(Armatures, ALoopingMovementReportsStartThenEachCycle) {
    EXPECT_EQ(armature->getContentSize(), Size(96, 110));
    EXPECT_EQ(armature->getAnchorPoint(), Vec2(0.5f, 0.f));
    armature->getAnimation()->playByIndex(0);
    frames(1);
    EXPECT_EQ(events, (std::vector<Event>{{0, "stand"}}));
    EXPECT_EQ(armature->getDisplay()->getFrameName(), "run1.png");
    // Seven frames have now run, about 0.117 s at 60 frames a second, which is just past the 0.1 s
    // that the first picture lasts.
    frames(6); // 0.1 s per movement frame
    EXPECT_EQ(armature->getDisplay()->getFrameName(), "run2.png");
    frames(13); // 20 frames in all: one 0.2 s cycle done
    EXPECT_EQ(events, (std::vector<Event>{{0, "stand"}, {2, "stand"}}));
    frames(40); // 1 s in all: five cycles, never a complete
    // One start plus five loop events: 60 frames are 1 s, and a cycle of two pictures at 10 fps
    // takes 0.2 s.
    EXPECT_EQ(events.size(), 6u);
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_EQ(events[i], (Event{2, "stand"}));
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
}

TEST_F(Armatures, ANonLoopingMovementCompletesOnceAndHoldsItsLastFrame) {
    armature->getAnimation()->playByIndex(2);
    // The movement needs only 12 of these 60 frames, so a second complete or a restart would have
    // time to show.
    frames(60);
    EXPECT_EQ(events, (std::vector<Event>{{0, "hit"}, {1, "hit"}}));
    EXPECT_EQ(armature->getDisplay()->getFrameName(), "run4.png");
    EXPECT_FALSE(armature->getAnimation()->isPlaying());

    // The game's pattern: on complete, go back to standing.
    events.clear();
    // The new callback replaces the one from SetUp. It records the event before it starts "stand",
    // and the start of "stand" is reported on the following frame, not from inside the call to
    // playByIndex.
    armature->getAnimation()->setMovementEventCallFunc([this](Armature* a, int type, const std::string& id) {
        events.push_back({type, id});
        if (type == COMPLETE) a->getAnimation()->playByIndex(0);
    });
    armature->getAnimation()->play("hit");
    frames(13); // complete on the twelfth frame (0.2 s), stand starts on the next
    EXPECT_EQ(events, (std::vector<Event>{{0, "hit"}, {1, "hit"}, {0, "stand"}}));
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "stand");
}

// Events must come in scheduling order, whatever order the movements were started in. Resting and
// playing again must not move an armature to the back.
TEST_F(Armatures, AnArmatureAtRestIsCalledInItsOwnPlaceOnceItPlaysAgain) {
    // A second armature, after the first in the scheduler's order.
    RefPtr<Armature> second = Armature::create("zb01");
    ASSERT_TRUE(second);
    second->getAnimation()->setMovementEventCallFunc([this](Armature*, int type, const std::string& id) {
        events.push_back({type, "second " + id});
    });
    scene->addChild(second);
    armature->getAnimation()->playByIndex(2);
    second->getAnimation()->playByIndex(2);
    frames(30); // both complete and rest
    events.clear();
    // Started in the other order, they still report in the order they were scheduled.
    second->getAnimation()->play("hit");
    armature->getAnimation()->play("hit");
    frames(1);
    EXPECT_EQ(events, (std::vector<Event>{{0, "hit"}, {0, "second hit"}}));

    // A paused movement holds its frame and goes on from it when resumed.
    armature->getAnimation()->pause();
    frames(30);
    // The two starts are still in the list, so the third event is the second armature's complete.
    // The paused one adds nothing in 30 frames, though its movement lasts only 12.
    EXPECT_EQ(events.size(), 3u); // the second's complete only
    EXPECT_EQ(armature->getDisplay()->getFrameName(), "run1.png");
    armature->getAnimation()->resume();
    // One frame ran before the pause, so these twelve carry the movement past its 0.2 s.
    frames(12);
    EXPECT_EQ(events.back(), (Event{1, "hit"}));
    EXPECT_EQ(armature->getDisplay()->getFrameName(), "run4.png");
}

// The callback takes its own armature out of the scene while that armature is still being updated.
// The update has to survive losing the node in the middle of its own event.
TEST_F(Armatures, AnEffectMayRemoveItselfAtItsFirstLoop) {
    int cycles = 0;
    // The plain pointer is used only until the fixture's reference is dropped; after that the
    // armature lives as long as the scene keeps it.
    Armature* raw = armature.get();
    raw->getAnimation()->setMovementEventCallFunc([&](Armature* a, int type, const std::string&) {
        if (type != LOOP_COMPLETE) return;
        ++cycles;
        a->getAnimation()->stop();
        a->removeFromParentAndCleanup(true);
    });
    raw->getAnimation()->playByIndex(0);
    armature = nullptr; // the scene holds the only reference
    // Two seconds would hold ten cycles of 0.2 s, so a count of one shows that the movement really
    // ended with the removal.
    frames(120);
    EXPECT_EQ(cycles, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Armatures, UnknownNamesAndMissingFramesAreLoggedNotFatal) {
    LogCapture log;
    // The same unknown name is asked for twice, yet the expected log has a single line for it.
    EXPECT_FALSE(Armature::create("zb99"));
    EXPECT_FALSE(Armature::create("zb99"));
    // The data may also be JSON. The armature is again found by its inner name, "boom", while the
    // file path serves to remove it later.
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureData(
        "fx/boom.ExportJson", R"({"armature": "boom", "movements": [{"name": "play", "loop": true, "fps": 12,
            "frames": ["boom_1.png"]}], "width": 50, "height": 40, "anchorX": 0.5, "anchorY": 0.5})"));
    auto boom = Armature::create("boom");
    ASSERT_TRUE(boom);
    // A frame name that no sheet holds still leaves a display to draw, in the form of a
    // placeholder.
    EXPECT_TRUE(boom->getDisplay()->isPlaceholder());
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"missing armature: zb99", "missing sprite frame: boom_1.png"}));

    // Removal by file takes only what that file brought in: "boom" is gone and "zb01" from the
    // other file stays.
    ArmatureDataManager::getInstance()->removeArmatureFileInfo("fx/boom.ExportJson");
    EXPECT_FALSE(ArmatureDataManager::getInstance()->getArmatureData("boom"));
    EXPECT_TRUE(ArmatureDataManager::getInstance()->getArmatureData("zb01"));
}
