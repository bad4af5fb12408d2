/*
 * Fills the sprite frame cache and the armature manager, both shared singletons, with what a
 * battle draws. loadAssets adds the atlases first, then goes through the heroes, the monster kinds
 * and the skill effects, and addArmature turns each base path into the three file names to
 * register. Nothing is returned: the results are reached through those singletons.
 */
#include "game/battle/BattleAssets.h"

#include <cstdio>
#include <string>

#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/FightRules.h"
#include "game/data/GameFiles.h"

namespace battle {

namespace {

// The atlases the loading screen adds for the whole run.
constexpr const char* kAtlases[] = {
    "bg/atlas.plist",         "map/formass.plist",    "map/mapass.plist",     "map/maplvass.plist",
    "map/mapplay0.plist",     "player/heroass.plist", "player/itemass.plist", "player/playerass.plist",
    "player/spriteass.plist", "player/npcass.plist"};

void addArmature(const std::string& base, const char* picture, const char* frames, const char* data) {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(base + picture, base + frames,
                                                                    base + data);
}

} // namespace

void loadAssets(int mapId) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : kAtlases)
        frames->addSpriteFramesWithFile(atlas);
    char name[40];
    // The longest int prints as 11 characters, so the name needs at most 28 and its terminator.
    std::snprintf(name, sizeof name, "map/mapplay%d.plist", mapId);
    frames->addSpriteFramesWithFile(name);

    // The document must outlive the loop, since the rows are only handles into it.
    pugi::xml_document heroes = GameFiles::loadContent(GameFiles::kHeroFile);
    for (pugi::xml_node row : GameFiles::rows(heroes, GameFiles::kRoot))
        addArmature(std::string("player/spine/") + row.attribute("aname").as_string(), ".pvr.ccz", ".plist",
                    ".xml");
    for (int kind = 1; kind <= 5; ++kind)
        addArmature(std::string("player/monster/") + fight::monsterArmature(kind), ".pvr.ccz", ".plist",
                    ".xml");
    for (int type = 0; type < fight::kSkillEffects; ++type) {
        const std::string skill = fight::skillEffect(type);
        // An effect named x gives player/skill/x/x0.png and x0.plist, but x.ExportJson without the
        // 0.
        addArmature("player/skill/" + skill + "/" + skill, "0.png", "0.plist", ".ExportJson");
    }
}

} // namespace battle
