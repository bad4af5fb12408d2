/*
 * Paints complete scene backdrops through Cairo: draw picks a ground by number, and that ground
 * layers its picture from back to front. Sky, ridges and horizon scenery go down first, then
 * floorBase lays a floor across the feet of what stands behind it, and washes, props and
 * lowerShade follow on top. The order of calls is therefore the depth order, and moving a call
 * changes what hides what. The helpers share no data beyond the Cairo context, whose colour, line
 * width and line cap stay as the last caller left them. Helpers that scatter things build their
 * own Rng from a seed argument, so extra draws inside one helper do not shift the layout of its
 * caller.
 */
#include "GroundArt.h"

#include "SceneryArt.h"

#include <cmath>
#include <utility>
#include <vector>

namespace assetgen {

namespace {
constexpr double kPi = M_PI;

// Starts 20 points above kFloorTop and runs to h, so scenery whose foot lies at or below that edge
// gets a clean horizon line. Grounds rely on this by drawing cliffs, pillars and rocks down to
// kFloorTop + 20 beforehand; called earlier, it would leave those feet showing.
void floorBase(cairo_t* cr, int w, int h, const Color& top, const Color& bottom) {
    cairo_rectangle(cr, 0, GroundArt::kFloorTop - 20, w, h - GroundArt::kFloorTop + 20);
    Ink::vgradient(cr, GroundArt::kFloorTop - 20, h, top, bottom);
    cairo_fill(cr);
}

// Broad soft patches that break up a flat floor, like a wash of thinner ink.
void washes(cairo_t* cr, int w, const Color& c, double alpha, int count, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(0, w), y = rng.range(GroundArt::kFloorTop, GroundArt::kFloorBottom + 60);
        const double rx = rng.range(80, 220), ry = rx * rng.range(0.25, 0.4);
        // The gradient is built as a plain circle of radius rx and flattened later, because a
        // Cairo radial pattern has no elliptical form. With rx = 100 and a ratio of 0.3, the patch
        // ends up 100 points wide and 30 high on either side of its centre.
        cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, rx);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_save(cr);
        // Scaling happens about (x, y): move the origin there, squash vertically, move back. The
        // arc and the pattern can then both keep absolute coordinates. Without the second
        // translate the patch would land far from its chosen spot.
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1, ry / rx);
        cairo_translate(cr, -x, -y);
        cairo_arc(cr, x, y, rx, 0, 2 * kPi);
        // Cairo ties a pattern to the transform in force when it becomes the source, so this must
        // stay between save and restore. Set before the scale, the fade would remain circular and
        // be cut off by the flattened outline.
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(p);
    }
}

// Tints the strip from kFloorBottom to h. Grounds call it after their props, so the tint falls
// over near stones and trees as well as over the floor. It expects h to be greater than
// kFloorBottom, since the difference is the height of the strip.
void lowerShade(cairo_t* cr, int w, int h, const Color& c) {
    cairo_rectangle(cr, 0, GroundArt::kFloorBottom, w, h - GroundArt::kFloorBottom);
    Ink::vgradient(cr, GroundArt::kFloorBottom, h, c, c.darker(0.3), 0.55);
    cairo_fill(cr);
}
} // namespace

// The sky reaches kFloorTop + 40 while floorBase begins at kFloorTop - 20, so the two overlap by
// 60 points and no bare canvas can show between them.
void GroundArt::sky(cairo_t* cr, int w, const Color& top, const Color& low, uint32_t seed) {
    cairo_rectangle(cr, 0, 0, w, kFloorTop + 40);
    Ink::vgradient(cr, 0, kFloorTop + 40, top, low);
    cairo_fill(cr);
    // Long thin cloud streaks.
    Rng rng(seed);
    for (int i = 0; i < 6; ++i) {
        const double x = rng.range(0, w), y = rng.range(20, 120), len = rng.range(120, 300);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + len * 0.3, y - 6, x + len * 0.7, y + 6, x + len, y);
        Ink::set(cr, Ink::kWhite, 0.35);
        cairo_set_line_width(cr, rng.range(4, 9));
        // Nothing restores the cap afterwards, so later strokes on the same context inherit round
        // ends until something sets another cap.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// Builds 2 * peaks + 1 points, alternating valley and summit and both starting and ending in a
// valley. Summits rise 60 to 100 percent of height above baseY, valleys 10 to 35 percent. For
// baseY 200 and height 170, summits lie between y 30 and 98 and valleys between about 140 and 183.
// The value of peaks must be at least 1 because the width is divided by it.
void GroundArt::ridge(cairo_t* cr, double w, double baseY, double height, const Color& c, double alpha,
                      uint32_t seed, int peaks) {
    // An ink-wash ridge: a filled silhouette fading downwards, with a darker brush line on the crest.
    Rng rng(seed);
    const double step = w / peaks;
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= peaks * 2; ++i) {
        const double x = i * step / 2;
        const double y =
            (i % 2) ? baseY - height * rng.range(0.6, 1.0) : baseY - height * rng.range(0.1, 0.35);
        pts.push_back({x, y});
    }
    // Both control points sit at the middle x but keep the height of their own end, so the curve
    // is level at each point and neighbouring pieces join without a kink.
    auto path = [&]() {
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) {
            const auto& a = pts[i - 1];
            const auto& b = pts[i];
            const double mx = (a.first + b.first) / 2;
            cairo_curve_to(cr, mx, a.second, mx, b.second, b.first, b.second);
        }
    };
    path();
    cairo_line_to(cr, w, baseY + 120);
    cairo_line_to(cr, 0, baseY + 120);
    cairo_close_path(cr);
    // The fade reaches zero at baseY + 120, exactly where the silhouette is closed, so its flat
    // bottom edge leaves no visible line. Change the two together.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseY - height, 0, baseY + 120);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The crest is traced again because cairo_fill consumed the path. Keeping the filled path
    // instead would also ink the sides and the bottom edge of the closed silhouette.
    path();
    Ink::set(cr, c.darker(0.4), alpha * 0.9);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Texture strokes down the slopes.
    for (size_t i = 1; i < pts.size(); i += 2) {
        const auto& peak = pts[i];
        for (int k = 0; k < 3; ++k) {
            // Odd indexes are the summits. A stroke starts at 0.3 of its sideways offset and ends
            // at the full offset, so the three lines spread as they descend. They all join one
            // path that is stroked once after the loops, which keeps crossings from turning
            // darker.
            const double dx = rng.range(-step * 0.2, step * 0.2);
            cairo_move_to(cr, peak.first + dx * 0.3, peak.second + 8 + k * 6);
            cairo_line_to(cr, peak.first + dx, peak.second + height * rng.range(0.3, 0.6));
        }
    }
    Ink::set(cr, c.darker(0.5), alpha * 0.35);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The band is centred on y, not hung from it: alpha climbs from 0 at the top edge to its full
