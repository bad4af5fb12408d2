// Tile maps as the map editor writes them: external tilesets, flipped cells, object groups, group
// and image layers, image-collection tilesets and colour keys, read into the data and the node;
// and what is still refused, with a line that says what is supported.

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiFixture.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/private/TmxReader.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TMXTiledMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace engine;
using uitest::UiTest;

namespace {

// The body of one tileset, written inline or as a .tsx file: a 2 x 2 grid of 16-pixel tiles with a
// margin and spacing, a colour key, a drawing offset, a tile with a class, properties and a
// collision box, and an animated tile.
const char* kTilesetBody = R"(
 <tileoffset x="0" y="4"/>
 <image source="pics/ground.png" trans="ff00ff" width="37" height="37"/>
 <tile id="1" type="wall">
  <properties><property name="solid" type="bool" value="true"/></properties>
  <objectgroup draworder="index"><object id="1" x="0" y="8" width="16" height="8"/></objectgroup>
 </tile>
 <tile id="3"><animation><frame tileid="3" duration="100"/><frame tileid="0" duration="100"/></animation></tile>
</tileset>)";

// Kept apart from the body so that the same text can follow either an inline opening tag with a
// first gid or the opening tag of a .tsx file. The numbers agree with the 37-pixel picture: margin
// 2, tile 16, spacing 1, tile 16, margin 2.
const char* kTilesetAttributes =
    R"(name="ground" tilewidth="16" tileheight="16" spacing="1" margin="2" tilecount="4" columns="2")";

// Only the opening tag is completed here, because kTilesetBody already ends with the closing one.
std::string tsxFile() {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" )") +
           kTilesetAttributes + ">" + kTilesetBody;
}

// Wraps tilesets and layers in a finite orthogonal map of 2 x 2 cells of 16 points, so it is 32
// points high, the number that the position checks below start from. Without layers it gets one
// ground layer with gids 1, 2, 3 and an empty cell.
std::string mapWith(const std::string& tileset, const std::string& layers = {}) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="2" height="2" tilewidth="16" tileheight="16" infinite="0">
)" + tileset +
           "\n" +
           (layers.empty()
                ? R"(<layer id="1" name="ground" width="2" height="2"><data encoding="csv">1,2,3,0</data></layer>)"
                : layers) +
           "\n</map>";
}

// A loader that serves one file and counts the calls.
struct OneFile {
    std::string path, text;
    // Counts what the parser asks for, including requests that are not served.
    int calls = 0;
    // The returned function keeps a pointer to this object, so the object has to outlive the parse
    // that uses it.
    TmxFileLoader loader() {
        return [this](const std::string& asked) -> std::optional<std::string> {
            ++calls;
            // The comparison is exact, so a file is served only if the parser asks for it by its
            // folded path, without "./" in the middle.
            if (asked != path) return std::nullopt;
            return text;
        };
    }
};

} // namespace

// Parses the same tileset from both places and runs one set of checks over the two results. Only
// the recorded source and the folder in front of the picture may differ.
TEST(TmxFiles, AnExternalTilesetReadsLikeTheSameTilesetInline) {
    LogCapture log;
    const auto inlined =
        parseTmx(mapWith(std::string(R"(<tileset firstgid="1" )") + kTilesetAttributes + ">" + kTilesetBody),
                 "levels/one.tmx");
    ASSERT_TRUE(inlined) << log.joined();
    // The path has no "levels/" in front: the parser asks the loader for files relative to the
    // map, and leaves it to the loader to join the map's folder.
    OneFile tsx{"../tilesets/ground.tsx", tsxFile()};
    // Named twice: read once, each use with its own first gid.
    const auto external = parseTmx(mapWith(R"(<tileset firstgid="1" source="../tilesets/ground.tsx"/>
<tileset firstgid="101" source="../tilesets/./ground.tsx"/>)"),
                                   "levels/one.tmx", tsx.loader());
    ASSERT_TRUE(external) << log.joined();
    // "../tilesets/./ground.tsx" folds to the same path as the first reference, so the second use
    // is answered without another read.
    EXPECT_EQ(tsx.calls, 1);
    ASSERT_EQ(external->tilesets.size(), 2u);
    // The first gid belongs to the map's reference and not to the shared file, so the two uses
    // must not overwrite each other's value.
    EXPECT_EQ(external->tilesets[1].firstGid, 101);

    const TmxTileset& a = inlined->tilesets[0];
    const TmxTileset& b = external->tilesets[0];
    EXPECT_EQ(a.source, "");
    EXPECT_EQ(b.source, "../tilesets/ground.tsx");
    // Pictures are named relative to the map, whichever file named them.
    EXPECT_EQ(a.image, "pics/ground.png");
    // The .tsx names "pics/ground.png" beside itself. Its folder as seen from the map,
    // "../tilesets/", is put in front, so later code needs to know only where the map lies.
    EXPECT_EQ(b.image, "../tilesets/pics/ground.png");
    for (const TmxTileset* ts : {&a, &b}) {
        SCOPED_TRACE(ts->source);
        EXPECT_EQ(ts->name, "ground");
        // Comparing the numbers as one vector checks them all at once; the order on both sides
        // must be kept the same when a field is added. The 0 and 4 are the drawing offset.
        EXPECT_EQ((std::vector<int>{ts->firstGid, ts->tileWidth, ts->tileHeight, ts->spacing, ts->margin,
                                    ts->tileCount, ts->columns, ts->offsetX, ts->offsetY, ts->imageWidth,
                                    ts->imageHeight}),
                  (std::vector<int>{1, 16, 16, 1, 2, 4, 2, 0, 4, 37, 37}));
        ASSERT_TRUE(ts->colorKey);
        // "ff00ff" is written without a leading '#' and without alpha, and reads as an opaque
        // colour.
        EXPECT_EQ(*ts->colorKey, (TmxColor{255, 0, 255, 255}));
        EXPECT_FALSE(ts->isImageCollection());
        // Only tiles that state something of their own have an entry: ids 1 and 3 of the four
        // tiles. Code that looks up a tile must expect to find none.
        ASSERT_EQ(ts->tiles.size(), 2u);
        // The key is the tile's id within its tileset, counted from 0, and not the gid that layers
        // use.
        const TmxTile& wall = ts->tiles.at(1);
        EXPECT_EQ(wall.type, "wall");
        EXPECT_EQ(wall.properties.at("solid"), "true");
        ASSERT_EQ(wall.objects.size(), 1u);
        EXPECT_EQ(wall.objects[0].y, 8);
        EXPECT_EQ(wall.objects[0].height, 8);
        EXPECT_TRUE(ts->tiles.at(3).animated);
    }
    // The animation is the one thing not applied, said once per map.
    ASSERT_EQ(log.lines.size(), 2u) << log.joined();
    // Two maps were parsed, so there are two lines. The second map uses the animated tileset twice
    // and still adds just one.
    EXPECT_NE(log.lines[0].find("animated tiles are drawn as their still tile"), std::string::npos);
}

