#pragma once
// The rule a new sect name must pass: 4 to 8 letters (code points of UTF-8, so "Võ Đang" is 7 like
// "Vo Dang"), none of the 36 rival handles byte for byte, and nothing that would make the sect file
// unreadable (a control character or a broken byte).

#include <string_view>

class NameClass;

namespace naming {

inline constexpr std::size_t kMinLetters = 4;
inline constexpr std::size_t kMaxLetters = 8;
// The sect record holds at most 29 bytes of name. Eight Vietnamese letters need 24 at most; only a
// name of eight four-byte characters (pictographs the font cannot show) reaches past it.
inline constexpr std::size_t kMaxBytes = 29;

enum class Verdict {
    Accepted,
    WrongLength, // below 4 or above 8 letters (or past the record's 29 bytes)
    Taken,       // a rival's handle
    Unreadable,  // a control character or invalid UTF-8
};

Verdict check(std::string_view name, const NameClass& handles);

} // namespace naming
