// The map holder: walls and panning limits from the picture's size, markers, buildings and plots
// from the shipped tile map in tile order, panning, tap reports, impulses and the world's teardown.

#include "game/battle/MapClass.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/MonterObject.h"
#include "game/platform/Seams.h"
#include "tests/support/LogCapture.h"

namespace {

// One report to the delegate. Equality is spelled out so that whole vectors of taps can be
// compared in one expectation.
struct Tap {
    int kind, value;
    bool operator==(const Tap& o) const { return kind == o.kind && value == o.value; }
};

// Stands in for the scene behind the map and keeps the reports in order of arrival, so a test sees
// both what was reported and that nothing came twice. getText has to exist for the interface but
// has nothing to say here.
class TapRecorder : public ActionDelegate {
public:
    void actionDelegate(int kind, int value) override { taps.push_back({kind, value}); }
    std::string getText(int) override { return {}; }
    std::vector<Tap> taps;
};

// The pictures the map shows, as bare frames of the sizes the atlases give them.
constexpr float kPlotW = 96.f, kPlotH = 64.f;
// With the anchor at 0.3 of the height, a building's box reaches 36 points below its position and
// 84 above.
constexpr float kNpcW = 100.f, kNpcH = 120.f;

// Search paths and the sprite frame cache are singletons that outlive a test, so the fixture sets
// both up before each test and undoes them afterwards.
class MapClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldSearch_ = files->getSearchPaths();
        // The source tree's assets become the sole search path, so map/city.tmx is the shipped map
        // and not a copy from elsewhere.
        files->setSearchPaths({std::string(SECT_SOURCE_DIR) + "/assets"});
        // The frames must be registered before iniMap runs, because walls and panning limits are
        // worked out from the size of the picture it finds.
        setPicture(1600.f, 960.f);
        frame("mapgo1_dis.png", 64.f, 34.f);
        frame("mapgo2_dis.png", kPlotW, kPlotH);
        frame("npc1_1.png", kNpcW, kNpcH);
        parent = engine::Node::create();
    }
    void TearDown() override {
        // Empties the whole cache, so a picture size set by one test can't leak into the next.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        log_.restore();
        engine::FileUtils::getInstance()->setSearchPaths(oldSearch_);
    }

    // A frame without a texture is enough, as the map needs just the name and the size. Adding a
    // name again must replace the earlier frame: setPicture relies on it to change the size chosen
    // in SetUp.
    static void frame(const std::string& name, float w, float h) {
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(nullptr, engine::Rect(0.f, 0.f, w, h)), name);
    }
    static void setPicture(float w, float h) { frame("mappng0.png", w, h); }

    // The city's order: picture and tile map, world, then the three layers.
    void buildCity(MapClass& map) {
        // The delegate is set first, though it isn't needed until a tap. The order after that
        // matters: the world is sized from the picture, and the plots need the world for their
        // bodies.
        map.setDelegate(&recorder);
        map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
        map.physicWorld();
        // A fatal assertion in a helper leaves the helper alone; the calling test runs on.
        ASSERT_TRUE(map.tileMap);
        // The flag asks for z-orders by height on the map. The markers go without and stay at 0.
        map.createFixturesDynamic(map.tileMap->layerNamed("Dynamic"), false);
        map.createFixturesStatic(map.tileMap->layerNamed("Static"), true);
        map.createFixturesTree(map.tileMap->layerNamed("Tree"), true);
    }

    // A tile map of its own: one layer `name` from rows of csv.
    static engine::RefPtr<engine::TMXTiledMap> smallMap(const std::string& name, int columns,
                                                        const std::vector<std::string>& rows) {
        // Rows are joined by commas with none after the last, so the data holds exactly columns *
        // rows numbers, provided each row given has that many.
        std::string csv;
        for (std::size_t i = 0; i < rows.size(); ++i)
            csv += rows[i] + (i + 1 < rows.size() ? ",\n" : "\n");
        const std::string w = std::to_string(columns), h = std::to_string(rows.size());
        // Tiles are 60 points square as in the city map. The set starts at gid 1 and has six
        // tiles, so a row may use 0 for an empty cell and 1 to 6.
        const std::string xml =
            "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"" + w +
            "\" height=\"" + h +
            "\" tilewidth=\"60\" tileheight=\"60\">"
            "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"60\" tileheight=\"60\" tilecount=\"6\" "
            "columns=\"6\"><image source=\"tiles.png\" width=\"360\" height=\"60\"/></tileset>"
            "<layer name=\"" +
            name + "\" width=\"" + w + "\" height=\"" + h + "\"><data encoding=\"csv\">" + csv +
            "</data></layer></map>";
        return engine::TMXTiledMap::createWithXML(xml, "map/small.tmx");
    }

    // The design point where a map point shows with the background where it is now.
    static engine::Vec2 screenPoint(const MapClass& map, engine::Vec2 at) {
        // The picture is anchored in its middle, so its lower left corner is at position minus
        // half the size. With a 1600 x 960 picture at (300, 190), map point (390, 630) shows at
        // (-110, 340).
        const engine::Size size = map.background->getContentSize();
        return {at.x + map.background->getPositionX() - size.width / 2.f,
                at.y + map.background->getPositionY() - size.height / 2.f};
    }

    // There is no touchEnded, so a drag moves the map without reporting a tap.
    static void drag(MapClass& map, engine::Vec2 from, engine::Vec2 to) {
        map.touchBegan(from);
        map.touchMoved(to);
    }

    TapRecorder recorder;
    engine::RefPtr<engine::Node> parent;
    // Captures the log from before the test body runs, so messages can be counted there.
    LogCapture log_;

