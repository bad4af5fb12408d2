#pragma once
// Reads BMFont .fnt files in all three of the format's spellings, told apart by their first bytes:
// text (info, common, page, chars, char, kernings, kerning lines), XML (the same fields as elements
// under <font>) and binary version 3 ("BMF" and its blocks). Pure data: the label widget lays text
// out from it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct FntGlyph {
    int x = 0, y = 0, width = 0, height = 0; // in the page picture, pixels, y down
    int xOffset = 0, yOffset = 0;            // from the pen position and the line top
    int xAdvance = 0;
    int page = 0;
};

struct FntFont {
    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<std::string> pages; // picture file names, by page id
    std::unordered_map<std::uint32_t, FntGlyph> glyphs;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> kerning;

    const FntGlyph* glyph(std::uint32_t codePoint) const {
        const auto it = glyphs.find(codePoint);
        return it == glyphs.end() ? nullptr : &it->second;
    }
    int kerningAmount(std::uint32_t first, std::uint32_t second) const {
        const auto it = kerning.find({first, second});
        return it == kerning.end() ? 0 : it->second;
    }
};

// Unknown tags, keys and blocks are ignored (the format grows); a file without common metrics, a
// page or any glyph, or with a malformed number or block, gives nullopt and one log line naming the
// line (text), the element (XML) or the block (binary).
std::optional<FntFont> parseFnt(std::string_view text, const char* what);

} // namespace engine
