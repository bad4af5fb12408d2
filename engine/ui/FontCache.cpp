#include "engine/ui/FontCache.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<const BMFont>>& fonts() {
    static std::map<std::string, std::shared_ptr<const BMFont>> cache;
    return cache;
}

} // namespace

std::shared_ptr<const BMFont> FontCache::font(const std::string& fntFile) {
    auto& cache = fonts();
    if (auto it = cache.find(fntFile); it != cache.end()) return it->second;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fntFile);
    if (path.empty()) {
        if (logOnce("missing font: " + fntFile)) logWarning("missing font: %s", fntFile.c_str());
        return nullptr;
    }
    const auto data = readWholeFile(path, 16u << 20);
    if (!data) return nullptr;
    return addFont(fntFile, *data);
}

std::shared_ptr<const BMFont> FontCache::addFont(const std::string& fntFile, std::string_view text) {
    auto metrics = parseFnt(text, fntFile.c_str());
    if (!metrics) return nullptr;
    auto font = std::make_shared<BMFont>();
    font->file = fntFile;
    font->metrics = std::move(*metrics);
    // Page pictures live beside the font.
    const std::string folder = FileUtils::directoryOf(fntFile);
    for (const auto& page : font->metrics.pages)
        font->pages.push_back(page.empty() ? nullptr : TextureCache::getInstance()->addImage(folder + page));
    fonts()[fntFile] = font;
    return font;
}

void FontCache::purge() {
    fonts().clear();
}

std::size_t FontCache::count() {
    return fonts().size();
}

} // namespace engine
