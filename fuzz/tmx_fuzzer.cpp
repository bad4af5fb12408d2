// Tile maps: any bytes must give layers holding exactly width x height unflipped gids, or nothing.
#include "FuzzSupport.h"

#include "engine/resources/TmxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto map = engine::parseTmx(fuzzInput(data, size), "fuzz.tmx");
    if (map) {
        SECT_FUZZ_CHECK(map->width > 0 && map->height > 0 && map->tileWidth > 0 && map->tileHeight > 0);
        for (const auto& layer : map->layers) {
            SECT_FUZZ_CHECK(layer.gids.size() == static_cast<std::size_t>(layer.width) * layer.height);
            for (auto gid : layer.gids)
                SECT_FUZZ_CHECK((gid & ~engine::kTmxGidMask) == 0);
        }
    }
    return 0;
}
