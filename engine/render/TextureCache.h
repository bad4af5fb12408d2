#pragma once
// Texture descriptors by file name. Only the picture's header is read (the PNG IHDR, or the PVR
// header inside a ccz), so a headless run never decodes pixels; the SDL renderer decodes on first
// draw. Lives for the whole program; main thread only.

#include <map>
#include <optional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    // The size a missing or unreadable picture pretends to have, so layout goes on.
    static constexpr int kPlaceholderSize = 32;

    static TextureCache* getInstance();

    // The cached descriptor, or a new one. A missing or unreadable file still gives a descriptor
    // (placeholder size, empty path) and one log line per name.
    RefPtr<Texture> addImage(const std::string& fileName);
    // The same picture with the pixels of `colorKey` transparent (kept apart from the plain one).
    RefPtr<Texture> addImage(const std::string& fileName, const std::optional<Color3B>& colorKey);
    // A descriptor for a picture that exists only in memory (tests, generated pictures).
    RefPtr<Texture> addTexture(const std::string& key, int pixelsWide, int pixelsHigh);
    Texture* textureForKey(const std::string& fileName) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& fileName);
    // Drops the descriptors nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture>> textures_;
};

} // namespace engine
