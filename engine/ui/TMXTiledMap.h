#pragma once
// An orthogonal tile map from a .tmx file: one TMXLayer child per tile layer and one sprite per
// image layer, in file order (layers inside group layers included, placed at their offsets), the
// object groups to list, and the map's own size and properties. External tilesets and every
// picture are found relative to the file that names them; a path that climbs out of the content
// folders is refused.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/TMXLayer.h"
#include "engine/ui/TMXObjectGroup.h"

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

    // The first object group of that name; null when there is none.
    TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<RefPtr<TMXObjectGroup>>& getObjectGroups() const { return objectGroups_; }

private:
    bool initWithMap(const TmxMap& map, const std::string& tmxFile);

    Size mapSize_;
    Size tileSize_;
    std::map<std::string, std::string> properties_;
    std::vector<RefPtr<TMXLayer>> layers_;
    std::vector<RefPtr<TMXObjectGroup>> objectGroups_;
};

} // namespace engine
