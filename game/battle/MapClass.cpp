/*
 * Builds a tile map that can be dragged and a Box2D world beside it, and keeps the two in step.
 * iniMap makes the picture that carries the map's nodes, physicWorld takes walls and panning
 * limits from its size, and the createFixtures methods turn tile layers into sprites, the plots
 * with bodies, so the calls run in that order. Afterwards stepWorld copies body positions to their
 * nodes, while the touch methods move the picture and turn a tap into a plot index or an object
 * kind. Nodes and bodies refer to one another by raw pointer, and teardownWorld cuts those links
 * before the world goes.
 */
#include "game/battle/MapClass.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "game/data/MonterObject.h"

namespace {

// The inverse of PIXELS_PER_METER. Bodies are placed with this factor and read back with the
// other, so the two must change together or units jump on the first step.
constexpr float kToMetres = 0.03125f; // 1 / 32

// Every fixture of the map collides with every other: category 1, all categories, no group.
void collideWithAll(b2FixtureDef& def) {
    // With group 0, Box2D lets two fixtures touch when the category of one is in the mask of the
    // other, both ways; 0x0001 & 0xFFFF is non-zero, so they do.
    def.filter.categoryBits = 0x0001;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
}

} // namespace

MapClass::MapClass() = default;

MapClass::~MapClass() {
    // An owner that forgot its teardown must not leave the world behind. Its units may already be
    // gone by now, so only the plots are told.
    teardownWorld(false);
}

engine::Vec2 MapClass::tilePoint(int column, int row, int rows) {
    // Tile rows count downwards while map points count upwards, hence the flip. Column 2, row 0 of
    // 10 rows gives x = 2 * 60 + 30 = 150 and y = 9 * 60 + 30 = 570.
    return {static_cast<float>(column * MAP_TILE_SIZE + MAP_TILE_SIZE / 2),
            static_cast<float>((rows - 1 - row) * MAP_TILE_SIZE + MAP_TILE_SIZE / 2)};
}

template <class Fn> void MapClass::forEachTile(engine::TMXLayer* layer, Fn&& fn) {
    const engine::Size size = layer->getLayerSize();
    const int columns = static_cast<int>(size.width);
    const int rows = static_cast<int>(size.height);
    // Row by row from the top, left to right. This order becomes the order of the lists, and so
    // fixes the plot index that touchEnded reports.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // In a tile map a gid of 0 marks an empty cell.
            const unsigned gid = layer->tileGIDAt(column, row);
            if (gid != 0) fn(tilePoint(column, row, rows), gid);
        }
}

void MapClass::addToBackground(engine::Node* node, bool sorted) {
    // The z-order comes from the node's y, so the node must be placed before it is added. At y 200
    // it gets 1300, at y 500 it gets 1000: what stands lower is drawn in front.
    if (sorted)
        background->addChild(node, groundZOrder(node->getPositionY()));
    else
        background->addChild(node, 0);
}

void MapClass::iniMap(engine::Node* parent, const std::string& frameName, const std::string& tmxFile) {
    if (background) {
        engine::logWarning("MapClass: iniMap called twice; the first map stays");
        return;
    }
    background = engine::Sprite::createWithSpriteFrameName(frameName);
    background->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    // The centre of the 800 x 480 design screen. With the middle anchor, the position is the
    // picture's centre, which both the panning limits and the conversion in touchEnded count on.
    background->setPosition(400.f, 240.f);
    if (parent) parent->addChild(background, 0, 0);
    tileMap = engine::TMXTiledMap::create(tmxFile);
    if (tileMap) {
        tileMap->setPosition(0.f, 0.f);
        background->addChild(tileMap);
    }
}

void MapClass::physicWorld() {
    if (!background) {
        engine::logError("MapClass: physicWorld before iniMap; no world made");
        return;
    }
    if (world) {
        engine::logWarning("MapClass: physicWorld called twice; the first world stays");
        return;
    }
    const engine::Size size = background->getContentSize();
    const float w = size.width;
    const float h = size.height;
    // Whole metres: the walls stand on a 32-point grid.
    const auto left = static_cast<float>(1);
    const auto bottom = static_cast<float>(3);
    // The cast drops the fraction: a width of 1600 gives 1550 / 32 = 48.4, so the wall stands at
    // 48 m, or 1536 points.
    const auto right = static_cast<float>(static_cast<int>((w - 50.f) * kToMetres));
    const auto top = static_cast<float>(static_cast<int>((h - 245.f) * kToMetres));

    world = std::make_unique<b2World>(b2Vec2(0.f, 0.f));

    b2BodyDef groundDef;
    groundDef.position.Set(0.f, 0.f);
    b2Body* ground = world->CreateBody(&groundDef);
    const b2Vec2 ends[4][2] = {
        {{left, bottom}, {left, top}},
        {{right, bottom}, {right, top}},
        {{left, bottom}, {right, bottom}},
        {{left, top}, {right, top}},
    };
    for (const auto& end : ends) {
        b2EdgeShape edge;
        // Two-sided edges stop a body from either side, so the order of the end points doesn't
        // matter. CreateFixture clones the shape, so a local one will do.
        edge.SetTwoSided(end[0], end[1]);
        b2FixtureDef def;
        def.shape = &edge;
        def.friction = 0.2f;
        def.restitution = 0.f;
        def.density = 0.f;
        def.isSensor = false;
        collideWithAll(def);
        ground->CreateFixture(&def);
    }

    // Limits for the picture's centre that keep its edges off the screen. A width of 1600 gives 0
    // to 800: at 800 the left edge meets the screen's left, at 0 the right edge meets its right. A
    // width of 800 gives 400 to 400, and the strict test in touchMoved then allows no movement.
    panMaxX = static_cast<int32_t>(w * 0.5f);
    panMaxY = static_cast<int32_t>(h * 0.5f);
    panMinX = static_cast<int32_t>(800.f - w * 0.5f);
    panMinY = static_cast<int32_t>(480.f - h * 0.5f);
}

