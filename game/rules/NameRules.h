#pragma once
// The rule a new sect name must pass: 4 to 8 bytes of UTF-8 (bytes, not letters, so a name of
// accented letters reaches the limit sooner), none of the 36 rival handles byte for byte, and
// nothing that would make the sect file unreadable (a control character or a broken byte).

#include <string_view>

class NameClass;

namespace naming {

inline constexpr std::size_t kMinBytes = 4;
inline constexpr std::size_t kMaxBytes = 8;

enum class Verdict {
    Accepted,
    WrongLength, // below 4 or above 8 bytes
    Taken,       // a rival's handle
    Unreadable,  // a control character or invalid UTF-8
};

Verdict check(std::string_view name, const NameClass& handles);

} // namespace naming
