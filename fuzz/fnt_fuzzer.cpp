// BMFont files in any spelling (text, XML, binary): any bytes must give a font whose glyphs all
// name a page, or nothing.
#include "FuzzSupport.h"

#include "engine/resources/private/FntReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto font = engine::parseFnt(fuzzInput(data, size), "fuzz.fnt");
    if (font) {
        SECT_FUZZ_CHECK(font->lineHeight > 0 && !font->glyphs.empty());
        for (const auto& [id, g] : font->glyphs) {
            SECT_FUZZ_CHECK(id <= 0x10FFFF);
            SECT_FUZZ_CHECK(g.page >= 0 && static_cast<std::size_t>(g.page) < font->pages.size());
            SECT_FUZZ_CHECK(!font->pages[static_cast<std::size_t>(g.page)].empty());
            SECT_FUZZ_CHECK(g.width >= 0 && g.height >= 0);
        }
    }
    return 0;
}
