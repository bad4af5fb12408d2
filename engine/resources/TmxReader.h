#pragma once
// Reads orthogonal TMX tile maps: tilesets, tile layers (csv, base64, base64+zlib, base64+gzip or
// plain <tile> elements), properties. Pure data; the TMXTiledMap node is built from it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TmxTileset {
    int firstGid = 1;
    std::string name;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    std::string image; // as written in the file, relative to the map's folder
    int imageWidth = 0, imageHeight = 0;
};

struct TmxLayer {
    std::string name;
    int width = 0, height = 0;
    bool visible = true;
    float opacity = 1;
    // Row-major from the top row, flip bits already stripped; 0 is an empty cell.
    std::vector<std::uint32_t> gids;
    std::map<std::string, std::string> properties;
};

struct TmxMap {
    int width = 0, height = 0; // in tiles
    int tileWidth = 0, tileHeight = 0;
    std::vector<TmxTileset> tilesets;
    std::vector<TmxLayer> layers; // in file (drawing) order
    std::map<std::string, std::string> properties;
};

// The high bits of a stored gid say how the tile is flipped; the engine does not flip tiles.
constexpr std::uint32_t kTmxGidMask = 0x0FFFFFFFu;

// A layer at most this many tiles; larger is damage, not a map.
constexpr std::size_t kTmxMaxLayerTiles = 1u << 20;

// Anything malformed (wrong tile count, bad encoding, non-orthogonal, external tileset, infinite
// map) gives nullopt and one log line.
std::optional<TmxMap> parseTmx(std::string_view xml, const char* what);

} // namespace engine
