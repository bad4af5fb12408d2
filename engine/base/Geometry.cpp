/*
 * Defines the shared constants and the geometry that is too long for the header. Rectangles are
 * combined through their min and max edges, and transforms are composed, inverted and applied with
 * the formula given at AffineTransform. Nothing here changes its operands; results come back by
 * value. A singular matrix is reported through the log rather than thrown.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

const Vec2 Vec2::ZERO{0.f, 0.f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::MAGENTA{255, 0, 255};
const Color3B Color3B::GRAY{166, 166, 166};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};

const AffineTransform AffineTransform::IDENTITY{};

// An empty rectangle still counts by its position: ZERO united with {10, 10, 5, 5} gives {0, 0,
// 15, 15}.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Rect::intersection(const Rect& r) const {
    float minX = std::max(getMinX(), r.getMinX());
    float minY = std::max(getMinY(), r.getMinY());
    float maxX = std::min(getMaxX(), r.getMaxX());
    float maxY = std::min(getMaxY(), r.getMaxY());
    // Strict comparison keeps touching rectangles, in step with intersectsRect: {0, 0, 10, 10} and
    // {10, 0, 5, 10} give {10, 0, 0, 10}, not ZERO.
    if (maxX < minX || maxY < minY) return Rect::ZERO;
    return {minX, minY, maxX - minX, maxY - minY};
}

// All four corners are needed because a rotation or mirror can make a different corner the extreme
// one.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 p1 = apply(Vec2{r.getMinX(), r.getMinY()});
    Vec2 p2 = apply(Vec2{r.getMaxX(), r.getMinY()});
    Vec2 p3 = apply(Vec2{r.getMinX(), r.getMaxY()});
    Vec2 p4 = apply(Vec2{r.getMaxX(), r.getMaxY()});
    float minX = std::min({p1.x, p2.x, p3.x, p4.x});
    float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
    float minY = std::min({p1.y, p2.y, p3.y, p4.y});
    float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
    return {minX, minY, maxX - minX, maxY - minY};
}

// Order matters: moving by 10 and then scaling by 2 gives tx = 20, the reverse leaves 10.
AffineTransform AffineTransform::concat(const AffineTransform& t1, const AffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // The finite check also catches NaN and overflowed entries.
    if (det == 0.f || !std::isfinite(det)) {
        if (logOnce("AffineTransform::inverted singular"))
            logWarning("cannot invert a transform with zero scale");
        return IDENTITY;
    }
    float inv = 1.f / det;
    // Scale 2 with tx = 10 has det 4 and inverts to scale 0.5 with tx = -5.
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

AffineTransform AffineTransform::rotationDegreesClockwise(float degrees) {
    // With y up a positive angle turns counterclockwise, hence the minus: 90 degrees sends (1, 0)
    // to about (0, -1).
    float rad = -degrees * 3.14159265358979323846f / 180.f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, sn, -sn, cs, 0.f, 0.f};
}

} // namespace engine
