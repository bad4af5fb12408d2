#include "game/rules/NameRules.h"

#include "engine/base/Utf8.h"
#include "game/data/NameClass.h"

namespace naming {

namespace {
bool isControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
}
} // namespace

Verdict check(std::string_view name, const NameClass& handles) {
    // XML 1.0 cannot hold most control characters and a broken byte is not UTF-8 at all: either
    // would leave a sect file that XML readers refuse, and that one file holds all three slots.
    if (!engine::utf8::isValid(name)) return Verdict::Unreadable;
    const std::u32string letters = engine::utf8::decode(name);
    for (char32_t cp : letters)
        if (isControl(cp)) return Verdict::Unreadable;
    if (letters.size() < kMinLetters || letters.size() > kMaxLetters || name.size() > kMaxBytes)
        return Verdict::WrongLength;
    if (handles.isHandle(name)) return Verdict::Taken;
    return Verdict::Accepted;
}

} // namespace naming
