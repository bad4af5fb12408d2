#pragma once
// Sprite frames by name, filled from sprite-sheet plists. A name defined by two sheets shows the
// later one; removing a sheet removes only the frames it still owns. Lives for the whole program;
// main thread only.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // The texture is metadata/textureFileName relative to the plist's folder (or the plist's name
    // with ".png" when the sheet names none). Adding a sheet again changes nothing. False (with one
    // log line) when the plist is missing or unreadable.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with a texture to fall back on (a path as the game names it, searched like any
    // file) when the sheet names none or names a file that is not there.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // The same from a sheet already in memory (tests, and the loaders above).
    bool addSpriteFramesWithData(const std::string& plist, std::string_view data,
                                 const std::string& textureFile);
    void removeSpriteFramesFromFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return files_.count(plist) != 0; }
    // The pictures the sheet's frames are cut from (none when it is not loaded).
    std::vector<RefPtr<Texture>> texturesOf(const std::string& plist) const;
    // Has the director's renderer decode those pictures now (behind a loading door), so that the
    // first frame that shows them does not stall; a renderer that draws nothing ignores it.
    void preloadTextures(const std::string& plist) const;

    void addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // Every frame and every sheet.
    void removeSpriteFrames();

    // Null when the name is not loaded (no log here; Sprite logs what it could not show).
    RefPtr<SpriteFrame> spriteFrameByName(const std::string& name) const;
    RefPtr<SpriteFrame> getSpriteFrameByName(const std::string& name) const {
        return spriteFrameByName(name);
    }
    std::size_t frameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // plist -> the frames it added (compared by identity when the sheet is removed). The sheet
    // holds them: a frame another sheet redefined, or one removed by name, is still the sheet's
    // to look at (its texture) until the sheet goes.
    std::map<std::string, std::vector<std::pair<std::string, RefPtr<SpriteFrame>>>> files_;
};

} // namespace engine
