/*
 * Turns a font face into a bitmap font and can lay text out with the result. draw makes one small
 * picture and one metrics record per code point, a packer places the pictures on a page, and fnt
 * joins the metrics with those places into text. The two halves meet only through frameName, so
 * draw and fnt must be given the same Def. render runs the whole chain for a font with its own
 * page, and drawLine works from the finished text and PNG alone.
 */
#include "BitmapFont.h"

#include "AtlasPacker.h"
#include "Canvas.h"

#include <cairo-ft.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

namespace assetgen {

// The ranges do not overlap, so no id occurs twice: 95 + 96 + 12 + 90 + 7 = 300 code points. The
// control codes 127 to 159 are left out.
std::vector<uint32_t> BitmapFont::charset() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c <= 126; ++c)
        cps.push_back(c);
    for (uint32_t c = 160; c <= 255; ++c)
        cps.push_back(c);
    // Vietnamese letters outside Latin-1: Ă ă Đ đ Ĩ ĩ Ũ ũ Ơ ơ Ư ư, then the block of letters with
    // tone marks U+1EA0..U+1EF9.
    for (uint32_t c :
         {0x102u, 0x103u, 0x110u, 0x111u, 0x128u, 0x129u, 0x168u, 0x169u, 0x1A0u, 0x1A1u, 0x1AFu, 0x1B0u})
        cps.push_back(c);
    for (uint32_t c = 0x1EA0; c <= 0x1EF9; ++c)
        cps.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u})
        cps.push_back(c);
    return cps;
}

bool BitmapFont::draw(const Def& def, Glyphs& out) {
    out = Glyphs{};
    out.def = def;
    FT_Face ft = Typeface::ftFace(def.face);
    // The probe is only measured on, never drawn on. It gets the same options, face and size as
    // each glyph canvas, so the extents fit what is drawn later.
    Canvas probe(8, 8);
    cairo_t* pcr = probe.cr();
    Typeface::applyOptions(pcr);
    cairo_set_font_face(pcr, Typeface::face(def.face));
    cairo_set_font_size(pcr, def.pixelSize);
    cairo_font_extents_t fe;
    cairo_font_extents(pcr, &fe);
    const int base = static_cast<int>(std::lround(fe.ascent));
    out.base = base;
    out.lineHeight = static_cast<int>(std::lround(fe.ascent + fe.descent));
    out.family = ft->family_name ? ft->family_name : "";
    // The outline reaches def.stroke pixels beyond the shape; the extra pixel leaves room for
    // antialiased edges.
    const double pad = def.stroke + 1;

    for (uint32_t cp : charset()) {
        // FreeType returns index 0 for a missing character. Stopping here leaves `out` partly
        // filled, so callers must not use it after false.
        const unsigned long index = FT_Get_Char_Index(ft, cp);
        if (index == 0) {
            std::fprintf(stderr, "assetgen: %s has no glyph for U+%04X\n", Typeface::fileName(def.face), cp);
            return false;
        }
        cairo_glyph_t g{index, 0, 0};
        cairo_text_extents_t e;
        cairo_glyph_extents(pcr, &g, 1, &e);
        Glyph glyph{cp, 0, 0, static_cast<int>(std::lround(e.x_advance + (def.stroke > 0 ? 1 : 0))), 0, 0};
        // A blank such as the space gets no picture and keeps w = h = 0, but its record is still
        // stored because its advance moves the pen.
        if (e.width > 0 && e.height > 0) {
            // Rounding outwards keeps partly covered pixels. With x_bearing 1.3, width 9.5 and
            // stroke 2, pad is 3, so x0 = floor(-1.7) = -2, x1 = ceil(13.8) = 14 and the picture
            // is 16 wide.
            const int x0 = static_cast<int>(std::floor(e.x_bearing - pad));
            const int y0 = static_cast<int>(std::floor(e.y_bearing - pad));
            const int x1 = static_cast<int>(std::ceil(e.x_bearing + e.width + pad));
            const int y1 = static_cast<int>(std::ceil(e.y_bearing + e.height + pad));
            glyph.xoffset = x0;
            // y0 counts from the baseline and is negative above it, while yoffset counts from the
            // line top: base 19 and y0 -18 give 1.
            glyph.yoffset = base + y0;
            glyph.w = x1 - x0;
            glyph.h = y1 - y0;
            auto canvas = std::make_shared<Canvas>(glyph.w, glyph.h);
            cairo_t* cr = canvas->cr();
            Typeface::applyOptions(cr);
            cairo_set_font_face(cr, Typeface::face(def.face));
            cairo_set_font_size(cr, def.pixelSize);
            // Shifts the glyph origin so that the box's corner (x0, y0) falls on the canvas's (0,
            // 0).
            cairo_glyph_t placed{index, static_cast<double>(-x0), static_cast<double>(-y0)};
            cairo_glyph_path(cr, &placed, 1);
            if (def.stroke > 0) {
                cairo_set_source_rgb(cr, 0.08, 0.06, 0.05);
                // A stroke is centred on the path, so twice the width leaves def.stroke pixels
                // outside. The white fill comes afterwards and covers the inner half, which is why
                // the path is preserved.
                cairo_set_line_width(cr, def.stroke * 2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
            }
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            out.frames.push_back({frameName(def, cp), canvas, {}});
        }
        out.glyphs.push_back(glyph);
    }
    return true;
}

// The font name keeps equal code points of different fonts apart when they share a page.
std::string BitmapFont::frameName(const Def& def, uint32_t cp) {
    return def.name + "#" + std::to_string(cp);
}

std::string BitmapFont::fnt(const Glyphs& glyphs, const PackedSheet& page, const std::string& pageFile) {
    const Def& def = glyphs.def;

    // The page may also hold frames of other fonts or sheets; they are indexed too but never
    // looked up. The pointers refer into page.frames, which stays unchanged here.
    std::map<std::string, const PackedFrame*> placed;
    for (const auto& f : page.frames)
        placed[f.name] = &f;

    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "info face=\"%s\" size=%d bold=%d italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
        "padding=0,0,0,0 spacing=2,2 outline=%d\n",
        glyphs.family.c_str(), static_cast<int>(def.pixelSize), def.face == Typeface::Sans ? 0 : 1,
        static_cast<int>(def.stroke));
    std::string fnt = buf;
    std::snprintf(buf, sizeof buf, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  glyphs.lineHeight, glyphs.base, page.width, page.height);
    fnt += buf;
    fnt += "page id=0 file=\"" + pageFile + "\"\n";
    std::snprintf(buf, sizeof buf, "chars count=%zu\n", glyphs.glyphs.size());
    fnt += buf;
    for (const auto& g : glyphs.glyphs) {
        // Blank glyphs have no frame on the page, so they keep 0, 0 beside their zero size.
        int x = 0, y = 0;
        if (auto it = placed.find(frameName(def, g.cp)); it != placed.end()) {
            x = it->second->x;
            y = it->second->y;
        }
        std::snprintf(
            buf, sizeof buf,
            "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
            g.cp, x, y, g.w, g.h, g.xoffset, g.yoffset, g.xadvance);
        fnt += buf;
    }
    fnt += "kernings count=0\n";
    return fnt;
}

