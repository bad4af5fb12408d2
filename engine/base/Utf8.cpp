/*
 * Decodes, checks, edits and encodes UTF-8 text. Everything that reads goes through next(), so
 * counting, validation and backspace agree on where a code point starts and how malformed bytes
 * are split. Everything that writes goes through append(), which emits well-formed sequences only.
 */
#include "engine/base/Utf8.h"

namespace engine::utf8 {

namespace {
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

bool next(std::string_view s, std::size_t& pos, char32_t& out) {
    if (pos >= s.size()) return false;
    auto c0 = static_cast<unsigned char>(s[pos]);
    if (c0 < 0x80) {
        out = c0;
        ++pos;
        return true;
    }
    int len = 0;
    char32_t cp = 0;
    // The smallest value that needs this length; anything lower is an overlong form, such as C0 80
    // for zero.
    char32_t minValue = 0;
    if ((c0 & 0xE0) == 0xC0) {
        len = 2;
        cp = c0 & 0x1F;
        minValue = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        len = 3;
        cp = c0 & 0x0F;
        minValue = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        len = 4;
        cp = c0 & 0x07;
        minValue = 0x10000;
    } else {
        // A stray continuation byte or a lead byte from F8 up.
        out = kReplacement;
        ++pos;
        return true;
    }
    // Checked before the loop so that it cannot read past the end.
    if (pos + static_cast<std::size_t>(len) > s.size()) {
        out = kReplacement;
        ++pos;
        return true;
    }
    for (int i = 1; i < len; ++i) {
        auto c = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if (!isContinuation(c)) {
            // Skipping just the lead byte lets the byte that broke the sequence be decoded afresh:
            // C3 41 gives U+FFFD and then "A".
            out = kReplacement;
            ++pos;
            return true;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minValue || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out = kReplacement;
        ++pos;
        return true;
    }
    out = cp;
    pos += static_cast<std::size_t>(len);
    return true;
}

std::u32string decode(std::string_view s) {
    std::u32string out;
    // An upper bound, as a code point takes at least one byte.
    out.reserve(s.size());
    std::size_t pos = 0;
    char32_t cp = 0;
    while (next(s, pos, cp))
        out.push_back(cp);
    return out;
}

bool isValid(std::string_view s) {
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < s.size()) {
        std::size_t before = pos;
        // The result can be ignored: pos is inside the text, so next() succeeds and advances,
        // which also ends the loop.
        next(s, pos, cp);
        // A genuine U+FFFD is three bytes; a replacement for a bad byte consumes exactly one.
        if (cp == kReplacement && pos - before == 1) return false;
    }
    return true;
}

std::size_t countCodePoints(std::string_view s) {
    std::size_t pos = 0, n = 0;
    char32_t cp = 0;
    while (next(s, pos, cp))
        ++n;
    return n;
}

void removeLastCodePoint(std::string& s) {
    if (s.empty()) return;
    // Walk forward so that malformed tails are removed one byte at a time, as they were counted.
    std::size_t pos = 0, last = 0;
    char32_t cp = 0;
    while (pos < s.size()) {
        last = pos;
        next(s, pos, cp);
    }
    // Here last is the start of the final code point, so a three-byte character goes as a whole.
    s.erase(last);
}

void append(std::string& s, char32_t cp) {
    // Replaced before the length is chosen, so U+FFFD takes the three-byte branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(char32_t cp) {
    std::string s;
    append(s, cp);
    return s;
}

std::string encode(std::u32string_view cps) {
    std::string s;
    // A lower bound; text beyond ASCII makes the string grow.
    s.reserve(cps.size());
    for (char32_t cp : cps)
        append(s, cp);
    return s;
}

// Valid text is copied unchanged; otherwise each bad byte becomes three, so the result can be
// longer than the input.
std::string sanitize(std::string_view s) {
    if (isValid(s)) return std::string(s);
    return encode(decode(s));
}

} // namespace engine::utf8
