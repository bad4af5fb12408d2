/*
 * Reads a BMFont description in its text, XML or binary form into one FntFont. parseFnt looks at
 * the first bytes and hands an empty font to the matching parser, which fills it and logs its own
 * faults. Afterwards parseFnt applies the checks the formats share: a common block with a line
 * height, at least one page and one glyph, and a named page behind each glyph. The sawCommon flag
 * carries the first of these from parser to caller. On failure the partly filled font is
 * discarded.
 */
#include "engine/resources/private/FntReader.h"

#include "engine/base/Log.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Both views point into the text being parsed, so a Pair must not outlive it.
struct Pair {
    std::string_view key, value;
};

// Counting '\r' as a blank lets files with CRLF line ends work, as lines are split at '\n' alone.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line into its tag and key=value pairs; values may be "quoted" (spaces allowed inside).
bool splitLine(std::string_view line, std::string_view& tag, std::vector<Pair>& pairs) {
    // The caller reuses one vector for the whole file, so pairs from the previous line must go
    // first.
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
    // A blank line gives an empty tag and still returns true; parseText skips it.
    tag = line.substr(tagStart, i - tagStart);
    // Each pass starts on a non-blank character and moves past at least one, so the loop ends.
    // Blanks around '=' are not joined up: "size = 32" gives a bare "size", an empty key and a
    // bare "32".
    while (true) {
        skip();
        if (i >= line.size()) return true;
        const std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i]))
            ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=') {
            pairs.push_back({key, {}}); // a bare word; harmless
            continue;
        }
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            // Quotes cannot be escaped: a value ends at the next quote, and a line without one
            // fails.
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

// std::from_chars does not take a leading '+', hence the strip. The whole text must be a number
// within the inclusive range. On failure out may already hold an out-of-range value, so callers
// return their fallback instead.
bool toInt(std::string_view text, long long lo, long long hi, long long& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size() && out >= lo && out <= hi;
}

// Works line by line and stops at the first malformed one. Tags it does not know, such as the
// "chars" count line, are ignored, so declared counts are not compared with what follows.
bool parseText(std::string_view text, const char* what, FntFont& font, bool& sawCommon) {
    std::vector<Pair> pairs;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack a newline; pos then lands past the end and stops the loop.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        std::string_view tag;
        if (!splitLine(line, tag, pairs)) {
            logWarning("%s:%zu: unterminated quoted value", what, lineNo);
            return false;
        }
        if (tag.empty()) continue;
        bool bad = false;
        // A missing key gives the fallback quietly, while a present but malformed value also sets
        // bad. Required ids pass -1, which lies outside their range, so that missing can be told
        // from a real 0. With a repeated key the first one counts.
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
            const long long id = number("id", 0, 255, -1);
            const std::string file = string("file");
            if (!bad && (id < 0 || file.empty())) bad = true;
            if (!bad) {
                // Pages are stored at their id, so they may come in mixed order. If id 2 comes
                // first the vector grows to three entries with 0 and 1 empty, and parseFnt later
                // refuses glyphs that point at an empty one. The id limit of 255 keeps the growth
                // small.
                if (font.pages.size() <= static_cast<std::size_t>(id))
                    font.pages.resize(static_cast<std::size_t>(id) + 1);
                font.pages[static_cast<std::size_t>(id)] = file;
            }
        } else if (tag == "char") {
            // 0x10FFFF is the last Unicode code point.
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
            // A repeated id replaces the earlier glyph.
            if (!bad) font.glyphs[static_cast<std::uint32_t>(id)] = g;
        } else if (tag == "kerning") {
            const long long first = number("first", 0, 0x10FFFF, -1);
            const long long second = number("second", 0, 0x10FFFF, -1);
            const long long amount = number("amount", -kLimit, kLimit, 0);
            if (!bad && (first < 0 || second < 0)) bad = true;
            // The key is ordered: the pair (A, V) says nothing about (V, A).
            if (!bad)
                font.kerning[{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)}] =
                    static_cast<int>(amount);
        }
        // One test covers all the fields of the line, so several bad values still give one log
        // line.
        if (bad) {
            logWarning("%s:%zu: malformed \"%.*s\" line", what, lineNo, static_cast<int>(tag.size()),
                       tag.data());
            return false;
        }
    }
    return true;
}

// Attributes of one XML element, read with the text format's ranges.
struct XmlFields {
    pugi::xml_node node;
    // Stays set once a field fails. Each element gets its own XmlFields, so the caller can read
    // the fields in a row and test this once at the end.
    bool bad = false;
    long long number(const char* key, long long lo, long long hi, long long fallback) {
        auto attr = node.attribute(key);
        if (!attr) return fallback;
        long long v = 0;
        if (!toInt(attr.value(), lo, hi, v)) {
            bad = true;
            return fallback;
        }
        return v;
    }
};

