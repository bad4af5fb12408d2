/*
 * Turns the XML of a finite orthogonal tile map into a TmxMap, checking numbers against limits as
 * it goes. parseTmx makes one Reader per map, whose read() fills map_ in a fixed order: header,
 * tilesets, then the layer tree. Tile sizes in the header are the tilesets' defaults, and object
 * templates look up the map's finished tilesets, so that order matters. Groups are flattened: what
 * they set is folded into the layers inside them. External tilesets and templates come through the
 * caller's loader and are kept by path. Damage ends the whole read with a log line, while features
 * that are read but not applied are noted once per kind.
 */
#include "engine/resources/private/TmxReader.h"

#include "engine/base/Log.h"
#include "engine/resources/private/Compression.h"
#include "engine/resources/private/PathName.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace engine {
namespace {

// The upper bound for sides in tiles and in pixels, 65536. It is a long long to match the limits
// readInt takes.
constexpr long long kMaxSide = 1 << 16;
// Pixel coordinates beyond this are damage; it also keeps every float exact to the pixel.
constexpr float kMaxCoord = 1 << 24;
// Objects and points are counted over the whole map, tile collision shapes included, so many small
// groups meet the same limit as one large one.
constexpr std::size_t kMaxObjects = 1u << 18;
constexpr std::size_t kMaxPoints = 1u << 20;
constexpr std::size_t kMaxTilesets = 1024;
constexpr std::size_t kMaxTemplates = 1024;
// Bounds the recursion of readChildren. Top-level layers are at depth 0, so 32 groups may nest and
// the 33rd fails.
constexpr int kMaxGroupDepth = 32;
// Bounds the recursion of readProperties. Deeper nesting does not fail; such a property is kept as
// a plain value.
constexpr int kMaxPropertyDepth = 8;

// These share the 32-bit cell with the tile number, which is why raw cells are read as unsigned
// and masked afterwards. The first three become flips; the hexagonal one is only counted for the
// log.
constexpr std::uint32_t kFlipHorizontalBit = 0x80000000u;
constexpr std::uint32_t kFlipVerticalBit = 0x40000000u;
constexpr std::uint32_t kFlipDiagonalBit = 0x20000000u;
constexpr std::uint32_t kHexRotationBit = 0x10000000u;

// The result points into the caller's text, which has to outlive it.
std::string_view trim(std::string_view text) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// An absent attribute leaves `out` alone and fails only when `required`. A present one must be a
// whole number from end to end: " 12 " passes, "12px", "+12" and "" do not. Parsing as long long
// lets a value too large for an int fail the range test before the cast; `lo` and `hi` must
// therefore fit an int themselves.
bool readInt(pugi::xml_node node, const char* name, long long lo, long long hi, int& out, bool required) {
    auto attr = node.attribute(name);
    if (!attr) return !required;
    const std::string_view text = trim(attr.value());
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// `out` is written only on success, so callers can put the default there first. One leading '+' is
// dropped because from_chars refuses it.
bool parseFloat(std::string_view text, float lo, float hi, float& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float v = 0;
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // LLVM's libc++ before 17 (the WebAssembly build's) has no floating-point from_chars. strtof
    // reads the same decimal forms in the C locale; the signs, spaces and hexadecimal forms it
    // takes too are refused here as from_chars refuses them.
    const std::string copy(text);
    if (copy.empty() || copy.front() == '+' || std::isspace(static_cast<unsigned char>(copy.front())) ||
        copy.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it otherwise, so an older ERANGE would
    // refuse a good number.
    errno = 0;
    v = std::strtof(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
#else
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan". A nan compares false with both limits, so without
    // isfinite it would pass the range test.
    if (ec != std::errc{} || ptr != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
#endif
    out = v;
    return true;
}

// Absent leaves `out` alone.
bool readFloat(pugi::xml_node node, const char* name, float lo, float hi, float& out) {
    auto attr = node.attribute(name);
    return !attr || parseFloat(attr.value(), lo, hi, out);
}

// Unsigned, because a flipped tile has its top bits set: 0x80000005 is 2147483653, past the end of
// a signed int.
bool readGid(std::string_view text, std::uint32_t& out) {
    text = trim(text);
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

// "#rrggbb", "rrggbb" or "#aarrggbb".
std::optional<TmxColor> parseColor(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The length alone tells the two forms apart, so a short form such as "fff" is refused.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint32_t v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    TmxColor c;
    c.r = static_cast<std::uint8_t>(v >> 16), c.g = static_cast<std::uint8_t>(v >> 8);
    c.b = static_cast<std::uint8_t>(v);
    // Alpha comes first in the long form: "#80ff0000" is alpha 128, red 255, green and blue 0. Six
    // digits mean opaque.
    c.a = text.size() == 8 ? static_cast<std::uint8_t>(v >> 24) : 255;
    return c;
}

// Nested properties are flattened into dotted keys: "hp" inside "stats" becomes "stats.hp". A key
// already in `props` is overwritten, which lets an object built on a template replace single
// properties and keep the others.
void readProperties(pugi::xml_node node, TmxProperties& props, const std::string& prefix = {},
                    int depth = 0) {
    for (auto p : node.child("properties").children("property")) {
        const char* name = p.attribute("name").value();
        if (!*name) continue;
        const std::string key = prefix + name;
        if (p.child("properties") && depth < kMaxPropertyDepth) {
            readProperties(p, props, key + ".", depth + 1);
            continue;
        }
        // Multi-line string properties keep their text in the element body.
        props[key] = p.attribute("value") ? p.attribute("value").value() : p.child_value();
    }
}

bool isSeparator(char c) {
    return c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Any run of commas and whitespace separates two numbers, so line breaks and a trailing comma do
// not matter. Too many numbers fail here; too few are left for readLayerData to notice.
bool parseCsv(std::string_view text, std::vector<std::uint32_t>& out, std::size_t expected) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSeparator(text[i])) {
            ++i;
            continue;
        }
        std::uint32_t v = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec != std::errc{} || out.size() == expected) return false;
        out.push_back(v);
        i = static_cast<std::size_t>(ptr - text.data());
        // A number has to end at a separator or at the end of the text, which refuses "12x" and
        // "1.5".
        if (i < text.size() && !isSeparator(text[i])) return false;
    }
    return true;
}

// The raw 32-bit cells of a layer, flip bits still in them. Returns the reason for the log line,
// or "" when they were read.
std::string readLayerData(pugi::xml_node data, std::size_t tiles, std::vector<std::uint32_t>& raw) {
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view compression = data.attribute("compression").value();
    if (data.child("chunk")) return "infinite maps are not supported (only finite orthogonal maps are)";
    raw.reserve(tiles);
    // No encoding means one <tile> element per cell, and a tile without a gid is an empty cell, 0.
    if (encoding.empty()) {
        if (!compression.empty()) return "compression without an encoding";
        for (auto tile : data.children("tile")) {
            if (raw.size() == tiles) return "more tiles than the layer holds";
            std::uint32_t v = 0;
            if (auto gid = tile.attribute("gid"); gid && !readGid(gid.value(), v)) return "bad tile gid";
            raw.push_back(v);
        }
    } else if (encoding == "csv") {
        if (!compression.empty()) return "compressed csv is not supported";
        if (!parseCsv(data.child_value(), raw, tiles)) return "bad csv data";
    } else if (encoding == "base64") {
        std::string error;
        auto bytes = decodeBase64(data.child_value(), error);
        if (!bytes) return error;
        // A cell takes four bytes, so the unpacked size is known beforehand: a 10x10 layer must
        // give exactly 400 bytes. Plain base64 passes through none of these branches and is
        // measured by the length test below.
        if (compression == "zlib" || compression == "gzip") {
            bytes = inflateExact(*bytes, compression == "gzip" ? ZlibFormat::Gzip : ZlibFormat::Zlib,
                                 tiles * 4, error);
        } else if (compression == "zstd") {
            bytes = zstdDecompressExact(*bytes, tiles * 4, error);
        } else if (!compression.empty()) {
            return "compression \"" + std::string(compression) +
                   "\" is not supported (zlib, gzip and zstd are)";
        }
        if (!bytes) return error;
        if (bytes->size() != tiles * 4) return "layer data has the wrong length";
        const auto* b = reinterpret_cast<const unsigned char*>(bytes->data());
        // Cells are stored low byte first and are put together byte by byte, whatever the
        // machine's own order. Bytes 05 00 00 80 give 0x80000005, tile 5 flipped horizontally. The
        // last byte is widened before the shift because 0x80 shifted by 24 does not fit a signed
        // int.
        for (std::size_t i = 0; i < tiles; ++i, b += 4)
            raw.push_back(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    } else {
        return "encoding \"" + std::string(encoding) + "\" is not supported (csv and base64 are)";
    }
    // Reached with too few cells from csv or <tile> elements; the callers index `raw` up to
    // `tiles`.
    if (raw.size() != tiles) return "layer data has the wrong number of tiles";
    return {};
}

// Translates the file's high bits into the engine's own flags: 0xA0000005 has the horizontal and
// the diagonal bit set. The hexagonal bit is dropped.
std::uint8_t flipsOf(std::uint32_t raw) {
    return static_cast<std::uint8_t>(((raw & kFlipHorizontalBit) ? kTmxFlipHorizontal : 0) |
                                     ((raw & kFlipVerticalBit) ? kTmxFlipVertical : 0) |
                                     ((raw & kFlipDiagonalBit) ? kTmxFlipDiagonal : 0));
}

// "0,0 10,5 -3,4.5"
bool parsePoints(std::string_view text, std::vector<TmxPoint>& out) {
    // Whitespace separates points and a comma joins the two halves of one, so "10, 5" fails: its
    // first piece is "10," with nothing after the comma.
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\r' &&
               text[end] != '\t')
            ++end;
        const std::string_view pair = text.substr(i, end - i);
        const std::size_t comma = pair.find(',');
        TmxPoint p;
        if (comma == std::string_view::npos ||
            !parseFloat(pair.substr(0, comma), -kMaxCoord, kMaxCoord, p.x) ||
            !parseFloat(pair.substr(comma + 1), -kMaxCoord, kMaxCoord, p.y))
            return false;
        out.push_back(p);
        i = end;
    }
    // A polygon or polyline without a single point counts as malformed.
    return !out.empty();
}

// Multiplies two channels as fractions of 255, rounded to nearest: 128 with 128 is (16384 + 127) /
// 255 = 64. With 255 the other value comes back unchanged, so white tints nothing.
TmxColor multiply(const TmxColor& a, const TmxColor& b) {
    auto m = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>((x * y + 127) / 255); };
    return TmxColor{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// What a group hands down to the layers inside it.
struct Inherited {
    // These are totals from the outermost group inwards, so a layer combines its own values with
    // this one struct and needs no walk up the tree.
    bool visible = true;
    float opacity = 1;
    TmxColor tint;
    float offsetX = 0, offsetY = 0;
    // How many groups enclose the element, compared with kMaxGroupDepth.
    int depth = 0;
};

// The attributes every kind of layer shares, combined with the enclosing groups'.
struct LayerCommon {
    std::string name;
    bool visible = true;
    float opacity = 1;
    TmxColor tint;
    float offsetX = 0, offsetY = 0;
    TmxProperties properties;

    // What a layer or object group takes over once its attributes and properties are read.
    template <class Layer> void giveTo(Layer& layer) {
        // The properties are moved out, so this may be called once per LayerCommon. Tint and draw
        // order stay with the callers, since object groups are given neither.
        layer.visible = visible;
        layer.opacity = opacity;
        layer.offsetX = offsetX, layer.offsetY = offsetY;
        layer.properties = std::move(properties);
    }
};

// Holds the state of one read: the map being built, the running totals and the files already
// loaded. read() moves the map out at the end, so a Reader serves for one map only.
class Reader {
public:
    // Neither argument is copied; both have to outlive the Reader.
    Reader(const char* what, const TmxFileLoader& load) : what_(what), load_(load) {}

    std::optional<TmxMap> read(std::string_view xml);

private:
    // Returns false so that a method can log and give up in one statement. read() returns an
    // optional instead and needs its own nullopt.
    bool fail(const std::string& message) {
        logWarning("%s: %s", what_, message.c_str());
        return false;
    }
    // What the engine reads but does not apply: one line per kind per map.
    void note(const std::string& key, const std::string& message) {
        // insert() reports whether the key is new. The key names the kind of feature, not the
        // place, so a hundred parallax layers give one line, which names the first of them.
        if (notes_.insert(key).second) logWarning("%s: %s", what_, message.c_str());
    }

    bool readTileset(pugi::xml_node node, TmxTileset& ts);
    // `folder` is empty or ends in '/'; the picture paths in the body are relative to it.
    bool readTilesetBody(pugi::xml_node node, const std::string& folder, TmxTileset& ts);
    bool readImage(pugi::xml_node image, const std::string& folder, const std::string& owner,
                   std::string& source, int& width, int& height, std::optional<TmxColor>& colorKey);
    bool readChildren(pugi::xml_node parent, const Inherited& inherited);
    bool readCommon(pugi::xml_node node, const char* kind, const Inherited& inherited, LayerCommon& out);
    bool readTileLayer(pugi::xml_node node, const Inherited& inherited);
    bool readImageLayer(pugi::xml_node node, const Inherited& inherited);
    bool readObjectGroup(pugi::xml_node node, const Inherited& inherited);
    // `templates`: whether objects may be made from template files (not a tile's collision shapes).
    bool readObjects(pugi::xml_node group, const std::string& owner, bool templates,
                     std::vector<TmxObject>& out);
    // False when the object is damaged; `keep` false when it is skipped on purpose.
    bool readObject(pugi::xml_node node, const std::string& owner, bool templates, TmxObject& o, bool& keep);
    // The object of the template file at `path` (relative to the map's folder), read once; null
    // after one log line when it cannot be had.
    const TmxObject* readTemplate(const std::string& path, const std::string& user);

    const char* what_;
    const TmxFileLoader& load_;
    TmxMap map_;
    // Running totals for the limits that hold for the map as a whole.
    std::size_t tiles_ = 0, objects_ = 0, points_ = 0;
    // The next place in the drawing order, shared by tile layers and image layers because they end
    // up in separate lists.
    int nextOrder_ = 0;
    std::set<std::string> notes_;
    // External tilesets already read, by path (a map may name one several times).
    std::map<std::string, TmxTileset> external_;
    // Callers get pointers to the entries, and a std::map does not move its entries when more are
    // added.
    std::map<std::string, TmxObject> templates_; // by path
};

std::optional<TmxMap> Reader::read(std::string_view xml) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result) {
        logWarning("%s: not valid XML (%s at byte %td)", what_, result.description(), result.offset);
        return std::nullopt;
    }
    auto root = doc.child("map");
    if (!root) {
        fail("no <map> element");
        return std::nullopt;
    }
    const std::string_view orientation = root.attribute("orientation").value();
    // An absent orientation counts as orthogonal.
    if (!orientation.empty() && orientation != "orthogonal") {
        fail(std::string(orientation) + " maps are not supported (only finite orthogonal maps are)");
        return std::nullopt;
    }
    if (root.attribute("infinite").as_int() != 0) {
        fail("infinite maps are not supported (only finite orthogonal maps are)");
        return std::nullopt;
    }
    // All four are required. The tile size has to be known before the tilesets are read, as they
    // fall back on it.
    if (!readInt(root, "width", 1, kMaxSide, map_.width, true) ||
        !readInt(root, "height", 1, kMaxSide, map_.height, true) ||
        !readInt(root, "tilewidth", 1, kMaxSide, map_.tileWidth, true) ||
        !readInt(root, "tileheight", 1, kMaxSide, map_.tileHeight, true)) {
        fail("map needs positive width, height, tilewidth and tileheight");
        return std::nullopt;
    }
    const std::string_view order = root.attribute("renderorder").value();
    // Right-down is also the meaning of an absent attribute.
    if (order.empty() || order == "right-down")
        map_.renderOrder = TmxMap::RenderOrder::RightDown;
    else if (order == "right-up")
        map_.renderOrder = TmxMap::RenderOrder::RightUp;
    else if (order == "left-down")
        map_.renderOrder = TmxMap::RenderOrder::LeftDown;
    else if (order == "left-up")
        map_.renderOrder = TmxMap::RenderOrder::LeftUp;
    else {
        fail("unknown render order \"" + std::string(order) + "\"");
        return std::nullopt;
    }
    readProperties(root, map_.properties);
    for (auto node : root.children("tileset")) {
        if (map_.tilesets.size() == kMaxTilesets) {
            fail("more than " + std::to_string(kMaxTilesets) + " tilesets");
            return std::nullopt;
        }
        TmxTileset ts;
        if (!readTileset(node, ts)) return std::nullopt;
        map_.tilesets.push_back(std::move(ts));
    }
    // Sorting puts equal first gids next to each other, which is what the loop below relies on.
    // Two tilesets with the same start would make a gid ambiguous.
    std::stable_sort(map_.tilesets.begin(), map_.tilesets.end(),
                     [](const auto& a, const auto& b) { return a.firstGid < b.firstGid; });
    for (std::size_t i = 1; i < map_.tilesets.size(); ++i) {
        if (map_.tilesets[i].firstGid == map_.tilesets[i - 1].firstGid) {
            fail("two tilesets start at gid " + std::to_string(map_.tilesets[i].firstGid));
            return std::nullopt;
        }
    }
    // Has to come after the tilesets are complete and sorted, because readTemplate renumbers tile
    // objects with their first gids.
    if (!readChildren(root, Inherited{})) return std::nullopt;
    return std::move(map_);
}

// The first gid belongs to the map, not to the tileset, so it is taken from the map's element even
// when the rest comes from an external file.
bool Reader::readTileset(pugi::xml_node node, TmxTileset& ts) {
    if (!readInt(node, "firstgid", 1, kTmxGidMask, ts.firstGid, true))
        return fail("tileset \"" + std::string(node.attribute("name").value()) +
                    "\" has a malformed firstgid");
    const std::string source = node.attribute("source").value();
    if (source.empty()) return readTilesetBody(node, {}, ts);

    // The normalized path serves as the cache key, so "sets/../a.tsx" and "a.tsx" are loaded once.
    const std::string path = joinTmxPath({}, source);
    // Only paths relative to the map go to the loader. The ':' test refuses drive letters and URL
    // schemes.
    if (path.empty() || path.front() == '/' || path.find(':') != std::string::npos)
        return fail("external tileset \"" + source + "\" is not a relative path");
    if (auto it = external_.find(path); it != external_.end()) {
        // The cached copy carries the first gid of its earlier use. Everything else is shared, so
        // this reference's own number is put back after the copy.
        const int firstGid = ts.firstGid;
        ts = it->second;
        ts.firstGid = firstGid;
        return true;
    }
    // The caller may pass an empty loader; a map that needs no other files still reads.
    if (!load_) return fail("external tileset \"" + source + "\" cannot be read here");
    const auto text = load_(path);
    if (!text) return fail("external tileset \"" + source + "\" could not be read");
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text->data(), text->size());
    if (!result)
        return fail("external tileset \"" + source + "\" is not valid XML (" + result.description() +
                    " at byte " + std::to_string(result.offset) + ")");
    auto root = doc.child("tileset");
    if (!root) return fail("external tileset \"" + source + "\" has no <tileset> element");
    // A tileset file has to hold the tileset itself, so loading goes one level deep and cannot
    // circle.
    if (root.attribute("source")) return fail("external tileset \"" + source + "\" names another one");
    // readTemplate finds a tileset by this path, so it must stay in the normalized form that
    // joinTmxPath gives.
    ts.source = path;
    // The folder keeps its slash: "maps/sets/a.tsx" gives "maps/sets/". Without a slash rfind
    // returns npos, npos + 1 wraps to 0, and the folder is empty.
    if (!readTilesetBody(root, path.substr(0, path.rfind('/') + 1), ts)) return false;
    external_[path] = ts;
    return true;
}

