#include "engine/ui/TMXTiledMap.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/TextureCache.h"

#include <algorithm>

namespace engine {

RefPtr<TMXTiledMap> TMXTiledMap::create(const std::string& tmxFile) {
    const auto data = FileUtils::getInstance()->getFileData(tmxFile);
    if (!data) return nullptr; // logged by getFileData
    return createWithXML(*data, tmxFile);
}

RefPtr<TMXTiledMap> TMXTiledMap::createWithXML(const std::string& xml, const std::string& tmxFile) {
    const auto map = parseTmx(xml, tmxFile.c_str());
    if (!map) return nullptr;
    auto node = makeRef<TMXTiledMap>();
    return node->initWithMap(*map, tmxFile) ? node : nullptr;
}

bool TMXTiledMap::initWithMap(const TmxMap& map, const std::string& tmxFile) {
    if (!init()) return false;
    mapSize_ = Size(static_cast<float>(map.width), static_cast<float>(map.height));
    tileSize_ = Size(static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight));
    properties_ = map.properties;
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    const std::string folder = FileUtils::directoryOf(tmxFile);
    std::vector<TMXLayer::Tileset> tilesets;
    for (const auto& ts : map.tilesets) {
        TMXLayer::Tileset t;
        t.info = ts;
        if (!ts.image.empty()) t.texture = TextureCache::getInstance()->addImage(folder + ts.image);
        tilesets.push_back(std::move(t));
    }
    std::stable_sort(tilesets.begin(), tilesets.end(),
                     [](const auto& a, const auto& b) { return a.info.firstGid < b.info.firstGid; });
    const auto shared = std::make_shared<const std::vector<TMXLayer::Tileset>>(std::move(tilesets));
    int z = 0;
    for (const auto& layer : map.layers) {
        auto l = TMXLayer::create(layer, shared, tileSize_);
        if (!l) continue;
        addChild(l.get(), z++);
        layers_.push_back(std::move(l));
    }
    return true;
}

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    for (const auto& l : layers_)
        if (l->getLayerName() == name) return l.get();
    return nullptr;
}

} // namespace engine
