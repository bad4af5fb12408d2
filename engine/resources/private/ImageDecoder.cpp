/*
 * Turns the bytes of a PNG, or of a PVR inside a zlib-compressed CCZ wrapper, into tightly packed
 * RGBA8888, or reads just the headers to learn the size. Both paths pick the format by its first
 * bytes and share the same header checks. Inner steps report failure as a text, where an empty
 * string means success; the public functions turn a text into nullopt. Sizes are checked before
 * any pixel buffer is allocated from them, and the later loops rely on those checks instead of
 * testing bounds again. The colour key helper stands apart and edits a caller's pixels in place.
 */
#include "engine/resources/private/ImageDecoder.h"

#include "engine/base/Log.h"
#include "engine/resources/private/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The zlib stream starts right after these 16 bytes.
constexpr std::size_t kCczHeader = 16;
// Both PVR versions use a 52-byte header. Version 2 also stores this number as its first word,
// which is how checkPvrHeader recognises it.
constexpr std::size_t kPvrHeader = 52;
constexpr std::uint32_t kPvrRgba8888 = 0x12;
constexpr std::uint32_t kMaxPvrMetadata = 1u << 20;
constexpr std::uint32_t kPvr3Version = 0x03525650;        // "PVR\3" read little-endian
constexpr std::uint32_t kPvr3VersionSwapped = 0x50565203; // the same, written big-endian

// Each byte is widened before the shift: as a plain int, a first byte of 0x80 or more shifted by
// 24 would not fit. The bytes 00 00 01 00 give 256. PNG and CCZ numbers are big-endian, the PVR
// header's are little-endian.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t be16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
std::uint32_t le32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

const unsigned char* bytesOf(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Refuses zero sides, and limits the area as well as each side. The product is taken in 64 bits
// because two 32-bit sides could wrap to a small number and pass.
bool sizeAllowed(std::uint32_t w, std::uint32_t h) {
    return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide &&
           static_cast<std::int64_t>(w) * h <= kMaxImagePixels;
}

// ---- PNG ----

struct PngHeader {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
};

// Samples per pixel, which are also bytes per pixel since readPngHeader admits only 8-bit depth. A
// palette picture has one, its index. 0 marks an unknown colour type, and readPngHeader refuses on
// it.
int channelsOf(int colorType) {
    switch (colorType) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

// Walks the chunks; the callback sees (type, data) and returns false to stop. Returns the reason
// the walk failed, or "" when it reached IEND (or the callback stopped it).
template <typename Fn> std::string walkPng(std::string_view bytes, Fn&& onChunk) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) return "not a PNG file";
    std::size_t pos = 8;
    bool first = true;
    while (true) {
        // The smallest chunk is 12 bytes: length, type and checksum of 4 each. The length check
        // below keeps pos within the file, so this subtraction cannot wrap.
        if (bytes.size() - pos < 12) return "PNG file is truncated";
        const auto* p = bytesOf(bytes) + pos;
        const std::uint32_t length = be32(p);
        // PNG limits a length to 31 bits. The second test subtracts 12 without wrapping only
        // because the truncation test above has passed.
        if (length > 0x7FFFFFFFu || length > bytes.size() - pos - 12)
            return "PNG chunk runs past the end of the file";
        const std::string_view type(bytes.data() + pos + 4, 4);
        const std::string_view data(bytes.data() + pos + 8, length);
        const std::uint32_t crc = be32(p + 8 + length);
        // The checksum covers the type and the data but not the length field, hence the start at p
        // + 4 and the 4 extra bytes.
        if (static_cast<std::uint32_t>(crc32(0, p + 4, length + 4)) != crc)
            return "PNG chunk checksum mismatch";
        if (first && type != "IHDR") return "PNG does not start with IHDR";
        first = false;
        if (type == "IEND") return {};
        // A stop by the callback looks the same as reaching IEND, so a callback that stops because
        // of an error must keep its reason itself.
        if (!onChunk(type, data)) return {};
        pos += 12 + length;
    }
}