// Follows the same rules as parseText, element by element. Absent sections are not errors here: a
// null parent just gives an empty loop, and parseFnt judges whether the font is complete.
bool parseXml(std::string_view text, const char* what, FntFont& font, bool& sawCommon) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        logWarning("%s: not valid XML (%s at byte %td)", what, result.description(), result.offset);
        return false;
    }
    auto root = doc.child("font");
    if (!root) {
        logWarning("%s: XML without a <font> element; not a BMFont XML file", what);
        return false;
    }
    // Returns false so that a caller can log and leave in one statement.
    auto bad = [&](const char* element) {
        logWarning("%s: malformed <%s> element", what, element);
        return false;
    };
    if (auto info = root.child("info")) {
        XmlFields f{info};
        font.face = info.attribute("face").value();
        font.size = static_cast<int>(f.number("size", -kLimit, kLimit, 0));
        if (f.bad) return bad("info");
    }
    if (auto common = root.child("common")) {
        XmlFields f{common};
        sawCommon = true;
        font.lineHeight = static_cast<int>(f.number("lineHeight", 0, kLimit, 0));
        font.base = static_cast<int>(f.number("base", -kLimit, kLimit, 0));
        font.scaleW = static_cast<int>(f.number("scaleW", 0, kLimit, 0));
        font.scaleH = static_cast<int>(f.number("scaleH", 0, kLimit, 0));
        if (f.bad) return bad("common");
    }
    for (auto page : root.child("pages").children("page")) {
        XmlFields f{page};
        const long long id = f.number("id", 0, 255, -1);
        const std::string file = page.attribute("file").value();
        // As in the text form, -1 marks a missing id, and a page without a file name is malformed.
        if (f.bad || id < 0 || file.empty()) return bad("page");
        if (font.pages.size() <= static_cast<std::size_t>(id))
            font.pages.resize(static_cast<std::size_t>(id) + 1);
        font.pages[static_cast<std::size_t>(id)] = file;
    }
    for (auto c : root.child("chars").children("char")) {
        XmlFields f{c};
        const long long id = f.number("id", 0, 0x10FFFF, -1);
        FntGlyph g;
        g.x = static_cast<int>(f.number("x", 0, kLimit, 0));
        g.y = static_cast<int>(f.number("y", 0, kLimit, 0));
        g.width = static_cast<int>(f.number("width", 0, kLimit, 0));
        g.height = static_cast<int>(f.number("height", 0, kLimit, 0));
        g.xOffset = static_cast<int>(f.number("xoffset", -kLimit, kLimit, 0));
        g.yOffset = static_cast<int>(f.number("yoffset", -kLimit, kLimit, 0));
        g.xAdvance = static_cast<int>(f.number("xadvance", -kLimit, kLimit, 0));
        g.page = static_cast<int>(f.number("page", 0, 255, 0));
        if (f.bad || id < 0) return bad("char");
        font.glyphs[static_cast<std::uint32_t>(id)] = g;
    }
    // Kerning is optional; a font without this section gets no pairs.
    for (auto k : root.child("kernings").children("kerning")) {
        XmlFields f{k};
        const long long first = f.number("first", 0, 0x10FFFF, -1);
        const long long second = f.number("second", 0, 0x10FFFF, -1);
        const long long amount = f.number("amount", -kLimit, kLimit, 0);
        if (f.bad || first < 0 || second < 0) return bad("kerning");
        font.kerning[{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)}] =
            static_cast<int>(amount);
    }
    return true;
}

