#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// One picture being drawn: an ARGB32 Cairo surface with its context. Drawing code uses the usual
// screen orientation of Cairo (y grows downwards); the frame is stored the same way.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Straight (not premultiplied) RGBA bytes, rows top-down, as textures store them.
    std::vector<uint8_t> rgba() const;
    // PNG bytes without any time stamp, so the same drawing always gives the same file.
    std::vector<uint8_t> png() const;

private:
    int width_ = 0;
    int height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// Writes bytes to a file, creating the folders on the way; false (with a message) on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeText(const std::string& path, const std::string& text);

} // namespace assetgen
