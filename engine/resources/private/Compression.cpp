/*
 * Decodes base64 text and unpacks zlib, gzip and zstd data into strings of a size known in
 * advance. The functions keep no state between calls apart from a constant lookup table. Each sets
 * error only when it returns nothing, and the two unpackers allocate by the caller's expected
 * size, so the caller has to bound that number first.
 */
#include "engine/resources/private/Compression.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <array>
#include <climits>

namespace engine {

std::optional<std::string> decodeBase64(std::string_view text, std::string& error) {
    // Built once, on the first call. It maps a byte to its 6-bit value, with -1 for bytes outside
    // the alphabet.
    static const std::array<signed char, 256> table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    int padding = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Once a '=' has been seen only whitespace or another '=' may follow.
        if (padding > 0 || table[c] < 0) {
            error = "base64 data has a stray character";
            return std::nullopt;
        }
        // Each character adds six bits, and a byte leaves as soon as eight are waiting. For "TW",
        // 19 and 22 join to 1238; shifting out the 4 spare bits gives 77, the letter M. Older bits
        // drop off the top of the unsigned buffer harmlessly.
        buffer = (buffer << 6) | static_cast<unsigned>(table[c]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // A last group of two or three characters leaves 4 or 2 unused bits. Six left over means a
    // lone character, which cannot make a byte.
    if (padding > 2 || bits >= 6) {
        error = "base64 data is truncated";
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> inflateExact(std::string_view compressed, ZlibFormat format,
                                        std::size_t expectedSize, std::string& error) {
    // zlib counts its buffers in uInt, so larger sizes would be cut by the casts below.
    if (compressed.size() > UINT_MAX || expectedSize > UINT_MAX) {
        error = "compressed data is too large";
        return std::nullopt;
    }
    z_stream stream{};
    // 15 selects the largest window, and adding 16 makes zlib expect a gzip header and trailer.
    const int windowBits = format == ZlibFormat::Gzip ? 15 + 16 : 15;
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        error = "zlib could not start";
        return std::nullopt;
    }
    std::string out(expectedSize, '\0');
    // One spare byte catches a stream that holds more than the header promised.
    char spare = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(expectedSize);
    int rc = Z_OK;
    bool usedSpare = false;
    while (true) {
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) break;
        // A full buffer does not prove the stream is over, since its end marker may still be
        // unread. One more round with the spare byte settles it: a fitting stream ends without
        // using the byte, and a longer one writes to it.
        if (stream.avail_out == 0) {
            if (usedSpare) {
                rc = Z_BUF_ERROR;
                break;
            }
            usedSpare = true;
            stream.next_out = reinterpret_cast<Bytef*>(&spare);
            stream.avail_out = 1;
            continue;
        }
        if (stream.avail_in == 0) {
            rc = Z_BUF_ERROR; // the input ran out before the stream ended
            break;
        }
    }
    // The counters are copied before the stream is released. The loop is left only by break, so
    // each outcome passes through inflateEnd.
    const std::size_t produced = stream.total_out;
    const std::size_t leftover = stream.avail_in;
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        // Tested first because an overlong stream also leaves Z_BUF_ERROR, which would otherwise
        // be reported as ending early.
        if (produced > expectedSize)
            error = "data inflates to more than the " + std::to_string(expectedSize) + " bytes expected";
        else
            error = rc == Z_BUF_ERROR ? "compressed data ends early" : "compressed data is damaged";
        return std::nullopt;
    }
    if (produced != expectedSize) {
        error = "data inflates to " + std::to_string(produced) + " bytes, expected " +
                std::to_string(expectedSize);
        return std::nullopt;
    }
    // This also refuses a second gzip member appended to the first.
    if (leftover != 0) {
        error = std::to_string(leftover) + " stray bytes after the compressed data";
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> zstdDecompressExact(std::string_view compressed, std::size_t expectedSize,
                                               std::string& error) {
    // One spare byte tells a stream that holds more than promised from one that fits exactly.
    // Decompressing in one call writes straight into the buffer, so a frame that claims a huge
    // window costs no memory beyond it.
    std::string out(expectedSize + 1, '\0');
    const std::size_t produced =
        ZSTD_decompress(out.data(), out.size(), compressed.data(), compressed.size());
    // The return value is either a size or an error code, so it must be tested before it is used
    // as a size.
    if (ZSTD_isError(produced)) {
        if (ZSTD_getErrorCode(produced) == ZSTD_error_dstSize_tooSmall)
            error = "data decompresses to more than the " + std::to_string(expectedSize) + " bytes expected";
        else
            error = std::string("zstd data is damaged (") + ZSTD_getErrorName(produced) + ")";
        return std::nullopt;
    }
    // With 100 bytes expected the buffer holds 101: a result of 101 is caught here, and a longer
    // one has already failed as too small a destination.
    if (produced != expectedSize) {
        error = "data decompresses to " + std::to_string(produced) + " bytes, expected " +
                std::to_string(expectedSize);
        return std::nullopt;
    }
    out.resize(expectedSize);
    return out;
}

} // namespace engine
