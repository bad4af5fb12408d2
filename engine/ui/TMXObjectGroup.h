#pragma once
// One object group of a TMXTiledMap: spawn points, collision shapes, triggers, as the map's author
// placed them. The objects keep the file's coordinates (pixels, y down from the map's top-left);
// the group turns them into the map node's points (y up) with its offset applied. Not drawn. Lives
// as long as its map.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/resources/private/TmxReader.h"

namespace engine {

class TMXObjectGroup : public Ref {
public:
    // `mapHeight`: the map's height in points, where the file's y = 0 lies.
    static RefPtr<TMXObjectGroup> create(const TmxObjectGroup& group, float mapHeight);

    const std::string& getGroupName() const { return group_.name; }
    bool isVisible() const { return group_.visible; }
    float getOpacity() const { return group_.opacity; }
    // The group's offset in map points (x right, y up).
    Vec2 getPositionOffset() const { return Vec2(group_.offsetX, -group_.offsetY); }
    const TmxProperties& getProperties() const { return group_.properties; }
    std::string getProperty(const std::string& name) const;

    const std::vector<TmxObject>& getObjects() const { return group_.objects; }
    // The first object of that name; null when there is none.
    const TmxObject* getObject(const std::string& name) const;
    // Objects whose type (or class) is `type`, in file order.
    std::vector<const TmxObject*> objectsOfType(const std::string& type) const;

    // A point of the file (pixels, y down) in map points (y up), with the group's offset.
    Vec2 toMapPoint(float x, float y) const;
    // The object's (x, y) in map points: a rectangle's or text's top-left corner, a tile object's
    // bottom-left corner, a point, the origin of a polygon's points.
    Vec2 positionOf(const TmxObject& object) const { return toMapPoint(object.x, object.y); }
    // The object's outline in map points, turned by its rotation: the four corners of a rectangle,
    // ellipse, text or tile object (counter-clockwise on screen), the point, or the polygon's and
    // polyline's points in their order.
    std::vector<Vec2> outlineOf(const TmxObject& object) const;

private:
    TmxObjectGroup group_;
    float mapHeight_ = 0;
};

} // namespace engine
