#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// Armature textures ship as ".pvr.ccz". The layout, byte for byte:
//   CCZ header, 16 bytes, big-endian: "CCZ!" | u16 compression type (0 = zlib) | u16 version (2) |
//   u32 reserved (0) | u32 length of the uncompressed data.
//   Then the zlib stream of a PVR v2 file: a 52-byte little-endian header of thirteen u32 fields
//   headerLength (52), height, width, mipmapCount (0), flags (pixel format 0x12 = RGBA8888 in the
//   low byte), dataLength (width * height * 4), bpp (32), rMask 0x000000ff, gMask 0x0000ff00,
//   bMask 0x00ff0000, aMask 0xff000000, tag "PVR!" (0x21525650), numSurfaces (1),
//   followed by width * height * 4 bytes of straight RGBA, rows top-down.
class PvrCcz {
public:
    static std::vector<uint8_t> encode(int width, int height, const std::vector<uint8_t>& rgba);
};

} // namespace assetgen
