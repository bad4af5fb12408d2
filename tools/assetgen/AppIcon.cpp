#include "AppIcon.h"

#include "Ink.h"
#include "SceneryArt.h"

#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void AppIcon::draw(cairo_t* cr, int size) {
    // Drawn on a 256 grid and scaled, so every size is the same picture, sharp at its own size.
    cairo_save(cr);
    const double k = size / 256.0;
    cairo_scale(cr, k, k);

    // The tile: jade lacquer with a gold rim, its shadow below it.
    Ink::roundRect(cr, 14, 18, 232, 232, 44);
    Ink::set(cr, Ink::kInk, 0.45);
    cairo_fill(cr);
    Ink::roundRect(cr, 10, 10, 232, 232, 44);
    Ink::vgradient(cr, 10, 242, Ink::kJadeLight.lighter(0.1), Ink::kJade.darker(0.35));
    cairo_fill_preserve(cr);
    Ink::set(cr, Ink::kGold);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_save(cr);
    Ink::roundRect(cr, 20, 20, 212, 212, 36);
    cairo_clip(cr);

    // A low gold sun behind ink mountains.
    Ink::radial(cr, 126, 104, 62, Ink::kGoldLight, Ink::kGold, 1, 0.0);
    cairo_arc(cr, 126, 104, 62, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, 126, 104, 40, 0, 2 * kPi);
    Ink::set(cr, Ink::kGoldLight, 0.95);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 178);
    cairo_line_to(cr, 40, 128);
    cairo_line_to(cr, 70, 150);
    cairo_line_to(cr, 104, 112);
    cairo_line_to(cr, 150, 160);
    cairo_line_to(cr, 190, 120);
    cairo_line_to(cr, 256, 170);
    cairo_line_to(cr, 256, 256);
    cairo_line_to(cr, 0, 256);
    cairo_close_path(cr);
    Ink::vgradient(cr, 112, 256, Ink::kInk.lighter(0.25), Ink::kInk);
    cairo_fill(cr);

    // The sect's hall: two roofs over red pillars on a stone step.
    Ink::roundRect(cr, 62, 200, 132, 16, 3);
    Ink::fillOutlined(cr, Ink::kGrey.lighter(0.3), 2.4);
    Ink::roundRect(cr, 80, 160, 96, 42, 2);
    Ink::fillOutlined(cr, Ink::kParchmentDark, 2.4);
    for (double x : {86.0, 118.0, 132.0, 164.0}) {
        cairo_rectangle(cr, x, 160, 7, 42);
        Ink::fillOutlined(cr, Ink::kVermilion, 1.6);
    }
    cairo_rectangle(cr, 112, 176, 32, 26);
    Ink::fillOutlined(cr, Ink::kInk.lighter(0.15), 1.6);
    SceneryArt::roof(cr, 128, 164, 60, 26, Ink::kSeal);
    Ink::roundRect(cr, 96, 120, 64, 20, 2);
    Ink::fillOutlined(cr, Ink::kParchmentDark, 2.2);
    SceneryArt::roof(cr, 128, 124, 44, 24, Ink::kSeal);

    // A sword across the lower left, point up.
    cairo_save(cr);
    cairo_translate(cr, 64, 196);
    cairo_rotate(cr, -kPi / 4);
    cairo_move_to(cr, -5, -18);
    cairo_line_to(cr, -5, -118);
    cairo_line_to(cr, 0, -132);
    cairo_line_to(cr, 5, -118);
    cairo_line_to(cr, 5, -18);
    cairo_close_path(cr);
    Ink::fillOutlined(cr, Ink::kWhite.mix(Ink::kGrey, 0.25), 2.2);
    Ink::roundRect(cr, -20, -20, 40, 8, 3);
    Ink::fillOutlined(cr, Ink::kGold, 2);
    Ink::roundRect(cr, -4, -12, 8, 30, 2);
    Ink::fillOutlined(cr, Ink::kSeal.darker(0.3), 2);
    cairo_arc(cr, 0, 22, 6, 0, 2 * kPi);
    Ink::fillOutlined(cr, Ink::kGold, 2);
    cairo_restore(cr);
    cairo_restore(cr);

    Ink::seal(cr, 198, 198, 46);
    cairo_restore(cr);
}

} // namespace assetgen
