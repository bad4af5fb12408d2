/*
 * Turns colours and coordinates into cairo drawing calls for the pictures. One group of helpers
 * only prepares the context: set, vgradient and radial replace the source, while roundRect,
 * starPath and ellipse add to the path, and the caller then fills or strokes. The larger shapes
 * (sheet, buttons, coin, gem, star, seal, text) combine these inside cairo_save and cairo_restore,
 * so their source, line width and clip do not leak to the next shape. They paint back to front, so
 * the order of fills and strokes matters. desaturate stands apart: it rewrites finished pixels and
 * therefore comes last.
 */
#include "Ink.h"

#include <cmath>

namespace assetgen {

// Channels run from 0 to 1, as cairo expects. Being plain aggregates of literals, these are
// initialized before any dynamic initializer runs, so other static objects may use them.
const Color Ink::kInk{0.16, 0.12, 0.09};
const Color Ink::kParchment{0.93, 0.86, 0.69};
const Color Ink::kParchmentDark{0.80, 0.68, 0.47};
const Color Ink::kSeal{0.72, 0.13, 0.10};
const Color Ink::kJade{0.13, 0.55, 0.42};
const Color Ink::kJadeLight{0.42, 0.78, 0.60};
const Color Ink::kVermilion{0.86, 0.27, 0.16};
const Color Ink::kGold{0.83, 0.64, 0.20};
const Color Ink::kGoldLight{0.98, 0.86, 0.45};
const Color Ink::kGrey{0.55, 0.55, 0.55};
const Color Ink::kSkin{0.98, 0.84, 0.70};
const Color Ink::kWhite{1, 1, 1};

// The default branch serves element 5 and also any number outside 1 to 4, so an element of 0 is
// painted in the same red.
Color Ink::element(int element) {
    switch (element) {
    case 1:
        return {0.87, 0.88, 0.93};
    case 2:
        return {0.24, 0.64, 0.29};
    case 3:
        return {0.79, 0.57, 0.18};
    case 4:
        return {0.18, 0.43, 0.82};
    default:
        return {0.85, 0.22, 0.16};
    }
}

// Changing the source leaves the current path alone, so this may be called between building a
// shape and filling it.
void Ink::set(cairo_t* cr, const Color& c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The radius is cut to half the shorter side, or the corner arcs would overlap: a 100 x 20 box
// asked for r 16 gets 10, which makes its ends half circles.
void Ink::roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path cairo would draw a line from the previous current point to the first
    // arc.
    cairo_new_sub_path(cr);
    // The arcs run clockwise on screen from the upper right corner. cairo joins each arc to the
    // one before with a straight line, which gives the right, bottom and left sides; closing the
    // path adds the top.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// The ends are y positions in user space, not fractions of the shape, so they should match the top
// and bottom of what is filled. Beyond them cairo continues the end colours.
void Ink::vgradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this releases just the local one.
    cairo_pattern_destroy(p);
}

void Ink::radial(cairo_t* cr, double cx, double cy, double r, const Color& inner, const Color& outer,
                 double innerAlpha, double outerAlpha) {
    // The inner circle sits up and to the left, which makes a disc look lit from there. For r 20
    // it is 1 pixel wide in radius and 6 pixels off the centre on both axes; it stays inside the
    // outer circle, so the gradient has no uncovered cone.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.05, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, innerAlpha);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outerAlpha);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Paints the sheet in layers: shaded paper, fibres clipped to it, two border lines, corner knots
// and the optional seal. Border measures derive from one width b, so the frame scales with the
// sheet.
void Ink::parchment(cairo_t* cr, double x, double y, double w, double h, double corner, bool withSeal,
                    uint32_t seed) {
    cairo_save(cr);
    roundRect(cr, x, y, w, h, corner);
    cairo_pattern_t* p = cairo_pattern_create_radial(x + w / 2, y + h / 2, std::min(w, h) * 0.2, x + w / 2,
                                                     y + h / 2, std::max(w, h) * 0.7);
    cairo_pattern_add_color_stop_rgb(p, 0, kParchment.r, kParchment.g, kParchment.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kParchmentDark.r, kParchmentDark.g, kParchmentDark.b);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    // The path must survive the fill, because the clip on the next line is made from it.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // Faint fibres in the paper.
    Rng rng(seed);
    cairo_set_line_width(cr, 1);
    // One fibre per 2500 square units keeps the density equal on all sizes: a 400 x 300 sheet gets
    // 48, and one smaller than 50 x 50 gets none.
    const int fibres = static_cast<int>(w * h / 2500);
    for (int i = 0; i < fibres; ++i) {
        // Declarators are evaluated left to right, so the draws come in the order x, y, length.
        // Reordering them would change the picture for a given seed.
        const double fx = x + rng.next() * w, fy = y + rng.next() * h, len = rng.range(8, 30);
        set(cr, kParchmentDark.darker(0.2), 0.18);
        cairo_move_to(cr, fx, fy);
        cairo_rel_line_to(cr, len, rng.range(-3, 3));
        cairo_stroke(cr);
    }
    // Ends the clipping to the paper before the border is drawn; the final cairo_restore brings
    // back the clip the caller had.
    cairo_reset_clip(cr);
    // Double ink border: a heavy outer line and a thin inner one, as on a mounted scroll.
    const double b = std::max(3.0, std::min(w, h) * 0.018);
    // A stroke is centred on its path, so the inset of b / 2 puts the outer edge of the line
    // exactly on the sheet's edge. With a shorter side of 300, b is 5.4; below about 167 the
    // minimum of 3 applies.
    roundRect(cr, x + b / 2, y + b / 2, w - b, h - b, corner);
    set(cr, kInk);
    cairo_set_line_width(cr, b);
    cairo_stroke(cr);
    // The inset of 2.6 b on both sides takes 5.2 b off the width and height. The radius shrinks
    // too, but stops at 0 for sheets with small corners.
    roundRect(cr, x + b * 2.6, y + b * 2.6, w - b * 5.2, h - b * 5.2, std::max(0.0, corner - b * 2));
    set(cr, kInk, 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Gold corner knots.
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i chooses right over left and bit 1 bottom over top, so i = 3 is the lower
        // right knot. The centres are the corners of the inner line's rectangle.
        const double cx = (i & 1) ? x + w - b * 2.6 : x + b * 2.6,
                     cy = (i & 2) ? y + h - b * 2.6 : y + b * 2.6;
        cairo_arc(cr, cx, cy, b * 1.1, 0, 2 * M_PI);
        set(cr, kGold);
        cairo_fill_preserve(cr);
        set(cr, kInk);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // For a shorter side of 300 the seal is 27 wide and centred 48.6 from the right and bottom
    // edges, well inside the inner line at about 14.
    if (withSeal) seal(cr, x + w - b * 9, y + h - b * 9, std::min(w, h) * 0.09);
    cairo_restore(cr);
}

namespace {
// Vermilion leaves the switch for the final return, which also catches a value outside the enum.
// With no default label, compilers can warn when a new style is not handled.
Color buttonBody(Ink::ButtonStyle style) {
    switch (style) {
    case Ink::Jade:
        return Ink::kJade;
    case Ink::Celadon:
        return Ink::kJadeLight.lighter(0.3);
    case Ink::Vermilion:
        break;
    }
    return Ink::kVermilion;
}
} // namespace

// Every layer stays inside the given rectangle in all states: the face ends 3 above the lower
// edge, which leaves room for the shadow, and a pressed face moves down 2 into that room.
void Ink::button(cairo_t* cr, double x, double y, double w, double h, ButtonStyle style, int state) {
    cairo_save(cr);
    Color body = buttonBody(style);
    Color rim = kGold;
    // Disabled replaces both colours, so the three styles look alike in this state.
    if (state == 2) {
        body = {0.52, 0.52, 0.50};
        rim = {0.70, 0.70, 0.68};
    }
    const double r = h * 0.32;
    // Drop shadow, absent when pressed (the button sits lower).
    const double press = state == 1 ? 2 : 0;
    if (state != 1) {
        roundRect(cr, x + 1, y + 3, w - 2, h - 3, r);
        set(cr, kInk, 0.45);
        cairo_fill(cr);
    }
    roundRect(cr, x + 1, y + 1 + press, w - 2, h - 4, r);
    set(cr, rim);
    cairo_fill(cr);
    // Inset 3 from the rim shape on all four sides, which leaves the gold visible as a band of
    // even width.
    roundRect(cr, x + 4, y + 4 + press, w - 8, h - 10, r * 0.8);
    // The gradient ends follow the body, including the press offset. A pressed body is darkened at
    // both ends, while a normal one goes from lighter at the top to darker at the bottom.
    vgradient(cr, y + 4 + press, y + h - 6 + press, state == 1 ? body.darker(0.15) : body.lighter(0.25),
              state == 1 ? body.darker(0.35) : body.darker(0.2));
    cairo_fill(cr);
    // Glaze highlight on the upper half.
    roundRect(cr, x + 8, y + 6 + press, w - 16, (h - 10) * 0.4, r * 0.6);
    set(cr, kWhite, state == 1 ? 0.08 : 0.22);
    cairo_fill(cr);
    // The earlier fill consumed the rim path, so it is built again for the outline, which goes
    // last to cover the edges of the layers beneath.
    roundRect(cr, x + 1, y + 1 + press, w - 2, h - 4, r);
    set(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Follows the same layering and states as button, without the separate glaze because the radial
// gradient gives the highlight. The face centre moves from cy - 1 to cy + 0.5 when pressed. For r
// 30 the rim has radius 28.5 and the body 25.2, so 3.3 of gold shows.
void Ink::roundButton(cairo_t* cr, double cx, double cy, double r, ButtonStyle style, int state) {
    cairo_save(cr);
    Color body = buttonBody(style);
    Color rim = kGold;
    if (state == 2) {
        body = {0.52, 0.52, 0.50};
        rim = {0.70, 0.70, 0.68};
    }
    const double press = state == 1 ? 1.5 : 0;
    if (state != 1) {
        cairo_arc(cr, cx, cy + 2, r - 1, 0, 2 * M_PI);
        set(cr, kInk, 0.45);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy - 1 + press, r - 1.5, 0, 2 * M_PI);
    set(cr, rim);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - 1 + press, r * 0.84, 0, 2 * M_PI);
    radial(cr, cx, cy - 1 + press, r * 0.84, body.lighter(0.35), body.darker(state == 1 ? 0.4 : 0.2));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - 1 + press, r - 1.5, 0, 2 * M_PI);
    set(cr, kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The shadow reaches past r, so leave a margin: for r 20 it ends 21 to the right of the centre and
// 21.5 below. Line widths scale with r but keep a minimum of 1 to stay visible on small coins.
void Ink::coin(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_arc(cr, cx + 1, cy + 1.5, r, 0, 2 * M_PI);
    set(cr, kInk, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radial(cr, cx, cy, r, kGoldLight, kGold.darker(0.25));
    cairo_fill_preserve(cr);
    set(cr, kInk.mix(kGold, 0.3));
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * M_PI);
    set(cr, kGold.darker(0.3));
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
    // The square hole of a cash coin.
    const double s = r * 0.28;
    // The hole is painted as a dark square of side 0.56 r, so the coin stays opaque there.
    cairo_rectangle(cr, cx - s, cy - s, 2 * s, 2 * s);
    set(cr, kGold.darker(0.55));
    cairo_fill_preserve(cr);
    set(cr, kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, cx - r * 0.35, cy - r * 0.4, r * 0.16, 0, 2 * M_PI);
    set(cr, kWhite, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Ink::gem(cairo_t* cr, double cx, double cy, double r, const Color& c) {
    cairo_save(cr);
    cairo_arc(cr, cx + 1, cy + 1.5, r, 0, 2 * M_PI);
    set(cr, kInk, 0.35);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    radial(cr, cx, cy, r, c.lighter(0.6), c.darker(0.35));
    cairo_fill_preserve(cr);
    set(cr, c.darker(0.6));
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_stroke(cr);
    // Facets: an inner octagon with spokes.
    set(cr, kWhite, 0.35);
    cairo_set_line_width(cr, std::max(0.8, r * 0.05));
    for (int i = 0; i < 8; ++i) {
        // The turn of 22.5 degrees gives the octagon flat sides at the top, bottom, left and
        // right.
        const double a = i * M_PI / 4 + M_PI / 8;
        const double x0 = cx + std::cos(a) * r * 0.5, y0 = cy + std::sin(a) * r * 0.5;
        if (i == 0)
            cairo_move_to(cr, x0, y0);
        else
            cairo_line_to(cr, x0, y0);
    }
    cairo_close_path(cr);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 + M_PI / 8;
        // Each move starts a separate sub-path, so the eight spokes go into one stroke. They begin
        // at the octagon's corners and stop at 0.92 r, just short of the outline.
        cairo_move_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.92, cy + std::sin(a) * r * 0.92);
    }
    cairo_stroke(cr);
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.35, r * 0.2, 0, 2 * M_PI);
    set(cr, kWhite, 0.75);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Vertices alternate between the outer and inner radius, starting straight up; turn is in radians
// and rotates clockwise on screen. Five points give ten vertices 36 degrees apart. The path is
// left for the caller to paint.
void Ink::starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    for (int i = 0; i < points * 2; ++i) {
        const double a = turn - M_PI / 2 + i * M_PI / points;
        const double rr = (i % 2 == 0) ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
        else
            cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
}

void Ink::star(cairo_t* cr, double cx, double cy, double r, bool filled) {
    cairo_save(cr);
    // Round joins keep the outline from growing long spikes at the star's tips.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, cx, cy + 1, r, r * 0.45, 5, 0);
    set(cr, kInk, 0.4);
    cairo_fill(cr);
    starPath(cr, cx, cy, r, r * 0.45, 5, 0);
    if (filled)
        radial(cr, cx, cy, r, kGoldLight, kGold.darker(0.1));
    else
        set(cr, {0.35, 0.32, 0.28}, 0.85);
    cairo_fill_preserve(cr);
    set(cr, kInk);
    cairo_set_line_width(cr, std::max(1.0, r * 0.09));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// size is the full side and (cx, cy) the centre. For size 40 the inner frame lies 16 from the
// centre and the strokes of the mark reach 8.8 plus their caps, so they do not touch it.
void Ink::seal(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    roundRect(cr, cx - size / 2, cy - size / 2, size, size, size * 0.12);
    set(cr, kSeal, 0.9);
    cairo_fill(cr);
    roundRect(cr, cx - size * 0.4, cy - size * 0.4, size * 0.8, size * 0.8, size * 0.08);
    set(cr, kParchment, 0.9);
    cairo_set_line_width(cr, std::max(1.0, size * 0.06));
    cairo_stroke(cr);
    // The seal's mark is drawn with strokes (the fonts carry no ideographs).
    cairo_set_line_width(cr, std::max(1.0, size * 0.09));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    const double s = size * 0.22;
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy - s);
    cairo_move_to(cr, cx, cy - s);
    cairo_line_to(cr, cx, cy + s);
    cairo_move_to(cr, cx - s, cy + s * 0.1);
    cairo_line_to(cr, cx + s, cy + s * 0.1);
    cairo_move_to(cr, cx - s * 0.8, cy + s);
    cairo_line_to(cr, cx + s * 0.8, cy + s);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Centres the inked box of the string, not its baseline or advance. Strings with different accents
// or descenders therefore get different baselines at the same cy.
void Ink::text(cairo_t* cr, Typeface::Style face, double size, const std::string& utf8, double cx, double cy,
               const Color& fill, double outline, const Color& outlineColor) {
    cairo_save(cr);
    Typeface::applyOptions(cr);
    cairo_set_font_face(cr, Typeface::face(face));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    // The extents depend on the face and size set above, so measuring has to follow them.
    cairo_text_extents(cr, utf8.c_str(), &e);
    // The bearings lead from the text origin to the upper left of the ink. With height 14 and
    // y_bearing -14 the baseline lands at cy + 7.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr, utf8.c_str());
    if (outline > 0) {
        set(cr, outlineColor);
        // Half of a stroke falls inside the glyph and is covered by the fill that follows, so
        // doubling the width leaves the requested outline visible outside.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    set(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Needs an image surface of 32-bit ARGB pixels, at least w x h in size. It addresses pixels
// directly, so the context's clip and transform have no effect.
void Ink::desaturate(cairo_t* cr, int w, int h) {
    // Greys out what is drawn so far, keeping its alpha (the disabled variants of a picture).
    cairo_surface_t* surface = cairo_get_target(cr);
    // Pending drawing must reach the memory before it is read; the matching mark_dirty afterwards
    // tells cairo that the pixels changed behind its back.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may exceed w * 4, so the row is found in bytes before the
        // cast.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Premultiplied values stay premultiplied: the grey is at most the alpha.
            uint32_t l = (r * 77 + g * 150 + b * 29) >> 8;
            // The weights add up to 256, so white stays 255 until this step darkens it to 216.
            // Opaque pure red gives 76, then 64.
            l = l * 85 / 100;
            if (l > a) l = a;
            row[x] = (a << 24) | (l << 16) | (l << 8) | l;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Consumes the path and, having no save and restore, leaves the ink source and the line width set
// on the context. Half of the outline lies over the fill.
void Ink::fillOutlined(cairo_t* cr, const Color& fill, double outline, double alpha) {
    set(cr, fill, alpha);
    cairo_fill_preserve(cr);
    set(cr, kInk, alpha);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
}

// Draws a unit circle under a scale, so rx and ry must not be 0: a singular matrix puts the
// context in an error state.
void Ink::ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path is not part of the saved state and survives this. Undoing the scale before the
    // caller strokes keeps the line width even around the ellipse.
    cairo_restore(cr);
}

} // namespace assetgen
