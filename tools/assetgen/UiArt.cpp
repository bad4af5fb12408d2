/*
 * Paints the interface pictures with cairo, from the loading screen to the counters, into a
 * context the caller owns. Paint goes on back to front: shadow, body, rim, then highlights or
 * lettering, so swapping steps hides the earlier ones. The _preserve calls keep a path alive for
 * the next coat, and the closing fill or stroke clears it for the next shape. Buttons draw a face
 * through Ink and then lay a symbol from glyph() on it. Y grows downward, and sizes not taken from
 * w and h are fixed points that suit the picture's intended size.
 */
#include "UiArt.h"

#include <cmath>

namespace assetgen {

namespace {
// Angles are in radians and, as y points down, they grow clockwise: kPi to 2 * kPi is the upper
// half of a circle.
constexpr double kPi = M_PI;

// Finishes the current path in ink. The stroke clears the path, so this has to be the last coat on
// a shape; the ink colour and line width stay set on the context afterwards.
void strokeInk(cairo_t* cr, double width, double alpha = 1.0) {
    Ink::set(cr, Ink::kInk, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}
} // namespace

// ---------------------------------------------------------------- glyphs

void UiArt::glyph(cairo_t* cr, double cx, double cy, double s, Glyph g, const Color& c) {
    // The restore at the end gives the caller back its caps, joins, line width and colour. Cairo
    // does not save the path with them, so a path still pending at the call would be painted as
    // part of the symbol.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Line weight follows the symbol's size but never drops below 2: size 40 gives 5.2, while
    // sizes under about 15.4 get the floor.
    const double lw = std::max(2.0, s * 0.13);
    // For solid shapes. The ink goes on first and the fill then covers its inner half, so about
    // 0.45 * lw of outline shows outside the shape: 2.3 points at size 40. The fill also clears
    // the path, ready for the next part.
    auto outlineFill = [&]() {
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, lw * 0.9);
        cairo_stroke_preserve(cr);
        Ink::set(cr, c);
        cairo_fill(cr);
    };
    // For shapes made of lines. A wide ink stroke lies under a narrower coloured one, leaving 0.4
    // * lw of ink on either side; at size 40 that is 9.36 under 5.2, a border of about 2 points.
    auto strokeBoth = [&]() {
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, lw * 1.8);
        cairo_stroke_preserve(cr);
        Ink::set(cr, c);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    };
    switch (g) {
    case Play:
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.42, cy);
        cairo_line_to(cr, cx - s * 0.3, cy + s * 0.42);
        cairo_close_path(cr);
        outlineFill();
        break;
    case Star:
        Ink::starPath(cr, cx, cy, s * 0.48, s * 0.22, 5, 0);
        outlineFill();
        break;
    case Share:
        // Node 0 is at the left, 1 at the upper right and 2 at the lower right. The spokes run
        // from node 0 and are painted before the nodes, which then cover their ends. The spoke for
        // i = 0 has no length, so its round cap makes just a dot that node 0 hides.
        for (int i = 0; i < 3; ++i) {
            const double px = cx + (i == 0 ? -s * 0.3 : s * 0.3),
                         py = cy + (i == 0 ? 0 : (i == 1 ? -s * 0.3 : s * 0.3));
            cairo_move_to(cr, cx - s * 0.3, cy);
            cairo_line_to(cr, px, py);
        }
        strokeBoth();
        for (int i = 0; i < 3; ++i) {
            const double px = cx + (i == 0 ? -s * 0.3 : s * 0.3),
                         py = cy + (i == 0 ? 0 : (i == 1 ? -s * 0.3 : s * 0.3));
            // Without a new sub-path, cairo_arc would draw a line from the end of the previous
            // circle to the start of this one.
            cairo_new_sub_path(cr);
            cairo_arc(cr, px, py, s * 0.13, 0, 2 * kPi);
        }
        outlineFill();
        break;
    case More:
        // i % 2 picks the column and i / 2, an integer division, the row. Tiles of 0.35 * s at
        // steps of 0.45 * s leave gaps of 0.1 * s and span 0.8 * s, which centres the block on
        // (cx, cy).
        for (int i = 0; i < 4; ++i)
            Ink::roundRect(cr, cx - s * 0.4 + (i % 2) * s * 0.45, cy - s * 0.4 + (i / 2) * s * 0.45, s * 0.35,
                           s * 0.35, s * 0.06);
        outlineFill();
        break;
    // The braces give dash a scope of its own; without them the later case labels would jump past
    // its initialisation, which C++ rejects.
    case Map: {
        cairo_move_to(cr, cx - s * 0.45, cy - s * 0.3);
        cairo_line_to(cr, cx - s * 0.15, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.15, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.45, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.45, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.15, cy + s * 0.42);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.45, cy + s * 0.42);
        cairo_close_path(cr);
        outlineFill();
        cairo_move_to(cr, cx - s * 0.3, cy + s * 0.15);
        cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.2, cx + s * 0.1, cy + s * 0.2, cx + s * 0.3,
                       cy - s * 0.15);
        Ink::set(cr, Ink::kSeal);
        cairo_set_line_width(cr, lw * 0.7);
        // Round caps lengthen each dash by half the line width at both ends, so with a width of
        // 0.7 * lw the visible gap shrinks from lw to 0.3 * lw. A wider line would close the gaps
        // and make the route solid.
        const double dash[] = {lw, lw};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
    }
    case Menu:
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - s * 0.35, cy - s * 0.28 + i * s * 0.28);
            cairo_line_to(cr, cx + s * 0.35, cy - s * 0.28 + i * s * 0.28);
        }
        strokeBoth();
        break;
    case Hero:
        cairo_arc(cr, cx, cy - s * 0.18, s * 0.2, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - s * 0.38, cy + s * 0.42);
        cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.05, cx + s * 0.35, cy + s * 0.05, cx + s * 0.38,
                       cy + s * 0.42);
        cairo_close_path(cr);
        outlineFill();
        break;
    case Bag:
        Ink::roundRect(cr, cx - s * 0.36, cy - s * 0.18, s * 0.72, s * 0.58, s * 0.12);
        outlineFill();
        // The handle is the upper half circle, and its ends rest on the bag's top edge. It is
        // painted after the bag so that its stroke covers the outline there.
        cairo_arc(cr, cx, cy - s * 0.18, s * 0.18, kPi, 2 * kPi);
        strokeBoth();
        break;
    case Gem:
        cairo_move_to(cr, cx - s * 0.4, cy - s * 0.12);
        cairo_line_to(cr, cx - s * 0.2, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.2, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.4, cy - s * 0.12);
        cairo_line_to(cr, cx, cy + s * 0.42);
        cairo_close_path(cr);
        outlineFill();
        break;
    case Rank:
        cairo_move_to(cr, cx - s * 0.42, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.42, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.14, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.14, cy - s * 0.4);
        cairo_line_to(cr, cx + s * 0.14, cy - s * 0.4);
        cairo_line_to(cr, cx + s * 0.14, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.4);
        cairo_close_path(cr);
        outlineFill();
        break;
    case Name:
        cairo_move_to(cr, cx - s * 0.3, cy + s * 0.38);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.3);
        strokeBoth();
        // The tip is plain ink whatever colour was asked for. It is thicker than the shaft and
        // painted after it, so it covers the shaft's rounded end.
        cairo_move_to(cr, cx + s * 0.3, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.42, cy - s * 0.42);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, lw * 2.2);
        cairo_stroke(cr);
        break;
    case Gift:
        Ink::roundRect(cr, cx - s * 0.38, cy - s * 0.12, s * 0.76, s * 0.52, s * 0.05);
        outlineFill();
        // The lid reaches down to cy - 0.1 * s while the box starts at cy - 0.12 * s, so it
        // overlaps the box's top edge and no gap shows between them. The ribbon comes last to run
        // over both, in its own red and not in c.
        Ink::roundRect(cr, cx - s * 0.44, cy - s * 0.3, s * 0.88, s * 0.2, s * 0.05);
        outlineFill();
        cairo_move_to(cr, cx, cy - s * 0.3);
        cairo_line_to(cr, cx, cy + s * 0.4);
        Ink::set(cr, Ink::kSeal);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        break;
    case Pause:
        // Both bars are 0.2 * s wide with a gap of the same width between them, so the symbol
        // stays centred on cx.
        Ink::roundRect(cr, cx - s * 0.3, cy - s * 0.36, s * 0.2, s * 0.72, s * 0.04);
        Ink::roundRect(cr, cx + s * 0.1, cy - s * 0.36, s * 0.2, s * 0.72, s * 0.04);
        outlineFill();
        break;
    case Plus:
        cairo_move_to(cr, cx - s * 0.32, cy);
        cairo_line_to(cr, cx + s * 0.32, cy);
        cairo_move_to(cr, cx, cy - s * 0.32);
        cairo_line_to(cr, cx, cy + s * 0.32);
        strokeBoth();
        break;
    case Close:
        cairo_move_to(cr, cx - s * 0.28, cy - s * 0.28);
        cairo_line_to(cr, cx + s * 0.28, cy + s * 0.28);
        cairo_move_to(cr, cx + s * 0.28, cy - s * 0.28);
        cairo_line_to(cr, cx - s * 0.28, cy + s * 0.28);
        strokeBoth();
        break;
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------- loading and menus