bool Reader::readImage(pugi::xml_node image, const std::string& folder, const std::string& owner,
                       std::string& source, int& width, int& height, std::optional<TmxColor>& colorKey) {
    // On failure this has already logged with `owner` in front, so callers just return false. A
    // picture without a stated size leaves `width` and `height` as they were.
    if (image.child("data")) return fail(owner + ": pictures embedded in the map are not supported");
    if (!readInt(image, "width", 0, kMaxSide, width, false) ||
        !readInt(image, "height", 0, kMaxSide, height, false))
        return fail(owner + ": picture has a malformed size");
    if (auto trans = image.attribute("trans"); trans && *trans.value()) {
        // A colour key has no alpha of its own: six hex digits, with or without '#'.
        std::string_view text = trim(trans.value());
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        colorKey = text.size() == 6 ? parseColor(text) : std::nullopt;
        if (!colorKey) return fail(owner + ": malformed colour key \"" + trans.value() + "\"");
    }
    const std::string written = image.attribute("source").value();
    if (written.empty()) return fail(owner + ": picture has no source");
    // Turns a path relative to the tileset into one relative to the map: "../img/a.png" in "sets/"
    // becomes "img/a.png".
    source = joinTmxPath(folder, written);
    return true;
}

bool Reader::readTilesetBody(pugi::xml_node node, const std::string& folder, TmxTileset& ts) {
    ts.name = node.attribute("name").value();
    const std::string owner = "tileset \"" + ts.name + "\"";
    // A tileset that states no tile size takes the map's; readInt leaves these values alone when
    // the attributes are absent.
    ts.tileWidth = map_.tileWidth, ts.tileHeight = map_.tileHeight;
    if (!readInt(node, "tilewidth", 1, kMaxSide, ts.tileWidth, false) ||
        !readInt(node, "tileheight", 1, kMaxSide, ts.tileHeight, false) ||
        !readInt(node, "spacing", 0, kMaxSide, ts.spacing, false) ||
        !readInt(node, "margin", 0, kMaxSide, ts.margin, false) ||
        !readInt(node, "tilecount", 0, kTmxGidMask, ts.tileCount, false) ||
        !readInt(node, "columns", 0, kMaxSide, ts.columns, false))
        return fail(owner + " has a malformed number");
    if (auto offset = node.child("tileoffset")) {
        if (!readInt(offset, "x", -kMaxSide, kMaxSide, ts.offsetX, false) ||
            !readInt(offset, "y", -kMaxSide, kMaxSide, ts.offsetY, false))
            return fail(owner + " has a malformed tile offset");
    }
    const std::string_view renderSize = node.attribute("tilerendersize").value();
    if (renderSize == "grid")
        ts.stretchToGrid = true;
    else if (!renderSize.empty() && renderSize != "tile")
        return fail(owner + " has an unknown tile render size \"" + std::string(renderSize) + "\"");
    // The fill mode only matters once tiles are stretched, so it is not mentioned otherwise.
    if (ts.stretchToGrid && std::string_view(node.attribute("fillmode").value()) == "preserve-aspect-fit")
        note("fillmode", owner + ": tiles are stretched to the grid; keeping their aspect is not supported");
    // The shared picture is optional, since tiles can each bring their own below.
    if (auto image = node.child("image")) {
        if (!readImage(image, folder, owner, ts.image, ts.imageWidth, ts.imageHeight, ts.colorKey))
            return false;
    }
    // Only tiles with something to say have an element, so a tile missing from ts.tiles is an
    // ordinary one and not an error.
    for (auto t : node.children("tile")) {
        TmxTile tile;
        if (!readInt(t, "id", 0, kTmxGidMask, tile.id, true))
            return fail(owner + " has a tile without a valid id");
        const std::string tileOwner = owner + " tile " + std::to_string(tile.id);
        // The tile's class is written as "type" or as "class"; "type" wins when both are there.
        tile.type = t.attribute("type") ? t.attribute("type").value() : t.attribute("class").value();
        readProperties(t, tile.properties);
        if (auto image = t.child("image")) {
            if (!readImage(image, folder, tileOwner, tile.image, tile.imageWidth, tile.imageHeight,
                           tile.colorKey))
                return false;
        }
        if (!readInt(t, "x", 0, kMaxSide, tile.x, false) || !readInt(t, "y", 0, kMaxSide, tile.y, false) ||
            !readInt(t, "width", 0, kMaxSide, tile.width, false) ||
            !readInt(t, "height", 0, kMaxSide, tile.height, false))
            return fail(tileOwner + " has a malformed sub-rectangle");
        if (t.child("animation")) {
            tile.animated = true;
            note("animation", owner + ": animated tiles are drawn as their still tile");
        }
        // Collision shapes count towards the object and point limits like any others, but may not
        // come from templates.
        if (auto group = t.child("objectgroup")) {
            if (!readObjects(group, tileOwner, false, tile.objects)) return false;
        }
        // A second element with the same id replaces the first.
        ts.tiles[tile.id] = std::move(tile);
    }
    readProperties(node, ts.properties);
    return true;
}

