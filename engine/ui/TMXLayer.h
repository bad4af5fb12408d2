#pragma once
// One tile layer of a TMXTiledMap: its name, size in tiles, gids and flips (row 0 is the top row,
// as the file stores it) and properties. Its quads are laid out once, when it is made, in the
// map's render order; drawing only moves them through the node's transform, in one batch per run
// of one picture. An invisible layer is not drawn.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/private/TmxReader.h"
#include "engine/scene/Node.h"

namespace engine {

class TMXLayer : public Node {
public:
    struct Tileset {
        TmxTileset info;
        RefPtr<Texture> texture;                     // the tileset's picture; null for an image collection
        std::map<int, RefPtr<Texture>> tileTextures; // an image collection's pictures, by tile id
    };

    // By increasing firstGid; shared by the map and all its layers.
    using Tilesets = std::shared_ptr<const std::vector<Tileset>>;
    // `mapFile` names the map in the one line logged for cells that no tileset holds.
    static RefPtr<TMXLayer> create(const TmxLayer& layer, Tilesets tilesets, const Size& tileSize,
                                   TmxMap::RenderOrder order = TmxMap::RenderOrder::RightDown,
                                   const std::string& mapFile = {});
    const char* typeName() const override { return "TMXLayer"; }

    const std::string& getLayerName() const { return name_; }
    // Columns x rows.
    Size getLayerSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const Size& getMapTileSize() const { return tileSize_; }
    // 0 for an empty cell or a coordinate outside the layer.
    unsigned tileGIDAt(int column, int row) const;
    unsigned tileGIDAt(const Vec2& tileCoord) const {
        return tileGIDAt(static_cast<int>(tileCoord.x), static_cast<int>(tileCoord.y));
    }
    // The cell's TmxFlip bits; 0 outside the layer.
    unsigned tileFlipsAt(int column, int row) const;
    // The centre of the tile in the layer's points (y up).
    Vec2 positionAt(int column, int row) const;
    const std::vector<std::uint32_t>& getTiles() const { return gids_; }
    const std::map<std::string, std::string>& getProperties() const { return properties_; }
    std::string getProperty(const std::string& name) const;
    // Quads drawn per frame (cells with a tile; what no tileset holds is left out).
    int drawnTileCount() const { return static_cast<int>(local_.size() / 4); }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

private:
    void layOut(TmxMap::RenderOrder order, const std::string& mapFile);

    struct Batch {
        const Texture* texture = nullptr;
        int firstQuad = 0, quads = 0;
    };

    std::string name_;
    int width_ = 0, height_ = 0;
    Size tileSize_;
    std::vector<std::uint32_t> gids_;
    std::vector<std::uint8_t> flips_;
    std::map<std::string, std::string> properties_;
    Tilesets tilesets_; // keeps the pictures the batches name alive

    std::vector<Vertex> local_;   // four per drawn cell, in layer points, white
    std::vector<Batch> batches_;  // in drawing order
    std::vector<Vertex> scratch_; // local_ through the frame's transform; reused every frame
};

} // namespace engine