// Fills h before judging it, so the fields may hold refused values when a reason is returned. On
// success the size is in range, the depth is 8, the colour type is known and the rows are not
// interlaced; decodePng depends on all of these.
std::string readPngHeader(std::string_view data, PngHeader& h) {
    if (data.size() != 13) return "PNG IHDR has the wrong size";
    const auto* p = bytesOf(data);
    h.width = be32(p);
    h.height = be32(p + 4);
    h.bitDepth = p[8];
    h.colorType = p[9];
    h.interlace = p[12];
    if (!sizeAllowed(h.width, h.height))
        return "PNG size " + std::to_string(h.width) + "x" + std::to_string(h.height) + " is out of range";
    if (p[10] != 0 || p[11] != 0) return "PNG uses an unknown compression or filter method";
    if (h.interlace != 0) return "interlaced PNG is not supported";
    if (h.bitDepth != 8 || channelsOf(h.colorType) == 0)
        return "PNG colour type or bit depth is not supported (8-bit only)";
    return {};
}

// Picks whichever of left (a), above (b) and upper left (c) is closest to a + b - c. Ties must go
// to a, then b, then c, as the PNG standard demands, or rows decode wrongly. For a=10, b=20, c=15
// the estimate is 15, the distances are 5, 5 and 0, and c is returned.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Works in three passes: collect the chunks, inflate and undo the row filters in place, then
// expand each pixel to RGBA. A bad palette index is found only in the last pass, so out may be
// partly filled on failure; decodeImageQuietly drops it then.
std::string decodePng(std::string_view bytes, DecodedImage& out) {
    PngHeader h;
    std::string error; // set by the chunk callback
    std::string idat;
    std::array<std::uint8_t, 256 * 3> palette{};
    std::array<std::uint8_t, 256> paletteAlpha;
    // A tRNS chunk may list fewer entries than the palette has; the colours it does not reach stay
    // opaque.
    paletteAlpha.fill(255);
    std::size_t paletteSize = 0;
    // -1 equals no byte, so a picture without a colour key comes out fully opaque.
    int keyR = -1, keyG = -1, keyB = -1; // tRNS colour key of grey and RGB pictures
    bool sawHeader = false;
    const std::string walkError = walkPng(bytes, [&](std::string_view type, std::string_view data) {
        // walkPng has already made sure that the first chunk is IHDR, so its type needs no test
        // here. The later branches can then rely on h.colorType.
        if (!sawHeader) {
            sawHeader = true;
            error = readPngHeader(data, h);
            return error.empty();
        }
        if (type == "PLTE") {
            if (data.size() % 3 != 0 || data.size() > 768 || data.empty()) {
                error = "PNG palette is malformed";
                return false;
            }
            paletteSize = data.size() / 3;
            std::memcpy(palette.data(), data.data(), data.size());
        } else if (type == "tRNS") {
            const auto* p = bytesOf(data);
            // A tRNS chunk that does not fit the colour type or the expected length is ignored and
            // does not fail the picture.
            if (h.colorType == 3 && data.size() <= 256) {
                std::memcpy(paletteAlpha.data(), data.data(), data.size());
            } else if (h.colorType == 0 && data.size() == 2) {
                // The key is stored in 16 bits even for 8-bit pictures and is compared as it
                // stands, so a value above 255 matches no pixel.
                keyR = keyG = keyB = be16(p);
            } else if (h.colorType == 2 && data.size() == 6) {
                keyR = be16(p), keyG = be16(p + 2), keyB = be16(p + 4);
            }
        } else if (type == "IDAT") {
            // The IDAT chunks are pieces of one zlib stream and must be joined in file order
            // before inflating. The joined data is capped at 1 GiB, tested before each append.
            if (idat.size() + data.size() > (std::size_t{1} << 30)) {
                error = "PNG image data is too large";
                return false;
            }
            idat.append(data);
        }
        return true;
    });
    // Both texts need a look: the walk's own failures come back as walkError, while a refusal by
    // the callback leaves that empty and sits in error.
    if (!walkError.empty()) return walkError;
    if (!error.empty()) return error;
    if (!sawHeader) return "PNG has no IHDR";
    if (idat.empty()) return "PNG has no image data";
    if (h.colorType == 3 && paletteSize == 0) return "palette PNG has no palette";
    const int channels = channelsOf(h.colorType);
    // Bytes in a row without its leading filter byte. An RGB picture of 3x2 has a stride of 9 and
    // inflates to (9 + 1) * 2 = 20 bytes.
    const std::size_t stride = static_cast<std::size_t>(h.width) * channels;
    auto raw = inflateExact(idat, ZlibFormat::Zlib, (stride + 1) * h.height, error);
    if (!raw) return "PNG image data: " + error;
    auto* data = reinterpret_cast<std::uint8_t*>(raw->data());
    const int bpp = channels;
    const std::size_t left = std::min(static_cast<std::size_t>(bpp), stride); // bytes with no left neighbour
    // Rows must be rebuilt from top to bottom, since filters 2, 3 and 4 read the row above in its
    // finished form.
    for (std::uint32_t y = 0; y < h.height; ++y) {
        std::uint8_t* line = data + y * (stride + 1);
        const int filter = line[0];
        std::uint8_t* row = line + 1;
        const std::uint8_t* prev = y > 0 ? data + (y - 1) * (stride + 1) + 1 : nullptr;
        // One loop per filter, each byte as the filter defines it; the bytes of the first pixel
        // have no left neighbour (0) and the first row no row above (0).
        switch (filter) {
        case 0:
            break;
        case 1:
            // Goes left to right because row[i - bpp] must already be rebuilt. Sums wrap modulo
            // 256 as the format wants: 200 + 100 gives 44.
            for (std::size_t i = left; i < stride; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            break;
        case 2:
            // On the first row the missing row above counts as zeros, so the bytes are already
            // final.
            if (prev)
                for (std::size_t i = 0; i < stride; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < left; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + ((prev ? prev[i] : 0) >> 1));
            // The two neighbours are added as int, so the ninth bit survives until the shift: 255
            // and 255 average to 255.
            if (prev)
                for (std::size_t i = left; i < stride; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + prev[i]) >> 1));
            else
                for (std::size_t i = left; i < stride; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + (row[i - bpp] >> 1));
            break;
        case 4:
            // With no left neighbour the predictor is the byte above; with no row above, the left.
            if (prev) {
                for (std::size_t i = 0; i < left; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
                // From the second pixel on all three neighbours exist. Both the left and the
                // upper-left byte are already unfiltered here.
                for (std::size_t i = left; i < stride; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + paeth(row[i - bpp], prev[i], prev[i - bpp]));
            } else {
                for (std::size_t i = left; i < stride; ++i)
                    row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            }
            break;
        default:
            if (stride > 0)
                return "PNG row " + std::to_string(y) + " has unknown filter " + std::to_string(filter);
        }
    }
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    out.rgba.resize(static_cast<std::size_t>(h.width) * h.height * 4);
    std::uint8_t* dst = out.rgba.data();
    for (std::uint32_t y = 0; y < h.height; ++y) {
        // The inflated rows still carry their filter byte, which the + 1 steps over.
        const std::uint8_t* row = data + y * (stride + 1) + 1;
        for (std::uint32_t x = 0; x < h.width; ++x, dst += 4) {
            const std::uint8_t* s = row + static_cast<std::size_t>(x) * channels;
            switch (h.colorType) {
            case 0:
                dst[0] = dst[1] = dst[2] = s[0];
                dst[3] = s[0] == keyR ? 0 : 255;
                break;
            case 2:
                dst[0] = s[0], dst[1] = s[1], dst[2] = s[2];
                dst[3] = (s[0] == keyR && s[1] == keyG && s[2] == keyB) ? 0 : 255;
                break;
            case 3: {
                const std::size_t index = s[0];
                // The palette array always has 256 entries, so without this test an index past the
                // file's own palette would quietly give opaque or tRNS-tinted black.
                if (index >= paletteSize) return "palette PNG uses an index past its palette";
                dst[0] = palette[index * 3], dst[1] = palette[index * 3 + 1], dst[2] = palette[index * 3 + 2];
                dst[3] = paletteAlpha[index];
                break;
            }
            case 4:
                dst[0] = dst[1] = dst[2] = s[0];
                dst[3] = s[1];
                break;
            // Only colour type 6 gets here, as readPngHeader refused the unknown ones; its bytes
            // are already in RGBA order.
            default:
                std::memcpy(dst, s, 4);
                break;
            }
        }
    }
    return {};
}

