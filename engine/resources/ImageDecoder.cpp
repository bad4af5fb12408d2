/*
 * Recognises PNG and zlib-packed PVR (CCZ) pictures by their leading bytes and either reports
 * their size or unpacks them to 8-bit RGBA rows with no padding. Helpers hand back a reason as a
 * string, where an empty one means success; the two public readers log that reason and return
 * nullopt. Headers are checked before the pixel data is inflated, so the allowed picture size
 * bounds the buffers that follow. The size query shares these header checks but does not look at
 * the pixels, so a picture that passes it can still fail to decode. A separate helper makes one
 * exact colour transparent in pixels already unpacked.
 */
#include "engine/resources/ImageDecoder.h"

#include "engine/base/Log.h"
#include "engine/resources/Compression.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kCczHeader = 16;
constexpr std::size_t kPvrHeader = 52;
constexpr std::uint32_t kPvrRgba8888 = 0x12;

// PNG and the CCZ header store numbers with the high byte first: 00 00 01 02 gives 258. Assembling
// them from bytes works at any alignment and on any host byte order.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t be16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
// The PVR header inside a CCZ stores the low byte first, unlike the CCZ header around it, so the
// two readers must not be swapped.
std::uint32_t le32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// The bytes must be unsigned: where char is signed, 0x89 would become negative and spoil the
// shifts and comparisons.
const unsigned char* bytesOf(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The product is taken in 64 bits because two 32-bit sides can multiply past 32 bits. Later size
// arithmetic and the casts to int rely on this check having passed.
bool sizeAllowed(std::uint32_t w, std::uint32_t h) {
    return w >= 1 && h >= 1 && w <= kMaxImageSide && h <= kMaxImageSide &&
           static_cast<std::int64_t>(w) * h <= kMaxImagePixels;
}

// ---- PNG ----

struct PngHeader {
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
};

// Samples per pixel for grey, RGB, palette index, grey with alpha and RGBA; 0 marks an unknown
// type, which readPngHeader refuses. As only 8-bit samples are accepted, this is also the number
// of bytes per pixel.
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
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. `pos` never
        // passes the end, so the subtraction cannot wrap.
        if (bytes.size() - pos < 12) return "PNG file is truncated";
        const auto* p = bytesOf(bytes) + pos;
        // The length is compared with what is left, not added to pos, so a huge value cannot
        // overflow. This must come before the data and the checksum behind it are touched.
        const std::uint32_t length = be32(p);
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
        // A stop by the callback looks the same as success here, so a callback that stops on an
        // error must keep the reason itself, and its caller must look at both.
        if (!onChunk(type, data)) return {};
        pos += 12 + length;
    }
}

