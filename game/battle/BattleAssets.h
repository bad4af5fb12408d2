#pragma once
// What a battle shows, loaded the way the loading screen and the line-up load it: the sprite
// atlases, the battle map's own atlas, and the armatures of every hero, monster and effect. For
// whatever runs a battle without having gone through those screens: the simulator, the benchmark
// and the tests.

namespace battle {

// Loads the shared atlases, "map/mapplay<mapId>.plist" and registers the armatures. Registering
// again what is registered already changes nothing.
void loadAssets(int mapId);

} // namespace battle