// ---- CCZ / PVR ----

enum class PvrPixels { Rgba8888, Rgba4444, Rgba5551, Rgb565, Rgb888 };

// Filled in steps: readCczHeader sets uncompressed, then checkPvrHeader compares it with the size
// worked out from the PVR header and sets the rest. Version 2 keeps the defaults of the last three
// fields.
struct PvrLayout {
    std::uint32_t width = 0, height = 0;
    std::uint32_t uncompressed = 0; // the CCZ's promise: header, metadata and pixels
    std::size_t pixelOffset = kPvrHeader;
    PvrPixels pixels = PvrPixels::Rgba8888;
    bool premultiplied = false;
};

// Must run first on CCZ bytes: it proves the 16 header bytes are there, which peekPvrHeader needs
// to skip them, and supplies the length that the PVR checks compare against.
std::string readCczHeader(std::string_view bytes, PvrLayout& layout) {
    if (bytes.size() < kCczHeader || std::memcmp(bytes.data(), "CCZ!", 4) != 0) return "not a CCZ file";
    const auto* p = bytesOf(bytes);
    if (be16(p + 4) != 0)
        return "CCZ compression type " + std::to_string(be16(p + 4)) + " is not supported (zlib only)";
    if (be16(p + 6) > 2) return "CCZ version " + std::to_string(be16(p + 6)) + " is not supported";
    layout.uncompressed = be32(p + 12);
    if (layout.uncompressed < kPvrHeader) return "CCZ holds fewer bytes than a PVR header";
    return {};
}