private:
    std::vector<std::string> oldSearch_;
};

// The two end points of a wall, in metres.
struct Edge {
    b2Vec2 a, b;
};

// Collects the edge shapes of all bodies. Plots and units are circles and drop out, so the walls
// are what remains. Within a body the order is Box2D's own, newest first.
std::vector<Edge> wallEdges(const b2World& world) {
    std::vector<Edge> edges;
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext())
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (f->GetType() == b2Shape::e_edge) {
                // The cast is valid because the type was checked just above; b2Shape itself
                // doesn't have the end points.
                const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
                edges.push_back({edge->m_vertex1, edge->m_vertex2});
            }
    return edges;
}

} // namespace

TEST_F(MapClassTest, IniMapCentresThePictureAndHangsTheTileMapInsideIt) {
    MapClass map;
    map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
    ASSERT_TRUE(map.background);
    EXPECT_EQ(map.background->getParent(), parent.get());
    EXPECT_EQ(map.background->getTag(), 0);
    EXPECT_EQ(map.background->getLocalZOrder(), 0);
    EXPECT_EQ(map.background->getFrameName(), "mappng0.png");
    EXPECT_EQ(map.background->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    // The middle of the 800 x 480 design area, from which panning starts.
    EXPECT_EQ(map.background->getPosition(), (engine::Vec2{400.f, 240.f}));
    ASSERT_TRUE(map.tileMap);
    EXPECT_EQ(map.tileMap->getParent(), map.background.get());
    EXPECT_EQ(map.tileMap->getPosition(), engine::Vec2::ZERO);
    // iniMap builds nodes alone; the physics world waits for physicWorld.
    EXPECT_FALSE(map.world);
    EXPECT_FALSE(map.bossReady);
    EXPECT_FALSE(map.giftReady);
}

TEST_F(MapClassTest, WallsAndPanLimitsFollowThePictureSize) {
    struct Case {
        float w, h;
        float right, top; // metres; left and bottom are always 1 and 3
        // The upper limits are half the picture's size, and the lower ones the screen's size minus
        // that half. For 1000 x 700 that is 500 and 350, then 800 - 500 = 300 and 480 - 350 = 130.
        int maxX, maxY, minX, minY;
    };
    // The far walls are whole metres: (width - 50) / 32 and (height - 245) / 32, cut off. For the
    // city 1550 / 32 = 48.4 gives 48 and 715 / 32 = 22.3 gives 22.
    const Case cases[] = {
        {1600, 960, 48, 22, 800, 480, 0, 0},     // the city picture
        {1000, 700, 29, 14, 500, 350, 300, 130}, // 950/32 = 29.7 and 455/32 = 14.2 truncate
        {800, 480, 23, 7, 400, 240, 400, 240},   // the screen's own size: lower and upper limits meet
        {801, 481, 23, 7, 400, 240, 399, 239},   // int() truncates toward zero on both sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // Replaces the frame before the map is made, since the map reads the size when it sets
        // itself up.
        setPicture(c.w, c.h);
        MapClass map;
        map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
        map.physicWorld();
        ASSERT_TRUE(map.world);
        EXPECT_EQ(map.world->GetGravity(), b2Vec2(0.f, 0.f));
        // The four walls are fixtures of a single body, so the head of the body list is the
        // ground.
        ASSERT_EQ(map.world->GetBodyCount(), 1);
        const b2Body* ground = map.world->GetBodyList();
        EXPECT_EQ(ground->GetType(), b2_staticBody);
        EXPECT_EQ(ground->GetPosition(), b2Vec2(0.f, 0.f));
        for (const b2Fixture* f = ground->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.f);
            EXPECT_FLOAT_EQ(f->GetDensity(), 0.f);
            EXPECT_FALSE(f->IsSensor());
            // Category 1 with a full mask and no group: the walls collide with whatever else
            // carries the same settings, as the plots and units do.
            EXPECT_EQ(f->GetFilterData().categoryBits, 1);
            EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
            EXPECT_EQ(f->GetFilterData().groupIndex, 0);
        }
        const std::vector<Edge> edges = wallEdges(*map.world);
        // Fatal, since the loop below indexes four edges.
        ASSERT_EQ(edges.size(), 4u);
        const Edge want[4] = {{{1, 3}, {1, c.top}},
                              {{c.right, 3}, {c.right, c.top}},
                              {{1, 3}, {c.right, 3}},
                              {{1, c.top}, {c.right, c.top}}};
        // Box2D lists fixtures newest first.
        for (int i = 0; i < 4; ++i) {
            // Reading the list from its end restores the order of creation: left, right, bottom,
            // top.
            EXPECT_EQ(edges[3 - i].a, want[i].a) << "wall " << i;
            EXPECT_EQ(edges[3 - i].b, want[i].b) << "wall " << i;
        }
        EXPECT_EQ(map.panMaxX, c.maxX);
        EXPECT_EQ(map.panMaxY, c.maxY);
        EXPECT_EQ(map.panMinX, c.minX);
        EXPECT_EQ(map.panMinY, c.minY);
    }
}