std::string readPngHeader(std::string_view data, PngHeader& h) {
    // The 13 bytes are width and height (4 each), bit depth, colour type, compression, filter
    // method and interlace (1 each).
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

// Picks whichever of left, above and upper left lies nearest to a + b - c. For a=10, b=20, c=12
// the estimate is 18, at distances 8, 2 and 6, so b is chosen. Ties must go to a, then b, then c,
// or the rows decode wrongly.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

std::string decodePng(std::string_view bytes, DecodedImage& out) {
    PngHeader h;
    std::string error; // set by the chunk callback
    std::string idat;
    std::array<std::uint8_t, 256 * 3> palette{};
    std::array<std::uint8_t, 256> paletteAlpha;
    // A tRNS chunk may list fewer entries than the palette has; the entries it leaves out stay
    // opaque.
    paletteAlpha.fill(255);
    std::size_t paletteSize = 0;
    // -1 matches no byte, so without a tRNS chunk no pixel becomes transparent. A 16-bit key above
    // 255 matches none either.
    int keyR = -1, keyG = -1, keyB = -1; // tRNS colour key of grey and RGB pictures
    bool sawHeader = false;
    const std::string walkError = walkPng(bytes, [&](std::string_view type, std::string_view data) {
        // walkPng insists that IHDR comes first, so the first chunk seen here is the header, and
        // the colour type is known before tRNS is interpreted.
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
            if (h.colorType == 3 && data.size() <= 256) {
                std::memcpy(paletteAlpha.data(), data.data(), data.size());
            } else if (h.colorType == 0 && data.size() == 2) {
                keyR = keyG = keyB = be16(p);
            } else if (h.colorType == 2 && data.size() == 6) {
                keyR = be16(p), keyG = be16(p + 2), keyB = be16(p + 4);
            }
        } else if (type == "IDAT") {
            if (idat.size() + data.size() > (std::size_t{1} << 30)) {
                error = "PNG image data is too large";
                return false;
            }
            // The compressed stream may be split over several IDAT chunks at any byte, so the
            // pieces are joined before inflating.
            idat.append(data);
        }
        return true;
    });
    if (!walkError.empty()) return walkError;
    if (!error.empty()) return error;
    if (!sawHeader) return "PNG has no IHDR";
    if (idat.empty()) return "PNG has no image data";
    if (h.colorType == 3 && paletteSize == 0) return "palette PNG has no palette";
    const int channels = channelsOf(h.colorType);
    // Each row is stored as one filter byte and then its pixels: an RGB picture 100 wide has a
    // stride of 300 and takes 301 bytes a row.
    const std::size_t stride = static_cast<std::size_t>(h.width) * channels;
    auto raw = inflateExact(idat, ZlibFormat::Zlib, (stride + 1) * h.height, error);
    if (!raw) return "PNG image data: " + error;
    auto* data = reinterpret_cast<std::uint8_t*>(raw->data());
    const int bpp = channels;
    // Filters are undone in place. They refer to restored bytes to the left and above, so rows
    // must go from top to bottom and bytes from left to right.
    for (std::uint32_t y = 0; y < h.height; ++y) {
        std::uint8_t* line = data + y * (stride + 1);
        const int filter = line[0];
        std::uint8_t* row = line + 1;
        const std::uint8_t* prev = y > 0 ? data + (y - 1) * (stride + 1) + 1 : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // Neighbours outside the picture count as 0, which covers the first pixel of a row and
            // the whole first row. "Left" means the same channel one pixel back, not the previous
            // byte.
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int b = prev ? prev[i] : 0;
            const int c = prev && i >= static_cast<std::size_t>(bpp) ? prev[i - bpp] : 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                row[i] = static_cast<std::uint8_t>(row[i] + a);
                break;
            case 2:
                row[i] = static_cast<std::uint8_t>(row[i] + b);
                break;
            case 3:
                // The sum is formed as int and does not wrap before halving: 200 and 101 average
                // to 150. Only the final result is cut to 8 bits.
                row[i] = static_cast<std::uint8_t>(row[i] + ((a + b) >> 1));
                break;
            case 4:
                row[i] = static_cast<std::uint8_t>(row[i] + paeth(a, b, c));
                break;
            default:
                return "PNG row " + std::to_string(y) + " has unknown filter " + std::to_string(filter);
            }
        }
    }
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    out.rgba.resize(static_cast<std::size_t>(h.width) * h.height * 4);
    std::uint8_t* dst = out.rgba.data();
    for (std::uint32_t y = 0; y < h.height; ++y) {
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
                // Indices run to 255 but the palette may be shorter: with 16 entries, index 16 is
                // refused instead of being drawn from the unfilled rest of the table.
                if (index >= paletteSize) return "palette PNG uses an index past its palette";
                dst[0] = palette[index * 3], dst[1] = palette[index * 3 + 1], dst[2] = palette[index * 3 + 2];
                dst[3] = paletteAlpha[index];
                break;
            }
            case 4:
                dst[0] = dst[1] = dst[2] = s[0];
                dst[3] = s[1];
                break;
            default:
                std::memcpy(dst, s, 4);
                break;
            }
        }
    }
    return {};
}

// ---- CCZ / PVR ----

struct PvrLayout {
    std::uint32_t width = 0, height = 0;
    std::uint32_t uncompressed = 0;
};

// Must succeed before peekPvrHeader runs, since that skips the 16 header bytes without checking
// that they exist. The length it stores is only the file's claim, compared with the picture size
// in checkPvrHeader.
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

std::string checkPvrHeader(const unsigned char* p, PvrLayout& layout) {
    if (le32(p) != kPvrHeader) return "PVR header length is not 52 (only PVR v2 is supported)";
    if (std::memcmp(p + 44, "PVR!", 4) != 0) return "PVR tag is missing";
    // Height comes before width in this header.
    const std::uint32_t height = le32(p + 4), width = le32(p + 8);
    const std::uint32_t mipmaps = le32(p + 12), flags = le32(p + 16), dataLength = le32(p + 20);
    const std::uint32_t bpp = le32(p + 24), surfaces = le32(p + 48);
    if ((flags & 0xFF) != kPvrRgba8888 || bpp != 32) return "PVR pixel format is not RGBA8888";
    if (mipmaps != 0) return "PVR with mipmaps is not supported";
    if (surfaces > 1) return "PVR with several surfaces is not supported";
    if (!sizeAllowed(width, height))
        return "PVR size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    // Both lengths must agree exactly with the size: 64x32 needs 8192 bytes of pixels and a CCZ
    // length of 8244 with the 52-byte header. The later full inflate thus works with a length
    // already bounded by sizeAllowed.
    const std::uint64_t pixels = std::uint64_t{width} * height * 4;
    if (dataLength != pixels) return "PVR data length disagrees with its size";
    if (layout.uncompressed != kPvrHeader + pixels) return "CCZ length disagrees with the PVR size";
    layout.width = width, layout.height = height;
    return {};
}

