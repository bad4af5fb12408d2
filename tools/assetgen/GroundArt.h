#pragma once

#include "Ink.h"

#include <cairo.h>

namespace assetgen {

// The 1600 x 960 map pictures: 0 the sect's city, then the battle grounds 1 bamboo grove,
// 2 mountain pass, 3 arena of the ranking fights, 4 snowfield, 5 desert, 6 the demon gate of the
// boss. Units walk between y 245 and 864 from the top (the physics walls of a 1600 x 960 map);
// scenery stands above and below that band.
class GroundArt {
public:
    static constexpr double kFloorTop = 245;
    static constexpr double kFloorBottom = 864;

    static void draw(cairo_t* cr, int w, int h, int kind);

private:
    static void sky(cairo_t* cr, int w, const Color& top, const Color& low, uint32_t seed);
    static void ridge(cairo_t* cr, double w, double baseY, double height, const Color& c, double alpha,
                      uint32_t seed, int peaks);
    static void mist(cairo_t* cr, double w, double y, double height, const Color& c, double alpha);
    static void tufts(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& c, int count,
                      uint32_t seed);
    static void stone(cairo_t* cr, double x, double y, double r, const Color& c, uint32_t seed);
    static void stoneLantern(cairo_t* cr, double x, double y, double s);
    static void blossomTree(cairo_t* cr, double x, double y, double s, const Color& blossom, uint32_t seed);
    static void city(cairo_t* cr, int w, int h);
    static void bambooGrove(cairo_t* cr, int w, int h);
    static void mountainPass(cairo_t* cr, int w, int h);
    static void arena(cairo_t* cr, int w, int h);
    static void snowfield(cairo_t* cr, int w, int h);
    static void desert(cairo_t* cr, int w, int h);
    static void demonGate(cairo_t* cr, int w, int h);
};

} // namespace assetgen
