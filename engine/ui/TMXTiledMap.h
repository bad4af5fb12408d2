#pragma once
// An orthogonal tile map from a .tmx file: one TMXLayer child per tile layer, in file order, and
// the map's own size and properties. Tileset pictures are found beside the map.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/TMXLayer.h"

namespace engine {

class TMXTiledMap : public Node {
public:
    // Null (with one log line) when the file is missing or malformed.
    static RefPtr<TMXTiledMap> create(const std::string& tmxFile);
    // From text already in memory; `tmxFile` names it and its folder.
    static RefPtr<TMXTiledMap> createWithXML(const std::string& xml, const std::string& tmxFile);
    const char* typeName() const override { return "TMXTiledMap"; }

    TMXLayer* layerNamed(const std::string& name) const;
    TMXLayer* getLayer(const std::string& name) const { return layerNamed(name); }
    // Columns x rows of the map, and the grid cell in points.
    const Size& getMapSize() const { return mapSize_; }
    const Size& getTileSize() const { return tileSize_; }
    const std::map<std::string, std::string>& getProperties() const { return properties_; }
    const std::vector<RefPtr<TMXLayer>>& getLayers() const { return layers_; }

private:
    bool initWithMap(const TmxMap& map, const std::string& tmxFile);

    Size mapSize_;
    Size tileSize_;
    std::map<std::string, std::string> properties_;
    std::vector<RefPtr<TMXLayer>> layers_;
};

} // namespace engine