// The default covers the three packed 16-bit formats.
int bytesPerPixel(PvrPixels f) {
    switch (f) {
    case PvrPixels::Rgba8888:
        return 4;
    case PvrPixels::Rgb888:
        return 3;
    default:
        return 2;
    }
}

// Accepts one plain RGBA8888 surface without mipmaps. The size, the data length and the CCZ length
// must all agree: a 2x2 picture needs a data length of 16 and a CCZ length of 68.
std::string checkPvr2Header(const unsigned char* p, PvrLayout& layout) {
    if (std::memcmp(p + 44, "PVR!", 4) != 0) return "PVR tag is missing";
    const std::uint32_t height = le32(p + 4), width = le32(p + 8);
    const std::uint32_t mipmaps = le32(p + 12), flags = le32(p + 16), dataLength = le32(p + 20);
    const std::uint32_t bpp = le32(p + 24), surfaces = le32(p + 48);
    // The low byte of the flags names the pixel format; the remaining flag bits are not looked at.
    if ((flags & 0xFF) != kPvrRgba8888 || bpp != 32) return "PVR v2 pixel format is not RGBA8888";
    if (mipmaps != 0) return "PVR with mipmaps is not supported";
    if (surfaces > 1) return "PVR with several surfaces is not supported";
    if (!sizeAllowed(width, height))
        return "PVR size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    const std::uint64_t pixels = std::uint64_t{width} * height * 4;
    if (dataLength != pixels) return "PVR data length disagrees with its size";
    if (layout.uncompressed != kPvrHeader + pixels) return "CCZ length disagrees with the PVR size";
    layout.width = width, layout.height = height;
    return {};
}

