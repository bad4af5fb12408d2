#pragma once
// Every sprite atlas and armature the game loads by name. The loading screen, the battle's assets,
// the fight and raid rules and the asset generator (tools/assetgen, which draws them) all read
// these lists, so an atlas or an armature is named here once. Plain data: the header and its
// source use only the standard library, so the generator compiles them without the game.

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace catalogue {

// --- sprite atlases ------------------------------------------------------------------------------

// The loading door's own pictures; dropped when loading ends.
inline constexpr const char* kLogoAtlas = "logo/logo.plist";
// The door, the loading bar and the menu buttons: loaded first, for the door, and kept.
inline constexpr const char* kPlayerAtlas = "player/playerass.plist";
inline constexpr const char* kBgAtlas = "bg/atlas.plist";
inline constexpr const char* kFormAtlas = "map/formass.plist";
inline constexpr const char* kCityAtlas = "map/mapass.plist";
inline constexpr const char* kStageMapAtlas = "map/maplvass.plist";
inline constexpr const char* kHeroAtlas = "player/heroass.plist";
inline constexpr const char* kItemAtlas = "player/itemass.plist";
inline constexpr const char* kSpriteAtlas = "player/spriteass.plist";
inline constexpr const char* kNpcAtlas = "player/npcass.plist";
// Ground 0, under the city.
inline constexpr const char* kCityGroundAtlas = "map/mapplay0.plist";

// The atlases kept for the whole run, in the order the loading screen adds them: the first
// kFirstStepAtlases in its first step, the rest in its second.
inline constexpr const char* kRunAtlases[] = {kBgAtlas,         kFormAtlas, kCityAtlas, kStageMapAtlas,
                                              kCityGroundAtlas, kHeroAtlas, kItemAtlas, kPlayerAtlas,
                                              kSpriteAtlas,     kNpcAtlas};
inline constexpr std::size_t kFirstStepAtlases = 5;

// Each ground (0 the city's, 1..6 the battle maps) is a picture in an atlas of its own.
inline constexpr int kGrounds = 7;
std::string groundAtlas(int mapId);   // "map/mapplay<mapId>.plist"
std::string groundPicture(int mapId); // "mappng<mapId>.png"
// Whether the loading screen adds `plist` for the whole run (a battle must leave those loaded).
bool isRunAtlas(const std::string& plist);

// --- armatures -----------------------------------------------------------------------------------

// The monsters by kind 1..5; the raids send kinds 1..4, kind 5 is the boss.
inline constexpr const char* kMonsters[] = {"zb01", "zb02", "zb03", "zb04", "zb08"};
inline constexpr int kMonsterKinds = static_cast<int>(std::size(kMonsters));
// The skill effects: 0 a hero's arrival, 1..5 the hits.
inline constexpr const char* kSkillEffects[] = {"Skill_26_Before", "Skill_22_Over", "Skill_24_Over",
                                                "Skill_30_Over",   "Skill_36_Over", "Skill_37_Over"};
inline constexpr int kSkillEffectCount = static_cast<int>(std::size(kSkillEffects));

// Where an armature's three files lie: its folder inside the assets folder (ending in '/') and,
// inside it, the picture its frames fall back on, the frames plist and the data file.
struct ArmatureFiles {
    std::string folder;
    std::string picture;
    std::string frames;
    std::string data;
};
// A hero by its `aname`: "player/spine/<aname>" .pvr.ccz, .plist and .xml.
ArmatureFiles heroArmature(const std::string& aname);
// A monster by its name in kMonsters: "player/monster/<name>" .pvr.ccz, .plist and .xml.
ArmatureFiles monsterArmature(const std::string& name);
// An effect by its name in kSkillEffects: "player/skill/<name>/<name>" 0.png, 0.plist, .ExportJson.
ArmatureFiles effectArmature(const std::string& name);
// Every armature registered for the run beside the heroes' (whose names come from the hero file),
// in the loading screen's order: the skill effects, then the monsters.
std::vector<ArmatureFiles> sharedArmatures();

} // namespace catalogue
