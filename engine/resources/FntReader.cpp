/*
 * Turns the text of a BMFont description into an FntFont in a single pass over its lines. Each
 * line is cut into a tag and key=value pairs, and the tag decides which part of the font the pairs
 * fill. The pairs are views into the caller's text, while the strings kept in the font are copies.
 * One malformed value on a recognised line rejects the whole font with a log line naming its
 * place. Checks that span several lines, such as a glyph's page being present, wait until the text
 * has been read, so the lines may come in any order.
 */
#include "engine/resources/FntReader.h"

#include "engine/base/Log.h"

#include <charconv>
#include <limits>

namespace engine {
namespace {

// Both views point into the line being parsed, so a pair is usable only as long as the caller's
// text lives.
struct Pair {
    std::string_view key, value;
};

// '\r' counts as space because lines are cut at '\n' alone; in a CRLF file it would otherwise
// stick to the last value, and "page=0\r" would fail as a number.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line into its tag and key=value pairs; values may be "quoted" (spaces allowed inside).
bool splitLine(std::string_view line, std::string_view& tag, std::vector<Pair>& pairs) {
    pairs.clear();
    std::size_t i = 0;
    auto skip = [&] {
        while (i < line.size() && isSpace(line[i]))
            ++i;
    };
    skip();
    const std::size_t tagStart = i;
    while (i < line.size() && !isSpace(line[i]))
        ++i;
    tag = line.substr(tagStart, i - tagStart);
    // Every turn moves i past at least one character or returns, so the loop ends. For `face="My
    // Font" size=12` it yields face with My Font, then size with 12.
    while (true) {
        skip();
        if (i >= line.size()) return true;
        const std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i]))
            ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=') {
            // If such a word is a key that parseFnt reads as a number, its empty value still makes
            // the line malformed.
            pairs.push_back({key, {}}); // a bare word; harmless
            continue;
        }
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < line.size() && !isSpace(line[i]))
                ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        pairs.push_back({key, value});
    }
}

// Pixel metrics beyond this are not a font but damage.
constexpr long long kLimit = 1 << 20;

// from_chars does not accept a leading '+', so it is dropped first. The whole text must be used up
// and lie within lo..hi: "12" passes, while "12px", "" and an overflowing number fail.
bool toInt(std::string_view text, long long lo, long long hi, long long& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size() && out >= lo && out <= hi;
}

} // namespace

std::optional<FntFont> parseFnt(std::string_view text, const char* what) {
    FntFont font;
    bool sawCommon = false;
    std::vector<Pair> pairs;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::string_view tag;
        if (!splitLine(line, tag, pairs)) {
            logWarning("%s:%zu: unterminated quoted value", what, lineNo);
            return std::nullopt;
        }
        if (tag.empty()) continue;
        bool bad = false;
        // A missing key gives the fallback and is no error; a key that is present but unreadable
        // or out of range also sets `bad`. When a key is repeated on a line, the first one counts.
        auto number = [&](std::string_view key, long long lo, long long hi, long long fallback) {
            for (const auto& p : pairs) {
                if (p.key != key) continue;
                long long v = 0;
                if (!toInt(p.value, lo, hi, v)) {
                    bad = true;
                    return fallback;
                }
                return v;
            }
            return fallback;
        };
        auto string = [&](std::string_view key) {
            for (const auto& p : pairs)
                if (p.key == key) return std::string(p.value);
            return std::string{};
        };
        if (tag == "info") {
            font.face = string("face");
            font.size = static_cast<int>(number("size", -kLimit, kLimit, 0));
        } else if (tag == "common") {
            sawCommon = true;
            font.lineHeight = static_cast<int>(number("lineHeight", 0, kLimit, 0));
            font.base = static_cast<int>(number("base", -kLimit, kLimit, 0));
            font.scaleW = static_cast<int>(number("scaleW", 0, kLimit, 0));
            font.scaleH = static_cast<int>(number("scaleH", 0, kLimit, 0));
        } else if (tag == "page") {
            // The fallback -1 lies outside the accepted range 0..255, so a missing id can be told
            // from page 0.
            const long long id = number("id", 0, 255, -1);
            const std::string file = string("file");
            if (!bad && (id < 0 || file.empty())) bad = true;
            if (!bad) {
                // Pages may arrive out of order: id=2 on an empty list makes three entries and
                // leaves 0 and 1 as empty names. Such gaps are refused at the end only if a glyph
                // uses them.
                if (font.pages.size() <= static_cast<std::size_t>(id))
                    font.pages.resize(static_cast<std::size_t>(id) + 1);
                font.pages[static_cast<std::size_t>(id)] = file;
            }
        } else if (tag == "char") {
            const long long id = number("id", 0, 0x10FFFF, -1);
            FntGlyph g;
            g.x = static_cast<int>(number("x", 0, kLimit, 0));
            g.y = static_cast<int>(number("y", 0, kLimit, 0));
            g.width = static_cast<int>(number("width", 0, kLimit, 0));
            g.height = static_cast<int>(number("height", 0, kLimit, 0));
            g.xOffset = static_cast<int>(number("xoffset", -kLimit, kLimit, 0));
            g.yOffset = static_cast<int>(number("yoffset", -kLimit, kLimit, 0));
            g.xAdvance = static_cast<int>(number("xadvance", -kLimit, kLimit, 0));
            g.page = static_cast<int>(number("page", 0, 255, 0));
            if (!bad && id < 0) bad = true;
            // A second line for the same code point replaces the earlier glyph.
            if (!bad) font.glyphs[static_cast<std::uint32_t>(id)] = g;
        } else if (tag == "kerning") {
            const long long first = number("first", 0, 0x10FFFF, -1);
            const long long second = number("second", 0, 0x10FFFF, -1);
            const long long amount = number("amount", -kLimit, kLimit, 0);
            if (!bad && (first < 0 || second < 0)) bad = true;
            if (!bad)
                font.kerning[{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)}] =
                    static_cast<int>(amount);
        }
        if (bad) {
            // The tag is a view with no terminating zero, so its length has to be passed along.
            // Unrecognised tags never set `bad` and are skipped.
            logWarning("%s:%zu: malformed \"%.*s\" line", what, lineNo, static_cast<int>(tag.size()),
                       tag.data());
            return std::nullopt;
        }
    }
    if (!sawCommon || font.lineHeight <= 0) {
        logWarning("%s: no common line with a line height; not a BMFont text file", what);
        return std::nullopt;
    }
    if (font.pages.empty() || font.glyphs.empty()) {
        logWarning("%s: font has no %s", what, font.pages.empty() ? "page" : "glyphs");
        return std::nullopt;
    }
    for (const auto& [id, g] : font.glyphs) {
        // The page number was limited to 0..255 when read, so the cast cannot meet a negative. An
        // empty name is a gap left by the resize above and counts as missing.
        if (static_cast<std::size_t>(g.page) >= font.pages.size() ||
            font.pages[static_cast<std::size_t>(g.page)].empty()) {
            logWarning("%s: glyph %u refers to missing page %d", what, id, g.page);
            return std::nullopt;
        }
    }
    return font;
}

} // namespace engine
