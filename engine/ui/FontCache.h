#pragma once
// Parsed BMFont files with their page textures, shared by every label that uses them. Lives for
// the whole program until purge() (the game calls it at shutdown); labels keep what they use.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/resources/private/FntReader.h"

namespace engine {

struct BMFont {
    std::string file;
    FntFont metrics;
    std::vector<RefPtr<Texture>> pages; // by page id
};

class FontCache {
public:
    // The font, loading it on first use; null (with one log line per file) when it is missing or
    // does not parse.
    static std::shared_ptr<const BMFont> font(const std::string& fntFile);
    // Registers a font from memory (tests, generated fonts).
    static std::shared_ptr<const BMFont> addFont(const std::string& fntFile, std::string_view text);
    static void purge();
    static std::size_t count();
};

} // namespace engine
