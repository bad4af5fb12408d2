/*
 * Draws one moment of an effect straight onto the caller's context. The frame number becomes a
 * progress t, and the chosen case works out positions, sizes and opacities from it, so frames can
 * be drawn in any order. For three of the effects a last pass lowers the opacity of the whole
 * target.
 */
#include "EffectArt.h"

#include "IconArt.h"
#include "Ink.h"

#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = M_PI;
}

void EffectArt::frame(cairo_t* cr, int w, int h, int effect, int f) {
    // The half step keeps t off both ends: frame 0 gives 0.0625 and frame 7 gives 0.9375. The fade
    // stays 1 up to frame 5 and is then about 0.63 and 0.21, so the last picture is faint but not
    // empty.
    const double t = (f + 0.5) / kFrames; // 0..1 through the effect
    const double fade = t < 0.7 ? 1.0 : (1 - t) / 0.3;
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 4;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Seeded by the effect and not by the frame, so a spark or shard draws the same numbers in
    // each frame and moves smoothly. The number and order of range calls must therefore not depend
    // on f.
    Rng rng(900 + effect);
    switch (effect) {
    case 0: { // spawn: jade rings rising from the ground with sparks
        for (int i = 0; i < 3; ++i) {
            // The rings run a third of a cycle apart. A ring that wraps jumps back to the bottom
            // almost unseen, as its opacity 1 - k is then close to zero.
            const double k = std::fmod(t + i / 3.0, 1.0);
            cairo_save(cr);
            cairo_translate(cr, cx, cy + 30 - k * 50);
            cairo_scale(cr, 1, 0.35);
            cairo_arc(cr, 0, 0, r * (0.4 + 0.5 * k), 0, 2 * kPi);
            // The path outlives the restore: the ring stays flattened, but the pen is not, so its
            // line has an even width.
            cairo_restore(cr);
            Ink::set(cr, Ink::kJadeLight, (1 - k) * fade);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 10; ++i) {
            const double a = rng.range(0, 2 * kPi), d = rng.range(0.2, 0.8) * r;
            const double y = cy + 30 - t * rng.range(40, 80);
            cairo_arc(cr, cx + std::cos(a) * d, y + std::sin(a) * d * 0.3, 2.5, 0, 2 * kPi);
            Ink::set(cr, Ink::kGoldLight, fade);
            cairo_fill(cr);
        }
        break;
    }
    case 1: { // metal: crossing white slashes
        for (int s = 0; s < 2; ++s) {
            // The second slash lags by 0.4: it is skipped in frames 0 and 1, where k is below
            // zero, and starts in frame 2 with k = 0.225.
            const double k = std::min(1.0, t * 2 - s * 0.4);
            if (k <= 0) continue;
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, s == 0 ? -0.7 : 0.7);
            cairo_move_to(cr, -r * k, 0);
            cairo_line_to(cr, r * k, 0);
            cairo_restore(cr);
            Ink::set(cr, {0.8, 0.85, 1.0}, 0.7 * fade);
            cairo_set_line_width(cr, 12 * (1 - t) + 2);
            cairo_stroke_preserve(cr);
            Ink::set(cr, Ink::kWhite, fade);
            cairo_set_line_width(cr, 4 * (1 - t) + 1);
            cairo_stroke(cr);
        }
        break;
    }
    case 2: { // wood: leaves flying out in a spiral
        for (int i = 0; i < 9; ++i) {
            const double a = i * 2 * kPi / 9 + t * 2.5, d = r * (0.15 + 0.8 * t);
            cairo_save(cr);
            cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
            cairo_rotate(cr, a + t * 4);
            IconArt::elementSymbol(cr, 0, 0, 18, 2, Ink::element(2).lighter(0.2 * (i % 2)));
            cairo_restore(cr);
        }
        break;
    }
    case 3: { // earth: rock shards bursting up and falling
        for (int i = 0; i < 8; ++i) {
            const double a = -kPi / 2 + rng.range(-1.2, 1.2), v = rng.range(0.6, 1.0) * r;
            const double x = cx + std::cos(a) * v * t * 1.2;
            // The squared term is gravity, with y pointing down. A shard going straight up with v
            // = 50 peaks at t = 70 / 120 = 0.58, about 20 pixels above its start, and then falls.
            const double y = cy + 20 + std::sin(a) * v * t * 1.4 + 60 * t * t;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, t * 5 + i);
            cairo_move_to(cr, -7, 5);
            cairo_line_to(cr, 0, -8);
            cairo_line_to(cr, 8, 3);
            cairo_close_path(cr);
            cairo_restore(cr);
            Ink::set(cr, Ink::element(3), fade);
            cairo_fill_preserve(cr);
            Ink::set(cr, Ink::kInk, fade);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy + 24);
        cairo_scale(cr, 1, 0.3);
        cairo_arc(cr, 0, 0, r * (0.3 + 0.6 * t), 0, 2 * kPi);
        cairo_restore(cr);
        Ink::set(cr, Ink::element(3).darker(0.3), 0.6 * fade);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        break;
    }
    case 4: { // water: splash rings and droplets
        for (int i = 0; i < 2; ++i) {
            const double k = std::max(0.0, t - i * 0.25);
            cairo_arc(cr, cx, cy, r * (0.2 + 0.75 * k), 0, 2 * kPi);
            Ink::set(cr, Ink::element(4).lighter(0.3), (1 - k) * fade);
            cairo_set_line_width(cr, 6 * (1 - k) + 1);
            cairo_stroke(cr);
        }
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * kPi / 10, d = r * (0.2 + 0.7 * t);
            IconArt::elementSymbol(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, 12 * (1 - t * 0.5), 4,
                                   Ink::element(4).lighter(0.45));
        }
        break;
    }
    default: { // fire: a blooming burst of flames
        cairo_arc(cr, cx, cy, r * (0.3 + 0.5 * t), 0, 2 * kPi);
        Ink::radial(cr, cx, cy, r * (0.3 + 0.5 * t), {1, 0.95, 0.6}, {1, 0.35, 0.1}, fade, 0);
        cairo_fill(cr);
        for (int i = 0; i < 7; ++i) {
            const double a = i * 2 * kPi / 7 + t, d = r * (0.2 + 0.55 * t);
            IconArt::elementSymbol(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, 26 * (1 - t * 0.6), 5,
                                   Color{1, 0.5, 0.15}.lighter(0.3 * (i % 2)));
        }
        break;
    }
    }
    // Leaves, drops and flames are drawn at full strength; fade them out as a whole.
    if ((effect == 2 || effect == 4 || effect == 5) && fade < 1) {
        // DEST_IN multiplies what is already on the target by fade, across the whole clip area, so
        // the context must hold nothing but this frame.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_rgba(cr, 0, 0, 0, fade);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

} // namespace assetgen