// Also false when the glyphs do not fit one sheet of the default height. Both outputs are assigned
// only after drawing and packing succeed.
bool BitmapFont::render(const Def& def, std::string& fnt, std::vector<uint8_t>& page) {
    Glyphs glyphs;
    if (!draw(def, glyphs)) return false;
    PackedSheet sheet;
    if (!AtlasPacker::pack(glyphs.frames, sheet)) return false;
    page = AtlasPacker::compose(sheet).png();
    fnt = BitmapFont::fnt(glyphs, sheet, def.name + ".png");
    return true;
}

namespace {
// Cairo's read callback must deliver exactly `length` bytes or fail. The closure pairs the PNG
// bytes with the read offset, which moves on with each call.
cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* src = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(closure);
    if (src->second + length > src->first->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, src->first->data() + src->second, length);
    src->second += length;
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length, and the mask below drops its marker bits. C3 A9
        // has n = 2: C3 & 1F = 3, then (3 << 6) | 29 = E9, which is é. A sequence cut off by the
        // end of the string stops there.
        const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        uint32_t cp = n == 1 ? c : (c & (0x3F >> (n - 1)));
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}
} // namespace

void BitmapFont::drawLine(cairo_t* cr, const std::string& fnt, const std::vector<uint8_t>& page,
                          const std::string& utf8, double x, double y, double r, double g, double b) {
    std::pair<const std::vector<uint8_t>*, size_t> src{&page, 0};
    cairo_surface_t* pic = cairo_image_surface_create_from_png_stream(readBytes, &src);
    struct G {
        int x, y, w, h, xo, yo, adv;
    };
    std::map<uint32_t, G> glyphs;
    std::istringstream in(fnt);
    std::string line;
    while (std::getline(in, line)) {
        G gl{};
        unsigned id = 0;
        // Only a "char" line yields all eight values, so the info, common, page and kerning lines
        // are passed over.
        if (std::sscanf(line.c_str(),
                        "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d", &id,
                        &gl.x, &gl.y, &gl.w, &gl.h, &gl.xo, &gl.yo, &gl.adv) == 8)
            glyphs[id] = gl;
    }
    for (uint32_t cp : decodeUtf8(utf8)) {
        const auto it = glyphs.find(cp);
        // A character the font lacks is skipped without moving the pen.
        if (it == glyphs.end()) continue;
        const G& gl = it->second;
        if (gl.w > 0) {
            cairo_save(cr);
            // The whole page is painted below, so the clip is what hides the neighbouring glyphs.
            cairo_rectangle(cr, x + gl.xo, y + gl.yo, gl.w, gl.h);
            cairo_clip(cr);
            // Tint like a label: white becomes the colour, the dark stroke stays dark.
            cairo_push_group(cr);
            // Moves the page so that its pixel (gl.x, gl.y) lands on the glyph's box: with x =
            // 100, xo = -2 and gl.x = 300 the page starts at -202, and column 300 falls on 98.
            cairo_set_source_surface(cr, pic, x + gl.xo - gl.x, y + gl.yo - gl.y);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
            cairo_set_source_rgb(cr, r, g, b);
            cairo_paint(cr);
            // Multiplying by an opaque colour also fills the transparent pixels, so the page's
            // alpha is applied once more to cut the glyph out again. The group restores the
            // operator when popped, so the last paint blends normally over the target.
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source_surface(cr, pic, x + gl.xo - gl.x, y + gl.yo - gl.y);
            cairo_paint(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        x += gl.adv;
    }
    cairo_surface_destroy(pic);
}

} // namespace assetgen
