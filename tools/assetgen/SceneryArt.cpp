/*
 * Draws landscapes, map sheets, stage buttons, buildings and trees as Cairo vector shapes on a
 * context the caller supplies. The larger pictures are put together from the small routines for
 * hills, pines, bamboo and roofs, and they paint from back to front. Coordinates are picture
 * pixels with y running down; the two maps convert y-up design points first. Scattered details
 * come from Rng with fixed seeds, so the order of the random draws is part of the picture. Path,
 * source, line width and dash live in the shared context, so a routine sets what it needs before
 * it strokes.
 */
#include "SceneryArt.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = M_PI;

} // namespace

// Builds one closed outline from left to right. A pass adds a curve up to a summit and a curve
// down to a valley, and that valley is where the next pass begins. Summits reach 55 to 100% of
// height above baseY. peaks must be above zero because it divides the width.
void SceneryArt::mountains(cairo_t* cr, double w, double baseY, double height, const Color& c, double alpha,
                           uint32_t seed, int peaks) {
    Rng rng(seed);
    cairo_move_to(cr, 0, baseY);
    double x = 0;
    const double step = w / peaks;
    // Runs one peak past the right edge so that the ridge does not end inside the picture: w = 800
    // and 5 peaks give a step of 160 and six passes, ending at x = 960.
    while (x < w + step) {
        const double peakX = x + step * rng.range(0.3, 0.7);
        const double peakY = baseY - height * rng.range(0.55, 1.0);
        cairo_curve_to(cr, x + step * 0.2, baseY - height * 0.2, peakX - step * 0.15, peakY + height * 0.1,
                       peakX, peakY);
        cairo_curve_to(cr, peakX + step * 0.15, peakY + height * 0.1, x + step * 0.8, baseY - height * 0.25,
                       x + step, baseY - height * rng.range(0.05, 0.3));
        x += step;
    }
    // Closes the shape 400 rows below the base line. The gradient has already faded to a quarter
    // of alpha at baseY + 60 and keeps that value further down, so the hills thin out like mist
    // instead of ending in an edge.
    cairo_line_to(cr, w + step, baseY + 400);
    cairo_line_to(cr, 0, baseY + 400);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseY - height, 0, baseY + 60);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, alpha * 0.25);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Scatters flat blots over the given box. The blots collect in one path that is filled once, so
// with a translucent colour overlapping blots do not turn darker. A size of 10 gives half-widths
// from 9 to 25.2 and half-heights from 3.5 to 9.8.
void SceneryArt::dapple(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& c, double alpha,
                        int count, double size, uint32_t seed) {
    Rng rng(seed);
    Ink::set(cr, c, alpha);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(x0, x1), y = rng.range(y0, y1), s = size * rng.range(0.5, 1.4);
        Ink::ellipse(cr, x, y, s * 1.8, s * 0.7);
    }
    cairo_fill(cr);
}

void SceneryArt::bamboo(cairo_t* cr, double x, double baseY, double height, double width, const Color& c) {
    const double seg = width * 4.5;
    // Stacks segments upwards with a 2-pixel gap as the joint. Whole segments are drawn, so the
    // stalk can pass height: width 7 makes a segment 31.5 long, and a height of 52 takes two of
    // them, ending 61 above the base.
    for (double y = baseY; y > baseY - height; y -= seg) {
        Ink::roundRect(cr, x - width / 2, y - seg + 2, width, seg - 2, width * 0.3);
        Ink::set(cr, c);
        cairo_fill_preserve(cr);
        Ink::set(cr, c.darker(0.45));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    // A few leaves near the top.
    for (int i = 0; i < 3; ++i) {
        // Leaves hang left, right, left, starting 20 rows below the nominal top and 26 rows apart.
        // Their length follows the stalk: 5.5 widths, or 38.5 pixels for a width of 7.
        const double ly = baseY - height + 20 + i * 26, dir = (i % 2) ? 1 : -1;
        cairo_move_to(cr, x, ly);
        cairo_curve_to(cr, x + dir * width * 2, ly - 10, x + dir * width * 4, ly - 6, x + dir * width * 5.5,
                       ly + 4);
        cairo_curve_to(cr, x + dir * width * 3.5, ly + 4, x + dir * width * 2, ly + 4, x, ly);
        Ink::set(cr, c.darker(0.15));
        cairo_fill(cr);
    }
}

void SceneryArt::pine(cairo_t* cr, double x, double baseY, double height, const Color& c, bool snow) {
    cairo_rectangle(cr, x - height * 0.04, baseY - height * 0.25, height * 0.08, height * 0.25);
    Ink::set(cr, {0.35, 0.22, 0.12});
    cairo_fill(cr);
    for (int tier = 0; tier < 3; ++tier) {
        // Tiers go from the bottom up, so a narrower one covers the tip of the one below. The
        // lowest spans 0.18 to 0.60 of height above the base, the last 0.58 to 1.00, so the tree
        // is exactly height tall.
        const double top = baseY - height * (0.45 + tier * 0.2) - height * 0.15;
        const double bottom = baseY - height * (0.18 + tier * 0.2);
        const double half = height * (0.32 - tier * 0.08);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, bottom);
        cairo_line_to(cr, x - half, bottom);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, c.darker(tier * 0.05), 1.4);
        if (snow) {
            cairo_move_to(cr, x, top);
            // The same factor of 0.45 along the height and the half-width keeps the cap's lower
            // corners exactly on the slanted sides of the tier.
            cairo_line_to(cr, x + half * 0.45, top + (bottom - top) * 0.45);
            cairo_line_to(cr, x - half * 0.45, top + (bottom - top) * 0.45);
            cairo_close_path(cr);
            Ink::set(cr, {0.97, 0.98, 1.0});
            cairo_fill(cr);
        }
    }
}

