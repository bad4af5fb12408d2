#pragma once
// Reads sprite-sheet .plist files (the common XML plist layout). Pure: no textures, no caches, so the
// fuzzer and the tests drive it directly.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One frame as the sheet describes it, in texture pixels (y down from the sheet's top-left corner).
// x, y, width, height: the frame's box as the sprite shows it; when `rotated` the pixels are stored
// turned 90 degrees clockwise, so the box occupies height x width pixels in the texture.
// offsetX/Y: where the trimmed box's centre sits relative to the untrimmed picture's centre (y up).
// sourceWidth/Height: the untrimmed picture's size, which becomes the sprite's content size.
// aliases: other names the same frame answers to.
struct SpriteSheetFrame {
    std::string name;
    std::vector<std::string> aliases;
    float x = 0, y = 0, width = 0, height = 0;
    float offsetX = 0, offsetY = 0;
    float sourceWidth = 0, sourceHeight = 0;
    bool rotated = false;
};

struct SpriteSheet {
    std::vector<SpriteSheetFrame> frames; // in file order
    std::string textureFileName;          // metadata/textureFileName (or realTextureFileName); may be empty
    int format = 0;                       // metadata/format, 0 when absent
};

// `what` names the file in the log line. Frames that are malformed are skipped with one line each;
// a file that is not a sprite-sheet plist at all gives nullopt.
std::optional<SpriteSheet> parseSpriteSheetPlist(std::string_view xml, const char* what);

} // namespace engine
