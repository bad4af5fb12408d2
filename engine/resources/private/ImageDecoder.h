#pragma once
// Texture file formats, chosen by their magic bytes: PNG (8-bit grey, grey+alpha, RGB, RGBA and
// palette; not interlaced) and .pvr.ccz (the "CCZ!" header around a zlib stream of a PVR picture:
// v2 in RGBA8888, or v3 in RGBA8888, RGBA4444, RGBA5551, RGB565 or RGB888, its metadata skipped,
// premultiplied alpha undone, only the largest mipmap level kept). Headless runs only ever ask for
// the size, which never decodes pixels.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class ImageFormat { Png, PvrCcz };

struct ImageInfo {
    ImageFormat format = ImageFormat::Png;
    int width = 0, height = 0;
};

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, rows top-down, not premultiplied
};

// Pictures larger than this on a side are refused as damage.
constexpr int kMaxImageSide = 8192;
// And so are pictures with more pixels than this (64 MiB of RGBA).
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 24;

// Reads only the header (for a ccz, inflates only the PVR header). `what` names the file in the log.
std::optional<ImageInfo> readImageInfo(std::string_view bytes, const char* what);
// Decodes the whole picture. Anything malformed gives nullopt and one log line.
std::optional<DecodedImage> decodeImage(std::string_view bytes, const char* what);
// The same without the log line: the reason goes to `error` (for a worker thread, whose caller
// says it). Touches no shared state.
std::optional<DecodedImage> decodeImageQuietly(std::string_view bytes, std::string& error);

// Makes every pixel of colour (r, g, b) transparent black: a tileset's colour key. `pitch` is the
// length of a row in bytes.
void applyColorKey(std::uint8_t* rgba, int width, int height, std::size_t pitch, std::uint8_t r,
                   std::uint8_t g, std::uint8_t b);
inline void applyColorKey(DecodedImage& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    applyColorKey(image.rgba.data(), image.width, image.height, static_cast<std::size_t>(image.width) * 4, r,
                  g, b);
}

} // namespace engine