TEST_F(MapClassTest, ShippedCityMapPlacesMarkersBuildingsAndPlotsInTileOrder) {
    MapClass map;
    buildCity(map);

    // "Dynamic": row 8 has columns 8 and 15, row 9 columns 12 and 15, of 16 rows.
    const engine::Vec2 markers[] = {{510, 450}, {930, 450}, {750, 390}, {930, 390}};
    // An object sits in the middle of its tile, and rows count from the top while y goes up:
    // column 8 on row 8 of 16 is x = 8 * 60 + 30 = 510 and y = (15 - 8) * 60 + 30 = 450.
    ASSERT_EQ(map.dynamicPoints.size(), std::size(markers));
    for (std::size_t i = 0; i < std::size(markers); ++i) {
        SCOPED_TRACE(i);
        const MapObject& m = *map.dynamicPoints[i];
        EXPECT_EQ(m.getPosition(), markers[i]);
        EXPECT_EQ(m.kind, 1);
        EXPECT_EQ(m.getFrameName(), "mapgo1_dis.png");
        EXPECT_EQ(m.getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
        EXPECT_EQ(m.getParent(), map.background.get());
        EXPECT_EQ(m.getLocalZOrder(), 0); // not sorted
    }

    // "Static": gids 2, 3 on row 7, 4 on row 8 and 5, 6 on row 10; the kind is gid - 1.
    struct Building {
        engine::Vec2 at;
        int kind;
    };
    // In reading order of the layer, top row first. Later tests use these indices, for example 3
    // for the building of kind 4.
    const Building buildings[] = {
        {{630, 510}, 1}, {{990, 510}, 2}, {{810, 450}, 3}, {{630, 330}, 4}, {{1050, 330}, 5}};
    ASSERT_EQ(map.staticObjects.size(), std::size(buildings));
    for (std::size_t i = 0; i < std::size(buildings); ++i) {
        SCOPED_TRACE(i);
        const MapObject& b = *map.staticObjects[i];
        EXPECT_EQ(b.getPosition(), buildings[i].at);
        EXPECT_EQ(b.kind, buildings[i].kind);
        EXPECT_EQ(b.getFrameName(), "npc1_1.png");
        // Anchored below its middle, so more of the building rises above the tile than hangs under
        // it.
        EXPECT_EQ(b.getAnchorPoint(), (engine::Vec2{0.5f, 0.3f}));
        // The lower an object stands, the higher its z-order, so it covers what is behind it: y =
        // 510 gives 990 and y = 330 gives 1170.
        EXPECT_EQ(b.getLocalZOrder(), static_cast<int>(1500 - buildings[i].at.y));
    }

    // "Tree": columns 2, 4, 6, 20, 22, 24 on rows 5 and 11.
    std::vector<engine::Vec2> plots;
    // Row 5 is y = (15 - 5) * 60 + 30 = 630 and row 11 is 270. The upper row fills indices 0 to 5
    // and the lower one 6 to 11, and these indices are what a tap on a plot reports.
    for (float y : {630.f, 270.f})
        for (float x : {150.f, 270.f, 390.f, 1230.f, 1350.f, 1470.f})
            plots.push_back({x, y});
    ASSERT_EQ(map.treePlots.size(), plots.size());
    for (std::size_t i = 0; i < plots.size(); ++i) {
        SCOPED_TRACE(i);
        const HeroObject& p = *map.treePlots[i];
        EXPECT_EQ(p.getPosition(), plots[i]);
        EXPECT_EQ(p.getFrameName(), "mapgo2_dis.png");
        EXPECT_EQ(p.getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
        EXPECT_EQ(p.getParent(), map.background.get());
        EXPECT_EQ(p.getLocalZOrder(), static_cast<int>(1500 - plots[i].y));
        ASSERT_NE(p.body, nullptr);
        EXPECT_EQ(p.body->GetType(), b2_staticBody);
        // Box2D works in metres at 32 points each. The comparison can be exact because both sides
        // come from the same division.
        EXPECT_EQ(p.body->GetPosition(), b2Vec2(plots[i].x / 32.f, plots[i].y / 32.f));
        // The body leads back to its node; stepping and teardown depend on that link to reach the
        // sprite.
        EXPECT_EQ(MapClass::nodeOf(p.body), &p);
        const b2Fixture* f = p.body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetNext(), nullptr);
        ASSERT_EQ(f->GetType(), b2Shape::e_circle);
        // 40 points, less than half of the picture's 96-point width: the obstacle is smaller than
        // the area that takes a tap.
        EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 1.25f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 1.f);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.f);
        EXPECT_EQ(f->GetFilterData().categoryBits, 1);
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    }
    // The ground and twelve plots make 13. Markers and buildings have no body, so units walk
    // through them.
    EXPECT_EQ(map.world->GetBodyCount(), 1 + static_cast<int>(plots.size()));
}

