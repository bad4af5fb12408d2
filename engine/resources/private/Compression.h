#pragma once
// Base64, zlib and zstd helpers shared by the loaders (compressed tile layers, ccz textures). Every function
// takes outside bytes and fails with std::nullopt and a reason in `error` (the caller logs it with the
// file's name); none reads past its input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Standard alphabet; whitespace (tile maps wrap their data over lines) is skipped, '=' padding is
// optional at the very end, anything else fails.
std::optional<std::string> decodeBase64(std::string_view text, std::string& error);

enum class ZlibFormat { Zlib, Gzip };

// Inflates a whole stream. `expectedSize` is the exact size the caller's header promises: output that
// would grow past it, a stream that ends short of it, or bytes left after the stream end are all
// errors.
std::optional<std::string> inflateExact(std::string_view compressed, ZlibFormat format,
                                        std::size_t expectedSize, std::string& error);

// Decompresses one or more whole zstd frames (the system's libzstd) under the same exact-size rule.
std::optional<std::string> zstdDecompressExact(std::string_view compressed, std::size_t expectedSize,
                                               std::string& error);

} // namespace engine
