#pragma once

#include <cairo.h>

namespace assetgen {

// The program's icon (the desktop entry's, the window's and the web page's): a lacquered tile
// with a sect's hall under a gold sun in front of ink mountains, a sword across it and the red
// seal.
class AppIcon {
public:
    static constexpr int kSize = 256;
    static void draw(cairo_t* cr, int size);
};

} // namespace assetgen
