/*
 * Feeds the catalogue's paths to the engine's two shared managers, the frame cache and the
 * armature registry; hero names are read from the content file at each call.
 */
#include "game/data/AssetLoads.h"

#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/GameFiles.h"

namespace catalogue {

void addAtlas(const std::string& plist, bool decode) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(plist);
    if (decode) frames->preloadTextures(plist);
}

void addArmature(const ArmatureFiles& files, bool decode) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        files.folder + files.picture, files.folder + files.frames, files.folder + files.data);
    if (decode) engine::SpriteFrameCache::getInstance()->preloadTextures(files.folder + files.frames);
}

void addHeroArmatures(bool decode) {
    // The document stays in a local because the rows point into it; an unreadable hero file gives
    // no rows, so nothing is registered.
    pugi::xml_document heroes = GameFiles::loadContent(GameFiles::kHeroFile);
    for (pugi::xml_node row : GameFiles::rows(heroes, GameFiles::kRoot))
        addArmature(heroArmature(row.attribute("aname").as_string()), decode);
}

} // namespace catalogue