// value at y and back to 0. As the rectangle matches the gradient's span, neither edge shows.
// Grounds call it after a ridge to soften the foot of the slope.
void GroundArt::mist(cairo_t* cr, double w, double y, double height, const Color& c, double alpha) {
    cairo_rectangle(cr, 0, y - height / 2, w, height);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y - height / 2, 0, y + height / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void GroundArt::tufts(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& c, int count,
                      uint32_t seed) {
    // Grass tufts as three or four quick brush strokes fanning from one point.
    Rng rng(seed);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(x0, x1), y = rng.range(y0, y1), s = rng.range(6, 13);
        const int blades = 3 + static_cast<int>(rng.next() * 2);
        for (int b = 0; b < blades; ++b) {
            // An angle of -pi/2 points up, since y grows downwards. Blades spread evenly about it:
            // three give offsets of -0.45, 0 and 0.45, four give -0.675, -0.225, 0.225 and 0.675,
            // plus a little jitter. The 2.0 matters, as integer division would tilt a tuft of four
            // to one side.
            const double a = -kPi / 2 + (b - (blades - 1) / 2.0) * 0.45 + rng.range(-0.1, 0.1);
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + std::cos(a) * s * 0.4, y + std::sin(a) * s * 0.5,
                           x + std::cos(a) * s * 0.8, y + std::sin(a) * s * 0.9,
                           x + std::cos(a) * s + (b - 1) * 1.5, y + std::sin(a) * s);
        }
        // One stroke covers the whole tuft, so the translucent blades do not build up a dark blot
        // at the root they share.
        Ink::set(cr, c, 0.75);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
}

// The stone rests at y + 0.3r rather than at y. For r = 20 its flat base is 6 points below y, and
// the shadow, painted first so that the body covers most of it, is centred 7 points below. The
// seed alters just the height of the hump, between 0.8r and 1.1r at its control point.
void GroundArt::stone(cairo_t* cr, double x, double y, double r, const Color& c, uint32_t seed) {
    Rng rng(seed);
    Ink::ellipse(cr, x + 2, y + r * 0.35, r * 1.1, r * 0.35);
    Ink::set(cr, Ink::kInk, 0.25);
    cairo_fill(cr);
    cairo_move_to(cr, x - r, y + r * 0.3);
    cairo_curve_to(cr, x - r * 1.1, y - r * 0.4, x - r * 0.3, y - r * rng.range(0.8, 1.1), x + r * 0.2,
                   y - r * 0.8);
    cairo_curve_to(cr, x + r * 0.8, y - r * 0.7, x + r * 1.1, y - r * 0.1, x + r, y + r * 0.3);
    cairo_close_path(cr);
    Ink::vgradient(cr, y - r, y + r * 0.3, c.lighter(0.25), c.darker(0.25));
    // Preserving the path lets the same outline be inked after the fill; a plain fill would
    // discard it.
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kInk, 0.85);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_move_to(cr, x - r * 0.3, y - r * 0.5);
    cairo_curve_to(cr, x - r * 0.1, y - r * 0.2, x + r * 0.1, y - r * 0.1, x + r * 0.3, y);
    Ink::set(cr, Ink::kInk, 0.35);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Here y is the ground line and s a scale, not the height: the roof tip is at 1.45s, so s = 46
// gives a lantern about 67 points tall. Parts are stacked edge to edge, base to 0.15s, post to
// 0.75s and lamp box to 1.1s, so changing one height means moving the parts above it.
void GroundArt::stoneLantern(cairo_t* cr, double x, double y, double s) {
    const Color g{0.66, 0.64, 0.60};
    cairo_rectangle(cr, x - s * 0.35, y - s * 0.15, s * 0.7, s * 0.15);
    Ink::fillOutlined(cr, g, 1.4);
    cairo_rectangle(cr, x - s * 0.12, y - s * 0.75, s * 0.24, s * 0.6);
    Ink::fillOutlined(cr, g, 1.4);
    cairo_rectangle(cr, x - s * 0.3, y - s * 1.1, s * 0.6, s * 0.35);
    Ink::fillOutlined(cr, g, 1.4);
    cairo_rectangle(cr, x - s * 0.14, y - s * 1.02, s * 0.28, s * 0.2);
    Ink::set(cr, {1.0, 0.75, 0.35}, 0.9);
    cairo_fill(cr);
    cairo_move_to(cr, x - s * 0.55, y - s * 1.1);
    cairo_curve_to(cr, x - s * 0.2, y - s * 1.25, x - s * 0.1, y - s * 1.4, x, y - s * 1.45);
    cairo_curve_to(cr, x + s * 0.1, y - s * 1.4, x + s * 0.2, y - s * 1.25, x + s * 0.55, y - s * 1.1);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, g.darker(0.15), 1.4);
}

// The trunk runs from its foot at (x, y) up to y - s, while branches can carry the crown to about
// 1.3s. Branch ends are remembered in tips, and the blossom loop then scatters its dots around
// them.
void GroundArt::blossomTree(cairo_t* cr, double x, double y, double s, const Color& blossom, uint32_t seed) {
    // A gnarled plum tree: ink branches with dots of blossom.
    Rng rng(seed);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x - s * 0.1, y - s * 0.4, x + s * 0.15, y - s * 0.6, x, y - s);
    Ink::set(cr, Ink::kInk.lighter(0.1));
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke(cr);
    std::vector<std::pair<double, double>> tips;
    for (int i = 0; i < 6; ++i) {
        // Even branches go left and odd ones right, which keeps the tree balanced whatever the
        // random lengths are.
        const double by = y - s * rng.range(0.45, 0.95), dir = (i % 2) ? 1 : -1;
        const double ex = x + dir * s * rng.range(0.3, 0.6), ey = by - s * rng.range(0.1, 0.35);
        cairo_move_to(cr, x, by);
        cairo_curve_to(cr, x + dir * s * 0.15, by - s * 0.05, ex - dir * s * 0.1, ey + s * 0.1, ex, ey);
        tips.push_back({ex, ey});
    }
    Ink::set(cr, Ink::kInk.lighter(0.1));
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
    for (int i = 0; i < 40; ++i) {
        // Cycling through the tips shares the blossom out almost evenly: of 40 dots, the first
        // four tips get seven and the last two get six. The modulo needs a non-empty list, which
        // the fixed loop of six branches provides.
        const auto& t = tips[i % tips.size()];
        const double bx = t.first + rng.range(-s * 0.25, s * 0.25),
                     by = t.second + rng.range(-s * 0.15, s * 0.2);
        cairo_arc(cr, bx, by, s * rng.range(0.025, 0.045), 0, 2 * kPi);
        Ink::set(cr, blossom.lighter(rng.range(0, 0.3)), 0.9);
        cairo_fill(cr);
    }
}

