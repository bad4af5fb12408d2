#pragma once

#include "AtlasPacker.h"
#include "Pages.h"
#include "game/data/AssetCatalogue.h"

#include <string>
#include <vector>

namespace assetgen {

struct Movement {
    std::string name;
    bool loop = true;
    int fps = 10;
    std::vector<std::string> frames;
};

// One skeletal-animation stand-in: its frames, its movements and where its files go (its frames
// are cut from a shared page, which its plist names).
struct Armature {
    std::string name;
    std::string dir;   // folder inside the assets folder, ends with '/'
    std::string plist; // frames file name inside dir
    std::string data;  // ".xml" or ".ExportJson" file name inside dir
    int width = 0, height = 0;
    double anchorX = 0.5, anchorY = 0;
    std::vector<Movement> movements;
    std::vector<Frame> frames;
};

// The hero armatures (one per hero `aname`), the monsters zb01-zb04 and the boss zb08, and the six
// skill effects. Characters have movements 0 stand, 1 walk, 2 hit, 3 fall, 4 attack (the attack
// does not loop, so it reports completion); effects have one looping movement.
class Armatures {
public:
    // The content's hero `aname`s (the game reads them from its hero file); the monsters and the
    // effects are the game's catalogue's.
    static const char* const kHeroNames[12];

    void build();
    const std::vector<Armature>& all() const { return all_; }
    // Hands every armature's frames, trimmed, to the shared pages, which write its frames plist
    // below outDir once they are packed.
    void addTo(Pages& pages, const std::string& outDir) const;
    // Writes the data file of every armature below outDir.
    bool writeData(const std::string& outDir) const;

    static std::string xml(const Armature& a);
    static std::string json(const Armature& a);

private:
    void addCharacter(const catalogue::ArmatureFiles& files, const std::string& name, bool hero, int number);
    void addEffect(int index);

    std::vector<Armature> all_;
};

} // namespace assetgen
