/*
 * Maps keys to fixed names held in two tables, one for each key range, and searches the same
 * tables to tell whether a text is taken.
 */
#include "game/data/NameClass.h"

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

// The key ranges follow from the table sizes, so a name added or dropped stops the build here.
static_assert(std::size(kRivals) == 31 && std::size(kNeighbours) == 5);

} // namespace

const char* NameClass::getNameForKey(int key) const {
    if (key >= 0 && key < static_cast<int>(std::size(kRivals))) return kRivals[key];
    // Key 102 reads index 2, "Chu Tước"; key 31 falls between the ranges and gets kUnnamed.
    if (key >= 100 && key < 100 + static_cast<int>(std::size(kNeighbours))) return kNeighbours[key - 100];
    return kUnnamed;
}

bool NameClass::isHandle(std::string_view text) const {
    // Comparing with a string_view compares the characters, not the pointers. kUnnamed is in
    // neither table, so it is not a handle.
    for (const char* name : kRivals)
        if (text == name) return true;
    for (const char* name : kNeighbours)
        if (text == name) return true;
    return false;
}