// y is the eaves line and h the rise to the ridge. The tips stick out beyond hw by 0.4 h and lift
// by 0.35 h: hw = 58 and h = 20 put them 66 from the centre and 7 above y. Callers stacking roofs
// must allow for that overhang.
void SceneryArt::roof(cairo_t* cr, double cx, double y, double hw, double h, const Color& c) {
    // A curved roof whose eaves turn up at both ends.
    cairo_move_to(cr, cx - hw - h * 0.4, y - h * 0.35);
    cairo_curve_to(cr, cx - hw * 0.6, y, cx - hw * 0.3, y - h * 0.55, cx - hw * 0.25, y - h);
    cairo_line_to(cr, cx + hw * 0.25, y - h);
    cairo_curve_to(cr, cx + hw * 0.3, y - h * 0.55, cx + hw * 0.6, y, cx + hw + h * 0.4, y - h * 0.35);
    cairo_curve_to(cr, cx + hw * 0.7, y + h * 0.08, cx - hw * 0.7, y + h * 0.08, cx - hw - h * 0.4,
                   y - h * 0.35);
    cairo_close_path(cr);
    Ink::vgradient(cr, y - h, y, c.lighter(0.15), c.darker(0.25));
    // Filling with preserve keeps the outline for the ink stroke. The stroke comes second because
    // the fill would cover its inner half.
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - hw * 0.25, y - h);
    cairo_line_to(cr, cx + hw * 0.25, y - h);
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- battle grounds and the city

void SceneryArt::cityMap(cairo_t* cr, int w, int h) {
    // The sect's grounds drawn as an ink map on a large scroll. Positions below are design points
    // (y up), turned into picture rows with 480 - y.
    auto Y = [h](double y) { return h - y; };
    Ink::parchment(cr, 4, 4, w - 8, h - 8, 24, true, 77);
    // The clip keeps hills, river and trees off the parchment's border. It stays active until the
    // restore at the end, which also drops the line settings made in between.
    cairo_save(cr);
    Ink::roundRect(cr, 20, 20, w - 40, h - 40, 16);
    cairo_clip(cr);
    // Two ranges with different seeds and peak counts overlap, a tall jade one and a lower,
    // fainter ink one, so their summits do not line up. Their base lines are picture rows, not
    // design points, and lie near the top of the sheet.
    mountains(cr, w, 95, 70, Ink::kJade.darker(0.3), 0.22, 501, 6);
    mountains(cr, w, 115, 45, Ink::kInk, 0.14, 502, 9);
    // River across the middle.
    cairo_move_to(cr, -10, Y(190));
    cairo_curve_to(cr, 200, Y(230), 300, Y(150), 470, Y(205));
    cairo_curve_to(cr, 620, Y(250), 700, Y(170), 820, Y(200));
    Ink::set(cr, {0.30, 0.50, 0.70}, 0.35);
    cairo_set_line_width(cr, 20);
    cairo_stroke(cr);
    // Sect wall drawn as a dashed ink outline round the grounds.
    Ink::roundRect(cr, 60, 70, w - 120, h - 150, 30);
    const double wall[] = {14, 6};
    cairo_set_dash(cr, wall, 2, 0);
    Ink::set(cr, Ink::kInk, 0.35);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Dotted roads between the places the navigation bar puts on this map.
    const double dash[] = {6, 8};
    // Replaces the wall's dash pattern, which would otherwise still be in force for the roads.
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 106, Y(255));
    cairo_curve_to(cr, 180, Y(300), 250, Y(230), 312, Y(275));
    cairo_curve_to(cr, 400, Y(320), 460, Y(230), 541, Y(269));
    // Starts a separate sub-path, so no line joins it to the first road. The two short roads
    // further down begin and end on points of these long ones, such as (312, 275) and (383, 154);
    // move such a point in both places or the junction opens.
    cairo_move_to(cr, 200, Y(110));
    cairo_curve_to(cr, 260, Y(160), 330, Y(140), 383, Y(154));
    cairo_curve_to(cr, 450, Y(170), 500, Y(100), 568, Y(114));
    cairo_move_to(cr, 312, Y(275));
    cairo_curve_to(cr, 340, Y(220), 360, Y(200), 383, Y(154));
    cairo_move_to(cr, 541, Y(269));
    cairo_curve_to(cr, 560, Y(200), 580, Y(160), 568, Y(114));
    // All four roads are stroked in one go, so their translucent colour does not double where they
    // meet.
    Ink::set(cr, Ink::kSeal, 0.55);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Back to solid lines; the pines' outlines would come out dashed otherwise.
    cairo_set_dash(cr, nullptr, 0, 0);
    Rng rng(503);
    for (int i = 0; i < 18; ++i) {
        const double x = rng.range(40, w - 40), y = rng.range(140, h - 40);
        pine(cr, x, y, rng.range(24, 38), Ink::kJade.darker(0.2), false);
    }
    // A compass rose in the lower left corner.
    const double cx = 70, cy = h - 70;
    Ink::starPath(cr, cx, cy, 26, 6, 4, 0);
    Ink::set(cr, Ink::kInk, 0.55);
    cairo_fill(cr);
    // A smaller star turned by 45 degrees fills the gaps between the four long points, which makes
    // an eight-pointed rose.
    Ink::starPath(cr, cx, cy, 16, 4, 4, M_PI / 4);
    Ink::set(cr, Ink::kSeal, 0.6);
    cairo_fill(cr);
    cairo_restore(cr);
}

void SceneryArt::markerTiles(cairo_t* cr, int w, int h) {
    const Color colours[] = {Ink::element(1), Ink::element(2), Ink::element(3),
                             Ink::element(4), Ink::element(5), Ink::kSeal};
    // The strip is cut into squares of side h, so h must be above zero. The division drops a
    // remainder: 480 by 80 gives six tiles, 500 by 80 also six. A strip narrower than h still gets
    // one tile, and colours repeat from the seventh on.
    const int tiles = std::max(1, w / h);
    for (int i = 0; i < tiles; ++i) {
        const double x = i * h;
        const Color& c = colours[i % 6];
        Ink::roundRect(cr, x + 4, 4, h - 8, h - 8, 8);
        Ink::set(cr, c, 0.45);
        cairo_fill_preserve(cr);
        Ink::set(cr, c.darker(0.4));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // One dot per kind, so the tiles tell apart in a picture without colours too.
        for (int d = 0; d <= i; ++d) {
            // Dots fill rows of three: d = 4 lands in the second column of the second row, at x +
            // 30 and row 42.
            cairo_arc(cr, x + 12 + (d % 3) * 18, 18 + (d / 3) * 24, 5, 0, 2 * M_PI);
            Ink::set(cr, Ink::kInk, 0.8);
            cairo_fill(cr);
        }
    }
}

