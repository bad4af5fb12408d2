#include "engine/ui/TMXTiledMap.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {
namespace {

// A tileset or template file is a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxReferencedFileBytes = 16u << 20;

// `relative` (to the map's folder) as a name for the file finder, or "" (after one log line) when
// it is absolute or climbs above the folders the game's content lives in.
std::string contentPath(const std::string& mapFile, const std::string& relative, const char* kind) {
    const std::string joined = joinTmxPath(FileUtils::directoryOf(mapFile), relative);
    const bool absoluteMap = !mapFile.empty() && mapFile.front() == '/';
    // The climb is judged on the joined path, so a map in maps/ may name "../tiles/a.png", while a
    // path that still begins with "../" after joining is refused. A colon is refused anywhere in
    // the name.
    if (relative.empty() || relative.front() == '/' ||
        (!absoluteMap && (joined == ".." || joined.starts_with("../"))) ||
        relative.find(':') != std::string::npos) {
        if (logOnce("tmx path " + mapFile + "|" + relative))
            logWarning("%s: %s \"%s\" lies outside the content folders; refused", mapFile.c_str(), kind,
                       relative.c_str());
        return {};
    }
    return joined;
}

std::optional<Color3B> keyOf(const std::optional<TmxColor>& c) {
    if (!c) return std::nullopt;
    return Color3B(c->r, c->g, c->b);
}

RefPtr<Texture> picture(const std::string& mapFile, const std::string& relative,
                        const std::optional<TmxColor>& colorKey) {
    const std::string path = contentPath(mapFile, relative, "picture");
    // A refused path still gets a descriptor (of no file), so its tiles draw as the placeholder.
    if (path.empty())
        return TextureCache::getInstance()->addTexture("refused:" + relative, TextureCache::kPlaceholderSize,
                                                       TextureCache::kPlaceholderSize);
    return TextureCache::getInstance()->addImage(path, keyOf(colorKey));
}

// Maps read before, by file and text: a battle builds the same map every time it opens, and
// parsing it cost more than the rest of its making. Only maps that read no other file are kept
// (a tileset file could change beside an unchanged map), and only the last few.
struct ParsedMap {
    std::string file;
    std::string xml;
    std::shared_ptr<const TmxMap> map;
};
constexpr std::size_t kParsedMaps = 4;
std::vector<ParsedMap>& parsedMaps() {
    static std::vector<ParsedMap> maps;
    return maps;
}

} // namespace

RefPtr<TMXTiledMap> TMXTiledMap::create(const std::string& tmxFile) {
    const auto data = FileUtils::getInstance()->getFileData(tmxFile);
    if (!data) return nullptr; // logged by getFileData
    return createWithXML(*data, tmxFile);
}

RefPtr<TMXTiledMap> TMXTiledMap::createWithXML(const std::string& xml, const std::string& tmxFile) {
    std::vector<ParsedMap>& parsed = parsedMaps();
    for (const ParsedMap& p : parsed)
        if (p.file == tmxFile && p.xml == xml) {
            auto node = makeRef<TMXTiledMap>();
            return node->initWithMap(*p.map, tmxFile) ? node : nullptr;
        }
    bool readOthers = false;
    const TmxFileLoader load = [&tmxFile,
                                &readOthers](const std::string& relative) -> std::optional<std::string> {
        readOthers = true;
        const std::string name = contentPath(tmxFile, relative, "file");
        if (name.empty()) return std::nullopt;
        const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        if (path.empty()) {
            logWarning("%s: %s not found", tmxFile.c_str(), name.c_str());
            return std::nullopt;
        }
        return readWholeFile(path, kMaxReferencedFileBytes);
    };
    auto map = parseTmx(xml, tmxFile.c_str(), load);
    if (!map) return nullptr;
    auto shared = std::make_shared<const TmxMap>(std::move(*map));
    if (!readOthers) {
        if (parsed.size() == kParsedMaps) parsed.erase(parsed.begin());
        parsed.push_back({tmxFile, xml, shared});
    }
    auto node = makeRef<TMXTiledMap>();
    return node->initWithMap(*shared, tmxFile) ? node : nullptr;
}

