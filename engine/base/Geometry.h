/*
 * Supplies the small value types that positions, areas, colours and node transforms are expressed
 * in. Vec2 and Size build up Rect, and AffineTransform maps all three, treating a point, a size
 * and a rectangle differently. Colours come as bytes or as floats, with conversions running from
 * Color3B through Color4B to Color4F. The types own nothing and can be copied freely. Short
 * operations are inline here, while the named constants and the longer rectangle and matrix work
 * are defined in Geometry.cpp.
 */
#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms, in points with y up.

#include <cmath>
#include <cstdint>

namespace engine {

// A point or a direction; the type does not tell them apart, so AffineTransform::apply treats a
// Vec2 as a point and adds the translation.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact float comparison, so values that went through arithmetic may differ by a rounding
    // step; fuzzyEquals takes a tolerance.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root when only comparing distances: (3, 4) gives 25, to be compared with a
    // squared radius.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 normalized() const {
        float l = length();
        return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
    }
    // The tolerance applies to each axis separately and is inclusive, so the accepted area is a
    // square: with eps 1, (1, 1) matches (0, 0) although it lies 1.41 away.
    bool fuzzyEquals(const Vec2& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }

    // Only declared here because Vec2 is still incomplete inside its own body; the definition is
    // in Geometry.cpp, as for the constants of the other types.
    static const Vec2 ZERO;
};

// Lets the factor stand on the left as well, as in 2.f * v.
constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }

    static const Size ZERO;
};

// The origin is the corner with the smallest x and y, which is the bottom left with y up. The edge
// getters do not normalise, so a negative width puts getMaxX below getMinX and containsPoint then
// matches nothing.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    // The far edge is derived from the size, so {10, 0, 5, 5} ends at x = 15, and that edge
    // belongs to the rectangle.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside, so a tap on a button's border still hits it.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching edges count as intersecting.
    constexpr bool intersectsRect(const Rect& r) const {
        // Tests for separation and negates it: two rectangles miss each other when one ends
        // strictly before the other begins on either axis.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    // The overlap; a zero rectangle when they do not overlap.
    Rect intersection(const Rect& r) const;

    static const Rect ZERO;
};

// Opaque colour in bytes; a default one is white, which leaves a colour unchanged when used as a
// multiplier.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B ORANGE;
    static const Color3B MAGENTA;
    static const Color3B GRAY;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Adds an alpha to an RGB colour; the channels are copied as they are, not multiplied by it.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

// Channels as floats, nominally 0 to 1, though nothing clamps them; the default is opaque white.
struct Color4F {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Dividing by 255 maps the byte range onto 0 to 1, so 255 becomes exactly 1 and 127 about
    // 0.498. It is explicit so that a change of representation shows at the call site.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    // The defaults form the identity, so a default-constructed transform leaves points where they
    // are.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A size is a vector: no translation.
    constexpr Size apply(const Size& s) const {
        // The result is not a bounding box and can be negative: a clockwise quarter turn takes {2,
        // 1} to about {1, -2}. Use the Rect overload when an enclosing area is wanted.
        return {a * s.width + c * s.height, b * s.width + d * s.height};
    }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;

    // `first` applied first, then `then`: concat(t1, t2).apply(p) == t2.apply(t1.apply(p)).
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& then);
    // The inverse; a singular transform (zero scale) inverts to the identity with a warning.
    AffineTransform inverted() const;
    // Exact comparison: a transform concatenated with its inverse may miss IDENTITY by rounding.
    constexpr bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }

    static constexpr AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    // Scales about the origin, so positions move as well: scale(2, 2) takes (3, 1) to (6, 2). To
    // scale about another point, translate it to the origin first and back afterwards.
    static constexpr AffineTransform scale(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
    // Clockwise degrees, as node rotations are given.
    static AffineTransform rotationDegreesClockwise(float degrees);

    static const AffineTransform IDENTITY;
};

// Free-function spellings for call sites written in the older style.
inline Vec2 pointApplyAffineTransform(const Vec2& p, const AffineTransform& t) {
    return t.apply(p);
}
// Under rotation the result is the enclosing box, so applying a transform and then its inverse can
// return a larger rectangle than the one given.
inline Rect rectApplyAffineTransform(const Rect& r, const AffineTransform& t) {
    return t.apply(r);
}
// Keeps the order of concat: t1 acts first, then t2.
inline AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransform::concat(t1, t2);
}
// Shares the singular case of inverted(): the identity comes back, so the caller cannot tell
// failure from the result alone.
inline AffineTransform affineTransformInvert(const AffineTransform& t) {
    return t.inverted();
}

} // namespace engine
