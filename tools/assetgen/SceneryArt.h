#pragma once

#include "Ink.h"

#include <cairo.h>

namespace assetgen {

// Maps and everything that stands on them: battle grounds, the city, buildings, trees, clouds.
class SceneryArt {
public:
    static constexpr int kBuildings = 5;
    static constexpr int kTrees = 7;
    static constexpr int kStageTypes = 6;

    static void cityMap(cairo_t* cr, int w, int h);
    static void stageMap(cairo_t* cr, int w, int h);
    static void place(cairo_t* cr, int w, int h, int kind, bool closed);
    static void cloud(cairo_t* cr, int w, int h);
    // The tileset of the city's tile map (map/city.tmx): one 60 x 60 marker tile per kind of spot
    // the map's hidden layers mark, side by side. The game never shows them; they are drawn so the
    // map loads whole and a designer who shows a layer sees where its spots are.
    static void markerTiles(cairo_t* cr, int w, int h);
    static void spawnMark(cairo_t* cr, int w, int h);
    static void emptyPlot(cairo_t* cr, int w, int h);
    static void nextRing(cairo_t* cr, int w, int h);
    static void stageIcon(cairo_t* cr, int w, int h, int type);
    // Building kinds 1 summoning hall, 2 shop, 3 VIP pavilion, 4 hall of deeds, 5 boss gate,
    // 6 tea house, 7 forge; frame 1..4 animates flags, lanterns and smoke.
    static void building(cairo_t* cr, int w, int h, int kind, int frame);
    static void tree(cairo_t* cr, int w, int h, int kind, int stage);
    static void treeIcon(cairo_t* cr, int w, int h, int kind);
    static Color fruitColor(int kind);

    // Pieces the map pictures share.
    static void bamboo(cairo_t* cr, double x, double baseY, double height, double width, const Color& c);
    static void pine(cairo_t* cr, double x, double baseY, double height, const Color& c, bool snow);
    static void roof(cairo_t* cr, double cx, double y, double halfWidth, double height, const Color& c);

private:
    static void mountains(cairo_t* cr, double w, double baseY, double height, const Color& c, double alpha,
                          uint32_t seed, int peaks);
    static void dapple(cairo_t* cr, double x0, double y0, double x1, double y1, const Color& c, double alpha,
                       int count, double size, uint32_t seed);
};

} // namespace assetgen