TEST_F(MapClassTest, SortingOnlyDecidesTheZOrderAndGidOneIsKindZero) {
    MapClass map;
    map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
    map.physicWorld();
    // Two tiles on two rows: gid 1 at column 1 of the upper row, centre (90, 90), and gid 6 at
    // column 2 of the lower row, centre (150, 30). The map under test accepts a layer from a tile
    // map other than its own.
    auto tiles = smallMap("Static", 3, {"0,1,0", "0,0,6"});
    ASSERT_TRUE(tiles);
    map.createFixturesStatic(tiles->layerNamed("Static"), false);
    ASSERT_EQ(map.staticObjects.size(), 2u);
    // Gid 1 is the lowest that marks a tile, so kind 0 is a real building and not a sign of an
    // empty cell.
    EXPECT_EQ(map.staticObjects[0]->kind, 0);
    EXPECT_EQ(map.staticObjects[0]->getPosition(), (engine::Vec2{90, 90}));
    EXPECT_EQ(map.staticObjects[1]->kind, 5);
    EXPECT_EQ(map.staticObjects[1]->getPosition(), (engine::Vec2{150, 30}));
    // Without sorting the z-order stays at 0, while positions and kinds are the same as they would
    // be with it.
    for (const auto& o : map.staticObjects)
        EXPECT_EQ(o->getLocalZOrder(), 0);

    // The same layer sorted: lower on the map is drawn in front.
    map.createFixturesDynamic(tiles->layerNamed("Static"), true);
    ASSERT_EQ(map.dynamicPoints.size(), 2u);
    // 1500 - 90 and 1500 - 30. What the tiles become depends on the method called and not on the
    // layer's name: here a "Static" layer yields markers.
    EXPECT_EQ(map.dynamicPoints[0]->getLocalZOrder(), 1410);
    EXPECT_EQ(map.dynamicPoints[1]->getLocalZOrder(), 1470);
    EXPECT_EQ(map.dynamicPoints[1]->kind, 1); // markers are kind 1 whatever the tile
}