bool TMXTiledMap::initWithMap(const TmxMap& map, const std::string& tmxFile) {
    if (!init()) return false;
    mapSize_ = Size(static_cast<float>(map.width), static_cast<float>(map.height));
    tileSize_ = Size(static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight));
    properties_ = map.properties;
    // Must be set before the image layers and object groups are made, since both measure y from
    // this height.
    setContentSize(Size(mapSize_.width * tileSize_.width, mapSize_.height * tileSize_.height));
    std::vector<TMXLayer::Tileset> tilesets;
    for (const auto& ts : map.tilesets) {
        TMXLayer::Tileset t;
        t.info = ts;
        if (!ts.image.empty()) t.texture = picture(tmxFile, ts.image, ts.colorKey);
        // Pictures of single tiles are loaded only for an image collection; findSource reads them
        // only there too.
        for (const auto& [id, tile] : ts.tiles)
            if (ts.isImageCollection() && !tile.image.empty())
                t.tileTextures[id] = picture(tmxFile, tile.image, tile.colorKey);
        tilesets.push_back(std::move(t));
    }
    // The layers hold plain texture pointers in their batches, and this shared list owns those
    // textures, so it is const and lives as long as any layer.
    const auto shared = std::make_shared<const std::vector<TMXLayer::Tileset>>(std::move(tilesets));
    for (const auto& layer : map.layers) {
        auto l = TMXLayer::create(layer, shared, tileSize_, map.renderOrder, tmxFile);
        // layers_ can therefore be shorter than the map's own list, and the indices of the two
        // need not match.
        if (!l) continue;
        // The file's offsets run down the screen; the node's y runs up.
        l->setPosition(layer.offsetX, -layer.offsetY);
        // Tile layers and image layers are made in separate loops, so the order value from the
        // file is what interleaves them correctly. The child is added before the move below
        // empties l.
        addChild(l.get(), layer.order);
        layers_.push_back(std::move(l));
    }
    const float height = getContentSize().height;
    for (const auto& image : map.imageLayers) {
        auto texture = picture(tmxFile, image.image, image.colorKey);
        auto sprite = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
        if (!sprite) continue;
        // The height stated in the file is preferred, so the placement does not depend on the size
        // of the texture that was loaded.
        const float h =
            image.imageHeight > 0 ? static_cast<float>(image.imageHeight) : sprite->getContentSize().height;
        sprite->setName(image.name);
        sprite->setAnchorPoint(Vec2(0, 0));
        // The file places the top edge, while the sprite is anchored at its bottom-left. With a
        // map 320 high, offset 20 and picture height 100, y is 200 and the top edge lies at 300,
        // 20 below the map's top.
        sprite->setPosition(image.offsetX, height - image.offsetY - h);
        sprite->setVisible(image.visible);
        sprite->setOpacity(static_cast<uint8_t>(std::clamp(image.opacity, 0.f, 1.f) * 255.f + 0.5f));
        sprite->setColor(Color3B(image.tint.r, image.tint.g, image.tint.b));
        addChild(sprite.get(), image.order);
    }
    // Object groups are not nodes: they are only listed, and get the height they need to turn y
    // over.
    for (const auto& group : map.objectGroups)
        objectGroups_.push_back(TMXObjectGroup::create(group, height));
    return true;
}

TMXLayer* TMXTiledMap::layerNamed(const std::string& name) const {
    // With duplicate names the first layer in the list wins.
    for (const auto& l : layers_)
        if (l->getLayerName() == name) return l.get();
    return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const auto& g : objectGroups_)
        if (g->getGroupName() == name) return g.get();
    return nullptr;
}

} // namespace engine
