#pragma once

#include <cairo-ft.h>
#include <cairo.h>

#include <string>

namespace assetgen {

// The DejaVu faces every picture and bitmap font draws its letters with. Loaded once from the
// folder given on the command line; hinting is off so glyphs come out the same on every machine.
class Typeface {
public:
    enum Style { Sans, SansBold, SerifBold, Count };

    static bool load(const std::string& fontDir);
    static void unload();
    static cairo_font_face_t* face(Style style);
    static FT_Face ftFace(Style style);
    static const char* fileName(Style style);
    // Font options shared by all text: grey anti-aliasing, no hinting.
    static void applyOptions(cairo_t* cr);
};

} // namespace assetgen