void UiArt::credit(cairo_t* cr, int w, int h, bool english) {
    // The backing follows w and h, but the seal and the lettering have fixed x positions, so a
    // picture of another width needs those numbers changed too. The language changes just the
    // second line.
    Ink::roundRect(cr, 2, 2, w - 4, h - 4, 10);
    Ink::set(cr, Ink::kInk, 0.55);
    cairo_fill(cr);
    Ink::seal(cr, 30, h / 2.0, 38);
    Ink::text(cr, Typeface::SerifBold, 20, "Mặc Ngọc", 128, h / 2.0 - 9, Ink::kGoldLight, 1.5);
    Ink::text(cr, Typeface::Sans, 12, english ? "game studio" : "xưởng trò chơi", 128, h / 2.0 + 14,
              Ink::kParchment);
}

void UiArt::door(cairo_t* cr, int w, int h, bool upper) {
    // Two lacquered gate leaves; the seam is the edge where the wings meet.
    const Color lacquer{0.55, 0.09, 0.07};
    // The darker end lies away from the seam: at the top of the upper leaf and at the bottom of
    // the lower one. Both leaves reach the seam in plain lacquer, so no step in tone shows when
    // they meet.
    Ink::vgradient(cr, 0, h, upper ? lacquer.darker(0.25) : lacquer, upper ? lacquer : lacquer.darker(0.3));
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // Panels with gold frames.
    for (int i = 0; i < 4; ++i) {
        // Panels start at x 30, 220, 410 and 600, and the last ends at 770; the studs below run
        // from 20 to 780. These positions are laid out for a picture 800 wide and do not follow w.
        const double x = 30 + i * 190.0, y = upper ? 30 : 40;
        Ink::roundRect(cr, x, y, 170, h - 80, 8);
        Ink::set(cr, lacquer.darker(0.2));
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // Lattice of the panel.
        cairo_save(cr);
        // The lattice lines start and end well outside the panel, and this clip trims them to an
        // inset of 12 points. The restore after the stroke lifts the clip again, otherwise the
        // next panels and the studs would be cut away.
        Ink::roundRect(cr, x + 12, y + 12, 146, h - 104, 6);
        cairo_clip(cr);
        Ink::set(cr, Ink::kGold, 0.45);
        cairo_set_line_width(cr, 2);
        // Each step adds two crossing diagonals that drop 160 points. Starting at x - 240 and
        // ending past the right edge makes sure that slanted lines also reach the panel's corners.
        // They get to the foot of the inset as long as h is at most 252.
        for (int k = -10; k < 20; ++k) {
            cairo_move_to(cr, x + k * 24, y);
            cairo_line_to(cr, x + k * 24 + 160, y + 160);
            cairo_move_to(cr, x + k * 24 + 160, y);
            cairo_line_to(cr, x + k * 24, y + 160);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // Rows of gold studs.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 20; ++i) {
            const double x = 20 + i * 40.0, y = row == 0 ? 14 : h - 14;
            cairo_arc(cr, x, y, 6, 0, 2 * kPi);
            Ink::radial(cr, x, y, 6, Ink::kGoldLight, Ink::kGold.darker(0.3));
            cairo_fill(cr);
        }
    // Brass seam band with a round knocker plate in the middle.
    const double seam = upper ? h - 6 : 6;
    cairo_rectangle(cr, 0, seam - 6, w, 12);
    Ink::set(cr, Ink::kGold.darker(0.1));
    cairo_fill(cr);
    const double ky = upper ? h - 40 : 40;
    cairo_arc(cr, w / 2.0, ky, 30, 0, 2 * kPi);
    Ink::radial(cr, w / 2.0, ky, 30, Ink::kGoldLight, Ink::kGold.darker(0.3));
    cairo_fill_preserve(cr);
    strokeInk(cr, 2);
    // The knocker's ring sits 8 points off the plate's centre, toward the seam on either leaf, so
    // the two leaves mirror each other.
    cairo_arc(cr, w / 2.0, ky + (upper ? 8 : -8), 14, 0, 2 * kPi);
    strokeInk(cr, 4);
    // Half of this line falls outside the picture, so 2 of its 4 points are seen along the edges.
    cairo_rectangle(cr, 0, 0, w, h);
    strokeInk(cr, 4);
}

void UiArt::barTrough(cairo_t* cr, int w, int h) {
    // A corner radius of half the height turns the ends into half circles: at h = 40 the trough is
    // 32 high with a radius of 16.
    Ink::roundRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2.0);
    Ink::set(cr, Ink::kInk, 0.85);
    cairo_fill(cr);
}

