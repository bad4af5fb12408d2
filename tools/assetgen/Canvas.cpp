/*
 * Owns a Cairo image surface with its drawing context, turns the finished picture into RGBA or PNG
 * bytes, and writes bytes or text to disk. Ownership is exclusive: moving a canvas hands over both
 * pointers and leaves null behind, so each surface and context is released once.
 */
#include "Canvas.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

namespace assetgen {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this check, a self-move would destroy the surface it is meant to keep.
    if (this != &other) {
        if (cr_) cairo_destroy(cr_);
        if (surface_) cairo_surface_destroy(surface_);
        width_ = other.width_;
        height_ = other.height_;
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
    }
    return *this;
}

std::vector<uint8_t> Canvas::rgba() const {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint8_t> out(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        // Cairo may pad its rows, so the source steps by stride while the output is packed at
        // width * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            // ARGB32 is a native-endian word with alpha in the top byte, so shifting works on
            // either byte order.
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Cairo keeps colours premultiplied by alpha; textures want them straight.
            if (a != 0 && a != 255) {
                // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
                // Alpha 0 is left out because it would divide by zero.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            uint8_t* o = &out[(static_cast<size_t>(y) * width_ + x) * 4];
            o[0] = static_cast<uint8_t>(r > 255 ? 255 : r);
            o[1] = static_cast<uint8_t>(g > 255 ? 255 : g);
            o[2] = static_cast<uint8_t>(b > 255 ? 255 : b);
            o[3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}

// Cairo calls this repeatedly while encoding, so the bytes are appended.
static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> Canvas::png() const {
    std::vector<uint8_t> out;
    cairo_surface_flush(surface_);
    cairo_surface_write_to_png_stream(surface_, appendBytes, &out);
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself; if the folder is missing, opening the file fails
    // and prints the message.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool writeText(const std::string& path, const std::string& text) {
    // Goes through the binary writer, so newlines are stored unchanged on every platform.
    return writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace assetgen