void MapClass::createFixturesDynamic(engine::TMXLayer* layer, bool sorted) {
    if (!layer || !background) {
        engine::logError("MapClass: no Dynamic layer or no map; no markers placed");
        return;
    }
    // Markers are sprites without a body, so units pass over them, and touchEnded does not look at
    // them.
    forEachTile(layer, [&](engine::Vec2 at, unsigned) {
        engine::RefPtr<MapObject> marker = MapObject::create();
        marker->kind = 1;
        std::snprintf(textBuffer, sizeof textBuffer, "mapgo%d_dis.png", marker->kind);
        marker->setSpriteFrame(std::string(textBuffer));
        marker->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
        marker->setPosition(at);
        addToBackground(marker.get(), sorted);
        dynamicPoints.push_back(marker);
    });
}

void MapClass::createFixturesStatic(engine::TMXLayer* layer, bool sorted) {
    if (!layer || !background) {
        engine::logError("MapClass: no Static layer or no map; no objects placed");
        return;
    }
    forEachTile(layer, [&](engine::Vec2 at, unsigned gid) {
        engine::RefPtr<MapObject> object = MapObject::create();
        // Gids start at 1 and kinds at 0, so gid 3 becomes kind 2, the value touchEnded later
        // hands to the delegate.
        object->kind = static_cast<int>(gid) - 1;
        object->setSpriteFrame(std::string("npc1_1.png"));
        object->setAnchorPoint(engine::Vec2{0.5f, 0.3f});
        object->setPosition(at);
        addToBackground(object.get(), sorted);
        staticObjects.push_back(object);
    });
}

void MapClass::createFixturesTree(engine::TMXLayer* layer, bool sorted) {
    if (!layer || !background) {
        engine::logError("MapClass: no Tree layer or no map; no plots placed");
        return;
    }
    if (!world) {
        // A plot without its body would let units walk through it; make the world first.
        engine::logError("MapClass: plots before physicWorld; no plots placed");
        return;
    }
    forEachTile(layer, [&](engine::Vec2 at, unsigned) {
        engine::RefPtr<HeroObject> plot = HeroObject::create();
        plot->setSpriteFrame(std::string("mapgo2_dis.png"));
        plot->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
        plot->setPosition(at);

        b2BodyDef bodyDef;
        bodyDef.type = b2_staticBody;
        bodyDef.position.Set(at.x * kToMetres, at.y * kToMetres);
        // The cast to Node* comes before the conversion to an integer because nodeOf reads the
        // number back as a Node*. The address of the derived object need not be the same.
        bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<engine::Node*>(plot.get()));
        b2Body* body = world->CreateBody(&bodyDef);
        b2CircleShape circle;
        circle.m_radius = kPlotRadius;
        b2FixtureDef def;
        def.shape = &circle;
        def.density = 1.f;
        def.friction = 0.f;
        def.restitution = 0.f;
        collideWithAll(def);
        body->CreateFixture(&def);
        // The other half of the link; teardownWorld clears it for the plots in treePlots.
        plot->body = body;

        addToBackground(plot.get(), sorted);
        treePlots.push_back(plot);
    });
}

void MapClass::touchBegan(const engine::Vec2& p) {
    touchLast = p;
    touchStart = p;
}

void MapClass::touchMoved(const engine::Vec2& p) {
    if (background) {
        engine::Vec2 at = background->getPosition();
        const float x = at.x + (p.x - touchLast.x);
        const float y = at.y + (p.y - touchLast.y);
        // Strictly inside on each axis, so a drag along an edge still slides along it.
        if (static_cast<float>(panMinX) < x && x < static_cast<float>(panMaxX)) at.x = x;
        // A step past the limit is refused whole, not shortened: with a limit of 800, a step of 15
        // from 790 leaves the picture at 790.
        if (static_cast<float>(panMinY) < y && y < static_cast<float>(panMaxY)) at.y = y;
        background->setPosition(at);
    }
    // Moves on even when the step was refused, so the picture follows at once when the finger
    // turns back.
    touchLast = p;
}

