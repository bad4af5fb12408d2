/*
 * Maps normalized picture names to shared descriptors, reading just enough of a file to learn its
 * size. A lookup that misses resolves the path, parses the header and stores the result, even when
 * that failed, so later requests return early. The map holds one reference to each descriptor, and
 * the removal calls drop only that one.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/private/ImageDecoder.h"
#include "engine/resources/private/PathName.h"

#include <cstdio>

namespace engine {
namespace {

// Enough of the file for any header we read: a PNG's IHDR, or the zlib bytes holding a PVR header.
std::string readPrefix(const std::string& path, std::size_t n) {
    std::string data(n, '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    // A file shorter than n yields a shorter string, so no zero padding reaches the header parser.
    data.resize(std::fread(data.data(), 1, n, f));
    std::fclose(f);
    return data;
}

} // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

RefPtr<Texture> TextureCache::addImage(const std::string& fileName) {
    return addImage(fileName, std::nullopt);
}

RefPtr<Texture> TextureCache::addImage(const std::string& name, const std::optional<Color3B>& colorKey) {
    // Sheets in different folders name a shared page through their own folder.
    const std::string fileName = normalizePath(name);
    // The colour becomes part of the key: "a.png" with colour 255, 0, 255 is stored as
    // "a.png#key=ff00ff".
    std::string key = fileName;
    if (colorKey) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "#key=%02x%02x%02x", colorKey->r, colorKey->g, colorKey->b);
        key += suffix;
    }
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    int w = kPlaceholderSize, h = kPlaceholderSize;
    std::string foundPath;
    if (path.empty()) {
        logWarning("missing texture: %s", fileName.c_str());
    } else if (auto info = readImageInfo(readPrefix(path, 4096), fileName.c_str())) {
        w = info->width, h = info->height;
        // Set only once the header has parsed, so an unreadable file keeps the empty path and the
        // 32 x 32 size.
        foundPath = path;
    }
    auto texture = Texture::create(fileName, w, h, foundPath);
    texture->setColorKey(colorKey);
    textures_[key] = texture;
    return texture;
}

RefPtr<Texture> TextureCache::addTexture(const std::string& key, int pixelsWide, int pixelsHigh) {
    auto texture = Texture::create(key, pixelsWide, pixelsHigh);
    // Replaces an entry already under this key; holders of the old descriptor keep it.
    textures_[key] = texture;
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& fileName) const {
    // Finds plain entries by file name and never loads; the returned pointer adds no reference.
    const auto it = textures_.find(normalizePath(fileName));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    // Keyed copies of the same file stay, as their keys carry the colour suffix.
    textures_.erase(normalizePath(fileName));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference.
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

} // namespace engine
