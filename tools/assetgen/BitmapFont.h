#pragma once

#include "AtlasPacker.h"
#include "Typeface.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// A BMFont text font (".fnt" plus one PNG page) rendered from a DejaVu face. Glyphs are white so
// that label colours tint them; the stroke variant adds a dark outline around every glyph.
class BitmapFont {
public:
    struct Def {
        std::string name; // file stem, e.g. "font_20_stroke"
        Typeface::Style face = Typeface::SansBold;
        double pixelSize = 20;
        double stroke = 0; // outline width in pixels on each side
    };

    // Every code point the game's texts may use: ASCII, Latin-1, the Vietnamese letters and a
    // little typographic punctuation.
    static std::vector<uint32_t> charset();
    struct Glyph {
        uint32_t cp;
        int xoffset, yoffset, xadvance, w, h;
    };
    // A drawn font before it is packed: its metrics, every glyph, and the pictures of the glyphs
    // that show something (named by frameName).
    struct Glyphs {
        Def def;
        int base = 0, lineHeight = 0;
        std::string family;
        std::vector<Glyph> glyphs;
        std::vector<Frame> frames;
    };

    // Draws every glyph of the charset; false when a code point has no glyph.
    static bool draw(const Def& def, Glyphs& out);
    // The fnt text for glyphs packed onto `page`, which the font names as pageFile.
    static std::string fnt(const Glyphs& glyphs, const PackedSheet& page, const std::string& pageFile);
    static std::string frameName(const Def& def, uint32_t cp);
    // Renders the font onto a page of its own; fnt text and page PNG bytes. False when a code
    // point has no glyph.
    static bool render(const Def& def, std::string& fnt, std::vector<uint8_t>& page);
    // Lays a UTF-8 line out with a rendered font exactly as a BMFont label does (pen at x, line
    // top at y) and draws it tinted; used by the review mock-ups to check the metrics.
    static void drawLine(cairo_t* cr, const std::string& fnt, const std::vector<uint8_t>& page,
                         const std::string& utf8, double x, double y, double r, double g, double b);
};

} // namespace assetgen
