#include "game/platform/Seams.h"

#include "engine/scene/Director.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

float randomUnit() {
    // A 31-bit draw times 2^-31 rounds to exactly 1.0f for the top 64 draws; the game reads r as
    // "below 1" (int(r * n) picks one of n), so those land on the largest float below 1 instead.
    const float r = static_cast<float>(static_cast<double>(lrand48()) * (1.0 / 2147483648.0));
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

void seedRandom(long seed) {
    // srand48 takes only the low 32 bits, so 2^32 would play as 0. A seed that fits in 32 bits
    // seeds as it always has (recordings and fixed hashes depend on it); a wider one fills the
    // generator's whole 48-bit state from all its bits.
    const int64_t wide = seed;
    if (wide >= INT32_MIN && wide <= int64_t{UINT32_MAX}) {
        srand48(seed);
        return;
    }
    uint64_t x = static_cast<uint64_t>(seed);
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    unsigned short state[3] = {static_cast<unsigned short>(x), static_cast<unsigned short>(x >> 16),
                               static_cast<unsigned short>(x >> 32)};
    seed48(state);
}

unsigned unixNow() {
    const int64_t now = engine::Director::getInstance()->getClock().unixNow();
    // Record times are unsigned seconds; a clock set before 1970 reads as 0.
    return now > 0 ? static_cast<unsigned>(now) : 0u;
}
