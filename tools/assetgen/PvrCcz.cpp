/*
 * Packs RGBA pixels from the inside out: a little-endian header and the pixels go into one buffer,
 * zlib compresses that buffer, and a big-endian header is put in front of the result.
 */
#include "PvrCcz.h"

#include <zlib.h>

namespace assetgen {

namespace {
void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putBe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
} // namespace

// The header takes its data length from width and height, so rgba must hold exactly width * height
// * 4 bytes.
std::vector<uint8_t> PvrCcz::encode(int width, int height, const std::vector<uint8_t>& rgba) {
    const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
    std::vector<uint8_t> pvr;
    pvr.reserve(52 + rgba.size());
    putLe32(pvr, 52);
    putLe32(pvr, h);
    putLe32(pvr, w);
    putLe32(pvr, 0);
    putLe32(pvr, 0x12);
    putLe32(pvr, w * h * 4);
    putLe32(pvr, 32);
    putLe32(pvr, 0x000000ffu);
    putLe32(pvr, 0x0000ff00u);
    putLe32(pvr, 0x00ff0000u);
    putLe32(pvr, 0xff000000u);
    putLe32(pvr, 0x21525650u);
    putLe32(pvr, 1);
    pvr.insert(pvr.end(), rgba.begin(), rgba.end());

    // compressBound gives the worst-case size; compress2 then overwrites packedSize with the real
    // one, and the resize cuts the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, pvr.data(), static_cast<uLong>(pvr.size()), 6);
    packed.resize(packedSize);

    std::vector<uint8_t> out;
    out.reserve(16 + packed.size());
    for (char c : {'C', 'C', 'Z', '!'})
        out.push_back(static_cast<uint8_t>(c));
    putBe16(out, 0);
    putBe16(out, 2);
    putBe32(out, 0);
    // Counts header and pixels before compression: 52 + 16 = 68 for a 2 by 2 picture.
    putBe32(out, static_cast<uint32_t>(pvr.size()));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

} // namespace assetgen