void UiArt::barCap(cairo_t* cr, int w, int h) {
    // A gold frame that sits over the bar: only the rim is opaque.
    Ink::roundRect(cr, 3, 5, w - 6, h - 10, (h - 10) / 2.0);
    // The rounded shape is stroked and never filled, which keeps the middle open for the bar to
    // show through. The thin ink line runs along the centre of the gold one, leaving 1.5 points of
    // gold on both sides.
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int side = 0; side < 2; ++side) {
        // The gems sit 14 points in from both ends and are painted last, over the curve of the
        // rim.
        const double cx = side == 0 ? 14 : w - 14;
        Ink::gem(cr, cx, h / 2.0, 11, Ink::kJade);
    }
}

void UiArt::barFill(cairo_t* cr, int w, int h) {
    Ink::roundRect(cr, 0, 0, w, h, h / 2.0);
    Ink::vgradient(cr, 0, h, Ink::kJadeLight.lighter(0.3), Ink::kJade.darker(0.2));
    cairo_fill(cr);
    // The gloss is a pale strip near the top, from y 2 down to 2 + 0.35 * h; at h = 20 it ends at
    // 9, so the lower half keeps its full colour.
    Ink::roundRect(cr, 4, 2, w - 8, h * 0.35, h * 0.2);
    Ink::set(cr, Ink::kWhite, 0.35);
    cairo_fill(cr);
}