// ---------------------------------------------------------------- the grounds

void GroundArt::city(cairo_t* cr, int w, int h) {
    // Sky, wall and floor stretch with w, but the gate at x 800, the pond and the plum trees have
    // fixed positions. The gate is central only when w is 1600.
    sky(cr, w, {0.82, 0.88, 0.86}, {0.96, 0.93, 0.84}, 11);
    cairo_arc(cr, w * 0.82, 70, 34, 0, 2 * kPi);
    Ink::set(cr, Ink::kSeal, 0.6);
    cairo_fill(cr);
    ridge(cr, w, 200, 170, {0.45, 0.58, 0.55}, 0.45, 12, 5);
    ridge(cr, w, 215, 110, {0.30, 0.45, 0.40}, 0.55, 13, 8);
    mist(cr, w, 190, 60, {0.96, 0.95, 0.90}, 0.7);
    // Pines and bamboo behind the wall.
    Rng rng(14);
    for (int i = 0; i < 12; ++i)
        SceneryArt::pine(cr, rng.range(0, w), kFloorTop - 40, rng.range(90, 140), {0.20, 0.40, 0.30}, false);
    for (int i = 0; i < 10; ++i)
        SceneryArt::bamboo(cr, rng.range(0, w), kFloorTop - 40, rng.range(100, 150), 7, {0.32, 0.58, 0.32});

    floorBase(cr, w, h, {0.60, 0.70, 0.44}, {0.46, 0.58, 0.33});
    washes(cr, w, {0.30, 0.45, 0.22}, 0.22, 26, 15);
    washes(cr, w, {0.80, 0.82, 0.55}, 0.2, 16, 16);
    // Grass goes down before the wall and the paving, which then cover the tufts that fall beneath
    // them, so no blade grows through a slab.
    tufts(cr, 0, kFloorTop, w, h, {0.20, 0.35, 0.15}, 260, 23);

    // The sect's wall: whitewashed with a grey tiled coping, a gate hall in the middle.
    const double wallY = kFloorTop - 64;
    // Wall and plinth together end at kFloorTop - 8. That hides the feet of the pines and bamboo
    // at kFloorTop - 40 as well as the upper edge of the floor at kFloorTop - 20.
    cairo_rectangle(cr, 0, wallY, w, 50);
    Ink::vgradient(cr, wallY, wallY + 50, {0.95, 0.92, 0.86}, {0.86, 0.82, 0.74});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, wallY + 50, w, 6);
    Ink::set(cr, {0.45, 0.42, 0.38});
    cairo_fill(cr);
    cairo_move_to(cr, 0, wallY);
    cairo_line_to(cr, w, wallY);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, wallY - 14, w, 14);
    Ink::vgradient(cr, wallY - 14, wallY, {0.35, 0.40, 0.45}, {0.20, 0.24, 0.28});
    cairo_fill(cr);
    for (double x = 6; x < w; x += 14) {
        cairo_move_to(cr, x, wallY - 14);
        cairo_line_to(cr, x, wallY);
    }
    Ink::set(cr, Ink::kInk, 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Candidates stand at 60, 260, 460 and so on. The test inside drops those less than 200 from
    // the gate's centre, which are 660 and 860, because the gate hall and its roofs go there.
    for (double x = 60; x < w; x += 200) {
        // Round lattice windows in the wall.
        if (std::abs(x - 800) < 200) continue;
        cairo_arc(cr, x, wallY + 24, 14, 0, 2 * kPi);
        Ink::fillOutlined(cr, {0.55, 0.50, 0.42}, 2);
        cairo_move_to(cr, x - 14, wallY + 24);
        cairo_line_to(cr, x + 14, wallY + 24);
        cairo_move_to(cr, x, wallY + 10);
        cairo_line_to(cr, x, wallY + 38);
        Ink::set(cr, Ink::kInk, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Gate hall.
    const double gx = 800;
    cairo_rectangle(cr, gx - 120, wallY - 40, 240, 96);
    Ink::fillOutlined(cr, {0.93, 0.88, 0.78}, 2);
    for (int i = 0; i < 5; ++i) {
        // Pillars start at -116, -60, -4, 52 and 108 from the centre. The door is painted
        // afterwards and covers the lower part of the middle one, leaving the second and fourth to
        // frame it.
        cairo_rectangle(cr, gx - 116 + i * 56, wallY - 40, 10, 96);
        Ink::set(cr, Ink::kSeal);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, gx - 40, wallY + 4, 80, 52);
    Ink::fillOutlined(cr, {0.50, 0.15, 0.10}, 2);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) {
            cairo_arc(cr, gx - 30 + k * 20, wallY + 16 + i * 14, 2.5, 0, 2 * kPi);
            Ink::set(cr, Ink::kGold);
            cairo_fill(cr);
        }
    SceneryArt::roof(cr, gx, wallY - 36, 150, 44, {0.16, 0.42, 0.36});
    // The plaque spans wallY - 80 to wallY - 54, so the text position of wallY - 67 is its exact
    // middle; move both together.
    Ink::roundRect(cr, gx - 44, wallY - 80, 88, 26, 4);
    Ink::fillOutlined(cr, {0.12, 0.10, 0.09}, 1.5);
    Ink::text(cr, Typeface::SerifBold, 16, "MÔN PHÁI", gx, wallY - 67, Ink::kGoldLight);
    SceneryArt::roof(cr, gx, wallY - 84, 95, 30, {0.16, 0.42, 0.36});
    // Steps down from the gate and the paved ways.
    for (int i = 0; i < 3; ++i) {
        // Steps are 8 high and grow 16 wider each time, 140, 156 and 172. The last ends at wallY +
        // 80, which is where the paved way starts.
        cairo_rectangle(cr, gx - 70 - i * 8, wallY + 56 + i * 8, 140 + i * 16, 8);
        Ink::fillOutlined(cr, {0.78, 0.75, 0.70}, 1.2);
    }
    cairo_rectangle(cr, gx - 70, wallY + 80, 140, h - wallY - 80);
    Ink::set(cr, {0.80, 0.76, 0.66});
    cairo_fill(cr);
    // No colour is set here because the source survives a fill. Both ways thus share one colour,
    // and their crossing shows no seam.
    cairo_rectangle(cr, 0, 540, w, 80);
    cairo_fill(cr);
    Ink::set(cr, {0.55, 0.50, 0.42}, 0.55);
    cairo_set_line_width(cr, 1.4);
    for (double y = wallY + 80; y < h; y += 40) {
        cairo_move_to(cr, gx - 70, y);
        cairo_line_to(cr, gx + 70, y);
    }
    // Joints strictly inside the gate's way are left out, here x = 760, 800 and 840, so that the
    // crossing keeps the slab pattern of the vertical way. The long seam at y 580 is split around
    // the same span for the same reason.
    for (double x = 0; x < w; x += 40) {
        if (x > gx - 70 && x < gx + 70) continue;
        cairo_move_to(cr, x, 540);
        cairo_line_to(cr, x, 620);
    }
    cairo_move_to(cr, 0, 580);
    cairo_line_to(cr, gx - 70, 580);
    cairo_move_to(cr, gx + 70, 580);
    cairo_line_to(cr, w, 580);
    cairo_move_to(cr, gx, wallY + 80);
    cairo_line_to(cr, gx, h);
    cairo_stroke(cr);
    // The borders form a new path after the joints have been stroked, since they need a darker and
    // thicker line.
    for (double x : {gx - 70.0, gx + 70.0}) {
        cairo_move_to(cr, x, wallY + 80);
        cairo_line_to(cr, x, h);
    }
    cairo_move_to(cr, 0, 540);
    cairo_line_to(cr, w, 540);
    cairo_move_to(cr, 0, 620);
    cairo_line_to(cr, w, 620);
    Ink::set(cr, Ink::kInk, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Lotus pond with an arched bridge.
    Ink::ellipse(cr, 1300, 770, 170, 64);
    Ink::set(cr, {0.40, 0.38, 0.34});
    cairo_fill(cr);
    // The water is 10 narrower and 8 lower than the stone ellipse beneath it, and the part left
    // uncovered forms the rim.
    Ink::ellipse(cr, 1300, 770, 160, 56);
    Ink::radial(cr, 1300, 770, 160, {0.55, 0.72, 0.82}, {0.28, 0.48, 0.62});
    cairo_fill(cr);
    // The lily pads have a generator of their own, so changing their number leaves the trees and
    // rocks where they were.
    Rng lotus(17);
    for (int i = 0; i < 9; ++i) {
        const double lx = 1300 + lotus.range(-130, 130), ly = 770 + lotus.range(-35, 35);
        Ink::ellipse(cr, lx, ly, 14, 6);
        Ink::set(cr, {0.30, 0.58, 0.32});
        cairo_fill(cr);
        if (i % 3 == 0) {
            cairo_arc(cr, lx + 4, ly - 3, 4, 0, 2 * kPi);
            Ink::set(cr, {0.98, 0.70, 0.80});
            cairo_fill(cr);
        }
    }
    cairo_move_to(cr, 1230, 790);
    cairo_curve_to(cr, 1260, 730, 1340, 730, 1370, 790);
    Ink::set(cr, Ink::kSeal);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    for (int i = 0; i < 6; ++i) {
        const double bx = 1240 + i * 24;
        // Sampling a half sine at (i + 0.5) / 6 makes the posts symmetric: their lifts are about
        // 10, 28, 39, 39, 28 and 10 points. Each post is 20 tall.
        cairo_move_to(cr, bx, 772 - std::sin((i + 0.5) / 6 * kPi) * 40);
        cairo_line_to(cr, bx, 752 - std::sin((i + 0.5) / 6 * kPi) * 40);
    }
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Plum trees, stone lanterns, rocks and grass.
    blossomTree(cr, 120, 500, 150, {0.96, 0.62, 0.72}, 18);
    blossomTree(cr, 1500, 480, 140, {0.98, 0.95, 0.95}, 19);
    blossomTree(cr, 300, 930, 130, {0.96, 0.62, 0.72}, 20);
    for (double x : {gx - 110.0, gx + 110.0})
        stoneLantern(cr, x, wallY + 150, 46);
    for (double x : {200.0, 600.0, 1000.0, 1400.0})
        stoneLantern(cr, x, 535, 34);
    Rng r(21);
    for (int i = 0; i < 10; ++i) {
        // Rocks stay on the grass, off the paved ways.
        const double x = r.range(30, w - 30), y = r.range(kFloorTop + 20, h - 20);
        // A rejected position is skipped, not drawn again, so there may be fewer than ten rocks.
        // The limits leave a margin around the ways, 30 points beside the gate's and 20 above and
        // below the cross way, because a stone of up to 22 reaches beyond its centre. The radius
        // is drawn after this test, so a skip also changes the numbers that later rocks receive.
        if (std::abs(x - gx) < 100 || (y > 520 && y < 640)) continue;
        stone(cr, x, y, r.range(10, 22), {0.62, 0.60, 0.56}, 22 + i);
    }
    lowerShade(cr, w, h, {0.35, 0.45, 0.25});
}

void GroundArt::bambooGrove(cairo_t* cr, int w, int h) {
    sky(cr, w, {0.78, 0.88, 0.80}, {0.94, 0.96, 0.88}, 31);
    ridge(cr, w, 190, 150, {0.35, 0.55, 0.42}, 0.4, 32, 6);
    mist(cr, w, 180, 80, {0.95, 0.97, 0.92}, 0.8);
    Rng rng(33);
    // Two passes of 34 stems each: the first is darker and rooted lower, the second is rooted 30
    // points higher in the plain colour and painted over it.
    for (int layer = 0; layer < 2; ++layer)
        for (int i = 0; i < 34; ++i)
            SceneryArt::bamboo(cr, rng.range(0, w), kFloorTop + rng.range(-10, 20) - layer * 30,
                               rng.range(180, 260), rng.range(8, 13),
                               Color{0.36, 0.62, 0.32}.darker(layer ? 0.0 : 0.25));
    // Stems of the second pass can end up to 20 points above the floor's edge. This band, from
    // kFloorTop - 65 to kFloorTop + 5, veils those feet, so it belongs after the stems and before
    // the floor.
    mist(cr, w, kFloorTop - 30, 70, {0.92, 0.96, 0.88}, 0.55);
    floorBase(cr, w, h, {0.52, 0.66, 0.38}, {0.38, 0.54, 0.28});
    washes(cr, w, {0.25, 0.42, 0.18}, 0.25, 30, 34);
    // Fallen bamboo leaves and a stone path winding through.
    cairo_move_to(cr, -20, 700);
    // The path runs from x -20 to 1620, which puts its broad ends outside a canvas 1600 wide.
    cairo_curve_to(cr, 400, 560, 900, 820, 1620, 520);
    Ink::set(cr, {0.70, 0.66, 0.52}, 0.8);
    cairo_set_line_width(cr, 70);
    cairo_stroke(cr);
    for (int i = 0; i < 22; ++i) {
        const double t = i / 21.0;
        // Dividing by 21 makes t reach exactly 1 on the last of the 22 stones. They go from (-20,
        // 700) to (1620, 520), the same ends as the path, on a sine wave of their own whose swing
        // shrinks from 100 towards 50.
        const double x = -20 + t * 1640, y = 700 - 180 * t + std::sin(t * kPi * 2) * 100 * (1 - t * 0.5);
        stone(cr, x, y, 16, {0.72, 0.70, 0.64}, 35 + i);
    }
    for (int i = 0; i < 60; ++i) {
        const double x = rng.range(0, w), y = rng.range(kFloorTop, h);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.range(0, kPi));
        Ink::ellipse(cr, 0, 0, 7, 2);
        // Restoring before the fill is fine, as Cairo transforms points when they are added to the
        // path and save and restore do not touch the path. The leaf stays turned, while the fill
        // runs with the normal transform. Half a turn is range enough because an ellipse looks the
        // same after it.
        cairo_restore(cr);
        Ink::set(cr, {0.72, 0.66, 0.30}, 0.7);
        cairo_fill(cr);
    }
    stoneLantern(cr, 260, 420, 44);
    stoneLantern(cr, 1340, 380, 44);
    tufts(cr, 0, kFloorTop, w, h, {0.16, 0.32, 0.12}, 240, 36);
    // These stems are rooted 20 points below the canvas, so just their upper parts show and frame
    // the foreground. The shade that follows darkens them too.
    for (int i = 0; i < 12; ++i)
        SceneryArt::bamboo(cr, rng.range(0, w), h + 20, rng.range(80, 120), 11, {0.28, 0.52, 0.26});
    lowerShade(cr, w, h, {0.25, 0.40, 0.20});
}

void GroundArt::mountainPass(cairo_t* cr, int w, int h) {
    sky(cr, w, {0.80, 0.83, 0.88}, {0.95, 0.92, 0.86}, 41);
    ridge(cr, w, 170, 160, {0.40, 0.40, 0.45}, 0.5, 42, 4);
    mist(cr, w, 170, 70, {0.95, 0.94, 0.92}, 0.7);
    // Cliffs on both sides, cut with ink strokes.
    Rng rng(43);
    // Cliffs are spaced 200 apart and 230 wide at the foot, so without the jitter neighbours would
    // overlap by 30. Each is finished with its outline, cracks and pine before the next begins,
    // which lets a later cliff cover the edge of an earlier one. The feet at kFloorTop + 20 vanish
    // under the floor.
    for (int i = 0; i < 9; ++i) {
        const double x = i * 200 + rng.range(-40, 40), top = kFloorTop - rng.range(140, 200);
        cairo_move_to(cr, x - 110, kFloorTop + 20);
        cairo_line_to(cr, x - 60, top + 30);
        cairo_line_to(cr, x - 10, top);
        cairo_line_to(cr, x + 50, top + 20);
        cairo_line_to(cr, x + 120, kFloorTop + 20);
        cairo_close_path(cr);
        Ink::vgradient(cr, top, kFloorTop + 20, {0.58, 0.54, 0.50}, {0.40, 0.36, 0.34});
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        for (int k = 0; k < 5; ++k) {
            const double sx = x - 50 + k * 25;
            cairo_move_to(cr, sx, top + 40 + k * 6);
            cairo_line_to(cr, sx + rng.range(-10, 10), kFloorTop - rng.range(0, 40));
        }
        Ink::set(cr, Ink::kInk, 0.4);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        SceneryArt::pine(cr, x + rng.range(-20, 20), top + 12, rng.range(50, 70), {0.22, 0.36, 0.28}, false);
    }
    floorBase(cr, w, h, {0.68, 0.58, 0.44}, {0.54, 0.45, 0.33});
    washes(cr, w, {0.40, 0.32, 0.24}, 0.25, 30, 44);
    // Wheel ruts along the road.
    for (int k = 0; k < 2; ++k) {
        cairo_move_to(cr, -10, 560 + k * 90);
        cairo_curve_to(cr, 500, 500 + k * 90, 1100, 640 + k * 90, 1610, 560 + k * 90);
        Ink::set(cr, {0.42, 0.34, 0.26}, 0.45);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 18; ++i)
        stone(cr, rng.range(20, w - 20), rng.range(kFloorTop + 20, h - 10), rng.range(10, 30),
              {0.60, 0.55, 0.50}, 45 + i);
    // A wooden signpost.
    cairo_rectangle(cr, 1180, 300, 8, 90);
    Ink::fillOutlined(cr, {0.45, 0.30, 0.18}, 1.5);
    // The board follows the post so that it covers it. Its tip at y 322 is halfway between the
    // edges at 310 and 334, which makes it an arrow to the right.
    cairo_move_to(cr, 1150, 310);
    cairo_line_to(cr, 1230, 310);
    cairo_line_to(cr, 1246, 322);
    cairo_line_to(cr, 1230, 334);
    cairo_line_to(cr, 1150, 334);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, {0.70, 0.55, 0.35}, 1.5);
    tufts(cr, 0, kFloorTop, w, h, {0.35, 0.30, 0.18}, 160, 46);
    for (int i = 0; i < 9; ++i)
        SceneryArt::pine(cr, i * 190 + rng.range(0, 60), h + 8, rng.range(80, 110), {0.22, 0.34, 0.26},
                         false);
    lowerShade(cr, w, h, {0.40, 0.32, 0.24});
}