// Walks the tree depth first in document order, which is what gives nextOrder_ its meaning.
// Elements with other names, such as the tilesets at the top level, are passed over.
bool Reader::readChildren(pugi::xml_node parent, const Inherited& inherited) {
    for (auto node = parent.first_child(); node; node = node.next_sibling()) {
        const char* name = node.name();
        if (std::strcmp(name, "layer") == 0) {
            if (!readTileLayer(node, inherited)) return false;
        } else if (std::strcmp(name, "objectgroup") == 0) {
            if (!readObjectGroup(node, inherited)) return false;
        } else if (std::strcmp(name, "imagelayer") == 0) {
            if (!readImageLayer(node, inherited)) return false;
        } else if (std::strcmp(name, "group") == 0) {
            if (inherited.depth == kMaxGroupDepth)
                return fail("group layers nest deeper than " + std::to_string(kMaxGroupDepth));
            LayerCommon group;
            if (!readCommon(node, "group", inherited, group)) return false;
            // The group itself leaves no trace in the map: its name and properties are dropped,
            // and only these combined values reach the layers inside.
            Inherited inner{group.visible, group.opacity, group.tint,
                            group.offsetX, group.offsetY, inherited.depth + 1};
            if (!readChildren(node, inner)) return false;
        }
    }
    return true;
}

