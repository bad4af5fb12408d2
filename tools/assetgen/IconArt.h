#pragma once

#include "Ink.h"

#include <cairo.h>

namespace assetgen {

// Per-id pictures: hero portraits, item icons, element icons, item-type placeholders, gem slots.
class IconArt {
public:
    static constexpr int kHeroes = 12;
    static constexpr int kItems = 24;

    static void hero(cairo_t* cr, int w, int h, int id);
    static void item(cairo_t* cr, int w, int h, int id);
    static void element(cairo_t* cr, int w, int h, int element);
    static void elementSymbol(cairo_t* cr, double cx, double cy, double s, int element, const Color& c);
    static void itemType(cairo_t* cr, int w, int h, int type);
    static void gemSlot(cairo_t* cr, int w, int h, int slot, bool dim);
    // Element of a hero id (1 metal, 2 wood, 3 earth, 4 water, 5 fire).
    static int heroElement(int id);
};

} // namespace assetgen