TEST_F(MapClassTest, PanningStaysStrictlyInsideTheLimitsOnEachAxisAlone) {
    // A 1600 x 960 picture starts at (400, 240) and may move within (0, 800) x (0, 480).
    struct Case {
        // The step is judged per axis. by is the finger's movement and ends the background's
        // position afterwards.
        const char* what;
        engine::Vec2 by;
        engine::Vec2 ends;
    };
    // From (400, 240) a step of 500 would put x at 900, past 800, so x stays put while y goes on
    // to 340. A step of 400 lands exactly on 800, and that is refused too.
    const Case cases[] = {
        {"inside on both axes", {300, -200}, {700, 40}},
        {"x would pass the limit, y still moves", {500, 100}, {400, 340}},
        {"y would pass the limit, x still moves", {-100, -300}, {300, 240}},
        {"exactly on the upper limits is outside", {400, 240}, {400, 240}},
        {"exactly on the lower limits is outside", {-400, -240}, {400, 240}},
        {"just inside the lower limits", {-399, -239}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new map per case, so each one starts from the centre.
        MapClass map;
        map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
        map.physicWorld();
        drag(map, {100, 100}, {100 + c.by.x, 100 + c.by.y});
        EXPECT_EQ(map.background->getPosition(), c.ends);
        // The last touch follows the finger even when the step was refused, while the starting
        // point stays where the finger went down.
        EXPECT_EQ(map.touchLast, (engine::Vec2{100 + c.by.x, 100 + c.by.y}));
        EXPECT_EQ(map.touchStart, (engine::Vec2{100, 100}));
    }
}

TEST_F(MapClassTest, PanningAddsUpStepByStepFromTheLastTouch) {
    MapClass map;
    map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
    map.physicWorld();
    // Two steps of (50, -10) take the background from (400, 240) to (500, 220).
    map.touchBegan({200, 200});
    map.touchMoved({250, 190});
    map.touchMoved({300, 180});
    EXPECT_EQ(map.background->getPosition(), (engine::Vec2{500, 220}));
    // A step that is refused is not carried over: the next one starts from where the finger is.
    map.touchMoved({700, 180});
    EXPECT_EQ(map.background->getPosition(), (engine::Vec2{500, 220}));
    // The step is 650 - 700 = -50, which gives 450. Measured from the last accepted touch at 300
    // it would be +350, end at 850 and be refused, leaving the map at 500.
    map.touchMoved({650, 180});
    EXPECT_EQ(map.background->getPosition(), (engine::Vec2{450, 220}));
}

TEST_F(MapClassTest, APictureTheSizeOfTheScreenNeverPans) {
    setPicture(800, 480);
    MapClass map;
    map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
    map.physicWorld();
    // Lower and upper limit are both 400 and both 240, so no position lies strictly between them.
    // One point in each direction on each axis shows that even the smallest step is refused.
    for (engine::Vec2 to : {engine::Vec2{101, 100}, {99, 100}, {100, 101}, {100, 99}, {150, 60}}) {
        drag(map, {100, 100}, to);
        EXPECT_EQ(map.background->getPosition(), (engine::Vec2{400, 240}));
    }
}

TEST_F(MapClassTest, TapsReportThePlotThenTheBuildingUnderThePannedMap) {
    MapClass map;
    buildCity(map);
    // The finger moves by (-100, -50) and takes the background from (400, 240) along. Without this
    // pan, a mistake in turning screen points into map points could go unnoticed.
    drag(map, {300, 300}, {200, 250}); // the background moves to (300, 190)
    ASSERT_EQ(map.background->getPosition(), (engine::Vec2{300, 190}));

    // A plot is reported as 10 with its index, a building as 11 with its kind. The kind isn't the
    // building's index: the one of kind 2 is at index 1.
    struct Case {
        const char* what;
        engine::Vec2 at; // map point
        std::vector<Tap> taps;
        int plot;   // index in treePlots expected in lastPlot, -1 none
        int object; // index in staticObjects expected in lastStatic, -1 none
    };
    // The cases share one map and depend on their order. A hit changes the memory of its own sort
    // alone, and a miss changes neither: lastPlot stays at 11 through the last four cases, and
    // lastStatic at 3 after the last building.
    const Case cases[] = {
        {"the centre of the third plot", {390, 630}, {{10, 2}}, 2, -1},
        {"the corner of the last plot's box", {1470 + kPlotW / 2, 270 - kPlotH / 2}, {{10, 11}}, 11, -1},
        {"a building, by its kind", {990, 510}, {{11, 2}}, 11, 1},
        {"the top of a building's box, anchored at 0.3", {630, 330 + kNpcH * 0.7f - 1}, {{11, 4}}, 11, 3},
        {"nothing there", {700, 100}, {}, 11, 3},
        {"just outside a plot", {150 + kPlotW / 2 + 1, 630}, {}, 11, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the reports of the case before; what the map remembers is kept on purpose.
        recorder.taps.clear();
        map.touchEnded(screenPoint(map, c.at));
        // The touch is remembered as it came in, in screen coordinates, not as a point on the map.
        EXPECT_EQ(map.touchLast, screenPoint(map, c.at));
        EXPECT_EQ(recorder.taps, c.taps);
        EXPECT_EQ(map.lastPlot.get(),
                  c.plot < 0 ? nullptr : map.treePlots[static_cast<std::size_t>(c.plot)].get());
        EXPECT_EQ(map.lastStatic.get(),
                  c.object < 0 ? nullptr : map.staticObjects[static_cast<std::size_t>(c.object)].get());
    }
}

TEST_F(MapClassTest, OverlappingTapsGoToTheEarlierPlotAndPlotsWinOverBuildings) {
    MapClass map;
    map.setDelegate(&recorder);
    map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
    // The world must exist before the plots are made, as their bodies go into it.
    map.physicWorld();
    // Two plots side by side (96-point pictures 60 points apart) and a building under the second.
    map.createFixturesTree(smallMap("Tree", 3, {"0,1,1"})->layerNamed("Tree"), true);
    map.createFixturesStatic(smallMap("Static", 3, {"0,0,4"})->layerNamed("Static"), true);
    ASSERT_EQ(map.treePlots.size(), 2u);
    ASSERT_EQ(map.staticObjects.size(), 1u);

    // The plots stand at x = 90 and 150, so their boxes cover 42 to 138 and 102 to 198. 120 is in
    // both and goes to the first. At (150, 30) the second plot wins over the building on the same
    // tile. At y = 90 the plots, which end at 62, are out of reach and the building, which ends at
    // 114, answers.
    map.touchEnded(screenPoint(map, {120, 30})); // between the plots: in both boxes
    map.touchEnded(screenPoint(map, {150, 30})); // the second plot and the building
    map.touchEnded(screenPoint(map, {150, 90})); // above the plots: the building alone
    EXPECT_EQ(recorder.taps, (std::vector<Tap>{{10, 0}, {10, 1}, {11, 3}}));
}

TEST_F(MapClassTest, ATapWithoutADelegateStillRemembersThePlot) {
    MapClass map;
    buildCity(map);
    // Set after buildCity, which installs the recorder.
    map.setDelegate(nullptr);
    map.touchEnded(screenPoint(map, {270, 270}));
    // Point (270, 270) is the second plot of the lower row, index 6 + 1. Remembering it doesn't
    // depend on anyone being told.
    EXPECT_EQ(map.lastPlot.get(), map.treePlots[7].get());
    EXPECT_TRUE(recorder.taps.empty());
}

TEST_F(MapClassTest, ApplyImpulseIsTheLinearImpulseOfADynamicBody) {
    MapClass map;
    buildCity(map);
    auto unit = HeroObject::create();
    b2Body* body = map.createUnitBody(unit.get(), 400, 300);
    ASSERT_NE(body, nullptr);
    const float mass = body->GetMass();
    EXPECT_NEAR(mass, b2_pi * 0.15625f * 0.15625f, 1e-6); // density 1 over a 5-point circle

    // At the body's own position: speed only, no spin.
    MapClass::applyImpulse(body, {0.3f, -0.2f}, body->GetPosition());
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.3f / mass, 1e-3);
    EXPECT_NEAR(body->GetLinearVelocity().y, -0.2f / mass, 1e-3);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0.f);

    // Off centre it moves the same and still does not turn: a unit's rotation is fixed.
    body->SetLinearVelocity({0, 0});
    MapClass::applyImpulse(body, {0.f, 0.1f}, body->GetPosition() + b2Vec2(0.1f, 0.f));
    EXPECT_NEAR(body->GetLinearVelocity().y, 0.1f / mass, 1e-3);
    EXPECT_EQ(body->GetAngularVelocity(), 0.f);
    EXPECT_EQ(body->GetAngle(), 0.f);

    // A sleeping body wakes up and moves.
    body->SetLinearVelocity({0, 0});
    body->SetAngularVelocity(0);
    body->SetAwake(false);
    MapClass::applyImpulse(body, {0.1f, 0.f}, body->GetPosition());
    EXPECT_TRUE(body->IsAwake());
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.1f / mass, 1e-3);

    // A plot's static body and no body at all are left alone.
    b2Body* plot = map.treePlots[0]->body;
    MapClass::applyImpulse(plot, {5.f, 5.f}, plot->GetPosition());
    EXPECT_EQ(plot->GetLinearVelocity(), b2Vec2(0, 0));
    MapClass::applyImpulse(nullptr, {1.f, 1.f}, {0, 0});
}