// Inflates only as much as the PVR header needs.
std::string peekPvrHeader(std::string_view bytes, unsigned char (&header)[kPvrHeader]) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return "zlib could not start";
    const std::string_view body = bytes.substr(kCczHeader);
    // zlib's input pointer is not const by default, though inflate does not write through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(body.size(), 0xFFFFFFFFu));
    stream.next_out = header;
    stream.avail_out = kPvrHeader;
    int rc = Z_OK;
    // Giving zlib just 52 bytes of room makes it stop once the header is full. If the input runs
    // out first, inflate returns something other than Z_OK, which ends the loop with room left
    // over.
    while (stream.avail_out > 0 && rc == Z_OK)
        rc = inflate(&stream, Z_SYNC_FLUSH);
    // Judged by the filled buffer and not by rc, because a stream that ends right at the header
    // returns Z_STREAM_END and is still good here.
    const bool ok = stream.avail_out == 0;
    inflateEnd(&stream);
    return ok ? std::string{} : "CCZ data ends or breaks before the PVR header";
}

} // namespace

std::optional<ImageInfo> readImageInfo(std::string_view bytes, const char* what) {
    std::string error;
    ImageInfo info;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "CCZ!", 4) == 0) {
        PvrLayout layout;
        unsigned char header[kPvrHeader];
        error = readCczHeader(bytes, layout);
        if (error.empty()) error = peekPvrHeader(bytes, header);
        // Each step runs only if the one before left no error, so an unfilled header is never
        // examined.
        if (error.empty()) error = checkPvrHeader(header, layout);
        info.format = ImageFormat::PvrCcz;
        info.width = static_cast<int>(layout.width), info.height = static_cast<int>(layout.height);
    } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        PngHeader h;
        bool seen = false;
        std::string headerError;
        // 33 bytes hold the signature and a complete IHDR chunk (12 bytes of framing and 13 of
        // data). The callback stops after that chunk, so the cut does not show up as a truncated
        // file.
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

// A decoder may have filled part of `image` before failing; it is dropped with the nullopt, so
// callers never receive half a picture.
std::optional<DecodedImage> decodeImage(std::string_view bytes, const char* what) {
    std::string error;
    DecodedImage image;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "CCZ!", 4) == 0) {
        PvrLayout layout;
        error = readCczHeader(bytes, layout);
        unsigned char header[kPvrHeader];
        if (error.empty()) error = peekPvrHeader(bytes, header);
        if (error.empty()) error = checkPvrHeader(header, layout);
        if (error.empty()) {
            // The whole stream is inflated again from its start, since the peek kept nothing but
            // the header. The result therefore begins with those 52 bytes, which are left out when
            // the pixels are copied.
            auto raw = inflateExact(bytes.substr(kCczHeader), ZlibFormat::Zlib, layout.uncompressed, error);
            if (raw) {
                image.width = static_cast<int>(layout.width), image.height = static_cast<int>(layout.height);
                image.rgba.assign(raw->begin() + kPvrHeader, raw->end());
            } else {
                error = "CCZ data: " + error;
            }
        }
    } else if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        error = decodePng(bytes, image);
    } else {
        error = "unknown picture format (neither PNG nor CCZ)";
    }
    if (!error.empty()) {
        logWarning("%s: %s", what, error.c_str());
        return std::nullopt;
    }
    return image;
}

// `pitch` is the distance between row starts in bytes and may exceed width * 4; padding is left
// alone. The match is exact and ignores the pixel's alpha. Colour is cleared along with alpha, so
// no trace of the key colour remains for filtering to blend into neighbouring pixels.
void applyColorKey(std::uint8_t* rgba, int width, int height, std::size_t pitch, std::uint8_t r,
                   std::uint8_t g, std::uint8_t b) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rgba + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < width; ++x, p += 4)
            if (p[0] == r && p[1] == g && p[2] == b) p[0] = p[1] = p[2] = p[3] = 0;
    }
}

} // namespace engine
