/*
 * Builds binary and text-encoded samples in memory, with std::string serving as the byte buffer
 * throughout. The small writers come first: base64, two compressors, and two helpers that append a
 * 32-bit integer in a fixed byte order. The container builders are stacked on them: png frames its
 * parts with pngChunk and deflates the rows, while ccz deflates a payload that pvr or pvr3 can
 * supply. Nothing is kept between calls, so the builders can be nested freely. Their arguments are
 * written as given, which lets a caller describe a picture that its bytes don't match.
 */
#pragma once
// Small writers for the binary formats the loaders read, so tests build exact samples in code.

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testenc {

inline std::string base64(std::string_view in) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Adding to i, rather than subtracting from the unsigned size, keeps inputs shorter than three
    // bytes from wrapping round.
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        out += a[v >> 18], out += a[(v >> 12) & 63], out += a[(v >> 6) & 63], out += a[v & 63];
    }
    // Padding keeps the output a multiple of four: "M" is 0x4D, giving indices 19 and 16, so
    // "TQ==".
    if (in.size() - i == 1) {
        const unsigned v = static_cast<unsigned char>(in[i]) << 16;
        out += a[v >> 18], out += a[(v >> 12) & 63], out += "==";
    } else if (in.size() - i == 2) {
        const unsigned v =
            (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += a[v >> 18], out += a[(v >> 12) & 63], out += a[(v >> 6) & 63], out += '=';
    }
    return out;
}

// windowBits 15 = zlib, 31 = gzip.
inline std::string deflate(std::string_view in, int windowBits = 15) {
    // Zeroed allocator fields make zlib use its own malloc and free.
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The buffer holds the worst case, so a single Z_FINISH call can end the stream.
    std::string out(deflateBound(&s, static_cast<uLong>(in.size())) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    ::deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::string zstd(std::string_view in) {
    std::string out(ZSTD_compressBound(in.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3));
    return out;
}

// Each cast keeps the low byte of the shifted value: 0x01020304 is appended as 01 02 03 04.
inline void putBe32(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v >> 24), s += static_cast<char>(v >> 16), s += static_cast<char>(v >> 8),
        s += static_cast<char>(v);
}
inline void putLe32(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v), s += static_cast<char>(v >> 8), s += static_cast<char>(v >> 16),
        s += static_cast<char>(v >> 24);
}

inline std::string pngChunk(std::string_view type, std::string_view data) {
    std::string c;
    putBe32(c, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type) + std::string(data);
    c += body;
    // The CRC covers type and data, but the length written above counts the data alone.
    putBe32(c, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    return c;
}

// `scanlines` are the filtered rows, each starting with its filter byte.
inline std::string png(std::uint32_t w, std::uint32_t h, int colorType, std::string_view scanlines,
                       std::string_view plte = {}, std::string_view trns = {}) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    putBe32(ihdr, w);
    putBe32(ihdr, h);
    ihdr += static_cast<char>(8), ihdr += static_cast<char>(colorType);
    ihdr += std::string(3, '\0');
    out += pngChunk("IHDR", ihdr);
    // PNG wants the palette before tRNS, and both before the first IDAT.
    if (!plte.empty()) out += pngChunk("PLTE", plte);
    if (!trns.empty()) out += pngChunk("tRNS", trns);
    // Two IDAT chunks: decoders must join them.
    const std::string z = deflate(scanlines);
    out += pngChunk("IDAT", z.substr(0, z.size() / 2));
    out += pngChunk("IDAT", z.substr(z.size() / 2));
    out += pngChunk("IEND", {});
    return out;
}

inline std::string pvr(std::uint32_t w, std::uint32_t h, std::string_view rgba, std::uint32_t format = 0x12) {
    std::string p;
    // Eleven words here, the "PVR!" tag and a final count make 13 x 4 = 52 header bytes. Height
    // goes before width.
    for (std::uint32_t v : {52u, h, w, 0u, format, static_cast<std::uint32_t>(rgba.size()), 32u, 0x000000FFu,
                            0x0000FF00u, 0x00FF0000u, 0xFF000000u})
        putLe32(p, v);
    p += "PVR!";
    putLe32(p, 1);
    p += rgba;
    return p;
}

// A PVR v3 file: `channels` names them ("rgba", "rgb"), `bits` gives each one's width.
struct Pvr3 {
    std::uint32_t width = 1, height = 1;
    std::string channels = "rgba";
    // May be shorter than channels' four slots; pvr3 writes 0 for the missing widths.
    std::vector<std::uint8_t> bits = {8, 8, 8, 8};
    std::uint32_t flags = 0; // 2: premultiplied alpha
    std::uint32_t channelType = 0;
    std::uint32_t mipmaps = 1;
    std::string metadata;
};
inline std::string pvr3(const Pvr3& h, std::string_view pixels) {
    std::string p;
    putLe32(p, 0x03525650u);
    putLe32(p, h.flags);
    std::string names = h.channels;
    // Pads "rgb" with a zero byte, since the name field is four bytes wide.
    names.resize(4, '\0');
    p += names;
    for (std::size_t i = 0; i < 4; ++i)
        p += static_cast<char>(i < h.bits.size() ? h.bits[i] : 0);
    for (std::uint32_t v : {0u, h.channelType, h.height, h.width, 1u, 1u, 1u, h.mipmaps,
                            static_cast<std::uint32_t>(h.metadata.size())})
        putLe32(p, v);
    return p + h.metadata + std::string(pixels);
}

// declaredLength is not taken from the payload, so a test can make the 16-byte header disagree
// with what follows.
inline std::string ccz(std::string_view payload, std::uint32_t declaredLength) {
    std::string c = "CCZ!";
    c += '\0', c += '\0'; // zlib
    c += '\0', c += '\2'; // version 2
    putBe32(c, 0);        // reserved
    putBe32(c, declaredLength);
    return c + deflate(payload);
}

} // namespace testenc
