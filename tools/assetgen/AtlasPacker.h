#pragma once

#include "Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// Where a trimmed frame's box sat in the picture it was cut from; empty for an untrimmed frame.
struct Trim {
    int x = 0, y = 0;                      // top-left of the kept box in the source, y down
    int sourceWidth = 0, sourceHeight = 0; // 0: the frame is its canvas
};

// A named picture waiting to be packed.
struct Frame {
    std::string name;
    std::shared_ptr<Canvas> canvas;
    Trim trim;
};

// Where a frame landed in its texture.
struct PackedFrame {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
    std::shared_ptr<Canvas> canvas;
    Trim trim;
};

struct PackedSheet {
    int width = 0, height = 0;
    std::vector<PackedFrame> frames;
};

// Packs frames into one texture of at most 2048 x 2048 (a skyline, tallest first) and writes the
// sprite-sheet plist (format 2) that names the texture relative to the plist's folder.
class AtlasPacker {
public:
    static constexpr int kMaxSide = 2048;
    // A shared page may be twice as tall as a sheet. What the city, a battle and the pop-ups over
    // them draw (armatures, effects, bars, the font, buildings, panels, buttons) then lies on one
    // page and draws in one call, where two square pages cut it in two and made a call of every
    // change between them. It costs no more memory than the two square pages it replaces, and
    // 4096 is a side the GPUs and browsers the game runs on take.
    static constexpr int kMaxPageHeight = 4096;
    static constexpr int kPadding = 2;

    // False when the frames do not fit one texture kMaxSide wide and `maxHeight` tall.
    static bool pack(const std::vector<Frame>& frames, PackedSheet& sheet, int maxHeight = kMaxSide);
    // Packs groups of frames onto pages of at most kMaxSide x kMaxPageHeight, each group whole on
    // one page (a sheet names one picture), each onto the first page that still holds it, in the
    // given order. pageOfGroup[i] is group i's page. False when a group alone does not fit a page.
    static bool packPages(const std::vector<std::vector<Frame>>& groups, std::vector<PackedSheet>& pages,
                          std::vector<int>& pageOfGroup);
    static Canvas compose(const PackedSheet& sheet);
    static std::string plist(const PackedSheet& sheet, const std::string& textureFileName);
    // The plist of the named frames only (the frames of one sheet on a shared page).
    static std::string plist(const PackedSheet& sheet, const std::string& textureFileName,
                             const std::vector<std::string>& names);

    // The frame cut down to the box of its visible pixels, with where that box sat. The box keeps
    // the source's parity, so the drawn frame stays on whole pixels; a blank frame keeps 2 x 2.
    static Frame trimmed(const Frame& frame);
};

} // namespace assetgen