TEST_F(MapClassTest, UnitBodiesFollowTheWorldsConventions) {
    MapClass map;
    buildCity(map);
    auto unit = MonterObject::create();
    map.background->addChild(unit);
    b2Body* body = map.createUnitBody(unit.get(), 640, 320);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(20.f, 10.f));
    EXPECT_EQ(MapClass::nodeOf(body), unit.get());
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.f);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.f);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_TRUE(body->IsSleepingAllowed());
    EXPECT_TRUE(body->IsAwake());
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 1.f);
    const b2Fixture* f = body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetNext(), nullptr);
    ASSERT_EQ(f->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.15625f);
    EXPECT_EQ(static_cast<const b2CircleShape*>(f->GetShape())->m_p, b2Vec2(0, 0));
    EXPECT_FLOAT_EQ(f->GetDensity(), 1.f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.f);
    EXPECT_EQ(f->GetFilterData().categoryBits, 1);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(f->GetFilterData().groupIndex, 0);

    // A frame: the body moves the sprite (32 points a metre) and the ground z-order follows it.
    body->SetLinearVelocity({0.f, -6.f});
    map.stepWorld(1.f / 60.f);
    const b2Vec2 at = body->GetPosition();
    EXPECT_LT(at.y, 10.f);
    EXPECT_EQ(unit->getPosition(), (engine::Vec2{at.x * 32.f, at.y * 32.f}));
    EXPECT_EQ(unit->getLocalZOrder(), static_cast<int>(1500.f - at.y * 32.f));

    MapClass empty;
    EXPECT_EQ(empty.createUnitBody(unit.get(), 0, 0), nullptr);
}

