#pragma once
// The ranges the game keeps its numbers in, and arithmetic that stays inside them. Every number read
// from a file is clamped to its range first (GameFiles), so one sum or product of two read values
// fits an int; the helpers below keep running totals (gold, money, experience, counts) from ever
// overflowing however long the game is played.

#include <algorithm>
#include <cstdint>

namespace amounts {

// Money, gold, experience, counts, prices and statistics.
inline constexpr int kMax = 1'000'000'000;
// Sect, hero, item and gem levels and stage numbers.
inline constexpr int kMaxLevel = 9999;

// a + b, held within [lo, hi].
constexpr int add(int a, std::int64_t b, int lo = 0, int hi = kMax) {
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(a) + b, lo, hi));
}

// a × b, held within [lo, hi].
constexpr int times(int a, int b, int lo = 0, int hi = kMax) {
    return static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b), lo, hi));
}

} // namespace amounts
