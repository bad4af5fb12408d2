#pragma once

#include <cairo.h>

namespace assetgen {

// One-shot skill effects, drawn frame by frame: 0 the spawn glow, 1 metal slash, 2 wood leaves,
// 3 earth shards, 4 water splash, 5 fire burst.
class EffectArt {
public:
    static constexpr int kFrames = 8;
    static void frame(cairo_t* cr, int w, int h, int effect, int frame);
};

} // namespace assetgen
