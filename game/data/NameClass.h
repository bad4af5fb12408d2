#pragma once
// The handles of the rival sects: 36 fixed short names for the keys 0–30 and 100–104. Loading names
// the ranking opponents with them, the ranking names its neighbours, and the naming screen refuses a
// sect name that equals one. A plain table without state; any number of copies may exist.

#include <string>
#include <string_view>

class NameClass {
public:
    // Never null. Any key outside 0–30 and 100–104 answers the text for "not named yet".
    const char* getNameForKey(int key) const;
    // True when `text` is byte for byte one of the 36 handles, in either language.
    bool isHandle(std::string_view text) const;
    // What the ranking shows for a name its files keep: a handle (and the "not named yet" text),
    // which the files always keep in Vietnamese, in the current language; any other name as it is.
    std::string shown(const std::string& stored) const;

    static constexpr const char* kUnnamed = "Chưa đặt tên";
};
