// Ref counting, geometry, the clock and the UTF-8 helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Utf8.h"

using namespace engine;

namespace {

// Counts live objects in an int owned by the test, up in the constructor and down in the
// destructor. The test can thus see a deletion without touching the freed object; the int must
// outlive the object.
struct Counted : Ref {
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }
    int* alive_;
};
// Adds nothing but a second type, so that the upcast and the downcast have something to convert
// between. The inherited constructor lets makeRef pass the counter through.
struct Derived : Counted {
    using Counted::Counted;
};

TEST(Ref, LastReferenceFreesAndUpcastsShareTheCount) {
    int alive = 0;
    {
        RefPtr<Derived> d = makeRef<Derived>(&alive);
        EXPECT_EQ(d->referenceCount(), 1u);
        RefPtr<Counted> base = d; // implicit upcast
        EXPECT_EQ(d->referenceCount(), 2u);
        RefPtr<Counted> moved = std::move(base);
        // A move hands the reference over: the source becomes null and the count stays at 2, for d
        // and moved.
        EXPECT_FALSE(base);
        EXPECT_EQ(moved, d);
        EXPECT_EQ(d->referenceCount(), 2u);
        moved.reset(moved.get()); // resetting to itself must not free it
        EXPECT_EQ(alive, 1);
        // Now moved holds the last reference, through the base type. When the block ends, the
        // virtual destructor brings alive back to 0.
        d = nullptr;
        EXPECT_EQ(alive, 1);
        EXPECT_TRUE(dynamicRefCast<Derived>(moved));
    }
    EXPECT_EQ(alive, 0);
}

TEST(Ref, ScopedRetainLeavesUnownedObjectsAlone) {
    int alive = 0;
    // This object was never owned by a RefPtr. The scope may raise and lower its count, but
    // deleting it at zero would free stack memory.
    Counted onStack(&alive);
    { ScopedRetain keep(&onStack); }
    EXPECT_EQ(alive, 1); // not deleted by the scope
    EXPECT_EQ(onStack.referenceCount(), 0u);
}

TEST(Geometry, RectEdgesCountAsInside) {
    // Origin and size, so the far edges lie at x = 10 + 30 = 40 and y = 20 + 40 = 60. Touching at
    // that corner counts as intersecting.
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.01f, 60}));
    EXPECT_TRUE(r.intersectsRect({40, 60, 5, 5}));
    EXPECT_FALSE(r.intersectsRect({41, 60, 5, 5}));
    EXPECT_FLOAT_EQ(r.getMidX(), 25.f);
    EXPECT_FLOAT_EQ(r.getMaxY(), 60.f);
}

TEST(Geometry, TransformConcatAppliesFirstThenSecondAndInverts) {
    AffineTransform s = AffineTransform::scale(2, 3);
    AffineTransform t = AffineTransform::translation(10, 20);
    // Scaling first takes (1, 1) to (2, 3), then the shift gives (12, 23). The opposite order
    // would give (22, 63).
    Vec2 p = AffineTransform::concat(s, t).apply(Vec2{1, 1});
    EXPECT_FLOAT_EQ(p.x, 12.f);
    EXPECT_FLOAT_EQ(p.y, 23.f);
    AffineTransform r = AffineTransform::rotationDegreesClockwise(90);
    Vec2 q = r.apply(Vec2{1, 0});
    EXPECT_NEAR(q.x, 0.f, 1e-6);
    EXPECT_NEAR(q.y, -1.f, 1e-6); // clockwise: +x turns to -y
    AffineTransform m = AffineTransform::concat(AffineTransform::concat(s, r), t);
    Vec2 back = m.inverted().apply(m.apply(Vec2{5, -7}));
    EXPECT_NEAR(back.x, 5.f, 1e-4);
    EXPECT_NEAR(back.y, -7.f, 1e-4);
    // A scale of 0 flattens the plane and has no inverse; the identity is the agreed answer.
    EXPECT_EQ(AffineTransform::scale(0, 1).inverted(), AffineTransform::IDENTITY);
}

TEST(Clock, FixedWallClockAdvancesWithVirtualTime) {
    Clock c;
    c.setUnix(1'000'000);
    EXPECT_EQ(c.unixNow(), 1'000'000);
    // 59 frames come to about 0.983 seconds, so the whole-second clock must not have moved yet.
    for (int i = 0; i < 59; ++i)
        c.advance(1.0 / 60.0);
    EXPECT_EQ(c.unixNow(), 1'000'000);
    c.advance(1.0 / 60.0); // the 60th frame completes the second despite rounding
    EXPECT_EQ(c.unixNow(), 1'000'001);
    c.advance(100);
    EXPECT_EQ(c.unixNow(), 1'000'101);
    c.setUnix(5);
    EXPECT_EQ(c.unixNow(), 5);
    c.advance(-3); // time never runs backwards
    EXPECT_EQ(c.unixNow(), 5);
    c.useRealTime();
    // A value this far above the 5 set earlier shows that the fixed time has been dropped.
    EXPECT_GT(c.unixNow(), 1'600'000'000);
}

TEST(Utf8, CountsDecodesAndErasesByCodePoint) {
    // One character of each encoded length, 1 to 4 bytes: ten bytes, four code points.
    const std::string name = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"; // A é 中 😀
    EXPECT_TRUE(utf8::isValid(name));
    EXPECT_EQ(utf8::countCodePoints(name), 4u);
    EXPECT_EQ(utf8::decode(name), (std::u32string{U'A', U'\u00E9', U'\u4E2D', U'\U0001F600'}));
    EXPECT_EQ(utf8::encode(utf8::decode(name)), name);
    std::string s = name;
    utf8::removeLastCodePoint(s);
    EXPECT_EQ(s, "A\xC3\xA9\xE4\xB8\xAD");
    utf8::removeLastCodePoint(s);
    utf8::removeLastCodePoint(s);
    utf8::removeLastCodePoint(s);
    EXPECT_EQ(s, "");
    // Removing from an empty string must leave it empty rather than step before its start.
    utf8::removeLastCodePoint(s);
    EXPECT_EQ(s, "");
}

// The count is per malformed byte, not per broken sequence: "ab" plus two stray bytes gives 4.
// Counting and removing must agree, so count removals have to empty the string.
TEST(Utf8, MalformedBytesBecomeOneReplacementEach) {
    struct Case {
        const char* bytes;
        std::size_t count;
    };
    const Case cases[] = {
        {"\xFF", 1},             // never valid
        {"\xC3", 1},             // truncated
        {"\xC0\xAF", 2},         // overlong '/'
        {"\xED\xA0\x80", 3},     // surrogate
        {"\xF4\x90\x80\x80", 4}, // above U+10FFFF
        {"ab\xE4\xB8", 4},       // truncated at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_FALSE(utf8::isValid(c.bytes));
        EXPECT_EQ(utf8::countCodePoints(c.bytes), c.count);
        EXPECT_TRUE(utf8::isValid(utf8::sanitize(c.bytes)));
        std::string s = c.bytes;
        for (std::size_t i = 0; i < c.count; ++i)
            utf8::removeLastCodePoint(s);
        EXPECT_EQ(s, "");
    }
    EXPECT_TRUE(utf8::isValid("\xEF\xBF\xBD")); // a real U+FFFD is fine
    // A lone surrogate has no UTF-8 form, so encoding it yields the three bytes of U+FFFD.
    EXPECT_EQ(utf8::encode(char32_t{0xD800}), "\xEF\xBF\xBD");
}

} // namespace
