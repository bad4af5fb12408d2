// External tilesets: any bytes, read as the .tsx a small map names twice, must give two tilesets
// that differ only in their first gid, with picture paths folded (no ".", "x/.." or "//" left in
// them), or nothing.
#include "FuzzSupport.h"

#include "engine/resources/private/TmxReader.h"

namespace {

constexpr const char* kMap =
    R"(<map orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16">
<tileset firstgid="1" source="../tilesets/fuzz.tsx"/><tileset firstgid="500" source="../tilesets/fuzz.tsx"/>
<layer name="l" width="2" height="2"><data encoding="csv">1,2,2684354561,501</data></layer></map>)";

// A folded path folds to itself.
bool folded(const std::string& path) {
    return engine::joinTmxPath({}, path) == path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string tsx(fuzzInput(data, size));
    int calls = 0;
    const engine::TmxFileLoader load = [&](const std::string& path) -> std::optional<std::string> {
        ++calls;
        SECT_FUZZ_CHECK(path == "../tilesets/fuzz.tsx");
        return tsx;
    };
    const auto map = engine::parseTmx(kMap, "fuzz.tmx", load);
    SECT_FUZZ_CHECK(calls == 1);
    if (!map) return 0;
    SECT_FUZZ_CHECK(map->tilesets.size() == 2);
    const auto& a = map->tilesets[0];
    const auto& b = map->tilesets[1];
    SECT_FUZZ_CHECK(a.firstGid == 1 && b.firstGid == 500);
    SECT_FUZZ_CHECK(a.name == b.name && a.image == b.image && a.tiles.size() == b.tiles.size());
    SECT_FUZZ_CHECK(a.source == "../tilesets/fuzz.tsx");
    if (!a.image.empty()) SECT_FUZZ_CHECK(folded(a.image));
    for (const auto& [id, tile] : a.tiles)
        if (!tile.image.empty()) SECT_FUZZ_CHECK(folded(tile.image));
    SECT_FUZZ_CHECK(map->layers.size() == 1 &&
                    map->layers[0].flips[2] == (engine::kTmxFlipDiagonal | engine::kTmxFlipHorizontal));
    return 0;
}
