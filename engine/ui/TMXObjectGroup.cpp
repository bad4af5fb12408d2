/*
 * Keeps a copy of one parsed object group and answers lookups with pointers into that copy, so
 * they are valid only while the group lives. Coordinates stay in the file's axes until toMapPoint
 * adds the group's offset and mirrors y against the map height; outlineOf turns an object's
 * corners about its origin first and then converts each one.
 */
#include "engine/ui/TMXObjectGroup.h"

#include <cmath>

namespace engine {

RefPtr<TMXObjectGroup> TMXObjectGroup::create(const TmxObjectGroup& group, float mapHeight) {
    auto g = makeRef<TMXObjectGroup>();
    g->group_ = group;
    g->mapHeight_ = mapHeight;
    return g;
}

std::string TMXObjectGroup::getProperty(const std::string& name) const {
    const auto it = group_.properties.find(name);
    return it == group_.properties.end() ? std::string{} : it->second;
}

const TmxObject* TMXObjectGroup::getObject(const std::string& name) const {
    for (const auto& o : group_.objects)
        if (o.name == name) return &o;
    return nullptr;
}

std::vector<const TmxObject*> TMXObjectGroup::objectsOfType(const std::string& type) const {
    std::vector<const TmxObject*> out;
    for (const auto& o : group_.objects)
        if (o.type == type) out.push_back(&o);
    return out;
}

Vec2 TMXObjectGroup::toMapPoint(float x, float y) const {
    // With a map height of 320 and an offset of (0, 16), the file's (10, 20) becomes (10, 284).
    return Vec2(x + group_.offsetX, mapHeight_ - (y + group_.offsetY));
}

std::vector<Vec2> TMXObjectGroup::outlineOf(const TmxObject& o) const {
    // Corners relative to (x, y) in the file's axes (y down), before the rotation.
    std::vector<TmxPoint> local;
    switch (o.shape) {
    case TmxObject::Shape::Point:
        local = {{0, 0}};
        break;
    case TmxObject::Shape::Polygon:
    case TmxObject::Shape::Polyline:
        local = o.points;
        break;
    case TmxObject::Shape::Tile:
        // The origin is the bottom-left corner, so the body extends towards negative y.
        local = {{0, 0}, {o.width, 0}, {o.width, -o.height}, {0, -o.height}};
        break;
    default:
        local = {{0, o.height}, {o.width, o.height}, {o.width, 0}, {0, 0}};
        break;
    }
    // Clockwise on screen in the file's y-down axes.
    const double radians = static_cast<double>(o.rotation) * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    std::vector<Vec2> out;
    out.reserve(local.size());
    // At 90 degrees the corner (10, 0) turns to (0, 10), below the origin in the file's axes.
    for (const TmxPoint& p : local)
        out.push_back(toMapPoint(o.x + p.x * c - p.y * s, o.y + p.x * s + p.y * c));
    return out;
}

} // namespace engine