// Little-endian whatever the host's byte order or the pointer's alignment. This and the two
// readers below do no bounds check, so callers test the block length first.
std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Reinterprets the same 16 bits as signed: 0xFFFE becomes -2.
std::int16_t i16(const unsigned char* p) {
    return static_cast<std::int16_t>(u16(p));
}
std::uint32_t u32(const unsigned char* p) {
    // The top byte is widened first because a value of 128 or more shifted by 24 would overflow an
    // int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Binary version 3: "BMF", the version byte, then blocks of (type, little-endian length, bytes).
bool parseBinary(std::string_view bytes, const char* what, FntFont& font, bool& sawCommon) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The size test comes first so that the version byte is read only if it exists.
    if (bytes.size() < 4 || data[3] != 3) {
        logWarning("%s: binary BMFont version %d is not supported (version 3 is)", what,
                   bytes.size() < 4 ? -1 : static_cast<int>(data[3]));
        return false;
    }
    auto bad = [&](int type, const char* why) {
        logWarning("%s: binary block %d %s", what, type, why);
        return false;
    };
    std::size_t pos = 4;
    int pageCount = 0;
    while (pos < bytes.size()) {
        // A block head takes five bytes, one for the type and four for the length.
        if (bytes.size() - pos < 5) return bad(data[pos], "is cut short");
        const int type = data[pos];
        const std::uint32_t length = u32(data + pos + 1);
        pos += 5;
        // Comparing with the bytes that remain cannot wrap, because the check above has made sure
        // the head fits.
        if (length > bytes.size() - pos) return bad(type, "runs past the end of the file");
        const unsigned char* b = data + pos;
        // Moved to the next block before the contents are read, so each case can simply break and
        // unknown types are stepped over by their length.
        pos += length;
        switch (type) {
        case 1: { // info: size, flags and spacing, then the face name
            // Fourteen fixed bytes and at least one byte of name. strnlen stops at the block's end
            // when the name has no terminating zero.
            if (length < 15) return bad(type, "is too short");
            font.size = i16(b);
            const auto* name = reinterpret_cast<const char*>(b + 14);
            font.face.assign(name, strnlen(name, length - 14));
            break;
        }
        case 2: // common
            if (length < 15) return bad(type, "is too short");
            sawCommon = true;
            font.lineHeight = u16(b);
            font.base = u16(b + 2);
            font.scaleW = u16(b + 4);
            font.scaleH = u16(b + 6);
            // Only noted here, since the page names come in a block of their own; the two are
            // compared after the loop.
            pageCount = u16(b + 8);
            break;
        case 3: { // page names, each ending in a zero byte
            std::size_t i = 0;
            // "a.png" and "b.png" with their zeros fill 12 bytes: i goes from 0 to 6 to 12. If no
            // zero is found in the rest of the block, n equals that rest and the block is refused.
            while (i < length) {
                const auto* name = reinterpret_cast<const char*>(b + i);
                const std::size_t n = strnlen(name, length - i);
                if (n == length - i) return bad(type, "has a page name without its end");
                // A glyph names its page in one byte, so further pages could not be reached.
                if (font.pages.size() == 256) return bad(type, "names more than 256 pages");
                font.pages.emplace_back(name, n);
                i += n + 1;
            }
            break;
        }
        case 4: // 20 bytes per glyph
            // An empty block passes and adds nothing.
            if (length % 20 != 0) return bad(type, "is not whole glyphs");
            for (std::uint32_t i = 0; i < length; i += 20) {
                const unsigned char* c = b + i;
                const std::uint32_t id = u32(c);
                if (id > 0x10FFFF) return bad(type, "has a glyph past the last code point");
                FntGlyph g;
                // After the 4-byte id come four unsigned 16-bit fields, then three signed ones, as
                // offsets and advance may be negative. The page is byte 18; byte 19 is not used.
                g.x = u16(c + 4), g.y = u16(c + 6), g.width = u16(c + 8), g.height = u16(c + 10);
                g.xOffset = i16(c + 12), g.yOffset = i16(c + 14), g.xAdvance = i16(c + 16);
                g.page = c[18];
                font.glyphs[id] = g;
            }
            break;
        case 5: // 10 bytes per kerning pair
            if (length % 10 != 0) return bad(type, "is not whole kerning pairs");
            for (std::uint32_t i = 0; i < length; i += 10) {
                const unsigned char* k = b + i;
                const std::uint32_t first = u32(k), second = u32(k + 4);
                if (first > 0x10FFFF || second > 0x10FFFF)
                    return bad(type, "has a pair past the last code point");
                font.kerning[{first, second}] = i16(k + 8);
            }
            break;
        default:
            break;
        }
    }
    // Without a common block there is no promise to compare, and parseFnt rejects the font anyway.
    if (sawCommon && pageCount != static_cast<int>(font.pages.size())) {
        logWarning("%s: binary font promises %d pages and names %zu", what, pageCount, font.pages.size());
        return false;
    }
    return true;
}

} // namespace

std::optional<FntFont> parseFnt(std::string_view text, const char* what) {
    FntFont font;
    bool sawCommon = false;
    std::string_view start = text;
    // The byte order mark and leading blanks are skipped only to find a '<'; the parsers still
    // receive the whole text.
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    while (!start.empty() &&
           (start.front() == ' ' || start.front() == '\t' || start.front() == '\r' || start.front() == '\n'))
        start.remove_prefix(1);
    bool ok = false;
    // Tested on the untouched text, since the binary signature has to be the very first bytes.
    if (text.starts_with("BMF"))
        ok = parseBinary(text, what, font, sawCommon);
    else if (start.starts_with("<"))
        ok = parseXml(text, what, font, sawCommon);
    else
        ok = parseText(text, what, font, sawCommon);
    if (!ok) return std::nullopt;
    // parseText ignores unknown tags, so a file of quite another kind can get this far and is
    // refused here. A common block without a lineHeight leaves 0 and fails too.
    if (!sawCommon || font.lineHeight <= 0) {
        logWarning("%s: no common metrics with a line height; not a BMFont file (text, XML or binary)", what);
        return std::nullopt;
    }
    if (font.pages.empty() || font.glyphs.empty()) {
        logWarning("%s: font has no %s", what, font.pages.empty() ? "page" : "glyphs");
        return std::nullopt;
    }
    // Runs after parsing because a glyph may come before its page in the file. Page numbers were
    // limited to 0 to 255 while reading, so the cast cannot meet a negative one. An empty entry is
    // a gap in the ids and counts as missing: with only page 1 defined, a glyph on page 0 is
    // refused.
    for (const auto& [id, g] : font.glyphs) {
        if (static_cast<std::size_t>(g.page) >= font.pages.size() ||
            font.pages[static_cast<std::size_t>(g.page)].empty()) {
            logWarning("%s: glyph %u refers to missing page %d", what, id, g.page);
            return std::nullopt;
        }
    }
    return font;
}

} // namespace engine