// Version 3: a 52-byte header naming the channels and their bits, then metadata blocks (skipped),
// then the pixels, largest mipmap level first.
std::string checkPvr3Header(const unsigned char* p, PvrLayout& layout) {
    const std::uint32_t flags = le32(p + 4);
    const std::uint32_t channelType = le32(p + 20);
    const std::uint32_t height = le32(p + 24), width = le32(p + 28), depth = le32(p + 32);
    const std::uint32_t surfaces = le32(p + 36), faces = le32(p + 40), metadata = le32(p + 48);
    std::uint32_t mipmaps = le32(p + 44);
    const char* names = reinterpret_cast<const char*>(p + 8);
    const unsigned char* bits = p + 12;
    // Channel names and bit counts must both match, since names alone leave several candidates.
    // The explicit zero in "rgb\0" stands for the unused fourth channel in the 4-byte comparison.
    static const struct {
        const char* names;
        unsigned char bits[4];
        PvrPixels format;
    } kFormats[] = {
        {"rgba", {8, 8, 8, 8}, PvrPixels::Rgba8888}, {"rgba", {4, 4, 4, 4}, PvrPixels::Rgba4444},
        {"rgba", {5, 5, 5, 1}, PvrPixels::Rgba5551}, {"rgb\0", {5, 6, 5, 0}, PvrPixels::Rgb565},
        {"rgb\0", {8, 8, 8, 0}, PvrPixels::Rgb888},
    };
    bool known = false;
    for (const auto& f : kFormats) {
        if (std::memcmp(names, f.names, 4) == 0 && std::memcmp(bits, f.bits, 4) == 0) {
            layout.pixels = f.format;
            known = true;
        }
    }
    constexpr const char* kSupported = " (RGBA8888, RGBA4444, RGBA5551, RGB565 and RGB888 are)";
    if (!known) {
        // With all bit counts zero, the word at offset 8 is not channel letters but the number of
        // a compressed format, so it is reported as a number.
        if (le32(bits) == 0)
            return "PVR v3 compressed pixel format " + std::to_string(le32(p + 8)) + " is not supported" +
                   kSupported;
        // Spells the refused format for the log, such as bgra8888. Anything but a letter becomes
        // '?', so damaged headers cannot put control characters into the message.
        std::string name;
        for (int i = 0; i < 4 && names[i]; ++i) {
            const char c = names[i];
            name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? c : '?';
        }
        for (int i = 0; i < 4 && bits[i]; ++i)
            name += std::to_string(bits[i]);
        return "PVR v3 pixel format " + name + " is not supported" + kSupported;
    }
    // Unsigned 8- or 16-bit channels, normalised or not; signed and float data is not colour.
    if (channelType != 0 && channelType != 2 && channelType != 4 && channelType != 6)
        return "PVR v3 channel type " + std::to_string(channelType) + " is not supported (unsigned only)";
    if (depth != 1 || faces != 1 || surfaces != 1)
        return "PVR v3 with depth, several surfaces or cube faces is not supported";
    if (!sizeAllowed(width, height))
        return "PVR size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    // Metadata is a few small records (orientation, border); more is damage, and would be inflated whole.
    if (metadata > kMaxPvrMetadata)
        return "PVR v3 metadata of " + std::to_string(metadata) + " bytes is too large";
    // A count of 0 is taken as the base level alone.
    if (mipmaps == 0) mipmaps = 1;
    // The loop below shifts by up to mipmaps - 1, and shifting a 32-bit value by 32 or more is
    // undefined.
    if (mipmaps > 32) return "PVR v3 has " + std::to_string(mipmaps) + " mipmap levels";
    // Adds up all levels, with each side halving but never below 1. RGBA4444 at 4x2 with three
    // levels takes 16 + 4 + 2 = 22 bytes, so without metadata the CCZ length must be 74.
    std::uint64_t pixelBytes = 0;
    for (std::uint32_t level = 0; level < mipmaps; ++level)
        pixelBytes += std::uint64_t{std::max(width >> level, 1u)} * std::max(height >> level, 1u) *
                      static_cast<std::uint64_t>(bytesPerPixel(layout.pixels));
    // This equality is what lets expandPvrPixels read the base level without bounds checks:
    // header, metadata and pixels fill the promised length exactly.
    if (std::uint64_t{layout.uncompressed} != kPvrHeader + std::uint64_t{metadata} + pixelBytes)
        return "CCZ length disagrees with the PVR size";
    layout.width = width, layout.height = height;
    // The largest level comes first, so this offset leads straight to the base level and the
    // smaller ones after it are never read.
    layout.pixelOffset = kPvrHeader + metadata;
    layout.premultiplied = (flags & 0x02) != 0;
    return {};
}

// The first word tells the versions apart: version 2 begins with its header size, version 3 with a
// version tag. p must point to 52 readable bytes.
std::string checkPvrHeader(const unsigned char* p, PvrLayout& layout) {
    const std::uint32_t first = le32(p);
    if (first == kPvrHeader) return checkPvr2Header(p, layout);
    if (first == kPvr3Version) return checkPvr3Header(p, layout);
    if (first == kPvr3VersionSwapped) return "big-endian PVR v3 is not supported";
    return "not a PVR v2 or v3 header";
}