// Each case breaks one thing about the reference or the file behind it. The map must be refused as
// a whole, with a single line that names the map and the reason.
TEST(TmxFiles, AnExternalTilesetThatCannotBeReadRefusesTheMapWithOneLine) {
    const std::string ref = R"(<tileset firstgid="1" source="ground.tsx"/>)";
    const struct {
        const char* name;
        std::string tileset;
        // Empty stands for a loader that was asked and had nothing, which is reported differently
        // from having no loader.
        std::optional<std::string> tsx; // what the loader gives for "ground.tsx"
        // When false, the parser gets an empty function, and the text in the case is never looked
        // at.
        bool loader;
        const char* says;
    } cases[] = {
        {"no loader", ref, tsxFile(), false, "cannot be read here"},
        {"loader fails", ref, std::nullopt, true, "could not be read"},
        {"not xml", ref, std::string("<tileset name="), true, "not valid XML"},
        {"something else", ref, std::string("<map/>"), true, "no <tileset> element"},
        {"refers on", ref, std::string("<tileset source=\"other.tsx\"/>"), true, "names another one"},
        {"absolute path", R"(<tileset firstgid="1" source="/usr/share/ground.tsx"/>)", tsxFile(), true,
         "not a relative path"},
        {"drive letter", R"(<tileset firstgid="1" source="C:/maps/ground.tsx"/>)", tsxFile(), true,
         "not a relative path"},
        {"bad picture size", ref,
         "<tileset name=\"g\" tilewidth=\"16\" tileheight=\"16\"><image source=\"g.png\" "
         "width=\"-4\"/></tileset>",
         true, "malformed size"},
        {"bad colour key", ref,
         "<tileset name=\"g\" tilewidth=\"16\" tileheight=\"16\"><image source=\"g.png\" "
         "trans=\"#ff00\"/></tileset>",
         true, "malformed colour key"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // It serves one path only. An absolute path that slipped past the check would therefore
        // fail as "could not be read", and the case would notice the wrong reason.
        const TmxFileLoader load = [&c](const std::string& path) -> std::optional<std::string> {
            if (path != "ground.tsx") return std::nullopt;
            return c.tsx;
        };
        EXPECT_FALSE(parseTmx(mapWith(c.tileset), "bad.tmx", c.loader ? load : TmxFileLoader{})) << c.name;
        // The assertion must stop the test here, because the next lines index the first log line.
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.tmx"), std::string::npos) << c.name;
        EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << c.name << ": " << log.lines[0];
    }
}

// Maps of another orientation, and maps stored in chunks, must fail with the same sentence instead
// of loading as something half right.
TEST(TmxFiles, OtherKindsOfMapAreRefusedSayingWhatIsSupported) {
    // The sizes are valid in each case, so the orientation, the infinite flag or the chunk is the
    // only reason left to refuse the map.
    const std::string size = R"( width="2" height="2" tilewidth="16" tileheight="16")";
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"isometric", "<map orientation=\"isometric\"" + size + "/>"},
        {"staggered", "<map orientation=\"staggered\" staggeraxis=\"y\"" + size + "/>"},
        {"hexagonal", "<map orientation=\"hexagonal\" hexsidelength=\"8\"" + size + "/>"},
        {"infinite", "<map orientation=\"orthogonal\" infinite=\"1\"" + size + "/>"},
        {"chunks in a finite map", "<map orientation=\"orthogonal\"" + size +
                                       "><layer name=\"l\"><data encoding=\"csv\"><chunk x=\"0\" "
                                       "y=\"0\">1,1,1,1</chunk></data></layer></map>"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(parseTmx(c.xml, "level.tmx")) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        // The wording is shared by all five cases, including the one that calls itself finite but
        // keeps its cells in a chunk.
        EXPECT_NE(log.lines[0].find("not supported (only finite orthogonal maps are)"), std::string::npos)
            << log.lines[0];
    }
}

