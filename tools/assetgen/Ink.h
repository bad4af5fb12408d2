#pragma once

#include "Typeface.h"

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen {

struct Color {
    double r, g, b;
    Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
    Color lighter(double t) const { return mix({1, 1, 1}, t); }
    Color darker(double t) const { return mix({0, 0, 0}, t); }
};

// Small deterministic generator for scattered details (grass, stars, bamboo); fixed seeds only.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / 16777216.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t state_;
};

// The ink-and-jade palette and the shapes every picture is made of.
class Ink {
public:
    static const Color kInk, kParchment, kParchmentDark, kSeal, kJade, kJadeLight, kVermilion, kGold,
        kGoldLight, kGrey, kSkin, kWhite;
    // Element colours 1 metal, 2 wood, 3 earth, 4 water, 5 fire.
    static Color element(int element);

    static void set(cairo_t* cr, const Color& c, double alpha = 1.0);
    static void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
    static void vgradient(cairo_t* cr, double y0, double y1, const Color& top, const Color& bottom,
                          double alpha = 1);
    static void radial(cairo_t* cr, double cx, double cy, double r, const Color& inner, const Color& outer,
                       double innerAlpha = 1, double outerAlpha = 1);

    // Parchment sheet with a dark ink border, optional red seal at the lower right.
    static void parchment(cairo_t* cr, double x, double y, double w, double h, double corner, bool seal,
                          uint32_t seed);
    // Lacquered button: jade, vermilion or pale celadon body, gold rim; state 0 normal, 1 pressed,
    // 2 disabled.
    enum ButtonStyle { Jade, Vermilion, Celadon };
    static void button(cairo_t* cr, double x, double y, double w, double h, ButtonStyle style, int state);
    static void roundButton(cairo_t* cr, double cx, double cy, double r, ButtonStyle style, int state);
    static void coin(cairo_t* cr, double cx, double cy, double r);
    static void gem(cairo_t* cr, double cx, double cy, double r, const Color& c);
    static void star(cairo_t* cr, double cx, double cy, double r, bool filled);
    static void seal(cairo_t* cr, double cx, double cy, double size);
    static void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
                         double turn);
    // Fills the current path and strokes it with the ink outline (the look of every cel shape).
    static void fillOutlined(cairo_t* cr, const Color& fill, double outline = 1.6, double alpha = 1);
    // Adds an ellipse centred on (cx, cy) to the path as its own sub-path.
    static void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

    // Centred text with an optional dark outline; size in pixels.
    static void text(cairo_t* cr, Typeface::Style face, double size, const std::string& utf8, double cx,
                     double cy, const Color& fill, double outline = 0, const Color& outlineColor = kInk);
    static void desaturate(cairo_t* cr, int w, int h);
};

} // namespace assetgen
