#pragma once
// What a battle shows, as the catalogue names it: the run's sprite atlases and the armatures of
// every hero, monster and effect, loaded the way the loading screen loads them, for whatever runs
// a battle without having gone through that screen (the simulator, the benchmark and the tests);
// and the battle map's own ground atlas, which comes and goes with the battle.

namespace battle {

// Loads the run's atlases and registers the armatures. Registering again what is registered
// already changes nothing. A battle screen brings its own ground; fields built without one (the
// tests') name the map whose ground they stand on, which stays until the caller removes it.
void loadAssets(int groundMap = -1);

// The ground atlas of map `mapId` ("map/mapplay<mapId>.plist"), added for a battle and removed
// with it: the line-up adds it behind its door (`decode` has its pictures decoded there, so the
// battle's first frame does not stall), the battle screen adds it when it is built (nothing
// changes when it is there already) and removes it when it goes. An atlas the run keeps (the
// city's ground) is never removed.
void addGroundAtlas(int mapId, bool decode = false);
void removeGroundAtlas(int mapId);

} // namespace battle