// Expects `inherited` to hold the combined values of the enclosing groups and leaves the new
// combination in `out`. It serves groups as well as layers, which is how the values build up level
// by level.
bool Reader::readCommon(pugi::xml_node node, const char* kind, const Inherited& inherited, LayerCommon& out) {
    out.name = node.attribute("name").value();
    const std::string owner = std::string(kind) + " \"" + out.name + "\"";
    int visible = 1;
    float opacity = 1, offsetX = 0, offsetY = 0;
    if (!readInt(node, "visible", 0, 1, visible, false) || !readFloat(node, "opacity", 0, 1, opacity) ||
        !readFloat(node, "offsetx", -kMaxCoord, kMaxCoord, offsetX) ||
        !readFloat(node, "offsety", -kMaxCoord, kMaxCoord, offsetY))
        return fail(owner + " has a malformed visibility, opacity or offset");
    TmxColor tint;
    if (auto attr = node.attribute("tintcolor"); attr && *attr.value()) {
        const auto c = parseColor(attr.value());
        if (!c) return fail(owner + " has a malformed tint colour");
        tint = *c;
    }
    float parallaxX = 1, parallaxY = 1;
    if (!readFloat(node, "parallaxx", -kMaxCoord, kMaxCoord, parallaxX) ||
        !readFloat(node, "parallaxy", -kMaxCoord, kMaxCoord, parallaxY))
        return fail(owner + " has a malformed parallax factor");
    if (parallaxX != 1 || parallaxY != 1) note("parallax", owner + ": parallax scrolling is not applied");
    // A hidden group hides everything in it, whatever the layers say themselves.
    out.visible = inherited.visible && visible != 0;
    const TmxColor combined = multiply(inherited.tint, tint);
    // The tint's alpha goes into the opacity and is reset to 255 here, so that it counts once and
    // not again in each nested layer. Group opacity 0.5, layer opacity 0.5 and tint alpha 128 give
    // 0.5 * 0.5 * 128 / 255, about 0.125.
    out.tint = TmxColor{combined.r, combined.g, combined.b, 255};
    out.opacity = inherited.opacity * opacity * (static_cast<float>(tint.a) / 255.f);
    out.offsetX = inherited.offsetX + offsetX;
    out.offsetY = inherited.offsetY + offsetY;
    readProperties(node, out.properties);
    return true;
}