void UiArt::logo(cairo_t* cr, int w, int h, bool english) {
    // A hanging plaque: dark lacquer board, gold rim, the name in white with ink, a red seal.
    Ink::roundRect(cr, 10, 22, w - 20, h - 34, 18);
    Ink::set(cr, Ink::kInk, 0.5);
    cairo_fill(cr);
    // The board lies 4 points left of its shadow and 6 above it, which leaves the shadow showing
    // along the right and bottom edges.
    Ink::roundRect(cr, 6, 16, w - 20, h - 34, 18);
    // The gradient runs between the board's own edges, 16 and h - 18, and not over the whole
    // picture, so the board shows the full range of tone.
    Ink::vgradient(cr, 16, h - 18, {0.20, 0.16, 0.13}, {0.08, 0.06, 0.05});
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // The inner rule keeps 12 points from the board's edge on all four sides, so a change to the
    // board's rectangle must be made here as well.
    Ink::roundRect(cr, 18, 28, w - 44, h - 58, 12);
    Ink::set(cr, Ink::kGold, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Cords it hangs from.
    for (int side = 0; side < 2; ++side) {
        // The cords end at y 18, 2 points below the board's top edge, and are painted after the
        // board, so they overlap its rim instead of stopping short of it.
        const double x = side == 0 ? 70 : w - 84;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 18);
        Ink::set(cr, Ink::kSeal);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    Ink::text(cr, Typeface::SerifBold, 58, english ? "THE SECT" : "MÔN PHÁI", w / 2.0 - 8, h / 2.0 - 8,
              Ink::kParchment, 3);
    Ink::text(cr, Typeface::SerifBold, 18, english ? "tales of the martial world" : "giang hồ kiếm hiệp",
              w / 2.0 - 8, h / 2.0 + 42, Ink::kGoldLight, 1.5);
    // The seal comes last because it stands on the board's lower right corner and has to cover the
    // rim there.
    Ink::seal(cr, w - 46, h - 42, 40);
}

void UiArt::playButton(cairo_t* cr, int w, int h) {
    // Taking the smaller side keeps the disc inside a picture that is not square, and the 1 taken
    // off leaves a margin at its edge.
    Ink::roundButton(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 1, Ink::Jade, 0);
    cairo_arc(cr, w / 2.0, h / 2.0 - 1, std::min(w, h) / 2.0 - 12, 0, 2 * kPi);
    Ink::set(cr, Ink::kGoldLight, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void UiArt::menuButton(cairo_t* cr, int w, int h) {
    Ink::roundButton(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 1, Ink::Vermilion, 0);
}

void UiArt::menuIcon(cairo_t* cr, int w, int h, int kind) {
    // kind counts from 1: 1 gives Play, 5 gives Gift and 6 wraps round to Play. It must not be 0,
    // as (0 - 1) % 5 is -1 in C++ and would index before the table. No button face is drawn here,
    // just the symbol.
    static const Glyph glyphs[] = {Play, Star, Share, More, Gift};
    glyph(cr, w / 2.0, h / 2.0, std::min(w, h) * 0.9, glyphs[(kind - 1) % 5], Ink::kParchment);
}

void UiArt::languageButton(cairo_t* cr, int w, int h, bool english) {
    // The radius comes from w alone, unlike the play button's, so the picture has to be at least
    // as tall as it is wide. The same holds for the other round buttons below that use w / 2.0 -
    // 1.
    Ink::roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 1, Ink::Jade, 0);
    Ink::text(cr, Typeface::SansBold, 20, english ? "EN" : "VI", w / 2.0, h / 2.0 - 1, Ink::kParchment, 1.5);
}

void UiArt::soundButton(cairo_t* cr, int w, int h, bool on) {
    // Sound off passes 2 as the button state, the same value that the disabled buttons pass.
    Ink::roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 1, Ink::Jade, on ? 0 : 2);
    // The speaker is moved 6 points left to make room for what stands beside it. With the waves
    // the symbol reaches from 16 left of the button's centre to 14 right of it.
    const double cx = w / 2.0 - 6, cy = h / 2.0 - 1;
    cairo_move_to(cr, cx - 10, cy - 6);
    cairo_line_to(cr, cx - 3, cy - 6);
    cairo_line_to(cr, cx + 6, cy - 14);
    cairo_line_to(cr, cx + 6, cy + 14);
    cairo_line_to(cr, cx - 3, cy + 6);
    cairo_line_to(cr, cx - 10, cy + 6);
    cairo_close_path(cr);
    Ink::set(cr, Ink::kParchment);
    cairo_fill_preserve(cr);
    strokeInk(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            // The waves share a centre on the speaker's mouth, with radii 8 and 14, and open about
            // 52 degrees above and below the horizontal.
            cairo_arc(cr, cx + 6, cy, 6.0 * i + 2, -0.9, 0.9);
            Ink::set(cr, Ink::kParchment);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    } else {
        // The cross takes the place of the waves, from 11 to 23 points right of cx.
        cairo_move_to(cr, cx + 11, cy - 7);
        cairo_line_to(cr, cx + 23, cy + 7);
        cairo_move_to(cr, cx + 23, cy - 7);
        cairo_line_to(cr, cx + 11, cy + 7);
        Ink::set(cr, Ink::kSeal);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void UiArt::closeButton(cairo_t* cr, int w, int h) {
    Ink::roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 1, Ink::Vermilion, 0);
    // The symbol is centred 1 point above the middle of the button; the pause and add buttons
    // place theirs the same way.
    glyph(cr, w / 2.0, h / 2.0 - 1, w * 0.7, Close, Ink::kParchment);
}

void UiArt::slotButton(cairo_t* cr, int w, int h, bool empty) {
    // A round terrace the sect's figure stands on; the lower part holds the name and level.
    const double cx = w / 2.0, cy = h / 2.0;
    // The discs are stacked, each covering the middle of the last, so the rim is what the inner
    // disc leaves free: at w = 100 the radii are 46 and 38, a gold ring 8 wide. The shadow is 1
    // point larger and 2 lower.
    cairo_arc(cr, cx, cy + 2, w / 2.0 - 3, 0, 2 * kPi);
    Ink::set(cr, Ink::kInk, 0.4);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, w / 2.0 - 4, 0, 2 * kPi);
    Ink::set(cr, empty ? Color{0.66, 0.66, 0.64} : Ink::kGold);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, w / 2.0 - 12, 0, 2 * kPi);
    Ink::radial(cr, cx, cy, w / 2.0 - 12, empty ? Color{0.85, 0.85, 0.83} : Ink::kParchment,
                empty ? Color{0.55, 0.55, 0.53} : Ink::kParchmentDark);
    cairo_fill_preserve(cr);
    strokeInk(cr, 2);
    // Faint mountains inside, like a painted medallion.
    cairo_save(cr);
    // The clip radius is 1 less than the inner disc's, which is where the inner half of its 2
    // point outline ends, so the mountains do not tint that line. The ridge can then run straight
    // to the picture's edges.
    cairo_arc(cr, cx, cy, w / 2.0 - 13, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_move_to(cr, 0, cy + 20);
    cairo_line_to(cr, cx - 40, cy - 25);
    cairo_line_to(cr, cx - 10, cy + 5);
    cairo_line_to(cr, cx + 25, cy - 35);
    cairo_line_to(cr, w, cy + 15);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    Ink::set(cr, empty ? Color{0.4, 0.4, 0.4} : Ink::kJade, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, w / 2.0 - 4, 0, 2 * kPi);
    strokeInk(cr, 2.5);
    // A plus of size 40 reaches 12.8 points from its own centre, so raising it by 20 keeps its
    // lines above the middle of the disc and leaves the lower part free.
    if (empty) glyph(cr, cx, cy - 20, 40, Plus, Ink::kParchment);
}

// ---------------------------------------------------------------- pop-up frames

void UiArt::mask(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    Ink::set(cr, {0.05, 0.04, 0.03}, 0.62);
    cairo_fill(cr);
}

void UiArt::formPanel(cairo_t* cr, int w, int h) {
    // Shadow, then the scroll: content sits from about (25, 30) to (700, 420) in panel points,
    // i.e. y 20..410 from the top of the picture; the tab column runs down the right edge.
    Ink::roundRect(cr, 8, 10, w - 12, h - 12, 22);
    // The shadow shows as a strip of 6 points along the right and bottom, since the scroll ends at
    // w - 10 and h - 8 and the shadow at w - 4 and h - 2.
    Ink::set(cr, Ink::kInk, 0.45);
    cairo_fill(cr);
    Ink::parchment(cr, 2, 2, w - 12, h - 10, 20, true, 11);
    // A quiet divider between the picture column and the list column.
    cairo_move_to(cr, 292, 60);
    cairo_line_to(cr, 292, h - 40);
    Ink::set(cr, Ink::kInk, 0.25);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void UiArt::itemPanel(cairo_t* cr, int w, int h) {
    // The shadow reaches 4 points beyond the sheet at the right and 6 at the bottom, and it has to
    // be painted before the sheet covers the rest of it.
    Ink::roundRect(cr, 6, 8, w - 8, h - 8, 18);
    Ink::set(cr, Ink::kInk, 0.45);
    cairo_fill(cr);
    Ink::parchment(cr, 2, 2, w - 8, h - 8, 16, true, 23);
}

void UiArt::heroBackdrop(cairo_t* cr, int w, int h) {
    // A hanging scroll painting: misty peaks behind where a hero or item is shown.
    Ink::roundRect(cr, 4, 4, w - 8, h - 8, 10);
    Ink::vgradient(cr, 0, h, {0.96, 0.92, 0.80}, {0.82, 0.74, 0.56});
    cairo_fill(cr);
    cairo_save(cr);
    // The fill above cleared the path, so the same rectangle is built again as a clip. It keeps
    // the ridges and the sun inside the rounded corners.
    Ink::roundRect(cr, 4, 4, w - 8, h - 8, 10);
    cairo_clip(cr);
    // Ridges are painted from far to near. Their base lines drop from 0.55 to 0.67 and 0.79 of the
    // height, while the green gets darker and its alpha rises from 0.18 to 0.30 and 0.42, which
    // gives the misty depth.
    for (int layer = 0; layer < 3; ++layer) {
        const double base = h * (0.55 + layer * 0.12);
        cairo_move_to(cr, 0, base);
        for (int i = 0; i <= 6; ++i) {
            const double x = i * w / 6.0;
            // Points alternate between low ones, 10 above the base, and peaks of 50, 40 or 30 by
            // layer. The extra 40 falls where i + layer is 3, which is odd and so lands on a peak:
            // layer 0 rises 90 at i = 3, layer 1 rises 80 at i = 2 and layer 2 rises 70 at i = 1.
            // The summits thus do not line up.
            const double y = base - ((i + layer) % 2 ? 50 - layer * 10 : 10) - (i == 3 - layer ? 40 : 0);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        Ink::set(cr, Ink::kJade.darker(0.3 * layer), 0.18 + 0.12 * layer);
        cairo_fill(cr);
    }
    cairo_arc(cr, w * 0.72, h * 0.22, 22, 0, 2 * kPi);
    Ink::set(cr, Ink::kSeal, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
    // The frame waits until the clip is lifted, as the clip would cut off the outer half of its
    // stroke.
    Ink::roundRect(cr, 4, 4, w - 8, h - 8, 10);
    strokeInk(cr, 4);
    Ink::roundRect(cr, 11, 11, w - 22, h - 22, 6);
    strokeInk(cr, 1, 0.6);
}

void UiArt::glow(cairo_t* cr, int w, int h) {
    // Soft golden rays that turn slowly behind the hero; symmetric every 90 degrees.
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    // Sixteen rays stand 22.5 degrees apart and are about 10 degrees wide. From the centre,
    // cairo_arc adds the line out to the rim by itself and close_path draws the way back, so each
    // ray is a closed wedge. All of them share one path and are filled together.
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - 0.09, a + 0.09);
        cairo_close_path(cr);
    }
    // The gradient fades to nothing at r, which lets the rays end without a hard edge at the
    // picture's border.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.92, 0.6, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.85, 0.4, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // A second coat from the same gradient brightens the core. At 0.6 * r its alpha has dropped
    // from 0.75 to 0.30, so the disc still has a faint edge there.
    cairo_arc(cr, cx, cy, r * 0.6, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // This gives up our own reference; the context holds another for as long as the gradient is
    // its source.
    cairo_pattern_destroy(p);
}

void UiArt::titlePlate(cairo_t* cr, int w, int h) {
    // Red lacquer banner with swallow-tail ends around an ivory plate; the title is centred at
    // (124, 45). The plate is light because titles come in red, white and green, each with the
    // font's dark outline, and all three read on ivory where red would vanish on red.
    const double top = 14, bottom = h - 14;
    // The first pass paints the banner's shape 3 points right and down as a shadow, the second
    // paints the banner itself. Sharing the outline keeps the two alike when the shape is changed.
    for (int pass = 0; pass < 2; ++pass) {
        const double o = pass == 0 ? 3 : 0;
        cairo_move_to(cr, 2 + o, top + o);
        cairo_line_to(cr, w - 2 + o, top + o);
        // The middle of either end is cut in by 20 points, which forms the swallow tail.
        cairo_line_to(cr, w - 22 + o, h / 2.0 + o);
        cairo_line_to(cr, w - 2 + o, bottom + o);
        cairo_line_to(cr, 2 + o, bottom + o);
        cairo_line_to(cr, 22 + o, h / 2.0 + o);
        cairo_close_path(cr);
        if (pass == 0) {
            Ink::set(cr, Ink::kInk, 0.45);
            cairo_fill(cr);
        } else {
            Ink::vgradient(cr, top, bottom, Ink::kSeal.lighter(0.15), Ink::kSeal.darker(0.3));
            cairo_fill_preserve(cr);
            strokeInk(cr, 2);
        }
    }
    // The plate rises 8 points above the ribbon and hangs 8 below it, from y 6 to h - 6. It starts
    // at x 34, so the notch at 22 stays in view beside it.
    Ink::roundRect(cr, 34, top - 8, w - 68, bottom - top + 16, 10);
    Ink::vgradient(cr, top - 8, bottom + 8, Ink::kParchment.lighter(0.55), Ink::kParchment.lighter(0.1));
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    strokeInk(cr, 1);
    Ink::roundRect(cr, 40, top - 2, w - 80, bottom - top + 4, 7);
    Ink::set(cr, Ink::kGoldLight, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void UiArt::textField(cairo_t* cr, int w, int h) {
    // An inset of 1 keeps the whole 2 point outline inside the picture; drawn on the edge itself,
    // its outer half would be lost.
    Ink::roundRect(cr, 1, 1, w - 2, h - 2, 6);
    Ink::set(cr, Ink::kParchment.lighter(0.5));
    cairo_fill_preserve(cr);
    strokeInk(cr, 2);
}

void UiArt::tip(cairo_t* cr, int w, int h) {
    // Speech bubble pointing down at the tree (anchor at the bottom centre).
    const double bh = h - 12;
    // The lowest 12 points are kept for the tail. In a picture of 80 by 60 the body ends at y 48
    // and the tip is at (40, 59). The tail starts 1 point inside the body so that the two join,
    // and both are painted as one path.
    Ink::roundRect(cr, 2, 2, w - 4, bh - 2, 12);
    cairo_move_to(cr, w / 2.0 - 8, bh - 1);
    cairo_line_to(cr, w / 2.0, h - 1);
    cairo_line_to(cr, w / 2.0 + 8, bh - 1);
    cairo_close_path(cr);
    Ink::set(cr, Ink::kParchment.lighter(0.3));
    cairo_fill_preserve(cr);
    strokeInk(cr, 2);
}

void UiArt::burst(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
    // Twelve wedges stand 30 degrees apart, built like the rays of glow() but a little wider and
    // without a disc over the core.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a - 0.13, a + 0.13);
        cairo_close_path(cr);
    }
    // The gradient starts at a tenth of the radius. Cairo extends the first colour inward from
    // there, so the centre is evenly bright before the fade begins.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.95, 0.7, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.95, 0.6, 0.2, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void UiArt::banner(cairo_t* cr, int w, int h, bool victory, bool english) {
    // The outcome picks the base colour, and the ribbon and plate derive their shades from it, so
    // a defeat turns grey as a whole.
    const Color body = victory ? Ink::kSeal : Color{0.25, 0.25, 0.3};
    for (int pass = 0; pass < 2; ++pass) {
        // As on the title plate, pass 0 is the shadow. Its offset of 4 brings the right-hand tips
        // exactly to w, so a larger one would be cut off at the picture's edge.
        const double o = pass == 0 ? 4 : 0;
        cairo_move_to(cr, 4 + o, 20 + o);
        cairo_line_to(cr, w - 4 + o, 20 + o);
        cairo_line_to(cr, w - 34 + o, h / 2.0 + o);
        cairo_line_to(cr, w - 4 + o, h - 20 + o);
        cairo_line_to(cr, 4 + o, h - 20 + o);
        cairo_line_to(cr, 34 + o, h / 2.0 + o);
        cairo_close_path(cr);
        if (pass == 0) {
            Ink::set(cr, Ink::kInk, 0.45);
            cairo_fill(cr);
        } else {
            Ink::vgradient(cr, 20, h - 20, body.lighter(0.15), body.darker(0.3));
            cairo_fill_preserve(cr);
            strokeInk(cr, 2.5);
        }
    }
    // The plate starts at x 50 while the notches reach in to 34, so 16 points of ribbon stay
    // visible between them at mid height.
    Ink::roundRect(cr, 50, 6, w - 100, h - 12, 14);
    Ink::vgradient(cr, 6, h - 6, body.lighter(0.1), body.darker(0.25));
    cairo_fill_preserve(cr);
    Ink::set(cr, victory ? Ink::kGold : Color{0.7, 0.7, 0.72});
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    strokeInk(cr, 1.5);
    const char* words = english ? (victory ? "VICTORY" : "DEFEAT") : (victory ? "CHIẾN THẮNG" : "THẤT BẠI");
    Ink::text(cr, Typeface::SerifBold, 44, words, w / 2.0, h / 2.0 + 2,
              victory ? Ink::kGoldLight : Color{0.85, 0.85, 0.88}, 2.5);
}

// ---------------------------------------------------------------- buttons and rows

void UiArt::wideButton(cairo_t* cr, int w, int h, bool disabled) {
    // Pale celadon: captions are white or red (the line-up's confirm), and both read on it.
    Ink::button(cr, 0, 0, w, h, Ink::Celadon, disabled ? 2 : 0);
}

void UiArt::smallButton(cairo_t* cr, int w, int h) {
    Ink::button(cr, 0, 0, w, h, Ink::Vermilion, 0);
}

void UiArt::tab(cairo_t* cr, int w, int h, bool current) {
    // A bookmark tab sticking out of the scroll's right edge; the current one is bright vermilion.
    Ink::roundRect(cr, 2, 3, w - 4, h - 6, 10);
    Ink::set(cr, Ink::kInk, 0.4);
    cairo_fill(cr);
    Ink::roundRect(cr, 1, 1, w - 4, h - 6, 10);
    const Color c = current ? Ink::kVermilion : Color{0.55, 0.42, 0.30};
    // The gradient ends at h - 5, the foot of the tab itself, and not at h, where the shadow's
    // margin lies.
    Ink::vgradient(cr, 1, h - 5, c.lighter(0.2), c.darker(0.25));
    cairo_fill_preserve(cr);
    Ink::set(cr, current ? Ink::kGoldLight : Ink::kGold.darker(0.2));
    cairo_set_line_width(cr, 3);
    // The gold rim is 3 wide and the ink line on the same path is 1, so a line of gold stays on
    // both sides of it.
    cairo_stroke_preserve(cr);
    strokeInk(cr, 1);
}

void UiArt::listRow(cairo_t* cr, int w, int h, bool dim) {
    Ink::roundRect(cr, 3, 4, w - 4, h - 5, 12);
    Ink::set(cr, Ink::kInk, 0.35);
    cairo_fill(cr);
    // The row stops 2 points short of the shadow at the right and 3 at the bottom, which is the
    // part of the shadow left to see.
    Ink::roundRect(cr, 1, 1, w - 4, h - 5, 12);
    if (dim)
        Ink::vgradient(cr, 0, h, {0.62, 0.60, 0.56}, {0.48, 0.46, 0.43});
    else
        Ink::vgradient(cr, 0, h, Ink::kParchment.lighter(0.2), Ink::kParchmentDark);
    cairo_fill_preserve(cr);
    strokeInk(cr, 2);
    // A thin inner rule and a cloud scroll at the right end.
    Ink::roundRect(cr, 6, 6, w - 14, h - 15, 8);
    Ink::set(cr, dim ? Color{0.75, 0.74, 0.72} : Ink::kGold, 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The scroll is two open arcs of about 306 and 288 degrees that are stroked together. The new
    // sub-path between them prevents a straight line joining the first to the second.
    const double sx = w - 34, sy = h / 2.0 - 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_arc(cr, sx, sy, 9, kPi * 0.5, kPi * 2.2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, sx + 12, sy + 4, 6, kPi, kPi * 2.6);
    Ink::set(cr, dim ? Color{0.4, 0.4, 0.4} : Ink::kSeal, 0.35);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The icon well at the left (icons sit at (50, 40) of the row).
    cairo_arc(cr, 50, h - 40.0, 31, 0, 2 * kPi);
    // The well's centre is given as h - 40 because the icon's 40 is counted up from the foot of
    // the row, while y runs down here: in a row 90 high it lies at 50.
    Ink::set(cr, dim ? Color{0.42, 0.42, 0.40} : Ink::kJade.darker(0.2), 0.85);
    cairo_fill_preserve(cr);
    Ink::set(cr, dim ? Color{0.7, 0.7, 0.68} : Ink::kGold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void UiArt::itemCell(cairo_t* cr, int w, int h, bool selected) {
    Ink::roundRect(cr, 3, 3, w - 6, h - 6, 10);
    Ink::radial(cr, w / 2.0, h / 2.0, w * 0.6, {0.38, 0.30, 0.24}, {0.18, 0.14, 0.11});
    cairo_fill_preserve(cr);
    Ink::set(cr, selected ? Ink::kVermilion.lighter(0.3) : Ink::kGold);
    // The inset of 3 leaves room for half of the thicker rim, 2.5 points, so a selected cell keeps
    // the same outer size and is not cut at the edge.
    cairo_set_line_width(cr, selected ? 5 : 3);
    cairo_stroke_preserve(cr);
    strokeInk(cr, 1);
    if (selected) {
        // The second rule starts 7 points in and the thick rim ends at 5.5, so a dark gap of 1.5
        // keeps the two lines apart.
        Ink::roundRect(cr, 8, 8, w - 16, h - 16, 7);
        Ink::set(cr, Ink::kGoldLight, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void UiArt::rankBadge(cairo_t* cr, int w, int h, int rank) {
    // Rank 0 is the plain badge with a star, and 1 to 3 are the medal places. rank indexes this
    // table and the digits directly, so it must stay within 0 to 3.
    static const Color metals[] = {
        {0.45, 0.35, 0.28}, {0.95, 0.75, 0.25}, {0.80, 0.82, 0.86}, {0.78, 0.50, 0.28}};
    const Color m = metals[rank];
    const double cx = w / 2.0, cy = h / 2.0;
    // Ribbon tails.
    if (rank > 0) {
        // The tails start at the centre and are painted before the medal, which hides their upper
        // ends. The medal sits 3 points high to leave more of them showing below.
        cairo_move_to(cr, cx - 14, cy);
        cairo_line_to(cr, cx - 20, h - 1.0);
        cairo_line_to(cr, cx - 8, h - 7.0);
        cairo_line_to(cr, cx, cy);
        cairo_move_to(cr, cx + 14, cy);
        cairo_line_to(cr, cx + 20, h - 1.0);
        cairo_line_to(cr, cx + 8, h - 7.0);
        cairo_line_to(cr, cx, cy);
        Ink::set(cr, Ink::kSeal);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy - 3, w / 2.0 - 8, 0, 2 * kPi);
    Ink::radial(cr, cx, cy - 3, w / 2.0 - 8, m.lighter(0.5), m.darker(0.3));
    cairo_fill_preserve(cr);
    strokeInk(cr, 2);
    if (rank > 0) {
        const char* digits[] = {"", "1", "2", "3"};
        Ink::text(cr, Typeface::SerifBold, 24, digits[rank], cx, cy - 3, Ink::kWhite, 1.5);
    } else {
        Ink::starPath(cr, cx, cy - 3, 11, 5, 5, 0);
        Ink::set(cr, Ink::kParchment);
        cairo_fill(cr);
    }
}

void UiArt::spinner(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0;
    // From dot 0 to dot 7 the radius grows from 3 to 6.5 and the alpha from 0.3 to 0.93, clockwise
    // from the right. The strongest dot ends up next to the faintest, which reads as a head with a
    // fading tail. The ring has a fixed radius of 19, so the picture needs 25 points on every side
    // of its centre.
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        cairo_arc(cr, cx + std::cos(a) * 19, cy + std::sin(a) * 19, 3 + i * 0.5, 0, 2 * kPi);
        Ink::set(cr, Ink::kJadeLight.mix(Ink::kGoldLight, i / 8.0), 0.3 + i * 0.09);
        cairo_fill(cr);
    }
}

void UiArt::pauseButton(cairo_t* cr, int w, int h) {
    Ink::roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 1, Ink::Jade, 0);
    glyph(cr, w / 2.0, h / 2.0 - 1, w * 0.62, Pause, Ink::kParchment);
}

void UiArt::addButton(cairo_t* cr, int w, int h) {
    Ink::roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 1, Ink::Jade, 0);
    glyph(cr, w / 2.0, h / 2.0 - 1, w * 0.75, Plus, Ink::kParchment);
}

void UiArt::optionButton(cairo_t* cr, int w, int h, int kind, bool disabled) {
    // 2 stage map, 3 city menu and first tab, 4 bag tab, 6 gem tab, 7 ranking, 8 naming, 9 gift.
    Glyph g = Map;
    Ink::ButtonStyle style = Ink::Jade;
    // Kinds without a case of their own, 9 among them, fall to the default and get the gift on a
    // vermilion button.
    switch (kind) {
    case 2:
        g = Map;
        style = Ink::Vermilion;
        break;
    case 3:
        g = Hero;
        break;
    case 4:
        g = Bag;
        break;
    case 6:
        g = Gem;
        break;
    case 7:
        g = Rank;
        break;
    case 8:
        g = Name;
        break;
    default:
        g = Gift;
        style = Ink::Vermilion;
        break;
    }
    // The bag and gem tabs are bare symbols without a button face. They are larger, 51 points
    // against 36 at w = 60, and are not raised by 1 as there is no face to sit on. They look the
    // same whether disabled or not.
    const bool icon = kind == 4 || kind == 6;
    if (!icon) Ink::roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 1, style, disabled ? 2 : 0);
    glyph(cr, w / 2.0, h / 2.0 - (icon ? 0 : 1), w * (icon ? 0.85 : 0.6), g,
          icon ? Ink::kGoldLight : (disabled ? Color{0.8, 0.8, 0.8} : Ink::kParchment));
}

// ---------------------------------------------------------------- stage map marks

void UiArt::starIcon(cairo_t* cr, int w, int h, bool filled) {
    Ink::star(cr, w / 2.0, h / 2.0, w / 2.0 - 2, filled);
}

void UiArt::doneSeal(cairo_t* cr, int w, int h) {
    Ink::seal(cr, w / 2.0, h / 2.0, w * 0.8);
}

void UiArt::lock(cairo_t* cr, int w, int h) {
    // The shackle is an upper half circle with a short leg on both sides. The legs end at half the
    // height, but the body painted later starts at 0.45, so their ends are hidden behind it.
    cairo_arc(cr, w / 2.0, h * 0.42, w * 0.26, kPi, 2 * kPi);
    cairo_line_to(cr, w / 2.0 + w * 0.26, h * 0.5);
    cairo_move_to(cr, w / 2.0 - w * 0.26, h * 0.5);
    cairo_line_to(cr, w / 2.0 - w * 0.26, h * 0.42);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 8);
    // A grey line of 4 over an ink line of 8 leaves a dark edge of 2 points on both sides of the
    // shackle.
    cairo_stroke_preserve(cr);
    Ink::set(cr, {0.75, 0.75, 0.78});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    Ink::roundRect(cr, w * 0.12, h * 0.45, w * 0.76, h * 0.5, 6);
    Ink::vgradient(cr, h * 0.45, h * 0.95, Ink::kGoldLight, Ink::kGold.darker(0.3));
    cairo_fill_preserve(cr);
    strokeInk(cr, 2);
    cairo_arc(cr, w / 2.0, h * 0.66, 4, 0, 2 * kPi);
    Ink::set(cr, Ink::kInk);
    cairo_fill(cr);
    // The slot overlaps the lower half of the round hole, and together they form one keyhole; the
    // ink set for the hole is still the source.
    cairo_rectangle(cr, w / 2.0 - 1.5, h * 0.66, 3, 9);
    cairo_fill(cr);
}

void UiArt::giftBox(cairo_t* cr, int w, int h) {
    glyph(cr, w / 2.0, h / 2.0, w * 0.95, Gift, Ink::kVermilion);
}

// ---------------------------------------------------------------- units and counters

void UiArt::standDisc(cairo_t* cr, int w, int h, bool hero) {
    // A shadow ring under the unit's feet, centred where the armature stands.
    const Color c = hero ? Ink::kJadeLight : Ink::kVermilion;
    // The squash applies while the path is built and is undone before painting. Cairo keeps the
    // finished path across the restore, so the ellipse stays flat but the line below keeps an even
    // width; stroked under the scale, it would be thinner at the top and bottom. At w = 100 the
    // shadow is 40 by 13.6 in half axes.
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0 + 4);
    cairo_scale(cr, 1, 0.34);
    cairo_arc(cr, 0, 0, w / 2.0 - 10, 0, 2 * kPi);
    cairo_restore(cr);
    Ink::set(cr, Ink::kInk, 0.35);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0 + 4);
    cairo_scale(cr, 1, 0.34);
    // The coloured ring is 2 points smaller in radius than the shadow, so the shadow shows as a
    // soft edge round it.
    cairo_arc(cr, 0, 0, w / 2.0 - 12, 0, 2 * kPi);
    cairo_restore(cr);
    Ink::set(cr, c, 0.7);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void UiArt::hpFrame(cairo_t* cr, int w, int h) {
    // The half point inset puts the 1 point line on whole pixels, where it stays sharp and inside
    // the picture.
    Ink::roundRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2.0);
    Ink::set(cr, Ink::kInk, 0.85);
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kGold.darker(0.2));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void UiArt::bar(cairo_t* cr, int w, int h, const Color& c) {
    cairo_rectangle(cr, 0, 0, w, h);
    Ink::vgradient(cr, 0, h, c.lighter(0.35), c.darker(0.2));
    cairo_fill(cr);
    // The gloss takes the top 30 percent but at least 1 point, so it does not thin out on small
    // bars: h = 3 would give 0.9 and gets 1, h = 10 gets 3.
    cairo_rectangle(cr, 0, 1, w, std::max(1.0, h * 0.3));
    Ink::set(cr, Ink::kWhite, 0.35);
    cairo_fill(cr);
}

void UiArt::counterFrame(cairo_t* cr, int w, int h) {
    // The trough behind counters and the experience bar; the icon covers the left end.
    Ink::roundRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2.0);
    Ink::set(cr, Ink::kInk, 0.75);
    cairo_fill_preserve(cr);
    // The rim is 2 wide on a shape inset by 1, so it just touches the picture's edge without being
    // cut.
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void UiArt::levelBadge(cairo_t* cr, int w, int h) {
    // The star's inner corners lie at w / 2 - 6 and the red disc's edge at w / 2 - 8, so gold
    // surrounds the disc even between the points: at w = 40 the radii are 19, 14 and 12.
    Ink::starPath(cr, w / 2.0, h / 2.0, w / 2.0 - 1, w / 2.0 - 6, 8, 0);
    Ink::set(cr, Ink::kGold);
    cairo_fill_preserve(cr);
    strokeInk(cr, 1.5);
    cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 8, 0, 2 * kPi);
    Ink::radial(cr, w / 2.0, h / 2.0, w / 2.0 - 8, Ink::kSeal.lighter(0.3), Ink::kSeal.darker(0.3));
    cairo_fill_preserve(cr);
    strokeInk(cr, 1);
}

void UiArt::goldIcon(cairo_t* cr, int w, int h) {
    // The rear coin goes first, to the lower right, and the front one then overlaps it. Taking 6
    // off the radius makes room for the offsets: both outer sides keep 3 points from the picture's
    // edge.
    Ink::coin(cr, w / 2.0 + 3, h / 2.0 + 3, w / 2.0 - 6);
    Ink::coin(cr, w / 2.0 - 3, h / 2.0 - 2, w / 2.0 - 6);
}

void UiArt::moneyIcon(cairo_t* cr, int w, int h) {
    Ink::gem(cr, w / 2.0, h / 2.0, w / 2.0 - 3, Ink::kJade.lighter(0.1));
}

void UiArt::scoreIcon(cairo_t* cr, int w, int h) {
    // Two crossed swords: the score of kills.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // One upright sword is drawn around the origin and turned 45 degrees either way. The save and
    // restore undo the turn, so the second is turned from upright and not from the first; it lies
    // on top where they cross.
    for (int s = 0; s < 2; ++s) {
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h / 2.0);
        cairo_rotate(cr, s == 0 ? kPi / 4 : -kPi / 4);
        cairo_move_to(cr, 0, -h * 0.42);
        cairo_line_to(cr, 0, h * 0.22);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        Ink::set(cr, {0.9, 0.92, 0.95});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, -7, h * 0.22);
        cairo_line_to(cr, 7, h * 0.22);
        Ink::set(cr, Ink::kGold);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // The grip starts at the guard and is painted after it, so its rounded end overlaps the
        // guard and leaves no gap.
        cairo_move_to(cr, 0, h * 0.22);
        cairo_line_to(cr, 0, h * 0.4);
        Ink::set(cr, Ink::kSeal);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void UiArt::expIcon(cairo_t* cr, int w, int h) {
    // A rolled scroll of martial teaching.
    Ink::roundRect(cr, w * 0.2, h * 0.22, w * 0.6, h * 0.56, 3);
    Ink::set(cr, Ink::kParchment);
    cairo_fill_preserve(cr);
    strokeInk(cr, 1.5);
    for (int side = 0; side < 2; ++side) {
        // The rods are painted after the sheet and cover its ends: the sheet runs from 0.22 to
        // 0.78 of the height, inside the 8 point thickness centred on 0.2 and 0.8.
        const double y = side == 0 ? h * 0.2 : h * 0.8;
        Ink::roundRect(cr, w * 0.12, y - 4, w * 0.76, 8, 4);
        Ink::set(cr, Ink::kSeal);
        cairo_fill_preserve(cr);
        strokeInk(cr, 1.5);
    }
    // The lines of writing stand at 0.36, 0.48 and 0.60 of the height. The label is painted last
    // so that it stays readable over whatever lies beneath it.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, w * 0.3, h * 0.36 + i * h * 0.12);
        cairo_line_to(cr, w * 0.7, h * 0.36 + i * h * 0.12);
    }
    strokeInk(cr, 2, 0.8);
    Ink::text(cr, Typeface::SansBold, 13, "EXP", w / 2.0, h / 2.0 + 12, Ink::kGoldLight, 1.5);
}

} // namespace assetgen
