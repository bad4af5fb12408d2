/*
 * Builds asset paths by joining strings and never looks at the disk, so a name without files still
 * yields paths. The hero and monster builders share one file shape, and the list of shared
 * armatures runs the header's tables through the builders.
 */
#include "game/data/AssetCatalogue.h"

#include <algorithm>

namespace catalogue {

std::string groundAtlas(int mapId) {
    return "map/mapplay" + std::to_string(mapId) + ".plist";
}

std::string groundPicture(int mapId) {
    return "mappng" + std::to_string(mapId) + ".png";
}

bool isRunAtlas(const std::string& plist) {
    // The whole text must match: groundAtlas(0) gives "map/mapplay0.plist", which is in the table,
    // while groundAtlas(3) is not.
    return std::find(std::begin(kRunAtlases), std::end(kRunAtlases), plist) != std::end(kRunAtlases);
}

namespace {

// The characters' files share one shape: the picture, frames and data beside each other.
ArmatureFiles character(const std::string& folder, const std::string& name) {
    return {folder, name + ".pvr.ccz", name + ".plist", name + ".xml"};
}

} // namespace

ArmatureFiles heroArmature(const std::string& aname) {
    return character("player/spine/", aname);
}

ArmatureFiles monsterArmature(const std::string& name) {
    return character("player/monster/", name);
}

ArmatureFiles effectArmature(const std::string& name) {
    return {"player/skill/" + name + "/", name + "0.png", name + "0.plist", name + ".ExportJson"};
}

std::vector<ArmatureFiles> sharedArmatures() {
    std::vector<ArmatureFiles> all;
    for (const char* effect : kSkillEffects)
        all.push_back(effectArmature(effect));
    for (const char* monster : kMonsters)
        all.push_back(monsterArmature(monster));
    return all;
}

} // namespace catalogue