void MapClass::touchEnded(const engine::Vec2& p) {
    touchLast = p;
    if (!background) return;
    const engine::Size size = background->getContentSize();
    // From screen to picture space: the picture's lower-left corner is its centre minus half its
    // size. With width 1600 and centre at 700, a tap at x 100 lands on 100 - 700 + 800 = 200.
    const engine::Vec2 at{p.x - background->getPositionX() + size.width / 2.f,
                          p.y - background->getPositionY() + size.height / 2.f};
    // Plots first: a plot over a building is what the player meant.
    for (std::size_t i = 0; i < treePlots.size(); ++i) {
        if (!treePlots[i]->boundingBox().containsPoint(at)) continue;
        // Stored before the delegate is called, so the receiver can already read the plot. Where
        // plots overlap, the first in tile order wins.
        lastPlot = treePlots[i];
        if (delegate) delegate->actionDelegate(kTapPlot, static_cast<int>(i));
        return;
    }
    for (const auto& object : staticObjects) {
        if (!object->boundingBox().containsPoint(at)) continue;
        lastStatic = object;
        if (delegate) delegate->actionDelegate(kTapStatic, object->kind);
        return;
    }
}

engine::RefPtr<engine::Sprite> MapClass::getSprite(int tag, const std::string& frameName, float x, float y) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    sprite->setTag(tag);
    sprite->setPosition(x, y);
    return sprite;
}

// The body learns its unit here, but the unit's own `body` field is left to the caller.
// teardownWorld clears that field only where it holds this same body.
b2Body* MapClass::createUnitBody(engine::Node* unit, float x, float y) {
    if (!world) return nullptr;
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(x * kToMetres, y * kToMetres);
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(unit);
    // Without damping or gravity a unit keeps its velocity until a contact, an impulse or its
    // owner changes it.
    bodyDef.linearDamping = 0.f;
    bodyDef.angularDamping = 0.f;
    // A unit never turns, so Box2D's own sine and cosine only ever see an angle of 0, which every
    // build's maths library gives exactly.
    bodyDef.fixedRotation = true;
    bodyDef.allowSleep = true;
    bodyDef.awake = true;
    bodyDef.enabled = true;
    bodyDef.gravityScale = 1.f;
    b2Body* body = world->CreateBody(&bodyDef);
    b2CircleShape circle;
    circle.m_radius = kUnitRadius;
    circle.m_p.Set(0.f, 0.f);
    b2FixtureDef def;
    def.shape = &circle;
    def.density = 1.f;
    // Box2D's default mix is the square root of the product, so 0 against the walls' 0.2 gives 0
    // and units slide along walls without being slowed.
    def.friction = 0.f;
    def.restitution = 0.f;
    collideWithAll(def);
    body->CreateFixture(&def);
    return body;
}

void MapClass::stepWorld(float dt) {
    if (!world) return;
    world->Step(dt, kVelocityIterations, kPositionIterations);
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_dynamicBody) continue;
        engine::Node* unit = nodeOf(body);
        if (!unit) continue;
        const b2Vec2 at = body->GetPosition();
        // Body positions overwrite the node's, so moving a unit by its node alone lasts until the
        // next step.
        unit->setPosition(at.x * PIXELS_PER_METER, at.y * PIXELS_PER_METER);
        if (unit->getParent()) unit->setLocalZOrder(groundZOrder(unit->getPositionY()));
    }
}

void MapClass::destroyWorld() {
    teardownWorld(true);
}

// Does nothing once the world is gone, so destroyWorld followed by the destructor is fine.
void MapClass::teardownWorld(bool unitsAlive) {
    if (!world) return;
    // Whoever carries a body must not keep a pointer into the dead world. The plots are ours and
    // alive; units are the owner's and are read only when the owner says they still live.
    for (const auto& plot : treePlots)
        plot->body = nullptr;
    // Takes the head of the list afresh on each pass, because destroying a body ends its GetNext
    // link.
    while (b2Body* body = world->GetBodyList()) {
        if (unitsAlive && body->GetType() == b2_dynamicBody) {
            engine::Node* node = nodeOf(body);
            // dynamic_cast reads the object itself, which is why it needs a living unit. The
            // comparison spares a unit that has since been given a different body.
            if (auto* hero = dynamic_cast<HeroObject*>(node); hero && hero->body == body)
                hero->body = nullptr;
            if (auto* monster = dynamic_cast<MonterObject*>(node); monster && monster->body == body)
                monster->body = nullptr;
        }
        if (b2Fixture* fixture = body->GetFixtureList()) body->DestroyFixture(fixture);
        world->DestroyBody(body);
    }
    world.reset();
}

void MapClass::applyImpulse(b2Body* body, const b2Vec2& impulse, const b2Vec2& point) {
    if (body) body->ApplyLinearImpulse(impulse, point, true);
}

engine::Node* MapClass::nodeOf(const b2Body* body) {
    if (!body) return nullptr;
    // The ground body was given no user data, which Box2D starts at 0, so it comes out as null.
    return reinterpret_cast<engine::Node*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}