TEST_F(MapClassTest, UnitsAreStoppedByTheWallsAndByPlots) {
    MapClass map;
    buildCity(map);
    auto runner = HeroObject::create();
    // On the same height as the plot at (150, 630), so the push to the right meets it head on.
    runner->body = map.createUnitBody(runner.get(), 60, 630); // left of the first plot
    auto diver = HeroObject::create();
    diver->body = map.createUnitBody(diver.get(), 700, 200);
    MapClass::applyImpulse(runner->body, {2.f, 0.f}, runner->body->GetPosition()); // into the plot
    MapClass::applyImpulse(diver->body, {-3.f, -3.f}, diver->body->GetPosition()); // into the corner
    // Ten seconds. The units have no damping, so it is contact that has to stop them.
    for (int frame = 0; frame < 600; ++frame)
        map.stepWorld(1.f / 60.f);

    // Nothing bounces: the runner rests against the plot's 40-point circle (centre x 150) and the
    // diver inside the walls' 32..1536 x 96..704.
    EXPECT_LT(runner->getPositionX(), 150.f - 44.f);
    // A head-on hit has no sideways part, so the height hardly changes.
    EXPECT_NEAR(runner->getPositionY(), 630.f, 1.f);
    for (const HeroObject* u : {runner.get(), diver.get()}) {
        const engine::Vec2 p = u->getPosition();
        EXPECT_GT(p.x, 32.f);
        EXPECT_LT(p.x, 48.f * 32.f);
        EXPECT_GT(p.y, 96.f);
        EXPECT_LT(p.y, 22.f * 32.f);
    }
}

TEST_F(MapClassTest, ASeededCrowdEndsInTheSameStateEveryRun) {
    // 26 units (a full battle) pushed about at random every 100 frames for 20 s.
    auto run = [this] {
        seedRandom(1234);
        MapClass map;
        buildCity(map);
        std::vector<engine::RefPtr<HeroObject>> units;
        for (int i = 0; i < 26; ++i) {
            auto u = HeroObject::create();
            map.background->addChild(u);
            // Named draws: the order of a call's arguments is the compiler's choice. The hash below
            // was written down with y drawn first.
            const float y = randomUnit();
            const float x = randomUnit();
            u->body = map.createUnitBody(u.get(), 200 + 1100 * x, 150 + 500 * y);
            units.push_back(u);
        }
        for (int frame = 0; frame < 1200; ++frame) {
            if (frame % 100 == 0)
                for (auto& u : units) {
                    u->body->SetLinearVelocity({0, 0});
                    u->body->SetAngularVelocity(0);
                    const float x = randomUnit() - 0.5f;
                    const float y = randomUnit() - 0.5f;
                    MapClass::applyImpulse(u->body, {x, y}, u->body->GetPosition());
                }
            map.stepWorld(1.f / 60.f);
        }
        uint64_t hash = 1469598103934665603ull; // FNV-1a over the final positions' bits
        for (auto& u : units)
            for (float v : {u->getPositionX(), u->getPositionY()}) {
                uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                hash = (hash ^ bits) * 1099511628211ull;
            }
        map.destroyWorld();
        return hash;
    };
    // The crowd's end state as every build (optimised or sanitized, GCC or clang, fused
    // multiply-add or not, any run) leaves it. Written down rather than compared with a second
    // run, so a change that makes the crowd depend on anything but the seed fails here. A
    // deliberate change to the map's physics, or another Box2D, moves it: record the new value then.
    constexpr uint64_t kCrowdHash = 8710606838680275257ull;
    EXPECT_EQ(run(), kCrowdHash);
}

TEST_F(MapClassTest, TearingDownTheWorldLeavesNoBodyBehind) {
    auto unit = HeroObject::create();
    auto monster = MonterObject::create();
    // References of the test's own keep the plots alive after the map is gone, so their body
    // pointers can still be looked at.
    std::vector<engine::RefPtr<HeroObject>> plots;
    {
        MapClass map;
        buildCity(map);
        unit->body = map.createUnitBody(unit.get(), 400, 300);
        monster->body = map.createUnitBody(monster.get(), 500, 300);
        // Copied before the teardown, so the check doesn't depend on what the map does with its
        // own list.
        plots = map.treePlots;
        map.destroyWorld();
        EXPECT_FALSE(map.world);
        // Destroying the world frees the bodies, so each node's pointer must be cleared or it
        // would dangle. That holds for units the map was never given as children too.
        EXPECT_EQ(unit->body, nullptr);
        EXPECT_EQ(monster->body, nullptr);
        for (const auto& p : plots)
            EXPECT_EQ(p->body, nullptr);
        // The nodes are the owner's to remove.
        EXPECT_EQ(map.background->getChildrenCount(), 1 + 4 + 5 + 12u);
        map.destroyWorld(); // a second teardown is harmless
        // With the world gone a step has nothing to do, so a frame that still arrives after the
        // teardown is harmless.
        map.stepWorld(1.f / 60.f);
    }
    // An owner that forgets: the map's destructor takes the world down and tells the plots.
    {
        MapClass map;
        buildCity(map);
        // Taken before the scope ends, because the map and its list are gone after it.
        plots = map.treePlots;
    }
    for (const auto& p : plots)
        EXPECT_EQ(p->body, nullptr);
}

