/*
 * Loads sprite sheets into two maps: one finds a frame by name, the other remembers which frames
 * each plist added. Loading a sheet fills both, and removing it uses the second to decide what may
 * leave the first. A plist's key in files_ is also what marks it as loaded. Frames added singly go
 * into the name map only, so removing a sheet never takes them away.
 */
#include "engine/ui/SpriteFrameCache.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/private/PathName.h"
#include "engine/resources/private/PlistReader.h"
#include "engine/scene/Director.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, {});
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    const auto data = FileUtils::getInstance()->getFileData(plist);
    if (!data) return false; // getFileData logged it
    return addSpriteFramesWithData(plist, *data, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& plist, std::string_view data,
                                               const std::string& textureFile) {
    // Repeated here because callers can enter with data directly; a second pass would list every
    // frame twice under the plist.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    const auto sheet = parseSpriteSheetPlist(data, plist.c_str());
    if (!sheet) return false;
    // The picture the sheet names (relative to its folder) wins; the caller's is for a sheet that
    // names none or names a file that is not there.
    std::string texturePath;
    if (!sheet->textureFileName.empty()) {
        texturePath = normalizePath(FileUtils::directoryOf(plist) + sheet->textureFileName);
        // The named picture is checked only when there is a fallback; without one its path is kept
        // even if the file is missing.
        if (!textureFile.empty() && !FileUtils::getInstance()->isFileExist(texturePath)) texturePath.clear();
    }
    if (texturePath.empty()) texturePath = textureFile;
    if (texturePath.empty()) {
        const auto dot = plist.rfind('.');
        // "hud.plist" becomes "hud.png", and a name without a dot just gains the extension.
        texturePath = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    auto texture = TextureCache::getInstance()->addImage(texturePath);
    // Creates the entry even for a sheet with no frames, so it counts as loaded. A sheet that
    // failed to parse returned earlier and can be tried again.
    auto& names = files_[plist];
    for (const auto& f : sheet->frames) {
        auto frame = SpriteFrame::create(texture, Rect(f.x, f.y, f.width, f.height), f.rotated,
                                         Vec2(f.offsetX, f.offsetY), Size(f.sourceWidth, f.sourceHeight));
        frame->setName(f.name);
        frames_[f.name] = frame;
        names.emplace_back(f.name, frame);
        for (const auto& alias : f.aliases) {
            // An alias shares the same frame object, whose getName() remains the main name.
            frames_[alias] = frame;
            names.emplace_back(alias, frame);
        }
    }
    return true;
}

std::vector<RefPtr<Texture>> SpriteFrameCache::texturesOf(const std::string& plist) const {
    std::vector<RefPtr<Texture>> out;
    const auto it = files_.find(plist);
    if (it == files_.end()) return out;
    // Keeps each picture once, in order of first use.
    for (const auto& [name, frame] : it->second)
        if (frame->getTexturePtr() && std::find(out.begin(), out.end(), frame->getTexturePtr()) == out.end())
            out.push_back(frame->getTexturePtr());
    return out;
}

void SpriteFrameCache::preloadTextures(const std::string& plist) const {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (renderer == nullptr) return;
    for (const auto& texture : texturesOf(plist))
        renderer->preloadTexture(texture.get());
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const auto it = files_.find(plist);
    if (it == files_.end()) return;
    // The sheet's pictures, taken before its frames (which hold them) may go.
    std::vector<RefPtr<Texture>> textures;
    for (const auto& [name, frame] : it->second)
        if (std::find(textures.begin(), textures.end(), frame->getTexturePtr()) == textures.end())
            textures.push_back(frame->getTexturePtr());
    // If sheets A and B both define "x" and B came later, removing A leaves B's frame. Removing B
    // instead erases "x", and A's frame does not come back under that name.
    for (const auto& [name, frame] : it->second) {
        // A later sheet that redefined the name keeps its own frame.
        auto f = frames_.find(name);
        if (f != frames_.end() && f->second == frame) frames_.erase(f);
    }
    // Must come before the loop below, which would otherwise find this sheet's own frames and
    // strike out every texture.
    files_.erase(it);
    // A picture no other loaded sheet cuts frames from leaves the texture cache too, so it is freed
    // (with its GPU copy) as soon as the last sprite showing it lets go.
    for (const auto& [file, sheetFrames] : files_)
        for (const auto& [name, frame] : sheetFrames)
            std::erase(textures, frame->getTexturePtr());
    for (const auto& texture : textures)
        TextureCache::getInstance()->removeTexture(texture.get());
}

// Renames the frame object itself, which other holders share, and replaces any frame already under
// that name.
void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    frames_[name] = std::move(frame);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The sheet still counts as loaded, so adding its plist again does not restore the name.
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Sprites keep the frames they hold, and the texture cache is left as it is. With files_
    // empty, any sheet can be loaded afresh.
    frames_.clear();
    files_.clear();
}

RefPtr<SpriteFrame> SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

} // namespace engine
