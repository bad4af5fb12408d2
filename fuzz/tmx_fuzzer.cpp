// Tile maps: any bytes must give layers holding exactly width x height unflipped gids with a flip
// byte each, objects whose shape matches their data, and tilesets in gid order, or nothing. Zero
// bytes split the input into the map, the text served for any external tileset it names and the
// text served for any object template (a name ending in ".tx"), so they are fuzzed together.
#include "FuzzSupport.h"

#include "engine/resources/private/TmxReader.h"

#include <set>

namespace {

void checkObjects(const std::vector<engine::TmxObject>& objects) {
    using Shape = engine::TmxObject::Shape;
    for (const auto& o : objects) {
        const bool hasPoints = o.shape == Shape::Polygon || o.shape == Shape::Polyline;
        SECT_FUZZ_CHECK(hasPoints == !o.points.empty());
        SECT_FUZZ_CHECK((o.shape == Shape::Tile) == (o.gid != 0));
        SECT_FUZZ_CHECK((o.gid & ~engine::kTmxGidMask) == 0 && o.flips < 8);
        SECT_FUZZ_CHECK(o.width >= 0 && o.height >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzInput(data, size);
    std::string_view parts[3];
    std::size_t count = 0, start = 0;
    while (count < 3) {
        const std::size_t end = count < 2 ? input.find('\0', start) : std::string_view::npos;
        parts[count++] =
            input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const std::string_view map = parts[0];
    const engine::TmxFileLoader load = [&](const std::string& path) -> std::optional<std::string> {
        SECT_FUZZ_CHECK(!path.empty() && path.front() != '/');
        const std::size_t part = path.ends_with(".tx") ? 2 : 1;
        if (part >= count) return std::nullopt;
        return std::string(parts[part]);
    };
    const auto parsed = engine::parseTmx(map, "fuzz.tmx", load);
    if (!parsed) return 0;
    SECT_FUZZ_CHECK(parsed->width > 0 && parsed->height > 0 && parsed->tileWidth > 0 &&
                    parsed->tileHeight > 0);
    std::size_t tiles = 0;
    std::set<int> orders;
    for (const auto& layer : parsed->layers) {
        SECT_FUZZ_CHECK(layer.gids.size() == static_cast<std::size_t>(layer.width) * layer.height);
        SECT_FUZZ_CHECK(layer.flips.size() == layer.gids.size());
        SECT_FUZZ_CHECK(layer.opacity >= 0 && layer.opacity <= 1);
        for (std::size_t i = 0; i < layer.gids.size(); ++i) {
            SECT_FUZZ_CHECK((layer.gids[i] & ~engine::kTmxGidMask) == 0);
            SECT_FUZZ_CHECK(layer.flips[i] < 8 && (layer.gids[i] != 0 || layer.flips[i] == 0));
        }
        tiles += layer.gids.size();
        SECT_FUZZ_CHECK(orders.insert(layer.order).second);
    }
    SECT_FUZZ_CHECK(tiles <= engine::kTmxMaxMapTiles);
    for (const auto& image : parsed->imageLayers)
        SECT_FUZZ_CHECK(!image.image.empty() && orders.insert(image.order).second);
    for (std::size_t i = 0; i < parsed->tilesets.size(); ++i) {
        const auto& ts = parsed->tilesets[i];
        SECT_FUZZ_CHECK(ts.firstGid >= 1 && ts.tileWidth > 0 && ts.tileHeight > 0);
        if (i > 0) SECT_FUZZ_CHECK(parsed->tilesets[i - 1].firstGid < ts.firstGid);
        for (const auto& [id, tile] : ts.tiles) {
            SECT_FUZZ_CHECK(id == tile.id);
            checkObjects(tile.objects);
        }
    }
    for (const auto& group : parsed->objectGroups)
        checkObjects(group.objects);
    return 0;
}
