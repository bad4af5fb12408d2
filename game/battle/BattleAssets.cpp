#include "game/battle/BattleAssets.h"

#include <string>

#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/AssetCatalogue.h"
#include "game/data/GameFiles.h"

namespace battle {

namespace {

void addArmature(const catalogue::ArmatureFiles& files) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        files.folder + files.picture, files.folder + files.frames, files.folder + files.data);
}

} // namespace

void loadAssets(int groundMap) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : catalogue::kRunAtlases)
        frames->addSpriteFramesWithFile(atlas);
    if (groundMap >= 0) addGroundAtlas(groundMap);

    pugi::xml_document heroes = GameFiles::loadContent(GameFiles::kHeroFile);
    for (pugi::xml_node row : GameFiles::rows(heroes, GameFiles::kRoot))
        addArmature(catalogue::heroArmature(row.attribute("aname").as_string()));
    for (const char* monster : catalogue::kMonsters)
        addArmature(catalogue::monsterArmature(monster));
    for (const char* effect : catalogue::kSkillEffects)
        addArmature(catalogue::effectArmature(effect));
}

void addGroundAtlas(int mapId, bool decode) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const std::string atlas = catalogue::groundAtlas(mapId);
    frames->addSpriteFramesWithFile(atlas);
    if (decode) frames->preloadTextures(atlas);
}

void removeGroundAtlas(int mapId) {
    const std::string atlas = catalogue::groundAtlas(mapId);
    if (!catalogue::isRunAtlas(atlas))
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(atlas);
}

} // namespace battle
