#pragma once
// The engine's side of the asset catalogue: adds its atlases to the frame cache and registers its
// armatures, one way for the loading screen and for whatever runs a battle without it.

#include <string>

#include "game/data/AssetCatalogue.h"

namespace catalogue {

// `decode` has the pictures decoded now, behind a door, so that the first frame that shows them
// does not stall. Adding again what is there changes nothing.
void addAtlas(const std::string& plist, bool decode);
void addArmature(const ArmatureFiles& files, bool decode);
// The armature of every hero in the hero file, by its `aname`.
void addHeroArmatures(bool decode);

} // namespace catalogue
