/*
 * Loads battle graphics by the names the catalogue gives them, with decoding off unless
 * addGroundAtlas is asked for it; removal first checks the run's list, so a ground atlas that
 * belongs to the run stays in the shared sprite frame cache.
 */
#include "game/battle/BattleAssets.h"

#include <string>

#include "engine/ui/SpriteFrameCache.h"
#include "game/data/AssetLoads.h"

namespace battle {

void loadAssets(int groundMap) {
    for (const char* atlas : catalogue::kRunAtlases)
        catalogue::addAtlas(atlas, false);
    if (groundMap >= 0) addGroundAtlas(groundMap);
    catalogue::addHeroArmatures(false);
    for (const catalogue::ArmatureFiles& files : catalogue::sharedArmatures())
        catalogue::addArmature(files, false);
}

void addGroundAtlas(int mapId, bool decode) {
    catalogue::addAtlas(catalogue::groundAtlas(mapId), decode);
}

void removeGroundAtlas(int mapId) {
    const std::string atlas = catalogue::groundAtlas(mapId);
    if (!catalogue::isRunAtlas(atlas))
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlas);
}

} // namespace battle
