// The city tile map, shared by the city and every battle: its layers, and where the markers,
// buildings and plots stand relative to the walls that the 1600 x 960 map pictures give.
#include "tests/content/ContentFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using content::Document;
using content::loadDocument;

constexpr int kTile = 60;
constexpr int kColumns = 27;
constexpr int kRows = 16;

// Every map picture ("mappng0.png" .. "mappng6.png") is 1600 x 960 points.
constexpr double kPictureW = 1600;
constexpr double kPictureH = 960;

struct Walls {
    double left, bottom, right, top; // map points
};

// The physics world puts its edges at whole metres (32 points) computed from the picture size.
Walls wallsFor(double w, double h) {
    const int right = static_cast<int>((w - 50) * 0.03125);
    const int top = static_cast<int>((h - 245) * 0.03125);
    return {1 * 32.0, 3 * 32.0, right * 32.0, top * 32.0};
}

struct Tile {
    int column, row, gid;
    double x() const { return column * kTile + kTile / 2.0; }
    // Row 0 of the file is the top row of the map; map y grows upwards.
    double y() const { return (kRows - 1 - row) * kTile + kTile / 2.0; }
};

struct Layer {
    std::string name;
    bool found = false;
    std::vector<int> gids;            // kColumns * kRows, row 0 first
    std::vector<Tile> tiles() const { // non-empty tiles in the game's tile order
        std::vector<Tile> out;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                if (gids[r * kColumns + c] != 0) out.push_back({c, r, gids[r * kColumns + c]});
        return out;
    }
};

class CityMap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadDocument("map/city.tmx", tmx_)) << tmx_.result.description();
        map_ = tmx_.doc.child("map");
        ASSERT_TRUE(map_);
        for (const char* name : {"Dynamic", "Static", "Tree"})
            layers_.push_back(readLayer(name));
        for (const Layer& l : layers_)
            ASSERT_TRUE(l.found) << "layer " << l.name;
    }

    Layer readLayer(const char* name) {
        Layer layer;
        layer.name = name;
        for (pugi::xml_node l = map_.child("layer"); l; l = l.next_sibling("layer")) {
            if (std::string(l.attribute("name").as_string()) != name) continue;
            layer.found = true;
            EXPECT_EQ(l.attribute("width").as_int(), kColumns) << name;
            EXPECT_EQ(l.attribute("height").as_int(), kRows) << name;
            // The layers only carry positions; the game draws its own sprites on them.
            EXPECT_STREQ(l.attribute("visible").as_string(), "0") << name;
            const pugi::xml_node data = l.child("data");
            EXPECT_STREQ(data.attribute("encoding").as_string(), "csv") << name;
            std::stringstream csv(data.child_value());
            std::string cell;
            while (std::getline(csv, cell, ',')) {
                const auto first = cell.find_first_not_of(" \t\r\n");
                if (first == std::string::npos) continue;
                layer.gids.push_back(std::stoi(cell.substr(first)));
            }
            EXPECT_EQ(layer.gids.size(), static_cast<size_t>(kColumns * kRows)) << name;
            layer.gids.resize(kColumns * kRows, 0);
        }
        return layer;
    }

    const Layer& layer(const char* name) const {
        for (const Layer& l : layers_)
            if (l.name == name) return l;
        return layers_.front();
    }

    Document tmx_;
    pugi::xml_node map_;
    std::vector<Layer> layers_;
};

std::string where(const Tile& t) {
    return "tile (" + std::to_string(t.column) + ", " + std::to_string(t.row) + ")";
}

TEST_F(CityMap, IsAnOrthogonalMapOfSixtyPointTilesWithOneTileset) {
    EXPECT_TRUE(content::isValidUtf8(content::readBytes("map/city.tmx")));
    EXPECT_STREQ(map_.attribute("orientation").as_string(), "orthogonal");
    EXPECT_EQ(map_.attribute("width").as_int(), kColumns);
    EXPECT_EQ(map_.attribute("height").as_int(), kRows);
    EXPECT_EQ(map_.attribute("tilewidth").as_int(), kTile);
    EXPECT_EQ(map_.attribute("tileheight").as_int(), kTile);
    int tilesets = 0;
    for (pugi::xml_node t = map_.child("tileset"); t; t = t.next_sibling("tileset"))
        ++tilesets;
    EXPECT_EQ(tilesets, 1);
    EXPECT_EQ(map_.child("tileset").attribute("firstgid").as_int(), 1);
    EXPECT_FALSE(layer("Dynamic").tiles().empty()) << "the battle needs spawn markers";
}

TEST_F(CityMap, WallsOfTheMapPictureAreTheOnesTheWorldBuilds) {
    const Walls w = wallsFor(kPictureW, kPictureH);
    EXPECT_EQ(w.left, 32);
    EXPECT_EQ(w.bottom, 96);
    EXPECT_EQ(w.right, 48 * 32);
    EXPECT_EQ(w.top, 22 * 32);
}

TEST_F(CityMap, UnitsSpawnInsideTheWalls) {
    // Units appear up to 50 points from a marker, in each axis, and are circles of 5 points.
    const Walls w = wallsFor(kPictureW, kPictureH);
    const double reach = 50 + 5;
    for (const Tile& t : layer("Dynamic").tiles()) {
        EXPECT_GT(t.x() - reach, w.left) << where(t);
        EXPECT_LT(t.x() + reach, w.right) << where(t);
        EXPECT_GT(t.y() - reach, w.bottom) << where(t);
        EXPECT_LT(t.y() + reach, w.top) << where(t);
    }
}