void GroundArt::arena(cairo_t* cr, int w, int h) {
    sky(cr, w, {0.90, 0.82, 0.70}, {0.98, 0.92, 0.80}, 51);
    ridge(cr, w, 140, 100, {0.55, 0.45, 0.40}, 0.4, 52, 5);
    // Stands full of onlookers, and a row of banners.
    for (int row = 0; row < 3; ++row) {
        const double y = kFloorTop - 150 + row * 44;
        // Three rows of 44 starting at kFloorTop - 150 end at kFloorTop - 18, two points below the
        // edge where the floor begins, so no gap opens. A change in row height or count must keep
        // that overlap.
        cairo_rectangle(cr, 0, y, w, 44);
        Ink::vgradient(cr, y, y + 44, Color{0.55, 0.32, 0.22}.darker(row * 0.08),
                       Color{0.45, 0.25, 0.18}.darker(row * 0.08));
        cairo_fill(cr);
        Rng rng(53 + row);
        for (int i = 0; i < 44; ++i) {
            // Spectators sit 37 apart, and the middle row is shifted by 18, about half a place, so
            // that its heads fall between those of the other rows.
            const double x = 14 + i * 37 + (row % 2) * 18 + rng.range(-4, 4);
            cairo_arc(cr, x, y + 14, 8, 0, 2 * kPi);
            Ink::set(cr, Ink::kSkin.darker(rng.range(0, 0.2)));
            cairo_fill_preserve(cr);
            Ink::set(cr, Ink::kInk);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            Ink::roundRect(cr, x - 9, y + 22, 18, 20, 5);
            // Adding 1 maps the draw onto elements 1 to 5, provided next() stays below 1.
            Ink::set(cr, Ink::element(1 + static_cast<int>(rng.next() * 5)).darker(0.2));
            cairo_fill(cr);
        }
        cairo_move_to(cr, 0, y + 44);
        cairo_line_to(cr, w, y + 44);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    floorBase(cr, w, h, {0.74, 0.66, 0.54}, {0.62, 0.54, 0.42});
    // The ring: stone tiles in a wide ellipse, the five elements round its rim.
    const double cx = w / 2.0, cy = 560;
    // The shadow is 10 larger than the ring and 10 lower, so it shows mainly along the front rim.
    // These radii are fixed while the centre follows w, so the ring needs a canvas of at least
    // 1420 to fit with its shadow.
    Ink::ellipse(cr, cx, cy + 10, 710, 300);
    Ink::set(cr, Ink::kInk, 0.3);
    cairo_fill(cr);
    Ink::ellipse(cr, cx, cy, 700, 290);
    Ink::radial(cr, cx, cy, 700, {0.88, 0.84, 0.74}, {0.72, 0.66, 0.56});
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Clipping keeps the tile joints inside the ring. The matching restore after the joints is
    // essential, because a clip can only shrink until then and the banners and drums would
    // otherwise be cut away.
    cairo_save(cr);
    Ink::ellipse(cr, cx, cy, 700, 290);
    cairo_clip(cr);
    Ink::set(cr, {0.55, 0.50, 0.42}, 0.4);
    cairo_set_line_width(cr, 1.5);
    for (int i = 1; i < 6; ++i) {
        Ink::ellipse(cr, cx, cy, 700 * i / 6.0, 290 * i / 6.0);
        cairo_stroke(cr);
    }
    // Spokes are 15 degrees apart and begin on the innermost ellipse, not at the centre, where 24
    // lines would merge into a blot. Scaling cosine and sine by the two radii puts both ends
    // exactly on the ellipses.
    for (int i = 0; i < 24; ++i) {
        const double a = i * kPi / 12;
        cairo_move_to(cr, cx + std::cos(a) * 700 / 6, cy + std::sin(a) * 290 / 6);
        cairo_line_to(cr, cx + std::cos(a) * 700, cy + std::sin(a) * 290);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    Ink::ellipse(cr, cx, cy, 640, 258);
    Ink::set(cr, Ink::kSeal, 0.7);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int e = 1; e <= 5; ++e) {
        // Element 1 is at the top and the others follow clockwise in steps of 72 degrees. Element
        // 2, at -18 degrees, lands about 571 right of the centre and 73 above it. Markers reach
        // out to 634 by 251, just inside the red line at 640 by 258.
        const double a = -kPi / 2 + (e - 1) * 2 * kPi / 5;
        const double ex = cx + std::cos(a) * 600, ey = cy + std::sin(a) * 235;
        Ink::ellipse(cr, ex, ey, 34, 16);
        Ink::set(cr, Ink::element(e), 0.85);
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    Ink::ellipse(cr, cx, cy, 110, 46);
    Ink::set(cr, Ink::kSeal, 0.45);
    cairo_fill(cr);
    // Banners on poles along the back.
    for (int i = 0; i < 9; ++i) {
        const double x = 80 + i * 180;
        // Poles are drawn after the floor, unlike the stands, so their feet at kFloorTop + 20 stay
        // visible and the banners hang in front of the crowd.
        cairo_move_to(cr, x, kFloorTop + 20);
        cairo_line_to(cr, x, kFloorTop - 130);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        cairo_move_to(cr, x, kFloorTop - 130);
        cairo_line_to(cr, x + 44, kFloorTop - 126);
        cairo_line_to(cr, x + 40, kFloorTop - 56);
        cairo_line_to(cr, x + 22, kFloorTop - 66);
        cairo_line_to(cr, x, kFloorTop - 60);
        cairo_close_path(cr);
        // Nine banners cycle through the five elements, so elements 1 to 4 appear twice and
        // element 5 once.
        Ink::fillOutlined(cr, Ink::element(1 + i % 5), 1.5);
    }
    for (double x : {120.0, 1480.0}) {
        // Drums on stands at the ends.
        Ink::ellipse(cr, x, 400, 44, 50);
        Ink::fillOutlined(cr, Ink::kSeal, 2);
        Ink::ellipse(cr, x, 400, 30, 36);
        Ink::fillOutlined(cr, Ink::kParchment, 1.5);
    }
    // Grass begins 40 points above kFloorBottom instead of at kFloorTop as on other grounds, which
    // leaves the upper floor bare.
    tufts(cr, 0, kFloorBottom - 40, w, h, {0.40, 0.38, 0.22}, 80, 56);
    lowerShade(cr, w, h, {0.50, 0.42, 0.32});
}

void GroundArt::snowfield(cairo_t* cr, int w, int h) {
    sky(cr, w, {0.72, 0.80, 0.92}, {0.94, 0.96, 1.0}, 61);
    ridge(cr, w, 180, 180, {0.55, 0.62, 0.76}, 0.5, 62, 4);
    // Snow caps on the far peaks.
    ridge(cr, w, 120, 90, {1.0, 1.0, 1.0}, 0.5, 63, 6);
    mist(cr, w, 200, 80, {0.97, 0.98, 1.0}, 0.8);
    // This one generator serves the far pines, stones, near pines and snowflakes in turn, so an
    // extra draw in an early loop moves everything placed after it. Far pines are rooted at
    // kFloorTop - 20 or lower, so the floor hides all their feet.
    Rng rng(64);
    for (int i = 0; i < 18; ++i)
        SceneryArt::pine(cr, rng.range(0, w), kFloorTop + rng.range(-20, 10), rng.range(110, 170),
                         {0.18, 0.34, 0.32}, true);
    floorBase(cr, w, h, {0.95, 0.97, 1.0}, {0.84, 0.88, 0.95});
    washes(cr, w, {0.65, 0.72, 0.88}, 0.3, 30, 65);
    // Frozen pond and drifts.
    Ink::ellipse(cr, 480, 700, 190, 60);
    Ink::radial(cr, 480, 700, 190, {0.85, 0.93, 1.0}, {0.60, 0.74, 0.90});
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kInk, 0.5);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
        cairo_move_to(cr, 380 + k * 50, 680 + k * 5);
        cairo_line_to(cr, 410 + k * 50, 700 + k * 4);
    }
    Ink::set(cr, Ink::kWhite, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 14; ++i)
        stone(cr, rng.range(20, w - 20), rng.range(kFloorTop + 30, h - 10), rng.range(10, 20),
              {0.62, 0.66, 0.74}, 66 + i);
    // Footprints crossing the field.
    for (int i = 0; i < 30; ++i) {
        // The sine makes the trail wander, and the 12 points added to odd prints set left and
        // right feet apart. With 30 prints it runs from x 200 to 1418.
        const double x = 200 + i * 42, y = 560 + std::sin(i * 0.5) * 40 + (i % 2) * 12;
        Ink::ellipse(cr, x, y, 5, 3);
        Ink::set(cr, {0.60, 0.66, 0.80}, 0.6);
        cairo_fill(cr);
    }
    for (int i = 0; i < 10; ++i)
        SceneryArt::pine(cr, rng.range(0, w), h + 10, rng.range(90, 120), {0.16, 0.30, 0.28}, true);
    lowerShade(cr, w, h, {0.70, 0.76, 0.88});
    // Falling snow over everything.
    for (int i = 0; i < 260; ++i) {
        // Flakes come after lowerShade so that the tint does not dull them. Each is filled
        // separately because each has its own opacity.
        cairo_arc(cr, rng.range(0, w), rng.range(0, h), rng.range(1.5, 3.5), 0, 2 * kPi);
        Ink::set(cr, Ink::kWhite, rng.range(0.5, 0.9));
        cairo_fill(cr);
    }
}