TEST_F(MapClassTest, CallsOutOfOrderAreLoggedNotFatal) {
    MapClass map;
    // Touches may come in before there is a picture to move or hit.
    map.touchBegan({10, 10});
    map.touchMoved({20, 20});
    map.touchEnded({20, 20});
    // The walls need the picture's size, so no world can be made yet.
    map.physicWorld();
    EXPECT_FALSE(map.world);
    map.createFixturesDynamic(nullptr, false);
    map.iniMap(parent.get(), "mappng0.png", "map/city.tmx");
    map.createFixturesTree(map.tileMap->layerNamed("Tree"), true); // before the world exists
    // A plot without a body would be no obstacle, so none is made at all.
    EXPECT_TRUE(map.treePlots.empty());
    map.physicWorld();
    // Kept to show that the second call leaves the existing world in place; a new one would free
    // the bodies that nodes point to.
    b2World* first = map.world.get();
    map.physicWorld();
    EXPECT_EQ(map.world.get(), first);
    map.createFixturesStatic(map.tileMap->layerNamed("NoSuchLayer"), true);
    EXPECT_TRUE(map.staticObjects.empty());
    // One message for each of the five: the world before the picture, the null layer, the plots
    // before the world, the second world and the unknown layer. The touches add none.
    EXPECT_EQ(log_.count("MapClass"), 5u);
}

TEST_F(MapClassTest, GetSpriteMakesATaggedPlacedSpriteOfItsOwn) {
    MapClass map;
    // Works on a map that has no picture yet.
    auto sprite = map.getSprite(7, "npc1_1.png", 12.5f, 30.f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTag(), 7);
    EXPECT_EQ(sprite->getFrameName(), "npc1_1.png");
    EXPECT_EQ(sprite->getPosition(), (engine::Vec2{12.5f, 30.f}));
    // The sprite isn't attached to anything; the caller decides where it goes.
    EXPECT_EQ(sprite->getParent(), nullptr);
}

// The pictures as the build draws them: the city's is 1600 x 960, and every battle ground has
// walls the units can stand between.
TEST(MapClassBuiltAssets, TheDrawnPicturesGiveTheWallsTheMapsExpect) {
    char exe[PATH_MAX] = {};
    // readlink doesn't end the string. The buffer is zeroed and one byte is held back, so the path
    // is terminated at full length too.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    const std::string assets = std::filesystem::path(exe).parent_path() / "assets";
    // Without the built pictures there is nothing to measure, so the test is skipped and not
    // failed.
    if (!std::filesystem::exists(assets + "/map/mapplay0.plist"))
        GTEST_SKIP() << "the assets are not built beside this test";
    auto* files = engine::FileUtils::getInstance();
    const std::vector<std::string> old = files->getSearchPaths();
    files->setSearchPaths({assets});
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i <= 6; ++i) {
        SCOPED_TRACE(i);
        const std::string plist = "map/mapplay" + std::to_string(i) + ".plist";
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        MapClass map;
        // The name is written into the map's own buffer and handed back to the map from there.
        std::snprintf(map.textBuffer, sizeof map.textBuffer, "mappng%d.png", i);
        auto parent = engine::Node::create();
        map.iniMap(parent.get(), map.textBuffer, "map/city.tmx");
        // A placeholder's size would say nothing about the real picture, so the checks below would
        // be worthless.
        ASSERT_FALSE(map.background->isPlaceholder());
        map.physicWorld();
        // Every ground is measured against the markers of the city map.
        map.createFixturesDynamic(map.tileMap->layerNamed("Dynamic"), false);
        if (i == 0) {
            EXPECT_EQ(map.background->getContentSize(), (engine::Size{1600, 960}));
            EXPECT_EQ(map.panMaxX, 800);
            EXPECT_EQ(map.panMinY, 0);
        }
        // The battle spawns at the first and last markers: both must be inside the walls.
        const std::vector<Edge> edges = wallEdges(*map.world);
        ASSERT_EQ(edges.size(), 4u);
        // Newest first, index 2 is the right wall and index 3 the left one, whose second point is
        // its upper end.
        const float right = edges[2].a.x * 32.f, top = edges[3].b.y * 32.f;
        // The markers are (510, 450) and (930, 390). As walls stand on whole metres, the right one
        // must be at 30 or more and the top one at 15 or more, which takes a picture of at least
        // 1010 x 725.
        for (const auto& marker : {map.dynamicPoints.front(), map.dynamicPoints.back()}) {
            EXPECT_GT(marker->getPositionX(), 32.f);
            EXPECT_LT(marker->getPositionX(), right);
            EXPECT_GT(marker->getPositionY(), 96.f);
            EXPECT_LT(marker->getPositionY(), top);
        }
        // Drops this picture's frames before the next sheet is loaded, so a name can't be answered
        // from an earlier one.
        cache->removeSpriteFramesFromFile(plist);
    }
    files->setSearchPaths(old);
}

// The step's profiling timers are the program's stubs, not the library's clock readers: a timer
// across a sleep reads nothing (the library's would read the 2 ms).
TEST(Box2dTimer, ReadsNoClockAcrossASleep) {
    b2Timer timer;
    usleep(2000);
    EXPECT_EQ(timer.GetMilliseconds(), 0.f);
}