// One group holds one object of each shape, so the table below can follow the file's order. The
// fields are checked as the file gives them, with no group offset added and y still counted
// downwards.
TEST(TmxFiles, ObjectGroupsHoldEveryShapeWithItsFields) {
    const std::string xml = mapWith(R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16">
  <image source="t.png" width="32" height="32"/></tileset>)",
                                    R"(
 <objectgroup id="2" name="spawns" offsetx="5" offsety="7">
  <properties><property name="wave" type="int" value="3"/></properties>
  <object id="1" name="door" type="trigger" x="10" y="20" width="4" height="2" rotation="90">
   <properties><property name="to" value="city"/></properties>
  </object>
  <object id="2" name="pond" class="water" x="1.5" y="2.5" width="8" height="6"><ellipse/></object>
  <object id="3" name="hero" x="12" y="30"><point/></object>
  <object id="4" name="wall" x="0" y="0"><polygon points="0,0 16,0 16,-8.5"/></object>
  <object id="5" name="road" x="2" y="3" visible="0"><polyline points="0,0 4,4"/></object>
  <object id="6" name="sign" x="0" y="0" width="40" height="10"><text wrap="1">Sect gate</text></object>
  <object id="7" name="chest" gid="2147483650" x="16" y="32" width="16" height="16"/>
 </objectgroup>)");
    LogCapture log;
    const auto map = parseTmx(xml, "objects.tmx");
    ASSERT_TRUE(map) << log.joined();
    ASSERT_EQ(map->objectGroups.size(), 1u);
    const TmxObjectGroup& g = map->objectGroups[0];
    EXPECT_EQ(g.name, "spawns");
    EXPECT_EQ(g.offsetX, 5);
    EXPECT_EQ(g.offsetY, 7);
    // Property values stay text even when the file gives them a type: the int 3 is "3".
    EXPECT_EQ(g.properties.at("wave"), "3");
    using Shape = TmxObject::Shape;
    const struct {
        const char* name;
        Shape shape;
        // "pond" states its type through the class attribute and "door" through the type
        // attribute; both end up in the same field.
        const char* type;
        // Fields that the file leaves out read as 0. A polygon or polyline has no box of its own,
        // so its extent has to come from its points.
        std::vector<float> box; // x, y, width, height, rotation
    } expected[] = {
        {"door", Shape::Rectangle, "trigger", {10, 20, 4, 2, 90}},
        {"pond", Shape::Ellipse, "water", {1.5f, 2.5f, 8, 6, 0}},
        {"hero", Shape::Point, "", {12, 30, 0, 0, 0}},
        {"wall", Shape::Polygon, "", {0, 0, 0, 0, 0}},
        {"road", Shape::Polyline, "", {2, 3, 0, 0, 0}},
        {"sign", Shape::Text, "", {0, 0, 40, 10, 0}},
        {"chest", Shape::Tile, "", {16, 32, 16, 16, 0}},
    };
    ASSERT_EQ(g.objects.size(), std::size(expected));
    for (std::size_t i = 0; i < g.objects.size(); ++i) {
        const TmxObject& o = g.objects[i];
        SCOPED_TRACE(expected[i].name);
        // The ids in the file run from 1 in the order of the table, which ties each row to its
        // object.
        EXPECT_EQ(o.id, static_cast<int>(i) + 1);
        EXPECT_EQ(o.name, expected[i].name);
        EXPECT_EQ(o.shape, expected[i].shape);
        EXPECT_EQ(o.type, expected[i].type);
        EXPECT_EQ((std::vector<float>{o.x, o.y, o.width, o.height, o.rotation}), expected[i].box);
    }
    EXPECT_EQ(g.objects[0].properties.at("to"), "city");
    EXPECT_EQ(g.objects[3].points, (std::vector<TmxPoint>{{0, 0}, {16, 0}, {16, -8.5f}}));
    // Points stay relative to the object: "road" lies at (2, 3), and its first point is still (0,
    // 0).
    EXPECT_EQ(g.objects[4].points, (std::vector<TmxPoint>{{0, 0}, {4, 4}}));
    EXPECT_FALSE(g.objects[4].visible);
    EXPECT_EQ(g.objects[5].text, "Sect gate");
    // A gid carries its flips in the top bits. 2147483650 is 2147483648 + 2, so the highest bit
    // becomes the horizontal flip and gid 2 is left.
    EXPECT_EQ(g.objects[6].gid, 2u);
    EXPECT_EQ(g.objects[6].flips, kTmxFlipHorizontal);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

namespace {

// A tree template whose tile counts from its own reference to the ground tileset, and a zone
// template with a shape of its own.
const char* kTreeTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../tilesets/ground.tsx"/>
 <object name="tree" type="plant" gid="2" width="32" height="48">
  <properties><property name="age" value="10"/><property name="fruit" value="peach"/></properties>
 </object>
</template>)";
// It has no tileset and no gid, so it can be used without the ground file. Its ellipse lets a test
// see whether an object keeps the template's shape or replaces it.
const char* kZoneTemplate =
    R"(<template><object name="zone" width="10" height="10"><ellipse/></object></template>)";

// The map numbers the ground tileset from 101, while the tree template numbers it from 1. A gid
// taken over from the template without renumbering would name a tile of the wrong tileset.
std::string templatedMap(const std::string& objects) {
    return mapWith(
        R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>
<tileset firstgid="101" source="../tilesets/ground.tsx"/>)",
        "<objectgroup name=\"trees\">" + objects + "</objectgroup>");
}

} // namespace