void GroundArt::desert(cairo_t* cr, int w, int h) {
    sky(cr, w, {0.96, 0.80, 0.56}, {0.99, 0.92, 0.74}, 71);
    cairo_arc(cr, w * 0.2, 80, 44, 0, 2 * kPi);
    Ink::set(cr, {0.98, 0.55, 0.25}, 0.75);
    cairo_fill(cr);
    ridge(cr, w, 200, 110, {0.80, 0.58, 0.38}, 0.5, 72, 4);
    ridge(cr, w, 225, 70, {0.72, 0.50, 0.32}, 0.55, 73, 6);
    // A ruined stone gate on the horizon.
    Rng rng(74);
    for (int i = 0; i < 2; ++i) {
        // Pillars go 20 points below kFloorTop and the floor later covers their lowest 40, so 130
        // of the 170 points remain in view.
        cairo_rectangle(cr, 1100 + i * 130, kFloorTop - 150, 34, 170);
        Ink::fillOutlined(cr, {0.78, 0.62, 0.44}, 2);
    }
    // The lintel ends at x 1200, short of the second pillar at 1230, which is what makes the gate
    // look broken.
    cairo_move_to(cr, 1080, kFloorTop - 150);
    cairo_line_to(cr, 1200, kFloorTop - 165);
    cairo_line_to(cr, 1190, kFloorTop - 140);
    cairo_line_to(cr, 1080, kFloorTop - 130);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, {0.70, 0.55, 0.38}, 2);
    for (int i = 0; i < 6; ++i) {
        const double x = 100 + i * 160 + rng.range(-30, 30), ht = rng.range(50, 110);
        // The same overlap applies here: a column of height ht shows ht - 20 points once the floor
        // is laid, between 30 and 90.
        cairo_rectangle(cr, x, kFloorTop - ht, 28, ht + 20);
        Ink::fillOutlined(cr, {0.80, 0.64, 0.44}, 2);
    }
    floorBase(cr, w, h, {0.92, 0.78, 0.52}, {0.84, 0.68, 0.42});
    washes(cr, w, {0.70, 0.50, 0.28}, 0.25, 26, 75);
    // Wind ripples on the dunes.
    for (int i = 0; i < 40; ++i) {
        // Ripples are 140 long and may start at -100, so some enter from outside and the left edge
        // does not look empty.
        const double x = rng.range(-100, w), y = rng.range(kFloorTop + 20, h);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 40, y - 8, x + 90, y + 8, x + 140, y);
        Ink::set(cr, {0.66, 0.48, 0.28}, 0.35);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 12; ++i)
        stone(cr, rng.range(20, w - 20), rng.range(kFloorTop + 30, h - 10), rng.range(10, 24),
              {0.72, 0.58, 0.42}, 76 + i);
    // Dry shrubs.
    for (int i = 0; i < 16; ++i) {
        const double x = rng.range(0, w), y = rng.range(kFloorTop + 20, h);
        for (int b = 0; b < 6; ++b) {
            // The offset 2.5 is the middle of indexes 0 to 5, so the six twigs fan out evenly, up
            // to 0.875 radians either side of upright.
            const double a = -kPi / 2 + (b - 2.5) * 0.35;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + std::cos(a) * 20, y + std::sin(a) * 18);
        }
        Ink::set(cr, {0.42, 0.30, 0.18}, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    lowerShade(cr, w, h, {0.72, 0.56, 0.34});
}

