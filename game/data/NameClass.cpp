/*
 * Turns keys into fixed handles, recognises a handle in either language, and swaps a stored
 * Vietnamese one for its English twin on display. The four constant arrays are paired by index: an
 * entry's position gives both its key and its translation, so reordering one array alone pairs the
 * wrong names.
 */
#include "game/data/NameClass.h"

#include "game/data/Language.h"

#include <iterator>

namespace {

// Keys 0–30.
constexpr const char* kRivals[] = {
    "Bạch Hạc", "Hắc Ưng",   "Thanh Trúc", "Kim Sư",     "Ngân Nguyệt", "Hồng Liên", "Lục Thủy",
    "Tử Vân",   "Phong Lôi", "Huyền Băng", "Xích Hỏa",   "Thiết Kiếm",  "Lam Hải",   "Thạch Lâm",
    "Vân Mộng", "Bích Ngọc", "Hàn Tuyết",  "Liệt Dương", "Kim Phượng",  "Mặc Trúc",  "Thanh Sơn",
    "Hoàng Hổ", "Ngọc Lan",  "Thiên Tinh", "Bạch Vân",   "Hỏa Long",    "Lạc Nhạn",  "Tùng Hạc",
    "Phi Yến",  "Vô Ảnh",    "Kim Cương",
};
// Keys 100–104.
constexpr const char* kNeighbours[] = {"Thanh Long", "Bạch Hổ", "Chu Tước", "Huyền Vũ", "Kỳ Lân"};

// The same handles as the English game shows them, key for key.
constexpr const char* kRivalsEn[] = {
    "White Crane",  "Black Eagle",  "Green Bamboo", "Gold Lion",   "Silver Moon",  "Red Lotus",  "Jade Water",
    "Purple Cloud", "Wind Thunder", "Dark Ice",     "Red Flame",   "Iron Sword",   "Blue Sea",   "Stone Wood",
    "Cloud Dream",  "Green Jade",   "Cold Snow",    "Blazing Sun", "Gold Phoenix", "Ink Bamboo", "Blue Peak",
    "Gold Tiger",   "Magnolia",     "Sky Star",     "White Cloud", "Fire Dragon",  "Wild Goose", "Pine Crane",
    "Swift",        "Shadowless",   "Diamond",
};
constexpr const char* kNeighboursEn[] = {"Azure Dragon", "White Tiger", "Red Phoenix", "Black Tortoise",
                                         "Qilin"};
constexpr const char* kUnnamedEn = "Unnamed";

static_assert(std::size(kRivals) == 31 && std::size(kNeighbours) == 5);
// shown() uses an index found in a Vietnamese table on the English one, so unequal lengths would
// read past its end.
static_assert(std::size(kRivalsEn) == std::size(kRivals) &&
              std::size(kNeighboursEn) == std::size(kNeighbours));

} // namespace

const char* NameClass::getNameForKey(int key) const {
    if (key >= 0 && key < static_cast<int>(std::size(kRivals))) return kRivals[key];
    // Key 102 gives index 2, "Chu Tước"; keys 31 to 99 match neither range and fall through.
    if (key >= 100 && key < 100 + static_cast<int>(std::size(kNeighbours))) return kNeighbours[key - 100];
    return kUnnamed;
}

bool NameClass::isHandle(std::string_view text) const {
    // The loop takes pointers to whole arrays, which must share one length, so the 31-entry and
    // 5-entry tables need separate loops.
    for (const auto* table : {&kRivals, &kRivalsEn})
        for (const char* name : *table)
            if (text == name) return true;
    for (const auto* table : {&kNeighbours, &kNeighboursEn})
        for (const char* name : *table)
            if (text == name) return true;
    return false;
}

std::string NameClass::shown(const std::string& stored) const {
    if (lang::current() != lang::Language::En) return stored;
    // This text is in neither table, so the searches below would return it untranslated.
    if (stored == kUnnamed) return kUnnamedEn;
    for (std::size_t i = 0; i < std::size(kRivals); ++i)
        if (stored == kRivals[i]) return kRivalsEn[i];
    for (std::size_t i = 0; i < std::size(kNeighbours); ++i)
        if (stored == kNeighbours[i]) return kNeighboursEn[i];
    return stored;
}