// The base level's pixels as straight (not premultiplied) RGBA8888. Packed 16-bit pixels are
// little-endian words with the first channel in the highest bits.
void expandPvrPixels(const unsigned char* src, const PvrLayout& layout, std::vector<std::uint8_t>& out) {
    // src must hold this many pixels in the layout's format; the header checks have established
    // that.
    const std::size_t count = std::size_t{layout.width} * layout.height;
    out.resize(count * 4);
    // The game's own pages are straight RGBA8888 already: one copy, not a choice per pixel.
    if (layout.pixels == PvrPixels::Rgba8888 && !layout.premultiplied) {
        std::memcpy(out.data(), src, count * 4);
        return;
    }
    std::uint8_t* d = out.data();
    // Widens 5 bits to 8 by repeating the top bits at the bottom, so the full range is reached: 0
    // stays 0, 16 becomes 132 and 31 becomes 255. A bare shift would stop at 248.
    auto five = [](unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
    for (std::size_t i = 0; i < count; ++i, d += 4) {
        switch (layout.pixels) {
        case PvrPixels::Rgba8888:
            std::memcpy(d, src + i * 4, 4);
            break;
        case PvrPixels::Rgb888:
            std::memcpy(d, src + i * 3, 3);
            d[3] = 255;
            break;
        case PvrPixels::Rgba4444: {
            // Multiplying a 4-bit value by 17 repeats its digit, so 15 becomes 255. The word
            // 0xF08F gives 255, 0, 136, 255.
            const unsigned v = src[i * 2] | (src[i * 2 + 1] << 8);
            d[0] = static_cast<std::uint8_t>(((v >> 12) & 15) * 17),
            d[1] = static_cast<std::uint8_t>(((v >> 8) & 15) * 17);
            d[2] = static_cast<std::uint8_t>(((v >> 4) & 15) * 17),
            d[3] = static_cast<std::uint8_t>((v & 15) * 17);
            break;
        }
        case PvrPixels::Rgba5551: {
            const unsigned v = src[i * 2] | (src[i * 2 + 1] << 8);
            // Red takes bits 15 to 11, green 10 to 6, blue 5 to 1, and the lowest bit is alpha,
            // either clear or opaque.
            d[0] = five((v >> 11) & 31), d[1] = five((v >> 6) & 31), d[2] = five((v >> 1) & 31);
            d[3] = (v & 1) ? 255 : 0;
            break;
        }
        case PvrPixels::Rgb565: {
            const unsigned v = src[i * 2] | (src[i * 2 + 1] << 8);
            // Green has six bits here, so it gets its own widening: 32 becomes 130 and 63 becomes
            // 255.
            const unsigned g = (v >> 5) & 63;
            d[0] = five((v >> 11) & 31), d[1] = static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            d[2] = five(v & 31);
            d[3] = 255;
            break;
        }
        }
        // Divides the alpha back out after the channels are 8 bits wide, rounding to nearest:
        // colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. The clamp handles a colour larger
        // than its alpha, and alpha 0 gives black instead of a division by zero.
        if (layout.premultiplied) {
            const unsigned a = d[3];
            for (int c = 0; c < 3; ++c)
                d[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (d[c] * 255u + a / 2) / a));
        }
    }
}

// Inflates only as much as the PVR header needs.
std::string peekPvrHeader(std::string_view bytes, unsigned char (&header)[kPvrHeader]) {
    // Zeroed fields make zlib use its own allocator, and inflateInit reads them, so they must be
    // set before the call.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return "zlib could not start";
    const std::string_view body = bytes.substr(kCczHeader);
    // next_in may be declared without const, but inflate only reads the input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(body.size(), 0xFFFFFFFFu));
    stream.next_out = header;
    stream.avail_out = kPvrHeader;
    int rc = Z_OK;
    // One call may not fill the header, so it repeats until the 52 bytes are there or zlib stops
    // with an end or an error.
    while (stream.avail_out > 0 && rc == Z_OK)
        rc = inflate(&stream, Z_SYNC_FLUSH);
    // Judged by the bytes produced, not by rc, since a stream may end exactly as the header fills
    // up.
    const bool ok = stream.avail_out == 0;
    inflateEnd(&stream);
    return ok ? std::string{} : "CCZ data ends or breaks before the PVR header";
}

} // namespace