void GroundArt::demonGate(cairo_t* cr, int w, int h) {
    sky(cr, w, {0.16, 0.06, 0.12}, {0.45, 0.14, 0.14}, 81);
    cairo_arc(cr, w * 0.78, 90, 52, 0, 2 * kPi);
    Ink::set(cr, {0.92, 0.22, 0.14}, 0.9);
    cairo_fill(cr);
    ridge(cr, w, 200, 170, {0.12, 0.05, 0.08}, 0.8, 82, 5);
    mist(cr, w, 210, 80, {0.55, 0.12, 0.15}, 0.5);
    Rng rng(83);
    // Jagged rocks along the horizon.
    for (int i = 0; i < 12; ++i) {
        const double x = rng.range(0, w);
        cairo_move_to(cr, x - 34, kFloorTop + 20);
        cairo_line_to(cr, x - 6, kFloorTop - rng.range(70, 140));
        cairo_line_to(cr, x + 34, kFloorTop + 20);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.16, 0.10, 0.12}, 2);
    }
    // The gate: a black arch with burning eyes and a swirling portal.
    const double gx = 800;
    // One closed path goes up and over the outer arch, then back along the inner one, giving a
    // horseshoe with an open doorway. The outer crown peaks at about y 22 and the inner at y 99,
    // which leaves the band where the eyes are placed.
    cairo_move_to(cr, gx - 200, kFloorTop + 10);
    cairo_line_to(cr, gx - 200, 60);
    cairo_curve_to(cr, gx - 100, 10, gx + 100, 10, gx + 200, 60);
    cairo_line_to(cr, gx + 200, kFloorTop + 10);
    cairo_line_to(cr, gx + 110, kFloorTop + 10);
    cairo_line_to(cr, gx + 110, 120);
    cairo_curve_to(cr, gx + 60, 92, gx - 60, 92, gx - 110, 120);
    cairo_line_to(cr, gx - 110, kFloorTop + 10);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, {0.10, 0.07, 0.08}, 3);
    // The portal uses the same inner corners and control points in the opposite direction, so it
    // fills the doorway without a gap. Alter both paths together.
    cairo_move_to(cr, gx - 110, kFloorTop + 10);
    cairo_line_to(cr, gx - 110, 120);
    cairo_curve_to(cr, gx - 60, 92, gx + 60, 92, gx + 110, 120);
    cairo_line_to(cr, gx + 110, kFloorTop + 10);
    cairo_close_path(cr);
    Ink::radial(cr, gx, 180, 160, {0.95, 0.35, 0.60}, {0.25, 0.04, 0.12});
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        // Each arc covers 4 radians, about 229 degrees, and starts 1.3 radians further round than
        // the smaller one inside it, which gives the swirl. Stroking inside the loop also matters,
        // as cairo_arc would otherwise link the arcs with straight lines.
        cairo_arc(cr, gx, 180, 18 + i * 20, i * 1.3, i * 1.3 + 4);
        Ink::set(cr, {1.0, 0.65, 0.85}, 0.5);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    for (int e = 0; e < 2; ++e) {
        Ink::ellipse(cr, gx - 44 + e * 88, 56, 20, 9);
        Ink::set(cr, {1.0, 0.50, 0.10});
        cairo_fill(cr);
    }
    for (int i = 0; i < 2; ++i) {
        // Horns on the gate.
        const double s = i == 0 ? -1 : 1;
        // Multiplying the offsets by s mirrors one set of coordinates to both sides of the gate.
        cairo_move_to(cr, gx + s * 150, 50);
        cairo_curve_to(cr, gx + s * 200, 10, gx + s * 230, -10, gx + s * 250, 0);
        cairo_curve_to(cr, gx + s * 220, 20, gx + s * 200, 50, gx + s * 180, 70);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.85, 0.80, 0.70}, 2);
    }
    floorBase(cr, w, h, {0.30, 0.20, 0.24}, {0.20, 0.12, 0.16});
    washes(cr, w, {0.55, 0.12, 0.10}, 0.25, 24, 84);
    // Lava cracks glowing through the floor.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Round joins keep the sharp bends of the cracks from growing spikes, which would stand out in
    // the 9-point glow.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < 22; ++i) {
        double x = rng.range(0, w), y = rng.range(kFloorTop + 20, h);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 5; ++k) {
            // A crack always advances to the right, 100 to 300 points over its five segments, so
            // it cannot fold back on itself, while y drifts freely by up to 22 a step.
            x += rng.range(20, 60);
            y += rng.range(-22, 22);
            cairo_line_to(cr, x, y);
        }
        Ink::set(cr, {1.0, 0.35, 0.08}, 0.35);
        cairo_set_line_width(cr, 9);
        // The path is kept so that the bright core follows the same line. The wide faint glow must
        // come first, or it would veil the core.
        cairo_stroke_preserve(cr);
        Ink::set(cr, {1.0, 0.75, 0.30}, 0.9);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 14; ++i)
        stone(cr, rng.range(20, w - 20), rng.range(kFloorTop + 30, h - 10), rng.range(10, 26),
              {0.28, 0.22, 0.26}, 85 + i);
    // Braziers beside the gate.
    for (double x : {gx - 260.0, gx + 260.0}) {
        // Braziers are painted after the floor, so their stands remain visible down to kFloorTop +
        // 40. The flame rises from the stand's top edge and is 4 points wider on each side.
        cairo_rectangle(cr, x - 12, kFloorTop - 10, 24, 50);
        Ink::fillOutlined(cr, {0.25, 0.20, 0.20}, 2);
        cairo_move_to(cr, x - 16, kFloorTop - 10);
        cairo_curve_to(cr, x - 20, kFloorTop - 40, x - 4, kFloorTop - 50, x, kFloorTop - 80);
        cairo_curve_to(cr, x + 6, kFloorTop - 50, x + 20, kFloorTop - 40, x + 16, kFloorTop - 10);
        cairo_close_path(cr);
        Ink::set(cr, {1.0, 0.55, 0.12}, 0.95);
        cairo_fill(cr);
    }
    lowerShade(cr, w, h, {0.18, 0.08, 0.10});
    // Embers drifting up.
    for (int i = 0; i < 120; ++i) {
        cairo_arc(cr, rng.range(0, w), rng.range(0, h), rng.range(1, 2.5), 0, 2 * kPi);
        Ink::set(cr, {1.0, 0.6, 0.2}, rng.range(0.4, 0.9));
        cairo_fill(cr);
    }
}

// Kinds 0 to 5 have cases of their own; any other number, negative ones included, paints the demon
// gate instead of failing. A new ground therefore needs a case here, or its number silently gives
// that picture.
void GroundArt::draw(cairo_t* cr, int w, int h, int kind) {
    switch (kind) {
    case 0:
        city(cr, w, h);
        break;
    case 1:
        bambooGrove(cr, w, h);
        break;
    case 2:
        mountainPass(cr, w, h);
        break;
    case 3:
        arena(cr, w, h);
        break;
    case 4:
        snowfield(cr, w, h);
        break;
    case 5:
        desert(cr, w, h);
        break;
    default:
        demonGate(cr, w, h);
        break;
    }
}

} // namespace assetgen