bool Reader::readTileLayer(pugi::xml_node node, const Inherited& inherited) {
    LayerCommon common;
    if (!readCommon(node, "layer", inherited, common)) return false;
    TmxLayer layer;
    layer.name = common.name;
    // A layer without a size of its own has the map's.
    layer.width = map_.width, layer.height = map_.height;
    if (!readInt(node, "width", 1, kMaxSide, layer.width, false) ||
        !readInt(node, "height", 1, kMaxSide, layer.height, false))
        return fail("layer \"" + layer.name + "\" has a malformed size");
    const std::size_t tiles = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
    if (tiles > kTmxMaxLayerTiles)
        return fail("layer \"" + layer.name + "\" is " + std::to_string(layer.width) + "x" +
                    std::to_string(layer.height) + " tiles, more than this engine holds");
    // The total is checked before it is raised and before readLayerData reserves memory for the
    // cells.
    if (tiles_ + tiles > kTmxMaxMapTiles) return fail("the layers hold more tiles than this engine holds");
    tiles_ += tiles;
    auto data = node.child("data");
    if (!data) return fail("layer \"" + layer.name + "\" has no data");
    std::vector<std::uint32_t> raw;
    if (const std::string error = readLayerData(data, tiles, raw); !error.empty())
        return fail("layer \"" + layer.name + "\": " + error);
    // gids and flips run in parallel: the same index is the same cell, in the order of the file.
    layer.gids.resize(tiles);
    layer.flips.resize(tiles);
    std::size_t hexRotated = 0;
    for (std::size_t i = 0; i < tiles; ++i) {
        layer.gids[i] = raw[i] & kTmxGidMask;
        // An empty cell gets no flips even if its raw value has flip bits, so gid 0 comes with
        // flips 0.
        layer.flips[i] = layer.gids[i] != 0 ? flipsOf(raw[i]) : 0;
        if (raw[i] & kHexRotationBit) ++hexRotated;
    }
    if (hexRotated > 0)
        note("hex rotation", "layer \"" + layer.name + "\": " + std::to_string(hexRotated) +
                                 " cells carry the hexagonal rotation bit, which an orthogonal map ignores");
    // Numbers are given out only once the layer has been read. A tile layer, an image layer and
    // another tile layer get 0, 1 and 2, so the file's stacking can be restored from the two
    // lists.
    layer.order = nextOrder_++;
    layer.tint = common.tint;
    common.giveTo(layer);
    map_.layers.push_back(std::move(layer));
    return true;
}