// Decodes no pixels, so a picture accepted here can still fail in decodeImage if its data is
// damaged. For a CCZ it inflates only the PVR header.
std::optional<ImageInfo> readImageInfo(std::string_view bytes, const char* what) {
    std::string error;
    ImageInfo info;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "CCZ!", 4) == 0) {
        PvrLayout layout;
        unsigned char header[kPvrHeader];
        error = readCczHeader(bytes, layout);
        // Each step runs only if the one before found no fault, since header stays unfilled until
        // peekPvrHeader succeeds.
        if (error.empty()) error = peekPvrHeader(bytes, header);
        if (error.empty()) error = checkPvrHeader(header, layout);
        info.format = ImageFormat::PvrCcz;
        info.width = static_cast<int>(layout.width), info.height = static_cast<int>(layout.height);
    } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        PngHeader h;
        bool seen = false;
        std::string headerError;
        // 33 bytes hold the signature and one whole IHDR chunk: 8 + 12 + 13. The callback stops
        // after that chunk, so the cut is not mistaken for a truncated file.
        error = walkPng(bytes.substr(0, std::min<std::size_t>(bytes.size(), 8 + 25)),
                        [&](std::string_view, std::string_view data) {
                            seen = true;
                            headerError = readPngHeader(data, h);
                            return false;
                        });
        if (error.empty()) error = !seen ? "PNG has no IHDR" : headerError;
        info.width = static_cast<int>(h.width), info.height = static_cast<int>(h.height);
    } else {
        error = "unknown picture format (neither PNG nor CCZ)";
    }
    if (!error.empty()) {
        logWarning("%s: %s", what, error.c_str());
        return std::nullopt;
    }
    return info;
}

// Adds the log line to decodeImageQuietly, with what naming the picture.
std::optional<DecodedImage> decodeImage(std::string_view bytes, const char* what) {
    std::string error;
    auto image = decodeImageQuietly(bytes, error);
    if (!image) logWarning("%s: %s", what, error.c_str());
    return image;
}

// Leaves the reason in error for the caller to report. An empty error is also the success signal
// at the end, so each failing branch has to set it.
std::optional<DecodedImage> decodeImageQuietly(std::string_view bytes, std::string& error) {
    error.clear();
    DecodedImage image;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "CCZ!", 4) == 0) {
        PvrLayout layout;
        error = readCczHeader(bytes, layout);
        unsigned char header[kPvrHeader];
        if (error.empty()) error = peekPvrHeader(bytes, header);
        if (error.empty()) error = checkPvrHeader(header, layout);
        if (error.empty()) {
            // Starts again from the beginning of the stream, so raw holds the header, metadata and
            // all levels, and pixelOffset counts from its start.
            auto raw = inflateExact(bytes.substr(kCczHeader), ZlibFormat::Zlib, layout.uncompressed, error);
            if (raw) {
                image.width = static_cast<int>(layout.width), image.height = static_cast<int>(layout.height);
                expandPvrPixels(reinterpret_cast<const unsigned char*>(raw->data()) + layout.pixelOffset,
                                layout, image.rgba);
            } else {
                error = "CCZ data: " + error;
            }
        }
    } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        error = decodePng(bytes, image);
    } else {
        error = "unknown picture format (neither PNG nor CCZ)";
    }
    if (!error.empty()) return std::nullopt;
    return image;
}

// Turns each pixel of exactly this colour into transparent black, in place and whatever its alpha
// was. pitch is the distance in bytes between row starts and may exceed width * 4; the padding is
// left alone.
void applyColorKey(std::uint8_t* rgba, int width, int height, std::size_t pitch, std::uint8_t r,
                   std::uint8_t g, std::uint8_t b) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rgba + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4)
            if (p[0] == r && p[1] == g && p[2] == b) p[0] = p[1] = p[2] = p[3] = 0;
    }
}

} // namespace engine
