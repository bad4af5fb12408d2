#pragma once
// One tile layer of a TMXTiledMap: its name, size in tiles, gids (row 0 is the top row, as the
// file stores it) and properties. Drawn as one batch of quads per tileset; an invisible layer is
// not drawn.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/resources/TmxReader.h"
#include "engine/scene/Node.h"

namespace engine {

class TMXLayer : public Node {
public:
    struct Tileset {
        TmxTileset info;
        RefPtr<Texture> texture;
    };

    using Tilesets = std::shared_ptr<const std::vector<Tileset>>;
    static RefPtr<TMXLayer> create(const TmxLayer& layer, Tilesets tilesets, const Size& tileSize);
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
    // The centre of the tile in the layer's points (y up).
    Vec2 positionAt(int column, int row) const;
    const std::vector<std::uint32_t>& getTiles() const { return gids_; }
    const std::map<std::string, std::string>& getProperties() const { return properties_; }
    std::string getProperty(const std::string& name) const;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

private:
    std::string name_;
    int width_ = 0, height_ = 0;
    Size tileSize_;
    std::vector<std::uint32_t> gids_;
    std::map<std::string, std::string> properties_;
    Tilesets tilesets_; // shared with the map and its other layers
};

} // namespace engine
