#pragma once

#include "AtlasPacker.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// One sprite atlas as the game loads it: the plist path inside the assets folder and its frames.
struct Sheet {
    std::string plist;
    std::vector<Frame> frames;
};

// Every picture of every sprite atlas, drawn in memory. Which atlas holds a frame follows how long
// the game keeps that atlas: "logo/logo.plist" is dropped when loading ends and the battle atlases
// "map/mapplay1..6.plist" are unloaded by their battle, the rest stay for the whole run.
class Catalog {
public:
    using DrawFn = std::function<void(cairo_t*, int, int)>;

    void build();
    const std::vector<Sheet>& sheets() const { return sheets_; }

private:
    void add(const std::string& plist, const std::string& name, int w, int h, const DrawFn& draw);
    void addLogo();
    void addPlayer();
    void addBg();
    void addForm();
    void addMap();
    void addMapLv();
    void addMapPlay();
    void addHeroes();
    void addItems();
    void addSprites();
    void addNpc();

    std::vector<Sheet> sheets_;
};

} // namespace assetgen
