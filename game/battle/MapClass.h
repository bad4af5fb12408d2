#pragma once
// The map under the city and under a battle: the picture, the tile map, the zero-gravity physics
// world with its walls, the markers and plots read from the tile layers, finger panning and tap
// reports. Plain class, not a node: one belongs to exactly one screen and lives as long as it.
//
// Map points are in the picture's own space (origin at its lower-left corner, y up); the world is
// in metres of 32 points. The owner steps the world, creates its units' bodies in it and tears it
// down (destroyWorld) before deleting the map; the destructor does it too if the owner did not.
// A unit's node must outlive its body: stepWorld and destroyWorld read the node through the
// body's user data.

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TMXLayer.h"
#include "engine/ui/TMXTiledMap.h"
#include "game/data/HeroObject.h"
#include "game/data/MapObject.h"
#include "game/shell/ActionDelegate.h"

class MapClass {
public:
    static constexpr float PIXELS_PER_METER = 32.f;
    static constexpr int MAP_TILE_SIZE = 60;
    // What touchEnded tells the delegate: a plot (value: its index in treePlots) or a static
    // object (value: its kind).
    static constexpr int kTapPlot = 10;
    static constexpr int kTapStatic = 11;
    // The solver passes of every step, as both map screens step the world.
    static constexpr int kVelocityIterations = 10;
    static constexpr int kPositionIterations = 10;
    // Radii of the plots' and the units' circles, in metres (40 and 5 points).
    static constexpr float kPlotRadius = 1.25f;
    static constexpr float kUnitRadius = 0.15625f;

    MapClass();
    ~MapClass();
    MapClass(const MapClass&) = delete;
    MapClass& operator=(const MapClass&) = delete;

    void setDelegate(ActionDelegate* receiver) { delegate = receiver; }

    // The picture `frameName` centred on the design screen as `background` (child of `parent`,
    // z 0, tag 0) and the tile map `tmxFile` inside it at (0, 0).
    void iniMap(engine::Node* parent, const std::string& frameName, const std::string& tmxFile);
    // The world (no gravity), its four walls from the picture's size, then the panning limits.
    void physicWorld();
    // Layer markers, buildings and plots, each in tile order. `sorted` gives them the ground
    // z-order int(1500 - y); otherwise they keep z 0.
    void createFixturesDynamic(engine::TMXLayer* layer, bool sorted);
    void createFixturesStatic(engine::TMXLayer* layer, bool sorted);
    void createFixturesTree(engine::TMXLayer* layer, bool sorted);

    // The finger: began remembers the point, moved pans the background inside the limits (each
    // axis on its own, strictly inside), ended reports the plot or object under the point. Ended
    // does not judge whether the touch was a drag; the caller does.
    void touchBegan(const engine::Vec2& p);
    void touchMoved(const engine::Vec2& p);
    void touchEnded(const engine::Vec2& p);

    // A new sprite of the named frame, tagged and placed, not added anywhere.
    engine::RefPtr<engine::Sprite> getSprite(int tag, const std::string& frameName, float x, float y);

    // --- the world's conventions, shared by the city and the battle ------------------------------
    // A unit's body: dynamic, at map point (x, y), the unit as user data, one 5-point circle.
    // Null without a world.
    b2Body* createUnitBody(engine::Node* unit, float x, float y);
    // One frame: steps the world with 10 velocity and 10 position passes, then moves every unit
    // (a dynamic body with a node) to its body and gives it the ground z-order again.
    void stepWorld(float dt);
    // Destroys every body and the world, and clears the `body` field of each plot and unit that
    // pointed into it, so call it while the units still live (before background's children go).
    // Nothing else: the owner removes background's children itself.
    void destroyWorld();
    // The linear impulse at `point` (metres): a dynamic body wakes and its velocities change; a
    // static body or null is left alone.
    static void applyImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point);
    // The node a body was made for (plots and units), or null.
    static engine::Node* nodeOf(const b2Body* body);
    // The ground z-order of something standing at map height y; effects use +10.
    static int groundZOrder(float y) { return static_cast<int>(1500.f - y); }

    // The map point of a tile: its centre, with row 0 at the top of a layer `rows` high.
    static engine::Vec2 tilePoint(int column, int row, int rows);

    // Lives as long as the owning screen; the lists hold their records, background holds the nodes.
    ActionDelegate* delegate = nullptr;                   // receives the tap reports; not owned
    std::vector<engine::RefPtr<MapObject>> dynamicPoints; // "Dynamic" markers, in tile order
    std::vector<engine::RefPtr<MapObject>> staticObjects; // "Static" objects (buildings), in tile order
    std::vector<engine::RefPtr<HeroObject>> treePlots;    // "Tree" plots, in tile order, each with a body
    char textBuffer[40] = {};                    // scratch for formatted frame names; owners use it too
    engine::RefPtr<engine::Sprite> background;   // the panned picture, parent of every map child
    engine::RefPtr<engine::TMXTiledMap> tileMap; // child of background at (0, 0)
    std::unique_ptr<b2World> world;              // made by physicWorld, gone after destroyWorld
    engine::RefPtr<MapObject> lastStatic;        // the object of the last tap that found one
    engine::RefPtr<HeroObject> lastPlot;         // the plot of the last tap that found one
    int32_t panMaxX = 0, panMaxY = 0, panMinX = 0, panMinY = 0; // limits of background's position
    engine::Vec2 touchLast;                                     // last touch point (design points)
    engine::Vec2 touchStart;                                    // where the current touch began
    // The owning screen's own state cells (the city: boss gate open, gift ready); the map never
    // touches them after construction.
    bool bossReady = false;
    bool giftReady = false;

private:
    // Visits the set tiles of `layer` in tile order with their map point and gid.
    template <class Fn> static void forEachTile(engine::TMXLayer* layer, Fn&& fn);
    void addToBackground(engine::Node* node, bool sorted);
    void teardownWorld(bool unitsAlive);
};
