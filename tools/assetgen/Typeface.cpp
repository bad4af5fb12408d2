#include "Typeface.h"

#include <cstdio>

namespace assetgen {

namespace {
FT_Library gLibrary = nullptr;
FT_Face gFaces[Typeface::Count] = {};
cairo_font_face_t* gCairoFaces[Typeface::Count] = {};
const char* const kFiles[Typeface::Count] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf"};
} // namespace

bool Typeface::load(const std::string& fontDir) {
    if (FT_Init_FreeType(&gLibrary) != 0) return false;
    for (int i = 0; i < Count; ++i) {
        const std::string path = fontDir + "/" + kFiles[i];
        if (FT_New_Face(gLibrary, path.c_str(), 0, &gFaces[i]) != 0) {
            std::fprintf(stderr, "assetgen: cannot open font %s\n", path.c_str());
            return false;
        }
        gCairoFaces[i] = cairo_ft_font_face_create_for_ft_face(gFaces[i], FT_LOAD_NO_HINTING);
    }
    return true;
}

void Typeface::unload() {
    // Cairo's font cache may still point at the FreeType faces until the process ends, so only
    // our own references are dropped here; the faces live as long as the program.
    for (int i = 0; i < Count; ++i) {
        if (gCairoFaces[i]) cairo_font_face_destroy(gCairoFaces[i]);
        gCairoFaces[i] = nullptr;
    }
}

cairo_font_face_t* Typeface::face(Style style) {
    return gCairoFaces[style];
}
FT_Face Typeface::ftFace(Style style) {
    return gFaces[style];
}
const char* Typeface::fileName(Style style) {
    return kFiles[style];
}

void Typeface::applyOptions(cairo_t* cr) {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

} // namespace assetgen
