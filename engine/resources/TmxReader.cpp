/*
 * Turns the text of a TMX map into a TmxMap. parseTmx checks the root element first, then walks
 * its children in file order and appends a TmxTileset or TmxLayer for each matching element. The
 * sizes and ids go through readInt, which works on defaults the caller has already stored, and
 * readLayerData decodes a layer's cells in one of three encodings. Helpers report failure by
 * return value and parseTmx writes the log line, so the first failure drops the whole map,
 * including what was read before it.
 */
#include "engine/resources/TmxReader.h"

#include "engine/base/Log.h"
#include "engine/resources/Compression.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

namespace engine {
namespace {

// A missing attribute leaves out untouched and succeeds unless required, so the caller must store
// the default in out beforehand. A null node has no attributes and behaves the same way. The
// bounds must fit an int, because the final cast does not check.
bool readInt(pugi::xml_node node, const char* name, long long lo, long long hi, int& out, bool required) {
    auto attr = node.attribute(name);
    if (!attr) return !required;
    std::string_view text = attr.value();
    // std::from_chars accepts no leading blank, and the end check below refuses trailing ones, so
    // " 32 " has to be trimmed to read as 32. Tabs and newlines are not trimmed and fail.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The number must use up the whole text: "12.5" stops at the dot and fails, and so does an
    // empty attribute.
    if (ec != std::errc{} || ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Values stay text whatever type the property declares. Entries without a name are skipped, and
// when a name occurs twice the later one wins.
std::map<std::string, std::string> readProperties(pugi::xml_node node) {
    std::map<std::string, std::string> props;
    for (auto p : node.child("properties").children("property")) {
        const char* name = p.attribute("name").value();
        if (!*name) continue;
        // Multi-line string properties keep their text in the element body.
        props[name] = p.attribute("value") ? p.attribute("value").value() : p.child_value();
    }
    return props;
}

// Runs of separators are skipped together, so line breaks, a trailing comma or "1,,2" add no cell;
// the last gives two gids. Too many numbers fail here, but too few pass, and readLayerData finds
// that by its final count.
bool parseCsv(std::string_view text, std::vector<std::uint32_t>& out, std::size_t expected) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        std::uint32_t v = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        // The count is tested before the push, so out never grows past expected. Parsing into an
        // unsigned type also refuses "-1" and values above 32 bits.
        if (ec != std::errc{} || out.size() == expected) return false;
        // The mask clears the top four bits: a stored 0x80000005 becomes 5.
        out.push_back(v & kTmxGidMask);
        i = static_cast<std::size_t>(ptr - text.data());
        if (i < text.size() && text[i] != ',' && text[i] != ' ' && text[i] != '\n' && text[i] != '\r' &&
            text[i] != '\t')
            return false;
    }
    return true;
}

// Returns the reason for the log line, or "" when the layer's gids were read.
std::string readLayerData(pugi::xml_node data, std::size_t tiles, std::vector<std::uint32_t>& gids) {
    // A missing attribute reads as empty text, so no encoding at all selects the plain tile
    // elements below.
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view compression = data.attribute("compression").value();
    if (data.child("chunk")) return "infinite maps are not supported";
    // The caller has already capped tiles at kTmxMaxLayerTiles, which bounds this allocation and
    // the inflate buffer below.
    gids.reserve(tiles);
    if (encoding.empty()) {
        if (!compression.empty()) return "compression without an encoding";
        for (auto tile : data.children("tile")) {
            if (gids.size() == tiles) return "more tiles than the layer holds";
            auto gid = tile.attribute("gid");
            // A tile element without a gid keeps this 0 and counts as an empty cell. The wide type
            // lets a gid with its high bits set, up to 4294967295, be range-checked before it is
            // narrowed.
            long long v = 0;
            const std::string_view text = gid.value();
            if (gid) {
                const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                if (ec != std::errc{} || ptr != text.data() + text.size() || v < 0 || v > 0xFFFFFFFFll)
                    return "bad tile gid";
            }
            gids.push_back(static_cast<std::uint32_t>(v) & kTmxGidMask);
        }
    } else if (encoding == "csv") {
        if (!compression.empty()) return "compressed csv is not supported";
        if (!parseCsv(data.child_value(), gids, tiles)) return "bad csv data";
    } else if (encoding == "base64") {
        std::string error;
        auto bytes = decodeBase64(data.child_value(), error);
        if (!bytes) return error;
        if (compression == "zlib" || compression == "gzip") {
            // Each cell takes four bytes, so a 100x50 layer must inflate to exactly 20000. The
            // result is built before it replaces bytes, so the input view stays valid during the
            // call.
            bytes = inflateExact(*bytes, compression == "gzip" ? ZlibFormat::Gzip : ZlibFormat::Zlib,
                                 tiles * 4, error);
            if (!bytes) return error;
        } else if (!compression.empty()) {
            return "unsupported compression";
        }
        // For uncompressed base64 this is the first length check, and the loop below relies on it
        // to stay inside the buffer.
        if (bytes->size() != tiles * 4) return "layer data has the wrong length";
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
        // Gids are stored little-endian: bytes 05 00 00 80 make 0x80000005, masked to 5. The top
        // byte is widened before its shift because 0x80 << 24 does not fit a signed int.
        for (std::size_t i = 0; i < tiles; ++i, b += 4) {
            const std::uint32_t v =
                b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
            gids.push_back(v & kTmxGidMask);
        }
    } else {
        return "unsupported encoding";
    }
    // Catches csv and tile lists that ended early; longer ones have already failed.
    if (gids.size() != tiles) return "layer data has the wrong number of tiles";
    return {};
}

} // namespace

std::optional<TmxMap> parseTmx(std::string_view xml, const char* what) {
    pugi::xml_document doc;
    // pugixml parses its own copy of the buffer, so xml needs no terminating zero.
    const auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        logWarning("%s: not valid XML (%s at byte %td)", what, result.description(), result.offset);
        return std::nullopt;
    }
    auto root = doc.child("map");
    if (!root) {
        logWarning("%s: no <map> element", what);
        return std::nullopt;
    }
    const std::string_view orientation = root.attribute("orientation").value();
    // A map that does not state its orientation is taken as orthogonal.
    if (!orientation.empty() && orientation != "orthogonal") {
        logWarning("%s: %.*s maps are not supported", what, static_cast<int>(orientation.size()),
                   orientation.data());
        return std::nullopt;
    }
    if (root.attribute("infinite").as_int() != 0) {
        logWarning("%s: infinite maps are not supported", what);
        return std::nullopt;
    }
    TmxMap map;
    // With sides up to 65536 the cell count is at most 2^32, which a 64-bit size_t holds, so the
    // later product cannot wrap there.
    constexpr long long kMaxSide = 1 << 16;
    if (!readInt(root, "width", 1, kMaxSide, map.width, true) ||
        !readInt(root, "height", 1, kMaxSide, map.height, true) ||
        !readInt(root, "tilewidth", 1, kMaxSide, map.tileWidth, true) ||
        !readInt(root, "tileheight", 1, kMaxSide, map.tileHeight, true)) {
        logWarning("%s: map needs positive width, height, tilewidth and tileheight", what);
        return std::nullopt;
    }
    map.properties = readProperties(root);
    // Elements other than tilesets and layers are passed over without a log line.
    for (auto node = root.first_child(); node; node = node.next_sibling()) {
        if (std::strcmp(node.name(), "tileset") == 0) {
            TmxTileset ts;
            // Set before readInt runs, so a tileset that omits its tile size inherits the map's.
            ts.tileWidth = map.tileWidth, ts.tileHeight = map.tileHeight;
            if (node.attribute("source")) {
                logWarning("%s: external tilesets are not supported", what);
                return std::nullopt;
            }
            // May be a null node: the image sizes then stay 0 and the image path stays empty.
            auto image = node.child("image");
            // Gid 0 means an empty cell, so ids start at 1. The upper bound is the mask, since
            // cell gids above it cannot occur after masking.
            if (!readInt(node, "firstgid", 1, kTmxGidMask, ts.firstGid, true) ||
                !readInt(node, "tilewidth", 1, kMaxSide, ts.tileWidth, false) ||
                !readInt(node, "tileheight", 1, kMaxSide, ts.tileHeight, false) ||
                !readInt(node, "spacing", 0, kMaxSide, ts.spacing, false) ||
                !readInt(node, "margin", 0, kMaxSide, ts.margin, false) ||
                !readInt(image, "width", 0, kMaxSide, ts.imageWidth, false) ||
                !readInt(image, "height", 0, kMaxSide, ts.imageHeight, false)) {
                logWarning("%s: tileset \"%s\" has a malformed number", what, node.attribute("name").value());
                return std::nullopt;
            }
            ts.name = node.attribute("name").value();
            ts.image = image.attribute("source").value();
            map.tilesets.push_back(std::move(ts));
        } else if (std::strcmp(node.name(), "layer") == 0) {
            TmxLayer layer;
            layer.name = node.attribute("name").value();
            layer.width = map.width, layer.height = map.height;
            int visible = 1;
            if (!readInt(node, "width", 1, kMaxSide, layer.width, false) ||
                !readInt(node, "height", 1, kMaxSide, layer.height, false) ||
                !readInt(node, "visible", 0, 1, visible, false)) {
                logWarning("%s: layer \"%s\" has a malformed size or visibility", what, layer.name.c_str());
                return std::nullopt;
            }
            layer.visible = visible != 0;
            // Opacity is corrected rather than rejected: 1.5 becomes 1. The negated test also
            // catches NaN, for which both comparisons are false.
            layer.opacity = node.attribute("opacity").as_float(1.0f);
            if (!(layer.opacity >= 0.0f && layer.opacity <= 1.0f)) layer.opacity = 1.0f;
            const std::size_t tiles =
                static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
            // Must come before the data is read, because the count sizes the buffers. 1024x1024
            // just passes.
            if (tiles > kTmxMaxLayerTiles) {
                logWarning("%s: layer \"%s\" is %dx%d tiles, more than this engine holds", what,
                           layer.name.c_str(), layer.width, layer.height);
                return std::nullopt;
            }
            auto data = node.child("data");
            if (!data) {
                logWarning("%s: layer \"%s\" has no data", what, layer.name.c_str());
                return std::nullopt;
            }
            if (const std::string error = readLayerData(data, tiles, layer.gids); !error.empty()) {
                logWarning("%s: layer \"%s\": %s", what, layer.name.c_str(), error.c_str());
                return std::nullopt;
            }
            layer.properties = readProperties(node);
            map.layers.push_back(std::move(layer));
        }
    }
    // A map without tilesets or layers still counts as valid.
    return map;
}

} // namespace engine
