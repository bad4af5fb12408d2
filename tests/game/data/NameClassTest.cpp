// The rival handle table: 36 distinct handles for the keys 0–30 and 100–104, the default elsewhere.

#include "game/data/NameClass.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(NameClassTest, EveryKeyOfTheTableHasItsOwnHandle) {
    NameClass names;
    std::set<std::string> seen;
    for (int key = 0; key <= 104; ++key) {
        // Leaves out the unnamed keys 31 to 99, so 31 + 5 = 36 keys are tried.
        if (key > 30 && key < 100) continue;
        const std::string handle = names.getNameForKey(key);
        SCOPED_TRACE(key);
        EXPECT_NE(handle, NameClass::kUnnamed);
        EXPECT_GE(handle.size(), 4u);
        EXPECT_LT(handle.size(), 30u); // fits a sect name
        EXPECT_TRUE(names.isHandle(handle));
        seen.insert(handle);
    }
    // A set keeps equal strings once, so two keys sharing a handle would bring the size below 36.
    EXPECT_EQ(seen.size(), 36u);
}

TEST(NameClassTest, OtherKeysAreNotNamedYet) {
    NameClass names;
    // The keys next to both ends of the two ranges, plus one far outside. The fallback text is
    // itself not a handle.
    for (int key : {-1, 31, 99, 105, 1000})
        EXPECT_STREQ(names.getNameForKey(key), "Chưa đặt tên") << key;
    EXPECT_FALSE(names.isHandle("Chưa đặt tên"));
    EXPECT_FALSE(names.isHandle("Bạch"));
}

} // namespace
