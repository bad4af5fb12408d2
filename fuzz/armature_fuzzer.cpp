// Armature data, both spellings: any bytes must give movements that all have frames, or nothing.
#include "FuzzSupport.h"

#include "engine/resources/private/ArmatureReader.h"

namespace {
void check(const std::optional<engine::ArmatureData>& a) {
    if (!a) return;
    SECT_FUZZ_CHECK(!a->name.empty() && !a->movements.empty());
    for (const auto& m : a->movements)
        SECT_FUZZ_CHECK(!m.frames.empty() && m.fps > 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzInput(data, size);
    check(engine::parseArmatureJson(text, "fuzz.ExportJson"));
    check(engine::parseArmatureXml(text, "fuzz.xml"));
    return 0;
}
