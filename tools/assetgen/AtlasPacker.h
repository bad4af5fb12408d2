#pragma once

#include "Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// A named picture waiting to be packed.
struct Frame {
    std::string name;
    std::shared_ptr<Canvas> canvas;
};

// Where a frame landed in its texture.
struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    std::shared_ptr<Canvas> canvas;
};

struct PackedSheet {
    int width = 0, height = 0;
    std::vector<PackedFrame> frames;
};

// Packs frames into one texture of at most 2048 x 2048 (shelves, tallest first) and writes the
// sprite-sheet plist (format 2) that names the texture relative to the plist's folder.
class AtlasPacker {
public:
    static constexpr int kMaxSide = 2048;
    static constexpr int kPadding = 2;

    // False when the frames do not fit one texture.
    static bool pack(const std::vector<Frame>& frames, PackedSheet& sheet);
    static Canvas compose(const PackedSheet& sheet);
    static std::string plist(const PackedSheet& sheet, const std::string& textureFileName);
};

} // namespace assetgen