bool Reader::readImageLayer(pugi::xml_node node, const Inherited& inherited) {
    LayerCommon common;
    if (!readCommon(node, "image layer", inherited, common)) return false;
    TmxImageLayer layer;
    layer.name = common.name;
    const std::string owner = "image layer \"" + layer.name + "\"";
    auto image = node.child("image");
    // The editor writes an empty picture for an image layer that shows nothing yet.
    if (!image || !*image.attribute("source").value()) return true;
    // The empty folder makes the path relative to the map itself.
    if (!readImage(image, {}, owner, layer.image, layer.imageWidth, layer.imageHeight, layer.colorKey))
        return false;
    // These are read leniently with as_int, since they only decide whether a note is logged.
    if (node.attribute("repeatx").as_int() != 0 || node.attribute("repeaty").as_int() != 0)
        note("image repeat", owner + ": repeating the picture is not supported; it is drawn once");
    layer.order = nextOrder_++;
    layer.tint = common.tint;
    common.giveTo(layer);
    map_.imageLayers.push_back(std::move(layer));
    return true;
}

bool Reader::readObjectGroup(pugi::xml_node node, const Inherited& inherited) {
    LayerCommon common;
    if (!readCommon(node, "object group", inherited, common)) return false;
    TmxObjectGroup group;
    group.name = common.name;
    // The opacity passed on here already includes the tint's alpha, although the tint's colour is
    // not kept for object groups.
    common.giveTo(group);
    if (!readObjects(node, "object group \"" + group.name + "\"", true, group.objects)) return false;
    map_.objectGroups.push_back(std::move(group));
    return true;
}

