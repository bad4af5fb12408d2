// Texture files (.pvr.ccz and PNG, chosen by magic): the size read from the header alone must agree
// with a full decode, and a decode must hold exactly width x height RGBA pixels.
#include "FuzzSupport.h"

#include "engine/resources/private/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzzInput(data, size);
    const auto info = engine::readImageInfo(bytes, "fuzz.pvr.ccz");
    const auto image = engine::decodeImage(bytes, "fuzz.pvr.ccz");
    if (image) {
        SECT_FUZZ_CHECK(info && info->width == image->width && info->height == image->height);
        SECT_FUZZ_CHECK(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4);
    }
    return 0;
}