void SceneryArt::stageMap(cairo_t* cr, int w, int h) {
    // The chapter's stages stand in three rows, bottom to top, joined like a winding road: the road
    // turns at the ends of the rows (design y about 123, 249 and 375).
    auto Y = [h](double y) { return h - y; };
    Ink::parchment(cr, 4, 4, w - 8, h - 8, 24, true, 91);
    cairo_save(cr);
    Ink::roundRect(cr, 20, 20, w - 40, h - 40, 16);
    cairo_clip(cr);
    mountains(cr, w, 80, 55, Ink::kInk, 0.18, 601, 5);
    // One generator serves both the strokes below and the pines further down. An extra draw in the
    // first loop would move the pines as well.
    Rng rng(603);
    for (int i = 0; i < 5; ++i) {
        const double x = rng.range(80, w - 80), y = rng.range(30, 60);
        cairo_move_to(cr, x - 40, y);
        cairo_curve_to(cr, x - 20, y - 12, x + 20, y - 12, x + 40, y);
        Ink::set(cr, Ink::kInk, 0.25);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Rebuilds the path for a stroke, since stroking consumes it, and clears the dash again so
    // that the next layer starts solid. A null dash means an unbroken line. The round caps and
    // joins stay set until the restore.
    auto road = [&](double width, const Color& c, double alpha, const double* dash) {
        cairo_move_to(cr, 40, Y(123));
        cairo_line_to(cr, 740, Y(123));
        cairo_curve_to(cr, 800, Y(123), 800, Y(249), 740, Y(249));
        cairo_line_to(cr, 150, Y(249));
        cairo_curve_to(cr, 70, Y(249), 70, Y(375), 150, Y(375));
        cairo_line_to(cr, 700, Y(375));
        if (dash) cairo_set_dash(cr, dash, 2, 0);
        Ink::set(cr, c, alpha);
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    };
    // The layers stack from wide to narrow: 34 under 26 leaves a dark edge of 4 pixels on both
    // sides, and the dashed centre line goes on top.
    road(34, Ink::kParchmentDark.darker(0.15), 0.6, nullptr);
    road(26, {0.90, 0.82, 0.62}, 1, nullptr);
    // Round caps add half the line width at both ends of a dash, so at width 3 the marks look 11
    // long with gaps of 7.
    const double dash[] = {8, 10};
    road(3, Ink::kSeal, 0.6, dash);
    // Scenery between the rows.
    for (int i = 0; i < 24; ++i) {
        const double x = rng.range(30, w - 30);
        // 186 and 312 lie midway between the road rows (123, 249, 375) and 60 lies below the
        // lowest one. The jitter of 18 either way keeps the trees' feet clear of the rows.
        const double band = (i % 3) == 0 ? 186 : ((i % 3) == 1 ? 312 : 60);
        const double y = Y(band + rng.range(-18, 18));
        pine(cr, x, y, rng.range(22, 34), Ink::kJade.darker(0.25), false);
    }
    cairo_move_to(cr, 20, Y(440));
    cairo_curve_to(cr, 200, Y(420), 300, Y(460), 460, Y(430));
    Ink::set(cr, {0.30, 0.50, 0.70}, 0.35);
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void SceneryArt::place(cairo_t* cr, int w, int h, int kind, bool closed) {
    // The navigation bar's places: the city's buildings in small, 5 and 6 are places not open yet.
    const int b = kind <= 4 ? kind : kind + 1;
    cairo_save(cr);
    // Fits a 160 by 180 building into the picture with one scale for both axes, centred across.
    // For 80 by 80 both ratios are 0.5. The cell may run past the bottom edge, but the building's
    // ground shadow ends at row 144 of 180. Frame 1 is the pose in which banners and signs are at
    // rest.
    const double k = std::min(w / 160.0, (h + 10) / 180.0);
    cairo_translate(cr, (w - 160 * k) / 2.0, -4);
    cairo_scale(cr, k, k);
    building(cr, 160, 180, b, 1);
    cairo_restore(cr);
    // Greying takes the whole w by h picture, so it follows the restore, and the plank is drawn
    // after it.
    if (closed) {
        Ink::desaturate(cr, w, h);
        // Closed: a plank across the door.
        cairo_move_to(cr, w * 0.3, h * 0.62);
        cairo_line_to(cr, w * 0.7, h * 0.78);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    }
}

void SceneryArt::cloud(cairo_t* cr, int w, int h) {
    // Centre x, centre y and radius as fractions. The radius scales with the width, not the
    // height, so the puffs stay round while a flat picture pushes them closer together.
    static const double puffs[][3] = {
        {0.2, 0.65, 0.18}, {0.38, 0.45, 0.24}, {0.58, 0.42, 0.26}, {0.78, 0.6, 0.18}, {0.5, 0.7, 0.2}};
    for (const auto& p : puffs) {
        // cairo_arc draws a line from the current point to its start; the new sub-path prevents
        // such lines between the puffs. One fill for all of them keeps overlaps from showing
        // through the translucent white.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0] * w, p[1] * h, p[2] * w * 0.9, 0, 2 * kPi);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.86, 0.88, 0.92, 0.75);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Ink curls along the lower edge, as clouds are drawn on scrolls.
    for (int i = 0; i < 3; ++i) {
        cairo_new_sub_path(cr);
        // Angles grow clockwise on screen because y runs down, so 0 to pi is the lower half of the
        // circle.
        cairo_arc(cr, w * (0.3 + i * 0.2), h * 0.72, h * 0.1, 0, kPi);
    }
    Ink::set(cr, Ink::kInk, 0.18);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void SceneryArt::spawnMark(cairo_t* cr, int w, int h) {
    // Spawn points show faintly on the ground.
    Ink::ellipse(cr, w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3);
    // The ellipse is inset by 3 pixels, which leaves room for the 1 pixel by which the gold stroke
    // reaches outside the path.
    Ink::set(cr, Ink::kInk, 0.12);
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kGold, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void SceneryArt::emptyPlot(cairo_t* cr, int w, int h) {
    // Tilled soil with a bamboo fence ring.
    Ink::ellipse(cr, w / 2.0, h / 2.0 + 4, w / 2.0 - 3, h / 2.0 - 8);
    Ink::radial(cr, w / 2.0, h / 2.0 + 4, w / 2.0, {0.55, 0.38, 0.22}, {0.36, 0.24, 0.14});
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kInk, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, w * 0.25, h * 0.42 + i * 9);
        cairo_curve_to(cr, w * 0.4, h * 0.38 + i * 9, w * 0.6, h * 0.46 + i * 9, w * 0.75, h * 0.42 + i * 9);
    }
    Ink::set(cr, {0.25, 0.16, 0.08}, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 10; ++i) {
        // The angles run from 9 to 171 degrees in steps of 18. Their sines are positive, which
        // points down, so the ten posts stand along the front edge and rise 12 pixels from it.
        const double a = kPi * 0.05 + i * kPi * 0.1;
        const double x = w / 2.0 + std::cos(a) * (w / 2.0 - 4), y = h / 2.0 + 4 + std::sin(a) * (h / 2.0 - 9);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - 12);
    }
    Ink::set(cr, {0.75, 0.65, 0.35});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void SceneryArt::nextRing(cairo_t* cr, int w, int h) {
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 3;
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        // Trims 0.2 radians from both ends of a quarter turn, which leaves gaps of 0.4 radians,
        // about 23 degrees, between the arcs. The red dot below sits on the arc's starting end.
        cairo_arc(cr, cx, cy, r, a + 0.2, a + kPi / 2 - 0.2);
        Ink::set(cr, Ink::kGoldLight, 0.95);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        const double ax = cx + std::cos(a + 0.2) * r, ay = cy + std::sin(a + 0.2) * r;
        cairo_arc(cr, ax, ay, 4, 0, 2 * kPi);
        Ink::set(cr, Ink::kVermilion);
        cairo_fill(cr);
    }
}

void SceneryArt::stageIcon(cairo_t* cr, int w, int h, int type) {
    // Stage buttons by stage type: 1 bamboo grove, 2 mountain pass, 3 memorial stele, 4 snow peak,
    // 5 desert ruin, 6 demon gate. Type 3 doubles as the stone that marks a fallen hero.
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    // Types other than 3 get a disc with a clip, opened here and closed by the matching test after
    // the switch. The two conditions must stay the same, or save and restore no longer pair up.
    // The stele has no disc and stands free.
    if (type != 3) {
        cairo_arc(cr, cx, cy + 1.5, r, 0, 2 * kPi);
        Ink::set(cr, Ink::kInk, 0.45);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        // type indexes this table directly, without wrapping, so it must lie between 1 and 6. The
        // third colour is not used; it keeps the later entries in step with their types.
        static const Color back[] = {{0.55, 0.75, 0.50}, {0.70, 0.62, 0.52}, {0.7, 0.7, 0.7},
                                     {0.82, 0.88, 0.96}, {0.95, 0.80, 0.55}, {0.45, 0.20, 0.30}};
        Ink::radial(cr, cx, cy, r, back[type - 1].lighter(0.4), back[type - 1].darker(0.2));
        cairo_fill(cr);
        // With this clip the scenes can run out to the picture's corners, and the disc trims them.
        cairo_save(cr);
        cairo_arc(cr, cx, cy, r - 1, 0, 2 * kPi);
        cairo_clip(cr);
    }
    switch (type) {
    case 1:
        // Three stalks of bamboo before a pale moon.
        cairo_arc(cr, cx + 10, cy - 10, 14, 0, 2 * kPi);
        Ink::set(cr, Ink::kParchment.lighter(0.4), 0.9);
        cairo_fill(cr);
        // Stalks stand 15 pixels apart on the bottom edge. The middle one asks for 62 instead of
        // 52, and the colour grows lighter by a tenth from stalk to stalk.
        for (int i = 0; i < 3; ++i)
            bamboo(cr, cx - 16 + i * 15, h, 52 + (i % 2) * 10, 7, Color{0.22, 0.52, 0.24}.lighter(i * 0.1));
        break;
    case 2:
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, cx - 14, cy - 18);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + 14, cy - 22);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.45, 0.40, 0.38}, 1.5);
        // A war banner on the pass.
        cairo_move_to(cr, cx + 14, cy - 22);
        cairo_line_to(cr, cx + 14, cy - 34);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_rectangle(cr, cx + 14, cy - 34, 12, 8);
        Ink::set(cr, Ink::kSeal);
        cairo_fill(cr);
        break;
    case 3: {
        // Stone stele on a mound, with a stick of incense.
        Ink::ellipse(cr, cx, h - 12, r * 0.8, 8);
        Ink::set(cr, {0.4, 0.3, 0.2}, 0.8);
        cairo_fill(cr);
        cairo_move_to(cr, cx - 16, h - 12);
        cairo_line_to(cr, cx - 16, 20);
        // Pi to 2 pi passes over the top, which rounds the head of the stone. Centre row 20 and
        // radius 16 put the crown at row 4, where the gradient below starts.
        cairo_arc(cr, cx, 20, 16, kPi, 2 * kPi);
        cairo_line_to(cr, cx + 16, h - 12);
        cairo_close_path(cr);
        Ink::vgradient(cr, 4, h - 12, {0.72, 0.72, 0.70}, {0.48, 0.48, 0.46});
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - 6, 22 + i * 10);
            cairo_line_to(cr, cx + 6, 22 + i * 10);
        }
        Ink::set(cr, Ink::kInk, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + 22, h - 10);
        cairo_line_to(cr, cx + 22, h - 30);
        Ink::set(cr, Ink::kSeal);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        break;
    }
    case 4:
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, cx, cy - 22);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.55, 0.62, 0.75}, 1.5);
        // The cap's tip is the mountain's own summit at cy - 22, and the two inner points give its
        // lower edge a jagged line.
        cairo_move_to(cr, cx - 12, cy - 6);
        cairo_line_to(cr, cx, cy - 22);
        cairo_line_to(cr, cx + 12, cy - 6);
        cairo_line_to(cr, cx + 4, cy - 10);
        cairo_line_to(cr, cx - 4, cy - 4);
        cairo_close_path(cr);
        Ink::set(cr, {1, 1, 1});
        cairo_fill(cr);
        break;
    case 5:
        cairo_move_to(cr, 0, cy + 14);
        cairo_curve_to(cr, cx - 10, cy, cx + 10, cy + 20, w, cy + 8);
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.88, 0.70, 0.42}, 1.5);
        cairo_rectangle(cr, cx - 14, cy - 18, 8, 28);
        cairo_rectangle(cr, cx + 6, cy - 10, 8, 20);
        Ink::fillOutlined(cr, {0.72, 0.56, 0.38}, 1.5);
        break;
    default:
        cairo_move_to(cr, cx - 20, h);
        cairo_line_to(cr, cx - 20, cy - 12);
        cairo_curve_to(cr, cx - 10, cy - 24, cx + 10, cy - 24, cx + 20, cy - 12);
        cairo_line_to(cr, cx + 20, h);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.12, 0.08, 0.10}, 1.5);
        Ink::ellipse(cr, cx, cy + 10, 10, 16);
        Ink::set(cr, {0.95, 0.3, 0.5}, 0.85);
        cairo_fill(cr);
        break;
    }
    if (type != 3) {
        // The clip has to go before the rim is stroked, as it ends at r - 1 and would cut the rim
        // away.
        cairo_restore(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        Ink::set(cr, Ink::kGold);
        cairo_set_line_width(cr, 3.5);
        // The same circle is stroked twice: a thin ink line runs down the middle of the wide gold
        // one. With r 2 pixels short of the edge, the rim's outer side still has a quarter of a
        // pixel to spare.
        cairo_stroke_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
}

// ---------------------------------------------------------------- buildings

void SceneryArt::building(cairo_t* cr, int w, int h, int kind, int frame) {
    // The footprint centre sits 30% up from the bottom (the buildings' anchor).
    const double cx = w / 2.0, base = h * 0.70;
    // Gives 0, 1, 0, -1 for frames 1 to 4 and then repeats. Swinging and waving parts use it, so a
    // loop of four frames closes without a jump.
    const double wave = std::sin((frame - 1) * kPi / 2);
    Ink::ellipse(cr, cx, base + 4, w * 0.44, 14);
    Ink::set(cr, Ink::kInk, 0.25);
    cairo_fill(cr);
    // Stone platform.
    cairo_move_to(cr, cx - 62, base - 10);
    cairo_line_to(cr, cx + 62, base - 10);
    cairo_line_to(cr, cx + 70, base + 6);
    cairo_line_to(cr, cx - 70, base + 6);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, {0.72, 0.70, 0.66}, 1.5);

    struct Style {
        Color roof, wall;
        int tiers;
    };
    static const Style styles[] = {
        {{0.20, 0.55, 0.45}, {0.95, 0.92, 0.84}, 2}, {{0.70, 0.25, 0.15}, {0.93, 0.86, 0.70}, 1},
        {{0.85, 0.65, 0.20}, {0.96, 0.92, 0.82}, 3}, {{0.55, 0.15, 0.12}, {0.90, 0.86, 0.78}, 2},
        {{0.15, 0.10, 0.12}, {0.30, 0.24, 0.26}, 1}, {{0.35, 0.45, 0.30}, {0.92, 0.88, 0.76}, 1},
        {{0.30, 0.30, 0.34}, {0.80, 0.74, 0.66}, 1}};
    // Kinds above 7 wrap round to an earlier colour set, but the tests on kind below do not wrap:
    // kind 8 gets the first style without its moon gate. kind must be at least 1, since 0 would
    // give index -1.
    const Style& st = styles[(kind - 1) % 7];

    // The gate is complete in itself and returns early, so it gets no walls, lanterns or smoke.
    if (kind == 5) {
        // Boss gate: a black stone torii-like gate with burning braziers.
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? cx - 48 : cx + 36;
            cairo_rectangle(cr, x, base - 90, 12, 82);
            Ink::fillOutlined(cr, {0.22, 0.16, 0.18});
        }
        roof(cr, cx, base - 88, 56, 26, st.roof);
        cairo_rectangle(cr, cx - 36, base - 80, 72, 72);
        Ink::radial(cr, cx, base - 44, 50, {0.9, 0.3, 0.55}, {0.3, 0.05, 0.15});
        cairo_fill(cr);
        // Swirl inside the gate turns with the frames.
        cairo_save(cr);
        cairo_translate(cr, cx, base - 44);
        // Turns the swirl by 22.5 degrees per frame. The origin was moved to the gate's centre
        // first, so the arcs turn in place.
        cairo_rotate(cr, (frame - 1) * kPi / 8);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 0, 0, 10 + i * 9, i * 2.0, i * 2.0 + 3.5);
            Ink::set(cr, {1.0, 0.7, 0.85}, 0.6);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        for (int side = 0; side < 2; ++side) {
            const double x = side == 0 ? cx - 62 : cx + 62;
            cairo_rectangle(cr, x - 6, base - 30, 12, 22);
            Ink::fillOutlined(cr, {0.3, 0.25, 0.22}, 1.2);
            // Stretches the flame by up to 20% either way, which puts its tip 41.6 to 62.4 above
            // the base. Adding side keeps the two braziers out of step.
            const double flick = 1 + 0.2 * std::sin(frame * 1.7 + side);
            cairo_move_to(cr, x - 7, base - 30);
            cairo_curve_to(cr, x - 8, base - 40 * flick, x, base - 44 * flick, x + 2 * wave,
                           base - 52 * flick);
            cairo_curve_to(cr, x + 6, base - 42 * flick, x + 8, base - 38, x + 7, base - 30);
            cairo_close_path(cr);
            Ink::set(cr, {1.0, 0.55, 0.1}, 0.95);
            cairo_fill(cr);
        }
        return;
    }

    // Walls with red pillars, then the roof tiers from the bottom up.
    const double wallTop = base - 50;
    // The wall is 40 high from base - 50, so it ends on the platform's upper edge at base - 10.
    // Its four pillars start at -48, -18, 12 and 42 from the centre, and the door fits between the
    // inner two.
    cairo_rectangle(cr, cx - 48, wallTop, 96, 40);
    Ink::fillOutlined(cr, st.wall, 1.5);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, cx - 48 + i * 30, wallTop, 6, 40);
        Ink::set(cr, Ink::kSeal);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, cx - 12, wallTop + 12, 24, 28);
    Ink::fillOutlined(cr, {0.35, 0.20, 0.12}, 1.2);
    // Starts 4 rows below the wall's top, so the first roof overlaps the wall and no gap shows.
    double y = wallTop + 4;
    double hw = 58;
    // The next storey's wall is painted before this tier's roof, which hides its foot; the
    // following roof then covers its top. Half-widths shrink by 0.74: 58, 42.9, 31.8.
    for (int t = 0; t < st.tiers; ++t) {
        if (t + 1 < st.tiers) {
            // The storey above, partly hidden by this roof.
            cairo_rectangle(cr, cx - hw * 0.5, y - 34, hw * 1.0, 24);
            Ink::fillOutlined(cr, st.wall, 1.3);
            for (int i = 0; i < 3; ++i) {
                cairo_rectangle(cr, cx - hw * 0.5 + 4 + i * hw * 0.42, y - 30, 4, 20);
                Ink::set(cr, Ink::kSeal);
                cairo_fill(cr);
            }
        }
        roof(cr, cx, y, hw, st.tiers == 3 ? 18 : 20, st.roof);
        // Also runs after the last tier, so y ends one step above the top roof's eaves. The
        // finial, the chimney and the smoke are placed from that value, so a change of step moves
        // them too.
        y -= st.tiers == 3 ? 26 : 30;
        hw *= 0.74;
    }
    // Details by kind.
    switch (kind) {
    case 1: { // summoning hall: a round moon gate in which a jade light pulses
        // Runs through 0.55, 0.9, 0.55 and 0.2 over four frames. The 0.1 added for the inner light
        // brings it to 1.0 at most, a full alpha.
        const double glow = 0.55 + 0.35 * std::sin((frame - 1) * kPi / 2);
        const double gy = wallTop + 24;
        cairo_arc(cr, cx, gy, 17, 0, 2 * kPi);
        Ink::set(cr, st.wall.darker(0.2));
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_arc(cr, cx, gy, 14, 0, 2 * kPi);
        Ink::radial(cr, cx, gy, 14, Ink::kJadeLight.lighter(0.5), Ink::kJade.darker(0.3), glow + 0.1, 0.9);
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {
            // Three sparks sit 120 degrees apart and turn by 30 per frame. After four frames they
            // have moved by one spacing, so the loop closes without a visible jump.
            const double a = (frame - 1) * kPi / 6 + i * 2 * kPi / 3;
            cairo_arc(cr, cx + std::cos(a) * 8, gy + std::sin(a) * 8, 2, 0, 2 * kPi);
            Ink::set(cr, Ink::kWhite, glow);
            cairo_fill(cr);
        }
        break;
    }
    case 2: { // shop: striped awning and a coin sign swinging
        cairo_rectangle(cr, cx - 52, wallTop + 4, 104, 10);
        Ink::set(cr, Ink::kParchment);
        cairo_fill(cr);
        for (int i = 0; i < 6; ++i) {
            cairo_rectangle(cr, cx - 52 + i * 18, wallTop + 4, 9, 10);
            Ink::set(cr, Ink::kVermilion);
            cairo_fill(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, cx + 58, wallTop + 10);
        // The origin is the sign's hook, so string and coin swing about it, by 0.15 radians or
        // about 9 degrees either way.
        cairo_rotate(cr, wave * 0.15);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, 10);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        Ink::coin(cr, 0, 20, 10);
        cairo_restore(cr);
        // Counter with jars and a bolt of cloth.
        cairo_rectangle(cr, cx - 46, base - 26, 92, 14);
        Ink::fillOutlined(cr, {0.55, 0.36, 0.20}, 1.4);
        for (int i = 0; i < 3; ++i) {
            const double jx = cx - 36 + i * 14;
            cairo_arc(cr, jx, base - 31, 6, 0, 2 * kPi);
            Ink::fillOutlined(cr, i == 1 ? Color{0.25, 0.45, 0.70} : Color{0.70, 0.45, 0.25}, 1.1);
        }
        Ink::roundRect(cr, cx + 14, base - 38, 26, 12, 5);
        Ink::fillOutlined(cr, Ink::kVermilion.lighter(0.2), 1.1);
        break;
    }
    // The offsets undo the last loop step (26), go up by the roof's height (18) and add 2 for
    // clearance. They match the numbers used for three tiers, so change both together. The star's
    // outer radius moves between 4.5 and 7.5.
    case 3: { // VIP pavilion: gold finial that sparkles
        // y is one storey above the top roof, whose ridge is 18 points over its eaves.
        Ink::starPath(cr, cx, y + 26 - 18 - 2, 6 + wave * 1.5, 2.5, 4, frame * 0.3);
        Ink::set(cr, Ink::kGoldLight);
        cairo_fill(cr);
        break;
    }
    case 4: { // hall of deeds: a red banner waving on a pole
        const double px = cx + 60;
        cairo_move_to(cr, px, base - 10);
        cairo_line_to(cr, px, base - 100);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, px, base - 100);
        // The points on the pole carry no wave term, so the cloth stays fastened there while its
        // free edge moves up and down by 3.
        cairo_curve_to(cr, px + 10, base - 104 + wave * 4, px + 16, base - 96 - wave * 4, px + 24,
                       base - 100 + wave * 3);
        cairo_line_to(cr, px + 24, base - 70 + wave * 3);
        cairo_curve_to(cr, px + 16, base - 66 - wave * 4, px + 10, base - 74 + wave * 4, px, base - 70);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, Ink::kSeal, 1.2);
        // A stele recording the sect's deeds, on a tortoise-like plinth.
        const double sx = cx - 62;
        Ink::roundRect(cr, sx - 12, base - 14, 24, 8, 3);
        Ink::fillOutlined(cr, {0.55, 0.55, 0.52}, 1.2);
        cairo_move_to(cr, sx - 8, base - 14);
        cairo_line_to(cr, sx - 8, base - 52);
        cairo_arc(cr, sx, base - 52, 8, kPi, 2 * kPi);
        cairo_line_to(cr, sx + 8, base - 14);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.70, 0.70, 0.66}, 1.3);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, sx - 3, base - 48 + i * 9);
            cairo_line_to(cr, sx + 3, base - 48 + i * 9);
        }
        Ink::set(cr, Ink::kInk, 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        break;
    }
    case 6: { // tea house: a tea flag on a bamboo pole and a steaming pot
        const double px = cx - 58;
        cairo_move_to(cr, px, base - 8);
        cairo_line_to(cr, px, base - 92);
        Ink::set(cr, {0.45, 0.62, 0.30});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // The hem drops and rises by 2 pixels while the upper edge stays fixed to the pole.
        cairo_rectangle(cr, px + 2, base - 92, 16, 34 + wave * 2);
        Ink::fillOutlined(cr, Ink::kParchment, 1.2);
        cairo_arc(cr, px + 10, base - 78, 4, 0, 2 * kPi);
        Ink::set(cr, Ink::kSeal);
        cairo_fill(cr);
        cairo_arc(cr, cx + 56, base - 18, 9, 0, 2 * kPi);
        Ink::fillOutlined(cr, {0.30, 0.28, 0.26}, 1.2);
        break;
    }
    case 7: { // forge: a brick chimney with sparks and an anvil
        // With a single roof y lies 10 rows above the ridge, so the chimney starts 16 above it and
        // runs down in front of the tiles. The sparks climb 2 rows per frame.
        cairo_rectangle(cr, cx + 26, y - 6, 14, 40);
        Ink::fillOutlined(cr, {0.55, 0.30, 0.22}, 1.3);
        for (int i = 0; i < 4; ++i) {
            cairo_arc(cr, cx + 33 + std::sin(frame + i) * 6, y - 12 - i * 7 - frame * 2, 1.8, 0, 2 * kPi);
            Ink::set(cr, {1.0, 0.6, 0.2}, 0.9);
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx - 64, base - 24);
        cairo_line_to(cr, cx - 40, base - 24);
        cairo_line_to(cr, cx - 46, base - 16);
        cairo_line_to(cr, cx - 58, base - 16);
        cairo_close_path(cr);
        Ink::fillOutlined(cr, {0.30, 0.30, 0.34}, 1.3);
        break;
    }
    default:
        break;
    }
    // Hanging lanterns that glow in turn.
    for (int side = 0; side < 2; ++side) {
        const double lx = side == 0 ? cx - 40 : cx + 40;
        // The parity of frame plus side lights one lantern while the other dims, and they swap
        // with the next frame. Dimming lowers the green part from 0.6 to 0.48 as well as the
        // alpha.
        const double on = ((frame + side) % 2) ? 1.0 : 0.7;
        Ink::roundRect(cr, lx - 5, wallTop + 2, 10, 13, 4);
        Ink::set(cr, Color{1.0, 0.4 * on + 0.2, 0.15}, on);
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // Smoke or incense curl drifting up (the frames move it).
    const double sy = y - 8 - frame * 4;
    // The foot of the curl stays at y + 10 while the rest rises 4 rows per frame, so the curl
    // stretches upwards.
    cairo_move_to(cr, cx - 20, y + 10);
    cairo_curve_to(cr, cx - 30, sy + 8, cx - 10, sy, cx - 22, sy - 12);
    Ink::set(cr, {0.9, 0.9, 0.9}, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- trees

Color SceneryArt::fruitColor(int kind) {
    static const Color fruits[] = {{0.98, 0.60, 0.65}, {0.98, 0.60, 0.15}, {0.55, 0.25, 0.60},
                                   {0.90, 0.20, 0.20}, {0.80, 0.85, 0.30}, {0.98, 0.82, 0.25},
                                   {0.35, 0.85, 0.75}};
    // tree and treeIcon both take their fruit colour here, which keeps picture and icon alike.
    // Kinds wrap after 7 and must start at 1.
    return fruits[(kind - 1) % 7];
}

// Draws one growth stage: 1 is a sprout, 2 a small bare tree, 3 carries unripe fruit and 4 ripe
// fruit. The ground line is fixed at 78% of the height, so the foot stays put from stage to stage
// and the plant grows upwards.
void SceneryArt::tree(cairo_t* cr, int w, int h, int kind, int stage) {
    static const Color leaves[] = {{0.35, 0.62, 0.30}, {0.22, 0.55, 0.25}, {0.30, 0.50, 0.35},
                                   {0.25, 0.60, 0.20}, {0.45, 0.65, 0.30}, {0.70, 0.68, 0.25},
                                   {0.30, 0.60, 0.55}};
    const Color leaf = leaves[(kind - 1) % 7];
    const Color bark{0.42, 0.28, 0.16};
    const double cx = w / 2.0, base = h * 0.78;
    Ink::ellipse(cr, cx, base + 2, 18 + stage * 4, 5);
    Ink::set(cr, Ink::kInk, 0.3);
    cairo_fill(cr);
    if (stage == 1) {
        // A sprout with two leaves.
        cairo_move_to(cr, cx, base);
        cairo_curve_to(cr, cx - 2, base - 8, cx + 2, base - 12, cx, base - 18);
        Ink::set(cr, leaf.darker(0.2));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // side takes -1 and 1, so one set of offsets draws both leaves as mirror images.
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, cx, base - 16);
            cairo_curve_to(cr, cx + side * 6, base - 26, cx + side * 14, base - 24, cx + side * 16,
                           base - 18);
            cairo_curve_to(cr, cx + side * 10, base - 14, cx + side * 4, base - 14, cx, base - 16);
            Ink::fillOutlined(cr, leaf.lighter(0.15), 1.2);
        }
        return;
    }
    // Trunk height and crown size are pixels and do not follow w and h. At stage 4 the middle puff
    // has a radius of 19.5, which puts the crown's top about 66 above the ground line.
    const double height = stage == 2 ? 30 : (stage == 3 ? 42 : 46);
    const double crown = stage == 2 ? 15 : (stage == 3 ? 22 : 26);
    cairo_move_to(cr, cx - 4, base);
    cairo_curve_to(cr, cx - 3, base - height * 0.4, cx - 5, base - height * 0.7, cx - 2, base - height);
    cairo_line_to(cr, cx + 2, base - height);
    cairo_curve_to(cr, cx + 5, base - height * 0.7, cx + 3, base - height * 0.4, cx + 4, base);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, bark, 1.2);
    // Foliage as overlapping ink-edged puffs.
    const double top = base - height;
    static const double puffs[][3] = {
        {0, 0, 1.0}, {-0.7, 0.3, 0.7}, {0.7, 0.3, 0.7}, {-0.35, -0.45, 0.65}, {0.4, -0.4, 0.6}};
    for (const auto& p : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + p[0] * crown, top + p[1] * crown, crown * p[2] * 0.75, 0, 2 * kPi);
    }
    // The outline is stroked before the fill. The fill then hides the arcs that run inside the
    // crown and the inner half of the rest, which leaves an ink edge of 1.5 pixels round the whole
    // shape.
    Ink::set(cr, Ink::kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    Ink::radial(cr, cx, top, crown * 1.4, leaf.lighter(0.3), leaf.darker(0.2));
    cairo_fill(cr);
    if (stage >= 3) {
        const Color fc = fruitColor(kind);
        static const double spots[][2] = {{-0.5, 0.2},  {0.45, 0.3}, {0.0, -0.35},
                                          {-0.2, 0.55}, {0.6, -0.2}, {-0.6, -0.3}};
        const int count = stage == 3 ? 2 : 6;
        // Unripe trees use the first two spots of the list, so these fruits stay in the same part
        // of the crown when four more join them at stage 4.
        for (int i = 0; i < count; ++i) {
            const double fx = cx + spots[i][0] * crown, fy = top + spots[i][1] * crown;
            const double fr = stage == 3 ? 3.5 : 5.5;
            cairo_arc(cr, fx, fy, fr, 0, 2 * kPi);
            // Unripe fruit is an even blend with the leaf colour; ripe fruit gets a highlight and
            // a larger radius, 5.5 instead of 3.5.
            if (stage == 3)
                Ink::set(cr, fc.mix(leaf, 0.5));
            else
                Ink::radial(cr, fx, fy, fr, fc.lighter(0.5), fc.darker(0.2));
            cairo_fill_preserve(cr);
            Ink::set(cr, Ink::kInk);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    if (stage == 4) {
        // Ripe: a faint golden glimmer around the crown.
        cairo_arc(cr, cx, top, crown * 1.25, 0, 2 * kPi);
        Ink::set(cr, Ink::kGoldLight, 0.5);
        cairo_set_line_width(cr, 1.5);
        const double dash[] = {3, 6};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_stroke(cr);
        // There is no save around this drawing, so a dash left set would carry over into whatever
        // the caller strokes next.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void SceneryArt::treeIcon(cairo_t* cr, int w, int h, int kind) {
    const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    Ink::radial(cr, cx, cy, r, Ink::kParchment.lighter(0.3), Ink::kParchmentDark);
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A sprig of the tree's fruit.
    const Color fc = fruitColor(kind);
    cairo_move_to(cr, cx - 16, cy - 18);
    cairo_curve_to(cr, cx - 4, cy - 14, cx + 2, cy - 8, cx + 4, cy);
    Ink::set(cr, {0.40, 0.26, 0.14});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 6, cy - 14);
    cairo_curve_to(cr, cx - 2, cy - 26, cx + 12, cy - 26, cx + 16, cy - 20);
    cairo_curve_to(cr, cx + 8, cy - 12, cx, cy - 12, cx - 6, cy - 14);
    Ink::fillOutlined(cr, {0.35, 0.62, 0.30}, 1.2);
    // Offsets from the centre in pixels, which do not scale with the disc. The lowest fruit
    // reaches 24.5 below the centre, so a smaller icon would let it spill over the rim.
    static const double spots[][2] = {{-6, 6}, {8, 8}, {1, 16}};
    for (const auto& s : spots) {
        const double fx = cx + s[0], fy = cy + s[1];
        cairo_arc(cr, fx, fy, 8.5, 0, 2 * kPi);
        Ink::radial(cr, fx, fy, 8.5, fc.lighter(0.5), fc.darker(0.25));
        cairo_fill_preserve(cr);
        Ink::set(cr, Ink::kInk);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
    }
    // Prints the kind as passed in, while the fruit colour wraps: kind 8 shows an 8 on the fruit
    // of kind 1. The number sits at the upper right, about 0.88 of the radius from the centre.
    Ink::text(cr, Typeface::SansBold, 12, std::to_string(kind), cx + r * 0.62, cy - r * 0.62, Ink::kWhite,
              1.5);
}

} // namespace assetgen