bool Reader::readObjects(pugi::xml_node group, const std::string& owner, bool templates,
                         std::vector<TmxObject>& out) {
    for (auto node : group.children("object")) {
        // Objects that are skipped later count too, so the limit bounds the work done and not just
        // the result.
        if (objects_ == kMaxObjects)
            return fail("more than " + std::to_string(kMaxObjects) + " objects, more than this engine holds");
        ++objects_;
        TmxObject o;
        bool keep = true;
        if (!readObject(node, owner, templates, o, keep)) return false;
        // A skipped object leaves no gap: the list holds only those kept, still in file order.
        if (keep) out.push_back(std::move(o));
    }
    return true;
}

// Reads an object in layers: the template's values if there is one, then the attributes, then
// properties and at most one shape element. Each reader leaves an absent value alone, so whatever
// the instance does not state stays as the template had it. That is why `o` has to be filled from
// the template before anything else is read.
bool Reader::readObject(pugi::xml_node node, const std::string& owner, bool templates, TmxObject& o,
                        bool& keep) {
    int id = 0;
    if (!readInt(node, "id", 0, INT_MAX, id, false))
        return fail(owner + " has an object with a malformed id");
    const std::string self = owner + " object " + std::to_string(id);
    // A templated object starts as its template's object; what the instance states overrides it.
    if (auto tmpl = node.attribute("template")) {
        // Only this object is dropped; the rest of the group is still read.
        if (!templates) {
            note("tile template",
                 self + " is made from a template, which collision shapes cannot be; skipped");
            keep = false;
            return true;
        }
        const TmxObject* base = readTemplate(joinTmxPath({}, tmpl.value()), self);
        if (!base) return false;
        // A copy, because the cached template is shared by all objects made from it.
        o = *base;
    }
    // The id is the instance's own, or 0 when it has none; the template's does not carry over.
    o.id = id;
    if (auto name = node.attribute("name")) o.name = name.value();
    if (auto type = node.attribute("type"))
        o.type = type.value();
    else if (auto cls = node.attribute("class"))
        o.type = cls.value();
    // Starts from the template's visibility, so an absent attribute does not make a hidden object
    // visible.
    int visible = o.visible ? 1 : 0;
    if (!readFloat(node, "x", -kMaxCoord, kMaxCoord, o.x) ||
        !readFloat(node, "y", -kMaxCoord, kMaxCoord, o.y) ||
        !readFloat(node, "width", 0, kMaxCoord, o.width) ||
        !readFloat(node, "height", 0, kMaxCoord, o.height) ||
        !readFloat(node, "rotation", -kMaxCoord, kMaxCoord, o.rotation) ||
        !readInt(node, "visible", 0, 1, visible, false))
        return fail(self + " has a malformed position, size, rotation or visibility");
    o.visible = visible != 0;
    if (auto gid = node.attribute("gid")) {
        std::uint32_t raw = 0;
        // An object that states a gid has to name a tile, so 0 is refused here, although it means
        // an empty cell in a layer.
        if (!readGid(gid.value(), raw) || (raw & kTmxGidMask) == 0)
            return fail(self + " has a malformed gid");
        o.gid = raw & kTmxGidMask;
        o.flips = flipsOf(raw);
        // The gid makes this a tile object, so an outline taken from the template goes.
        o.shape = TmxObject::Shape::Tile;
        o.points.clear();
    }
    readProperties(node, o.properties);
    // Counts the shapes in this element only, so an instance may replace its template's shape
    // once.
    bool sawShape = false;
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        if (std::strcmp(name, "properties") == 0) continue;
        // A tile object may have no shape element, and that includes one whose gid came from its
        // template.
        if (sawShape || o.gid != 0) return fail(self + " has more than one shape");
        sawShape = true;
        // Clears what the template's shape left behind; an ellipse over a polygon must not keep
        // the old points.
        o.points.clear();
        o.text.clear();
        if (std::strcmp(name, "ellipse") == 0) {
            o.shape = TmxObject::Shape::Ellipse;
        } else if (std::strcmp(name, "point") == 0) {
            o.shape = TmxObject::Shape::Point;
        } else if (std::strcmp(name, "polygon") == 0 || std::strcmp(name, "polyline") == 0) {
            // The fifth letter tells the two names apart: "polygon" has a 'g' there, "polyline" an
            // 'l'.
            o.shape = name[4] == 'g' ? TmxObject::Shape::Polygon : TmxObject::Shape::Polyline;
            if (!parsePoints(child.attribute("points").value(), o.points))
                return fail(self + " has malformed points");
            // A template's points are counted once, when its file is read, not again for each
            // object copied from it.
            points_ += o.points.size();
            if (points_ > kMaxPoints) return fail("the objects hold more points than this engine holds");
        } else if (std::strcmp(name, "text") == 0) {
            o.shape = TmxObject::Shape::Text;
            o.text = child.child_value();
        } else {
            // The shape's name is part of the key, so each unknown kind is logged once. The object
            // is skipped and the map goes on, but inside a template the same shape is an error, as
            // readTemplate refuses it.
            note(std::string("shape ") + name,
                 self + " has a shape <" + name + "> that is not supported; such objects are skipped");
            keep = false;
            return true;
        }
    }
    return true;
}