// Four objects cover the ways to use a template: unchanged, with some fields and one property
// replaced, with the template's shape, and with a shape of the object's own.
TEST(TmxFiles, TemplatedObjectsStartAsTheirTemplateAndKeepWhatTheyStateThemselves) {
    std::map<std::string, std::string> files = {{"../tilesets/ground.tsx", tsxFile()},
                                                {"../templates/tree.tx", kTreeTemplate},
                                                {"../templates/zone.tx", kZoneTemplate}};
    std::map<std::string, int> reads;
    const TmxFileLoader load = [&](const std::string& path) -> std::optional<std::string> {
        // Counted before the lookup, so a repeated request shows up even when the file is not
        // there.
        ++reads[path];
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    LogCapture log;
    const auto map = parseTmx(templatedMap(R"(
  <object id="8" template="../templates/tree.tx" x="3" y="4"/>
  <object id="9" template="../templates/tree.tx" name="old tree" x="5" y="6" width="64">
   <properties><property name="age" value="300"/></properties>
  </object>
  <object id="10" template="../templates/./zone.tx" x="1" y="1"/>
  <object id="11" template="../templates/zone.tx" x="2" y="2"><point/></object>)"),
                              "levels/one.tmx", load);
    ASSERT_TRUE(map) << log.joined();
    EXPECT_EQ(reads["../templates/tree.tx"], 1);
    // Two objects name this template, one of them with "./" in the path. Folding makes it one
    // file, read once.
    EXPECT_EQ(reads["../templates/zone.tx"], 1);
    const auto& objects = map->objectGroups.at(0).objects;
    ASSERT_EQ(objects.size(), 4u);
    const TmxObject& tree = objects[0];
    EXPECT_EQ(tree.id, 8);
    EXPECT_EQ(tree.name, "tree");
    EXPECT_EQ(tree.type, "plant");
    EXPECT_EQ(tree.shape, TmxObject::Shape::Tile);
    // Within the template the gid is 2 and its tileset starts at 1, which is tile 1 of the
    // tileset. The map starts the same tileset at 101, so the result is 101 + 1 = 102.
    EXPECT_EQ(tree.gid, 102u); // the ground tileset's second tile, as this map numbers it
    EXPECT_EQ((std::vector<float>{tree.x, tree.y, tree.width, tree.height}),
              (std::vector<float>{3, 4, 32, 48}));
    // The object states no properties, so it has both of the template's.
    EXPECT_EQ(tree.properties, (TmxProperties{{"age", "10"}, {"fruit", "peach"}}));
    const TmxObject& old = objects[1];
    EXPECT_EQ(old.name, "old tree");
    EXPECT_EQ(old.width, 64);
    // The object sets only the width. The height still comes from the template, so each field is
    // taken over separately.
    EXPECT_EQ(old.height, 48);
    // Properties merge by name: the object's "age" replaces the template's, and "fruit" is kept.
    EXPECT_EQ(old.properties, (TmxProperties{{"age", "300"}, {"fruit", "peach"}}));
    EXPECT_EQ(objects[2].shape, TmxObject::Shape::Ellipse);
    EXPECT_EQ(objects[2].name, "zone");
    // The object's own point takes the place of the template's ellipse. It does not count as a
    // second shape, which would refuse the map.
    EXPECT_EQ(objects[3].shape, TmxObject::Shape::Point);
    // The ground tileset's animated tile is the only line.
    EXPECT_EQ(log.lines.size(), 1u) << log.joined();
}

// The reasons are those of an external tileset, plus two that only templates have: a template made
// from another one, and a tile gid that cannot be turned into a gid of this map.
TEST(TmxFiles, ATemplateThatCannotBeHadRefusesTheMapWithOneLine) {
    const struct {
        const char* name;
        std::string object;
        // Served only under the name "t.tx"; the cases that ask for another path leave it unread.
        std::string text; // what the loader gives for "t.tx"
        bool loader;
        const char* says;
    } cases[] = {
        {"no loader", R"(<object id="1" template="t.tx"/>)", kZoneTemplate, false, "cannot be read here"},
        {"missing", R"(<object id="1" template="gone.tx"/>)", kZoneTemplate, true, "could not be read"},
        {"absolute", R"(<object id="1" template="/tmp/t.tx"/>)", kZoneTemplate, true, "not a relative path"},
        {"not xml", R"(<object id="1" template="t.tx"/>)", "<template", true, "not valid XML"},
        {"no object", R"(<object id="1" template="t.tx"/>)", "<template/>", true, "has no <template>"},
        {"template of a template", R"(<object id="1" template="t.tx"/>)",
         R"(<template><object template="u.tx"/></template>)", true, "made from another template"},
        {"tile of a tileset the map lacks", R"(<object id="1" template="t.tx"/>)",
         R"(<template><tileset firstgid="1" source="trees.tsx"/><object gid="1"/></template>)", true,
         "uses tileset \"trees.tsx\", which the map does not"},
        {"tile without a tileset", R"(<object id="1" template="t.tx"/>)",
         R"(<template><object gid="1"/></template>)", true, "without an external tileset"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // The ground tileset has to be served in each case with a loader, because templatedMap
        // always refers to it and the parse would otherwise end there.
        const TmxFileLoader load = [&](const std::string& path) -> std::optional<std::string> {
            if (path == "../tilesets/ground.tsx") return tsxFile();
            if (path == "t.tx") return c.text;
            return std::nullopt;
        };
        // Without a loader the external tileset would be refused first, so that case has none.
        const std::string xml = c.loader
                                    ? templatedMap(c.object)
                                    : mapWith({}, "<objectgroup name=\"g\">" + c.object + "</objectgroup>");
        EXPECT_FALSE(parseTmx(xml, "bad.tmx", c.loader ? load : TmxFileLoader{})) << c.name;
        // The refusal comes last, after the note about the ground tileset's animation. The check
        // for an empty log keeps back() from being called on an empty vector, since the checks
        // that follow do not stop the test.
        const std::string line = log.lines.empty() ? std::string{} : log.lines.back();
        EXPECT_EQ(log.lines.size(), c.loader ? 2u : 1u) << c.name << "\n"
                                                        << log.joined(); // the tileset's animation note
        EXPECT_NE(line.find("bad.tmx"), std::string::npos) << c.name;
        EXPECT_NE(line.find(c.says), std::string::npos) << c.name << ": " << line;
    }
}

// Values that cannot be read refuse the whole map, while a shape that is merely unknown costs only
// that object. The table holds both kinds so that the line between them stays put.
TEST(TmxFiles, DamagedObjectsRefuseTheMapWithOneLine) {
    // The tileset and the group around the object are sound, so the object alone decides the
    // outcome.
    auto withObject = [](const std::string& object) {
        return mapWith(
            R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>)",
            "<objectgroup name=\"g\">" + object + "</objectgroup>");
    };
    const struct {
        const char* name;
        std::string xml;
        // Whether a map comes back at all; the single log line is expected either way.
        bool loads;
    } cases[] = {
        {"bad x", withObject(R"(<object id="1" x="ten" y="0"/>)"), false},
        {"negative width", withObject(R"(<object id="1" x="0" y="0" width="-3"/>)"), false},
        {"bad points", withObject(R"(<object id="1" x="0" y="0"><polygon points="0,0 4"/></object>)"), false},
        {"no points", withObject(R"(<object id="1" x="0" y="0"><polyline points=""/></object>)"), false},
        {"two shapes", withObject(R"(<object id="1" x="0" y="0"><ellipse/><point/></object>)"), false},
        {"gid zero", withObject(R"(<object id="1" gid="0" x="0" y="0"/>)"), false},
        {"infinite coordinate", withObject(R"(<object id="1" x="inf" y="0"/>)"), false},
        // A shape this engine does not know is skipped with its line; the map still loads.
        {"unknown shape", withObject(R"(<object id="1" x="0" y="0"><capsule/></object>)"), true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto map = parseTmx(c.xml, "bad.tmx");
        EXPECT_EQ(map.has_value(), c.loads) << c.name;
        if (map) {
            // The group remains, and only the object with the unknown shape is left out of it.
            EXPECT_TRUE(map->objectGroups.at(0).objects.empty()) << c.name;
        }
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find("bad.tmx"), std::string::npos) << c.name;
    }
}

// A group does not appear in the result. What it states is folded into the layers below it:
// offsets add up, opacities and tints multiply, and a hidden group hides its content.
TEST(TmxFiles, GroupLayersHandTheirOffsetOpacityTintAndVisibilityDown) {
    const std::string xml = mapWith(
        R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>)",
        R"(
 <layer name="floor" width="2" height="2"><data encoding="csv">1,1,1,1</data></layer>
 <group name="outer" offsetx="10" offsety="20" opacity="0.5" tintcolor="#ff8080">
  <imagelayer name="sky" offsetx="1" offsety="2" opacity="0.5"><image source="sky.png" width="64" height="32"/></imagelayer>
  <group name="inner" offsetx="1" offsety="2" tintcolor="#80ffffff">
   <layer name="walls" width="2" height="2" offsetx="3" offsety="4" opacity="0.5"><data encoding="csv">2,0,0,2</data></layer>
   <objectgroup name="spawns" offsetx="0.5"><object id="1" x="1" y="1"><point/></object></objectgroup>
  </group>
  <group name="hidden" visible="0">
   <layer name="roof" width="2" height="2"><data encoding="csv">3,3,3,3</data></layer>
  </group>
 </group>
 <layer name="top" width="2" height="2"><data encoding="csv">4,0,0,0</data></layer>)");
    LogCapture log;
    const auto map = parseTmx(xml, "groups.tmx");
    ASSERT_TRUE(map) << log.joined();
    const struct {
        const char* name;
        // The drawing order over tile and image layers together, counted through the groups as the
        // file lists them. "sky" takes 1, so "walls" is 2; the object group takes no number, so
        // "roof" is 3.
        int order;
        bool visible;
        // For "walls" the outer group gives 0.5, the layer itself 0.5, and the alpha of the inner
        // group's "#80ffffff" gives 128/255, about 0.125 in all.
        float opacity;
        // Only the colour is kept here. The alpha of a tint, written first in "#80ffffff", goes
        // into the opacity, so the alpha of the resulting tint stays 255.
        TmxColor tint;
        // For "walls" x is 10 + 1 + 3 = 14 and y is 20 + 2 + 4 = 26, from the outer group, the
        // inner group and the layer.
        float offsetX, offsetY;
    } layers[] = {
        {"floor", 0, true, 1, {}, 0, 0},
        {"walls", 2, true, 0.5f * 0.5f * (128.f / 255.f), {255, 128, 128, 255}, 14, 26},
        {"roof", 3, false, 0.5f, {255, 128, 128, 255}, 10, 20},
        {"top", 4, true, 1, {}, 0, 0},
    };
    ASSERT_EQ(map->layers.size(), std::size(layers));
    for (std::size_t i = 0; i < std::size(layers); ++i) {
        const TmxLayer& l = map->layers[i];
        SCOPED_TRACE(layers[i].name);
        EXPECT_EQ(l.name, layers[i].name);
        EXPECT_EQ(l.order, layers[i].order);
        EXPECT_EQ(l.visible, layers[i].visible);
        // A product of several floats need not be exact, so this is compared with a tolerance.
        EXPECT_NEAR(l.opacity, layers[i].opacity, 1e-6);
        EXPECT_EQ(l.tint, layers[i].tint);
        EXPECT_EQ(l.offsetX, layers[i].offsetX);
        EXPECT_EQ(l.offsetY, layers[i].offsetY);
    }
    ASSERT_EQ(map->imageLayers.size(), 1u);
    EXPECT_EQ(map->imageLayers[0].order, 1);
    EXPECT_EQ(map->imageLayers[0].offsetX, 11);
    // The outer group's 0.5 times the layer's own 0.5. The inner group's tint has no part in it,
    // because the picture lies outside that group.
    EXPECT_NEAR(map->imageLayers[0].opacity, 0.25f, 1e-6);
    ASSERT_EQ(map->objectGroups.size(), 1u);
    // Object groups inherit offsets too: 10 + 1 + 0.5 = 11.5, and 20 + 2 = 22 downwards.
    EXPECT_EQ(map->objectGroups[0].offsetX, 11.5f);
    EXPECT_EQ(map->objectGroups[0].offsetY, 22);
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

// In such a tileset the pictures hang on the tiles and there is no common grid, hence columns="0".
// Ids may have gaps: 0 and 5 here, with a tile count of 2, so the count is no upper limit for an
// id.
TEST(TmxFiles, AnImageCollectionGivesEachTileItsOwnPicture) {
    const std::string xml = mapWith(
        R"(<tileset firstgid="1" name="props" tilewidth="48" tileheight="64" tilecount="2" columns="0">
  <grid orientation="orthogonal" width="1" height="1"/>
  <tile id="0"><image source="props/tree.png" width="48" height="64"/></tile>
  <tile id="5" type="rock"><image source="props/rock.png" trans="00ff00" width="20" height="12"/></tile>
 </tileset>)",
        R"(<layer name="props" width="2" height="2"><data encoding="csv">1,6,0,0</data></layer>)");
    LogCapture log;
    const auto map = parseTmx(xml, "props.tmx");
    ASSERT_TRUE(map) << log.joined();
    const TmxTileset& ts = map->tilesets.at(0);
    EXPECT_TRUE(ts.isImageCollection());
    EXPECT_EQ(ts.tiles.at(0).image, "props/tree.png");
    EXPECT_EQ(ts.tiles.at(5).image, "props/rock.png");
    EXPECT_EQ(ts.tiles.at(5).imageWidth, 20);
    // The colour key belongs to the single tile's picture and not to the tileset.
    EXPECT_EQ(ts.tiles.at(5).colorKey, (TmxColor{0, 255, 0, 255}));
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

// These features change only how a map looks, so the map loads without them. The log must still
// say so, once for each kind and map, or the difference from the editor would go unexplained.
TEST(TmxFiles, WhatIsReadButNotAppliedIsSaidOnceAndTheMapStillLoads) {
    const std::string ts =
        R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>)";
    const std::string layer =
        R"(<layer name="l" width="2" height="2"><data encoding="csv">1,1,1,1</data></layer>)";
    const struct {
        const char* name;
        std::string xml;
        // In the parallax case two layers ask for it and one line is expected. In the rotation
        // case 268435457 is 268435456 + 1, so gid 1 carries the extra bit, and the line gives the
        // number of such cells.
        const char* says;
    } cases[] = {
        {"parallax",
         mapWith(
             ts,
             R"(<layer name="far" parallaxx="0.5" width="2" height="2"><data encoding="csv">1,1,1,1</data></layer>
             <layer name="farther" parallaxy="0.25" width="2" height="2"><data encoding="csv">1,1,1,1</data></layer>)"),
         "parallax scrolling is not applied"},
        {"hexagonal rotation bit",
         mapWith(
             ts,
             R"(<layer name="l" width="2" height="2"><data encoding="csv">268435457,1,1,1</data></layer>)"),
         "1 cells carry the hexagonal rotation bit"},
        {"repeated image layer",
         mapWith(ts, layer + R"(<imagelayer name="sky" repeatx="1"><image source="sky.png"/></imagelayer>)"),
         "repeating the picture is not supported"},
        {"aspect-keeping fill",
         mapWith(
             R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="32" tilerendersize="grid" fillmode="preserve-aspect-fit"><image source="t.png" width="32" height="32"/></tileset>)"),
         "keeping their aspect is not supported"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_TRUE(parseTmx(c.xml, "notes.tmx")) << c.name << "\n" << log.joined();
        // One line exactly: more would mean that the note is repeated per layer or cell, and none
        // that the feature was dropped in silence.
        ASSERT_EQ(log.lines.size(), 1u) << c.name << "\n" << log.joined();
        EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << c.name << ": " << log.lines[0];
    }
}

// A ".." takes away the folder before it. If none is left, a relative path keeps the "..", while
// an absolute path drops it at the root. "map/" with "../../a.png" thus gives "../a.png", but "/"
// with "../a.png" gives "/a.png".
TEST(TmxFiles, PathsJoinAndFoldLikeTheFilesystem) {
    const struct {
        // It ends with a slash unless it is empty. An absolute second part replaces it altogether
        // and is still folded.
        const char* folder;
        const char* relative;
        const char* joined;
    } cases[] = {
        {"", "tiles.png", "tiles.png"},
        {"map/", "tiles.png", "map/tiles.png"},
        {"map/", "../tilesets/./a.tsx", "tilesets/a.tsx"},
        {"", "../tilesets/a.tsx", "../tilesets/a.tsx"},
        {"../tilesets/", "pics/../a.png", "../tilesets/a.png"},
        {"map/", "../../a.png", "../a.png"},
        {"/data/map/", "../a.png", "/data/a.png"},
        {"/", "../a.png", "/a.png"},
        {"map/", "/abs/a.png", "/abs/a.png"},
        {"map/", "/abs/./x/../a.png", "/abs/a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinTmxPath(c.folder, c.relative), c.joined) << c.folder << " + " << c.relative;
}

// ---- the node ----

class TileMapNodes : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // File lookups now go to this test's own folder, so the relative names used below are
        // found there and nowhere else.
        FileUtils::getInstance()->setSearchPaths({dir.path()});
    }
    void TearDown() override {
        // FileUtils is shared by the process, so the folder is taken out again while the fixture
        // still holds it; later tests must not search in it.
        FileUtils::getInstance()->setSearchPaths({});
        UiTest::TearDown();
    }
    TempDir dir;
};

// Goes through real files, so the node's own loader is used: it has to join the map's folder with
// the path that the parser asks for.
TEST_F(TileMapNodes, AMapFindsItsExternalTilesetAndItsPictureBesideIt) {
    dir.write("tilesets/ground.tsx", tsxFile());
    dir.write("levels/one.tmx", mapWith(R"(<tileset firstgid="1" source="../tilesets/ground.tsx"/>)"));
    LogCapture log;
    auto map = TMXTiledMap::create("levels/one.tmx");
    ASSERT_TRUE(map) << log.joined();
    scene->addChild(map);
    const auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    // The picture is "../tilesets/pics/ground.png" as seen from the map. Joined with "levels/" it
    // folds to "tilesets/pics/ground.png".
    EXPECT_EQ(draws[0].textureName, "tilesets/pics/ground.png");
    // The default layer holds gids 1, 2, 3 and one empty cell, and an empty cell draws nothing.
    EXPECT_EQ(draws[0].quadCount, 3);
    ASSERT_TRUE(draws[0].texture->getColorKey());
    EXPECT_EQ(*draws[0].texture->getColorKey(), Color3B(255, 0, 255));
    // The picture itself is not there (one line) and the animation is still (one line).
    EXPECT_EQ(log.lines.size(), 2u) << log.joined();
    EXPECT_TRUE(log.contains("missing texture: tilesets/pics/ground.png")) << log.joined();
}

// The check is on the folded path. "levels/" with "../../secret.tsx" gives "../secret.tsx", which
// lies above the content folder, whereas a single ".." from "levels/" would stay inside, as the
// test before this one needs.
TEST_F(TileMapNodes, PathsThatLeaveTheContentFoldersAreRefused) {
    dir.write("levels/one.tmx", mapWith(R"(<tileset firstgid="1" source="../../secret.tsx"/>)"));
    dir.write(
        "levels/two.tmx",
        mapWith(
            R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="../../../etc/t.png" width="32" height="32"/></tileset>)"));
    {
        // In a block of its own, so that this capture has ended before the next one begins.
        LogCapture log;
        // Without its tileset a map has no meaning, so it is refused. The picture below is a
        // lesser loss, and that map still loads.
        EXPECT_FALSE(TMXTiledMap::create("levels/one.tmx"));
        EXPECT_TRUE(log.contains("file \"../../secret.tsx\" lies outside the content folders"))
            << log.joined();
    }
    LogCapture log;
    auto map = TMXTiledMap::create("levels/two.tmx");
    ASSERT_TRUE(map);
    EXPECT_TRUE(log.contains("picture \"../../../etc/t.png\" lies outside the content folders"))
        << log.joined();
    scene->addChild(map);
    const auto draws = drawScene();
    ASSERT_EQ(draws.size(), 1u);
    // An empty path shows that the texture did not come from the refused file.
    EXPECT_TRUE(draws[0].texture->getPath().empty()); // drawn as the placeholder
}

// Follows the file's offsets, which count down from the top, into node positions, which count up
// from the bottom. Most expected numbers here come from the map's height of 32 and the outer
// group's offset of (10, 20).
TEST_F(TileMapNodes, LayersSitAtTheirOffsetsWithTheirGroupsOpacityAndFlipsPerCell) {
    const std::string xml = mapWith(
        R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16"><image source="t.png" width="32" height="32"/></tileset>)",
        R"(
 <group name="g" offsetx="10" offsety="20" opacity="0.5" visible="1">
  <layer name="walls" width="2" height="2" offsetx="3" offsety="4"><data encoding="csv">2147483650,0,0,1610612737</data></layer>
  <imagelayer name="sky" offsety="8"><image source="sky.png" width="64" height="24"/></imagelayer>
  <objectgroup name="spawns" offsetx="5" offsety="7">
   <object id="1" name="door" x="10" y="20" width="4" height="2" rotation="90"/>
   <object id="2" name="hero" type="spawn" x="12" y="30"><point/></object>
   <object id="3" name="chest" gid="1" x="16" y="32" width="16" height="16"/>
  </objectgroup>
 </group>)");
    LogCapture log;
    auto map = TMXTiledMap::createWithXML(xml, "map/groups.tmx");
    ASSERT_TRUE(map) << log.joined();
    TMXLayer* walls = map->layerNamed("walls");
    ASSERT_TRUE(walls);
    // x is 10 + 3 = 13. The offset down, 20 + 4 = 24, turns negative because nodes count upwards.
    EXPECT_EQ(walls->getPosition(), Vec2(13, -24));
    // Half of 255 is 127.5, which is rounded up.
    EXPECT_EQ(walls->getOpacity(), 128);
    // 2147483650 is the horizontal bit plus gid 2. The lower cell's 1610612737 is 1073741824 +
    // 536870912 + 1: the vertical and diagonal bits with gid 1.
    EXPECT_EQ(walls->tileGIDAt(0, 0), 2u);
    EXPECT_EQ(walls->tileFlipsAt(0, 0), kTmxFlipHorizontal);
    EXPECT_EQ(walls->tileGIDAt(1, 1), 1u);
    EXPECT_EQ(walls->tileFlipsAt(1, 1), kTmxFlipVertical | kTmxFlipDiagonal);
    // An empty cell has no flips, so nothing carries over from its neighbour.
    EXPECT_EQ(walls->tileFlipsAt(1, 0), 0u);

    // The image layer: a sprite whose top-left corner is at the offset, measured down from the top.
    Sprite* sky = nullptr;
    // The picture is a plain child of the map, found by the layer's name. The cast yields null if
    // that child is not a sprite, and the assertion below then stops the test.
    for (const auto& child : map->getChildren())
        if (child->getName() == "sky") sky = dynamic_cast<Sprite*>(child.get());
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->getAnchorPoint(), Vec2(0, 0));
    // With the anchor at the lower left, the position is the map's height less the offset, 20 + 8
    // = 28, less the picture's own height of 24, which makes y = -20.
    EXPECT_EQ(sky->getPosition(), Vec2(10, 32 - 28 - 24));
    EXPECT_EQ(sky->getOpacity(), 128);
    // The picture comes after "walls" in the file, so it has to be drawn above it.
    EXPECT_GT(sky->getLocalZOrder(), walls->getLocalZOrder());

    TMXObjectGroup* spawns = map->getObjectGroup("spawns");
    ASSERT_TRUE(spawns);
    EXPECT_EQ(map->getObjectGroup("nope"), nullptr);
    EXPECT_EQ(map->getObjectGroups().size(), 1u);
    EXPECT_EQ(spawns->getObjects().size(), 3u);
    ASSERT_TRUE(spawns->getObject("hero"));
    EXPECT_EQ(spawns->objectsOfType("spawn").size(), 1u);
    // The map is 32 points high; the group's offset (10 + 5, 20 + 7) is added to the file's point.
    EXPECT_EQ(spawns->positionOf(*spawns->getObject("hero")), Vec2(12 + 15, 32 - (30 + 27)));
    // A 4 x 2 box hanging from (10, 20), turned a quarter clockwise about that corner.
    const auto door = spawns->outlineOf(*spawns->getObject("door"));
    // The corner stays at (10 + 15, 32 - 47) = (25, -15). After the quarter turn the width of 4
    // points down and the height of 2 points left. The list starts at what was the lower left
    // corner, (25, -17) before the turn and (23, -15) after it, and goes on to the lower right,
    // upper right and upper left.
    const std::vector<Vec2> turned = {{23, -15}, {23, -19}, {25, -19}, {25, -15}};
    ASSERT_EQ(door.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // The turn leaves small rounding errors, so the corners are compared with a tolerance.
        EXPECT_NEAR(door[i].x, turned[i].x, 1e-4) << i;
        EXPECT_NEAR(door[i].y, turned[i].y, 1e-4) << i;
    }
    // A tile object stands on its point.
    const auto chest = spawns->outlineOf(*spawns->getObject("chest"));
    // Other shapes hang down from their point, but a tile object rises from it. Its lower left
    // corner is (16 + 15, 32 - 59) = (31, -27), and its 16 points of height go up to -11.
    EXPECT_EQ(chest, (std::vector<Vec2>{{31, -27}, {47, -27}, {47, -11}, {31, -11}}));
}

// The pictures are larger than the map's cells of 16 points and must be neither scaled nor cut to
// them.
TEST_F(TileMapNodes, ImageCollectionTilesDrawTheirOwnPicturesAtTheirOwnSize) {
    const std::string xml = mapWith(
        R"(<tileset firstgid="1" name="props" tilewidth="48" tileheight="64" tilecount="2" columns="0">
  <tile id="0"><image source="props/tree.png" width="48" height="64"/></tile>
  <tile id="5"><image source="props/rock.png" width="20" height="12"/></tile>
 </tileset>)",
        R"(<layer name="props" width="2" height="2"><data encoding="csv">1,6,0,4</data></layer>)");
    LogCapture log;
    auto map = TMXTiledMap::createWithXML(xml, "map/props.tmx");
    ASSERT_TRUE(map);
    scene->addChild(map);
    const auto draws = drawScene();
    // Each picture is a texture of its own, so two tiles make two draws where a common picture
    // would make one.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].textureName, "map/props/tree.png");
    EXPECT_EQ(draws[0].firstQuadBounds, Rect(0, 16, 48, 64)); // standing on the top-left cell's bottom
    EXPECT_EQ(draws[1].textureName, "map/props/rock.png");
    // Gid 6 is tile 5, in the second column. It stands on the same line as the tree, at y = 16,
    // the lower edge of the upper row, and keeps its 20 x 12 points.
    EXPECT_EQ(draws[1].firstQuadBounds, Rect(16, 16, 20, 12));
    // Tile 3 (gid 4) is not in the collection: not drawn, said once.
    EXPECT_TRUE(log.contains("1 cells name a tile that no tileset holds")) << log.joined();
}