TEST_F(CityMap, BattleSpawnsStandOnTheFirstScreenApart) {
    // The battle puts the heroes at the first marker and the monsters at the last one. The map
    // opens centred: the picture's middle 800 x 480, less the hero cards along the bottom (80 points)
    // and the counters along the top (60 points).
    const auto markers = layer("Dynamic").tiles();
    ASSERT_GE(markers.size(), 2u);
    const Tile& heroes = markers.front();
    const Tile& monsters = markers.back();
    for (const Tile* t : {&heroes, &monsters}) {
        const double sx = t->x() - (kPictureW / 2 - 400), sy = t->y() - (kPictureH / 2 - 240);
        EXPECT_GT(sx - 50, 0) << where(*t);
        EXPECT_LT(sx + 50, 800) << where(*t);
        EXPECT_GT(sy - 50, 80) << where(*t);
        // Leave room above the unit for its health bar, about 100 points over its position.
        EXPECT_LT(sy + 50 + 100, 480 - 60) << where(*t);
    }
    // Both groups walk in before the first blow: more than the longest reach (220) plus the spread.
    EXPECT_GT(std::hypot(heroes.x() - monsters.x(), heroes.y() - monsters.y()), 220 + 100);
    EXPECT_LT(heroes.x(), monsters.x()) << "heroes come from the left";
}

TEST_F(CityMap, StaticLayerHoldsTheFiveBuildings) {
    std::vector<int> kinds(6, 0);
    for (const Tile& t : layer("Static").tiles()) {
        const int kind = t.gid - 1; // the game's object kind is the global id less one
        ASSERT_GE(kind, 1) << where(t);
        ASSERT_LE(kind, 5) << where(t);
        ++kinds[kind];
    }
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_EQ(kinds[kind], 1) << "building kind " << kind;
}

TEST_F(CityMap, OnePlotPerRowOfTheMapContentFile) {
    Document plots;
    ASSERT_TRUE(loadDocument("xmltumarsmap.xml", plots));
    EXPECT_EQ(content::rowsOf(plots.doc.child("at")).size(), layer("Tree").tiles().size());
    // Founding a sect ripens plots 1-6; the city needs at least that many.
    EXPECT_GE(layer("Tree").tiles().size(), 6u);
}

TEST_F(CityMap, PlotsStayInsideTheWallsAndApart) {
    // A plot is a static circle of 40 points; overlapping plots would steal each other's taps.
    const Walls w = wallsFor(kPictureW, kPictureH);
    const auto plots = layer("Tree").tiles();
    for (size_t i = 0; i < plots.size(); ++i) {
        const Tile& p = plots[i];
        EXPECT_GT(p.x() - 40, w.left) << where(p);
        EXPECT_LT(p.x() + 40, w.right) << where(p);
        EXPECT_GT(p.y() - 40, w.bottom) << where(p);
        EXPECT_LT(p.y() + 40, w.top) << where(p);
        for (size_t j = i + 1; j < plots.size(); ++j)
            EXPECT_GE(std::hypot(p.x() - plots[j].x(), p.y() - plots[j].y()), 80.0)
                << where(p) << " and " << where(plots[j]);
    }
}

TEST_F(CityMap, NothingStandsOnABuildingOrOnAPlot) {
    // A building is drawn from 30 % below its tile centre up, about two tiles high and two wide,
    // with its name plate above: keep its column and the ones beside it free from two rows above
    // to one row below. A unit at a marker one row below stands in front of its steps, which hides
    // neither the building nor its plate (the building draws over what stands behind it), so
    // markers need only the rows from two above down to the building's own.
    auto inFootprint = [](const Tile& building, const Tile& t) {
        return std::abs(t.column - building.column) <= 1 && t.row >= building.row - 2 &&
               t.row <= building.row + 1;
    };
    auto behindBuilding = [](const Tile& building, const Tile& t) {
        return std::abs(t.column - building.column) <= 1 && t.row >= building.row - 2 &&
               t.row <= building.row;
    };
    const auto buildings = layer("Static").tiles();
    const auto plots = layer("Tree").tiles();
    const auto markers = layer("Dynamic").tiles();
    for (const Tile& b : buildings) {
        for (const Tile& p : plots)
            EXPECT_FALSE(inFootprint(b, p)) << "plot at " << where(p) << " on " << where(b);
        for (const Tile& m : markers)
            EXPECT_FALSE(behindBuilding(b, m)) << "marker at " << where(m) << " on " << where(b);
        for (const Tile& o : buildings)
            if (&o != &b) {
                EXPECT_FALSE(inFootprint(b, o)) << where(o) << " crowds " << where(b);
            }
    }
    // Units spawning around a marker must not start inside a plot's circle.
    for (const Tile& m : markers)
        for (const Tile& p : plots) {
            const double dx = std::max(0.0, std::abs(m.x() - p.x()) - 50);
            const double dy = std::max(0.0, std::abs(m.y() - p.y()) - 50);
            EXPECT_GT(std::hypot(dx, dy), 40.0 + 5) << "marker " << where(m) << " by plot " << where(p);
        }
    // No tile is used by two layers.
    for (int i = 0; i < kColumns * kRows; ++i) {
        int used = 0;
        for (const Layer& l : layers_)
            used += l.gids[i] != 0;
        EXPECT_LE(used, 1) << "tile (" << i % kColumns << ", " << i / kColumns << ")";
    }
}

} // namespace
