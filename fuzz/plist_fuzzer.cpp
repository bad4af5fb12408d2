// Sprite-sheet plists: any bytes must give frames with sane boxes, or nothing.
#include "FuzzSupport.h"

#include "engine/resources/private/PlistReader.h"

// Finding no sheet is a valid outcome; only a returned one is checked, and a failed check traps at
// once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto sheet = engine::parseSpriteSheetPlist(fuzzInput(data, size), "fuzz.plist");
    if (sheet) {
        for (const auto& f : sheet->frames) {
            SECT_FUZZ_CHECK(!f.name.empty());
            // Zero passes here, so an empty box is accepted and only negative values trap.
            SECT_FUZZ_CHECK(f.width >= 0 && f.height >= 0 && f.x >= 0 && f.y >= 0);
            SECT_FUZZ_CHECK(f.sourceWidth >= 0 && f.sourceHeight >= 0);
            for (const auto& alias : f.aliases)
                SECT_FUZZ_CHECK(!alias.empty());
        }
    }
    return 0;
}