// The picture has room for four tiles, but tilecount says three, and the stated count wins. From
// first gid 1 that allows gids 1 to 3, so 4 is left out although its place in the picture exists.
TEST_F(TileMapNodes, TilesPastTheirTilesetAreLeftOutWithOneLine) {
    const std::string xml = mapWith(
        R"(<tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="3"><image source="t.png" width="32" height="32"/></tileset>)",
        R"(<layer name="l" width="2" height="2"><data encoding="csv">1,3,4,9</data></layer>)");
    LogCapture log;
    auto map = TMXTiledMap::createWithXML(xml, "map/past.tmx");
    ASSERT_TRUE(map);
    // Gids 1 and 3 are drawn. Gids 4 and 9 are counted together in one line that names the map and
    // the layer.
    EXPECT_EQ(map->layerNamed("l")->drawnTileCount(), 2);
    EXPECT_TRUE(log.contains("map/past.tmx: layer \"l\": 2 cells name a tile that no tileset holds"))
        << log.joined();
}

// An alias is a second name for a frame, so both names must give the same object, and the alias
// must not outlive the sheet that brought it.
TEST_F(TileMapNodes, SpriteSheetAliasesAnswerWithTheSameFrameAndGoWithTheSheet) {
    const char* sheet = R"(<plist><dict><key>frames</key><dict><key>hero.png</key><dict>
        <key>aliases</key><array><string>hero_copy.png</string></array>
        <key>spriteSize</key><string>{10,10}</string><key>textureRect</key><string>{{0,0},{10,10}}</string>
        </dict></dict></dict></plist>)";
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithData("heroes.plist", sheet, "heroes.png"));
    // Checked for itself first, because two failed lookups would also compare equal in the next
    // step.
    ASSERT_TRUE(cache->spriteFrameByName("hero_copy.png"));
    EXPECT_EQ(cache->spriteFrameByName("hero_copy.png"), cache->spriteFrameByName("hero.png"));
    cache->removeSpriteFramesFromFile("heroes.plist");
    // The alias is not a frame entry in the sheet, so the removal has to take it out along with
    // the frame it stands for.
    EXPECT_FALSE(cache->spriteFrameByName("hero_copy.png"));
}

// The same kind of font file may be written as XML, and the cache has to read it from its content,
// since the extension is .fnt here as well.
TEST_F(TileMapNodes, FontsInXmlLoadThroughTheFontCache) {
    const char* xml =
        R"(<?xml version="1.0"?><font><common lineHeight="12" base="10" scaleW="64" scaleH="64" pages="1"/>
        <pages><page id="0" file="small.png"/></pages><chars count="1">
        <char id="65" x="0" y="0" width="8" height="10" xoffset="0" yoffset="2" xadvance="9" page="0"/></chars></font>)";
    dir.write("fonts/small.fnt", xml);
    const auto font = FontCache::font("fonts/small.fnt");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->metrics.lineHeight, 12);
    ASSERT_EQ(font->pages.size(), 1u);
    // The page is named relative to the font file, so "small.png" is looked for in "fonts/". The
    // picture does not exist here, and the page still keeps its name.
    EXPECT_EQ(font->pages[0]->getFileName(), "fonts/small.png");
}
