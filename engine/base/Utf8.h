#pragma once
// UTF-8 helpers for labels and text fields. Malformed input never crashes: a bad byte decodes to
// U+FFFD and counts as one code point, so a broken name still shows and can be erased.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at `pos` and moves `pos` past it. Returns false at the end.
// Overlong forms, surrogates, values above U+10FFFF and truncated sequences give U+FFFD and
// consume one byte.
bool next(std::string_view s, std::size_t& pos, char32_t& out);

// Every code point of `s`.
std::u32string decode(std::string_view s);
// True when `s` is well-formed UTF-8.
bool isValid(std::string_view s);
// Number of code points (each malformed byte counts as one).
std::size_t countCodePoints(std::string_view s);
// Removes the last code point (a backspace in a text field); an empty string stays empty.
void removeLastCodePoint(std::string& s);
// Appends `cp`; invalid code points (surrogates, above U+10FFFF) append U+FFFD.
void append(std::string& s, char32_t cp);
std::string encode(char32_t cp);
std::string encode(std::u32string_view cps);
// `s` with malformed bytes replaced by U+FFFD (text from outside is cleaned once on entry).
std::string sanitize(std::string_view s);

} // namespace engine::utf8
