#pragma once
// Reads orthogonal, finite TMX tile maps as the map editor writes them:
// - tilesets inline or in a .tsx file (read through the caller's loader), from one picture cut into
//   a grid or from one picture per tile, with the picture's colour key, a drawing offset, per-tile
//   properties, classes and collision shapes;
// - tile layers (csv, base64, base64 with zlib, gzip or zstd, or plain <tile> elements), keeping
//   each cell's horizontal, vertical and diagonal flip;
// - object groups (rectangles, ellipses, points, polygons, polylines, texts and tile objects),
//   objects made from template files included;
// - image layers, and group layers, flattened with their offset, opacity, tint and visibility
//   applied to what they hold;
// - properties of the map, tilesets, tiles, layers, groups and objects.
// Refused with one log line: other orientations, infinite maps and anything malformed. Pure data;
// the TMXTiledMap node is built from it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Property values as text; a class-typed property's members appear as "name.member".
using TmxProperties = std::map<std::string, std::string>;

// How a cell's tile is turned. Applied as the editor does: first the diagonal flip (x and y
// swapped), then the horizontal, then the vertical one; a quarter turn clockwise is diagonal plus
// horizontal.
enum TmxFlip : std::uint8_t {
    kTmxFlipDiagonal = 1,
    kTmxFlipVertical = 2,
    kTmxFlipHorizontal = 4,
};

// The high bits of a stored gid hold the flips (and, on hexagonal maps, a third rotation bit).
constexpr std::uint32_t kTmxGidMask = 0x0FFFFFFFu;

struct TmxColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const TmxColor&) const = default;
};

struct TmxPoint {
    float x = 0, y = 0;
    bool operator==(const TmxPoint&) const = default;
};

// Coordinates are the file's: pixels, x right and y down from the map's top-left corner.
struct TmxObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline, Text, Tile };

    int id = 0;
    std::string name;
    std::string type; // the "type" attribute, or "class" in the files that call it so
    Shape shape = Shape::Rectangle;
    // Rectangles, ellipses and texts hang from (x, y), their top-left corner; a tile object stands
    // on it (its bottom-left corner). Rotation is in degrees, clockwise about (x, y).
    float x = 0, y = 0, width = 0, height = 0, rotation = 0;
    bool visible = true;
    std::uint32_t gid = 0;        // tile objects: the tile, flip bits stripped
    std::uint8_t flips = 0;       // and its TmxFlip bits
    std::vector<TmxPoint> points; // polygons and polylines, relative to (x, y)
    std::string text;             // text objects
    TmxProperties properties;
};

// A tile's own data in its tileset: its class and properties, its picture when the tileset is an
// image collection, its collision shapes.
struct TmxTile {
    int id = 0;
    std::string type;
    TmxProperties properties;
    std::string image; // relative to the map's folder; empty for tiles cut from the tileset picture
    int imageWidth = 0, imageHeight = 0;
    // The part of the picture the tile shows (the whole picture when width is 0).
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<TmxColor> colorKey;
    bool animated = false;          // the engine draws an animated tile as its still tile
    std::vector<TmxObject> objects; // collision shapes, relative to the tile's top-left corner
};

struct TmxTileset {
    int firstGid = 1;
    std::string name;
    std::string source; // the .tsx it was read from, relative to the map's folder; empty when inline
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0, columns = 0; // as the file states them; 0 when absent
    int offsetX = 0, offsetY = 0;   // drawing offset of every tile, pixels, x right, y down
    bool stretchToGrid = false;     // tiles drawn at the map's grid size rather than their own
    std::string image;              // relative to the map's folder; empty for an image collection
    int imageWidth = 0, imageHeight = 0;
    std::optional<TmxColor> colorKey; // pixels of this colour in the picture are transparent
    std::map<int, TmxTile> tiles;     // by tile id
    TmxProperties properties;

    bool isImageCollection() const { return image.empty(); }
};

struct TmxLayer {
    std::string name;
    int order = 0; // position among the drawn layers (tile and image layers), in file order
    int width = 0, height = 0;
    bool visible = true;
    float opacity = 1;
    TmxColor tint;                  // rgb multiplies the tiles; the alpha is already in `opacity`
    float offsetX = 0, offsetY = 0; // pixels, x right, y down
    // Row-major from the top row, flip bits stripped into `flips` (same size); 0 is an empty cell.
    std::vector<std::uint32_t> gids;
    std::vector<std::uint8_t> flips;
    TmxProperties properties;
};

struct TmxImageLayer {
    std::string name;
    int order = 0;
    std::string image; // relative to the map's folder
    int imageWidth = 0, imageHeight = 0;
    std::optional<TmxColor> colorKey;
    bool visible = true;
    float opacity = 1;
    TmxColor tint;
    float offsetX = 0, offsetY = 0;
    TmxProperties properties;
};

struct TmxObjectGroup {
    std::string name;
    bool visible = true;
    float opacity = 1;
    float offsetX = 0, offsetY = 0; // with the enclosing groups' offsets added
    TmxProperties properties;
    std::vector<TmxObject> objects; // in file order
};

struct TmxMap {
    enum class RenderOrder { RightDown, RightUp, LeftDown, LeftUp };

    int width = 0, height = 0; // in tiles
    int tileWidth = 0, tileHeight = 0;
    RenderOrder renderOrder = RenderOrder::RightDown;
    std::vector<TmxTileset> tilesets; // by increasing firstGid
    std::vector<TmxLayer> layers;     // in file (drawing) order, group layers flattened
    std::vector<TmxImageLayer> imageLayers;
    std::vector<TmxObjectGroup> objectGroups;
    TmxProperties properties;
};

// A layer at most this many tiles, and a map at most this many over all its layers; larger is
// damage, not a map.
constexpr std::size_t kTmxMaxLayerTiles = 1u << 20;
constexpr std::size_t kTmxMaxMapTiles = 1u << 24;

// Gives the text of a file the map refers to (an external tileset or an object template), by its
// path relative to the map's folder as joinTmxPath spells it; nullopt (after its own log line) when
// it cannot.
using TmxFileLoader = std::function<std::optional<std::string>(const std::string& path)>;

// Anything malformed or unsupported gives nullopt and one log line naming `what`. Without a loader
// a map with an external tileset or a templated object is refused.
std::optional<TmxMap> parseTmx(std::string_view xml, const char* what, const TmxFileLoader& load = {});

// `relative` taken from `folder` ("" or ending in '/'), with "." and "x/.." folded away. The result
// may start with "../" when it leaves the folder; an absolute `relative` ignores the folder.
std::string joinTmxPath(const std::string& folder, const std::string& relative);

} // namespace engine