// The pointer returned leads into templates_ and stays valid as long as the Reader does. A null
// result has been logged already and ends the read of the map.
const TmxObject* Reader::readTemplate(const std::string& path, const std::string& user) {
    // What is cached already has its gid in the map's numbering, so later uses skip all of the
    // work below.
    if (auto it = templates_.find(path); it != templates_.end()) return &it->second;
    auto refuse = [&](const std::string& why) -> const TmxObject* {
        fail(user + ": template \"" + path + "\" " + why);
        return nullptr;
    };
    if (path.empty() || path.front() == '/' || path.find(':') != std::string::npos)
        return refuse("is not a relative path");
    if (!load_) return refuse("cannot be read here");
    // Only templates read successfully are in the cache, and a failure ends the map, so its size
    // is the number of files used so far.
    if (templates_.size() == kMaxTemplates) return refuse("is one template too many");
    const auto text = load_(path);
    if (!text) return refuse("could not be read");
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text->data(), text->size());
    if (!result) return refuse(std::string("is not valid XML (") + result.description() + ")");
    auto root = doc.child("template");
    auto node = root.child("object");
    if (!node) return refuse("has no <template> with an <object>");
    // As with tilesets, one level only, which rules out templates that lead back to each other.
    if (node.attribute("template")) return refuse("is made from another template");
    TmxObject base;
    bool keep = true;
    // Its own shapes and properties read like any object's; only its gid needs the map's numbering.
    if (!readObject(node, "template \"" + path + "\"", false, base, keep)) return nullptr;
    if (!keep) return refuse("has a shape that is not supported");
    if (base.gid != 0) {
        // The gid counts from the template's own reference to a tileset file; the map must hold the
        // same file, and numbers its tiles from its own first gid.
        auto ts = root.child("tileset");
        // Stays within this file: it is the number at which the template's own gids for that
        // tileset begin.
        int firstGid = 0;
        const std::string source = ts.attribute("source").value();
        if (!ts || source.empty() || !readInt(ts, "firstgid", 1, kTmxGidMask, firstGid, true))
            return refuse("has a tile without an external tileset");
        // The source is relative to the template's folder, while the map's tilesets are known by
        // paths relative to the map. "../sets/a.tsx" named by "objects/door.tx" becomes
        // "sets/a.tsx", which can be compared as text.
        const std::string tileset = joinTmxPath(path.substr(0, path.rfind('/') + 1), source);
        // If the map names the file more than once, the match is the one with the lowest first
        // gid, as the tilesets are sorted.
        const auto it = std::find_if(map_.tilesets.begin(), map_.tilesets.end(),
                                     [&](const TmxTileset& t) { return t.source == tileset; });
        // A gid below the template's first gid lies outside this tileset, and the subtraction
        // below would wrap.
        if (it == map_.tilesets.end() || base.gid < static_cast<std::uint32_t>(firstGid))
            return refuse("uses tileset \"" + tileset + "\", which the map does not");
        // With a first gid of 1 in the template and 101 in the map, gid 5 is the tileset's fifth
        // tile and becomes 5 - 1 + 101 = 105. The sum is taken in 64 bits so that the test below
        // sees its true value. Flips are kept apart in base.flips and are not touched.
        const std::uint64_t gid = std::uint64_t{base.gid} - static_cast<std::uint32_t>(firstGid) +
                                  static_cast<std::uint32_t>(it->firstGid);
        if (gid > kTmxGidMask) return refuse("has a gid past the last one");
        base.gid = static_cast<std::uint32_t>(gid);
    }
    return &templates_.emplace(path, std::move(base)).first->second;
}

} // namespace

// The Reader lives only for this call, so `what` and `load` need to last no longer than that.
std::optional<TmxMap> parseTmx(std::string_view xml, const char* what, const TmxFileLoader& load) {
    return Reader(what, load).read(xml);
}

// The two are simply put end to end, so `folder` must be empty or end in '/': "sets" with "a.png"
// would give "setsa.png". A `relative` that starts with '/' ignores the folder and stays absolute,
// for the callers to refuse where they need a relative path.
std::string joinTmxPath(const std::string& folder, const std::string& relative) {
    return normalizePath(!relative.empty() && relative.front() == '/' ? relative : folder + relative);
}

} // namespace engine
