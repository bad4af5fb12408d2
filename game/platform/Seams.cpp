#include "game/platform/Seams.h"

#include "engine/scene/Director.h"

#include <cmath>
#include <cstdlib>

float randomUnit() {
    // A 31-bit draw times 2^-31 rounds to exactly 1.0f for the top 64 draws; the game reads r as
    // "below 1" (int(r * n) picks one of n), so those land on the largest float below 1 instead.
    const float r = static_cast<float>(static_cast<double>(lrand48()) * (1.0 / 2147483648.0));
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

void seedRandom(long seed) {
    srand48(seed);
}

unsigned unixNow() {
    const int64_t now = engine::Director::getInstance()->getClock().unixNow();
    // Record times are unsigned seconds; a clock set before 1970 reads as 0.
    return now > 0 ? static_cast<unsigned>(now) : 0u;
}
