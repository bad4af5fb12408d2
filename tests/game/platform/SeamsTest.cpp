// The random and clock seams: a seed replays the same numbers, every number is below 1, and the
// wall clock is the Director's clock.

#include "game/platform/Seams.h"

#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(SeamsTest, ASeedReplaysTheSameNumbersAllInTheUnitInterval) {
    auto draw = [](long seed) {
        seedRandom(seed);
        std::vector<float> r;
        for (int i = 0; i < 1000; ++i)
            r.push_back(randomUnit());
        return r;
    };
    const std::vector<float> a = draw(42);
    EXPECT_EQ(a, draw(42));
    EXPECT_NE(a, draw(43));
    for (float r : a) {
        EXPECT_GE(r, 0.f);
        EXPECT_LT(r, 1.f);
    }
    // Each number is one fresh 31-bit draw scaled by 2^-31.
    seedRandom(7);
    const long raw = lrand48();
    seedRandom(7);
    EXPECT_FLOAT_EQ(randomUnit(), static_cast<float>(raw / 2147483648.0));
}

TEST(SeamsTest, TheWallClockIsTheDirectorsClock) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->getClock().setUnix(1700000000);
    EXPECT_EQ(unixNow(), 1700000000u);
    director->advance(2.5);
    EXPECT_EQ(unixNow(), 1700000002u);
    director->getClock().setUnix(-5);
    EXPECT_EQ(unixNow(), 0u);
    director->reset();
}

} // namespace
