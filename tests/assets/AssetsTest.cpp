// The generated assets folder as the game loads it: the atlases of the loading sequence, the
// battle atlases, the armatures, the bitmap fonts and the sounds.

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/private/ArmatureReader.h"
#include "engine/resources/private/FntReader.h"
#include "engine/resources/private/ImageDecoder.h"
#include "engine/resources/private/PathName.h"
#include "engine/resources/private/PlistReader.h"
#include "engine/resources/private/TmxReader.h"
#include "engine/ui/Armature.h"
#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/SpriteFrameCache.h"
#include "engine/ui/TMXTiledMap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the built assets folder at three levels. Most tests read files below this root through
// readFile and parse them with the engine's readers: loadSheet joins a plist to its texture, and
// loadArmature builds on it for movement frames. The loading tests go through the engine's shared
// caches instead, which need their search path set first. The last test runs the generator again
// and compares bytes. Several tests hold a LogCapture from the start and require it to be empty at
// the end, so a warning during loading fails them too.
const std::string kAssets = SECT_ASSETS_DIR;

// A file that cannot be opened gives an empty string rather than an error. The parsers then fail
// on it, and the hero content test takes an empty result as its reason to skip. Binary mode keeps
// picture and sound bytes unchanged.
std::string readFile(const std::string& relative) {
    std::ifstream f(kAssets + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool exists(const std::string& relative) {
    return std::ifstream(kAssets + "/" + relative).good();
}

std::string folderOf(const std::string& path) {
    // The slash is kept, so a file name can be appended directly: map/mapass.plist gives map/, and
    // a bare name gives an empty string.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Every atlas the loading sequence adds (steps 0 and 1 and the logo), then the battle atlases.
std::vector<std::string> loadedAtlases() {
    // The first battle atlas, mapplay0, is already in this list; the loop adds 1 to 6, which makes
    // 17 atlases in all.
    std::vector<std::string> atlases = {
        "logo/logo.plist",        "bg/atlas.plist",         "map/formass.plist",    "map/mapass.plist",
        "map/maplvass.plist",     "map/mapplay0.plist",     "player/heroass.plist", "player/itemass.plist",
        "player/playerass.plist", "player/spriteass.plist", "player/npcass.plist"};
    for (int i = 1; i <= 6; ++i)
        atlases.push_back("map/mapplay" + std::to_string(i) + ".plist");
    return atlases;
}

std::vector<std::string> manifestNames() {
    std::ifstream f(SECT_ASSET_MANIFEST);
    std::vector<std::string> names;
    std::string line;
    // Lines are taken exactly as they stand, with no trimming, because they are compared with
    // frame names character by character.
    while (std::getline(f, line))
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

// A texture's size: from a complete decode (so its pixels are readable by the engine) when asked,
// else from its header alone.
std::optional<engine::ImageInfo> textureSize(const std::string& path, bool decodePixels) {
    if (!decodePixels) return engine::readImageInfo(readFile(path), path.c_str());
    const auto image = engine::decodeImage(readFile(path), path.c_str());
    if (!image) return std::nullopt;
    // The format is set to Png whatever the file held; the callers here use only the width and
    // height.
    return engine::ImageInfo{engine::ImageFormat::Png, image->width, image->height};
}

// A parsed plist together with its texture's size. When loadSheet fails early it returns what it
// has so far: no frames if the plist did not parse, frames but no measured size if the texture
// could not be read.
struct LoadedSheet {
    engine::SpriteSheet sheet;
    engine::ImageInfo texture;
};

// Parses a plist with the engine's reader and checks its texture against it.
LoadedSheet loadSheet(const std::string& plist, bool decodePixels = false) {
    LoadedSheet out;
    const auto parsed = engine::parseSpriteSheetPlist(readFile(plist), plist.c_str());
    EXPECT_TRUE(parsed.has_value()) << plist;
    if (!parsed) return out;
    out.sheet = *parsed;
    EXPECT_EQ(out.sheet.format, 2) << plist;
    const std::string texturePath = folderOf(plist) + out.sheet.textureFileName;
    const auto decoded = textureSize(texturePath, decodePixels);
    EXPECT_TRUE(decoded.has_value()) << texturePath;
    if (!decoded) return out;
    out.texture = *decoded;
    // A shared page may be twice as tall as a sheet of its own.
    const bool sharedPage = engine::normalizePath(texturePath).rfind("pages/", 0) == 0;
    EXPECT_LE(decoded->width, 2048) << texturePath;
    EXPECT_LE(decoded->height, sharedPage ? 4096 : 2048) << texturePath;
    for (const auto& f : out.sheet.frames) {
        EXPECT_FALSE(f.rotated) << f.name;
        EXPECT_GE(f.x, 0) << f.name;
        EXPECT_GE(f.y, 0) << f.name;
        EXPECT_LE(f.x + f.width, decoded->width) << plist << " " << f.name;
        EXPECT_LE(f.y + f.height, decoded->height) << plist << " " << f.name;
        // A trimmed frame's box, placed by its offset, lies inside its source picture on whole
        // pixels (an untrimmed one is its source).
        const float left = (f.sourceWidth - f.width) / 2 + f.offsetX;
        const float bottom = (f.sourceHeight - f.height) / 2 + f.offsetY;
        EXPECT_GE(left, 0) << f.name;
        EXPECT_GE(bottom, 0) << f.name;
        EXPECT_LE(left + f.width, f.sourceWidth) << f.name;
        EXPECT_LE(bottom + f.height, f.sourceHeight) << f.name;
        EXPECT_EQ(left, std::floor(left)) << f.name;
        EXPECT_EQ(bottom, std::floor(bottom)) << f.name;
    }
    return out;
}

TEST(Atlases, EveryManifestFrameIsInExactlyOneLoadedAtlas) {
    LogCapture log;
    // Maps each frame name to every atlas that holds it. The two loops further down use it in both
    // directions: each manifest name must have exactly one atlas, and each frame found must be in
    // the manifest.
    std::map<std::string, std::vector<std::string>> where;
    for (const auto& plist : loadedAtlases()) {
        const LoadedSheet s = loadSheet(plist, true);
        EXPECT_FALSE(s.sheet.frames.empty()) << plist;
        for (const auto& f : s.sheet.frames)
            where[f.name].push_back(plist);
    }
    const auto names = manifestNames();
    // Guards against a missing or nearly empty manifest, with which the loop over its names would
    // check next to nothing.
    ASSERT_GT(names.size(), 200u);
    std::set<std::string> listed(names.begin(), names.end());
    for (const auto& name : names) {
        const auto it = where.find(name);
        ASSERT_NE(it, where.end()) << name << " is in no loaded atlas";
        EXPECT_EQ(it->second.size(), 1u) << name << " is in " << it->second.size() << " atlases";
    }
    for (const auto& [name, atlases] : where)
        EXPECT_TRUE(listed.count(name)) << name << " in " << atlases[0];
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Names whose count comes from the content: one picture for every number the game formats.
TEST(Atlases, NumberedFramesCoverEveryIdTheGameFormats) {
    std::set<std::string> all;
    // Only names matter here, so the textures are measured from their headers and not decoded.
    for (const auto& plist : loadedAtlases())
        for (const auto& f : loadSheet(plist).sheet.frames)
            all.insert(f.name);
    struct Range {
        const char* pattern;
        int first, last;
    };
    // Both ends are included: heroicon%d.png with 1 and 12 asks for heroicon1.png up to
    // heroicon12.png. Some series start at 0, such as mappng%d.png.
    const Range ranges[] = {{"heroicon%d.png", 1, 12},  {"itemicon%d.png", 1, 24}, {"treeicon%d.png", 1, 7},
                            {"mappng%d.png", 0, 6},     {"mvnh_%d.png", 1, 5},     {"mapstatic%d.png", 1, 6},
                            {"mvtop%d.png", 0, 3},      {"itemtype%d.png", 1, 3},  {"kmicon%d.png", 1, 4},
                            {"kmicon%d_dis.png", 1, 4}, {"icon%d.png", 1, 5},      {"mapgo%d.png", 1, 6}};
    char buf[64];
    for (const auto& r : ranges)
        for (int i = r.first; i <= r.last; ++i) {
            std::snprintf(buf, sizeof buf, r.pattern, i);
            EXPECT_TRUE(all.count(buf)) << buf;
        }
    for (int kind = 1; kind <= 7; ++kind)
        for (int stage = 1; stage <= 4; ++stage) {
            std::snprintf(buf, sizeof buf, "hero%d_%d.png", kind, stage);
            EXPECT_TRUE(all.count(buf)) << buf;
        }
    for (int kind = 1; kind <= 5; ++kind)
        for (int frame = 1; frame <= 4; ++frame) {
            std::snprintf(buf, sizeof buf, "npc%d_%d.png", kind, frame);
            EXPECT_TRUE(all.count(buf)) << buf;
        }
}

// The logo atlas is removed when loading ends; the door transition and the menus keep using the
// door, bar and logo pictures, so those must come from an atlas that stays.
TEST(Atlases, PicturesUsedAfterLoadingAreNotInTheLogoAtlas) {
    std::set<std::string> logoFrames, playerFrames;
    for (const auto& f : loadSheet("logo/logo.plist").sheet.frames)
        logoFrames.insert(f.name);
    for (const auto& f : loadSheet("player/playerass.plist").sheet.frames)
        playerFrames.insert(f.name);
    EXPECT_EQ(logoFrames, (std::set<std::string>{"devororido.png", "devororido_en.png"}));
    for (const char* name : {"door1.png", "door2.png", "logoload1.png", "logoload2.png", "logoload3.png",
                             "logo.png", "logo_en.png"})
        EXPECT_TRUE(playerFrames.count(name)) << name;
}

// A battle unloads its own atlas, so each battle atlas holds its ground picture and nothing else;
// the grounds are 1600 x 960 so the map pans.
TEST(Atlases, EachBattleAtlasHoldsOnlyItsGround) {
    for (int i = 0; i <= 6; ++i) {
        const std::string plist = "map/mapplay" + std::to_string(i) + ".plist";
        const LoadedSheet s = loadSheet(plist);
        // A fatal check, because the lines below index the first frame.
        ASSERT_EQ(s.sheet.frames.size(), 1u) << plist;
        EXPECT_EQ(s.sheet.frames[0].name, "mappng" + std::to_string(i) + ".png");
        EXPECT_EQ(s.sheet.frames[0].width, 1600);
        EXPECT_EQ(s.sheet.frames[0].height, 960);
    }
}

TEST(Atlases, PanelsFitTheDesignScreen) {
    std::map<std::string, engine::SpriteSheetFrame> frames;
    // Collects the frames of all atlases by name. Looking up a name that is in none of them adds a
    // default frame instead of reporting an error.
    for (const auto& plist : loadedAtlases())
        for (const auto& f : loadSheet(plist).sheet.frames)
            frames[f.name] = f;
    for (const char* full : {"mapcity.png", "maplv.png", "bgmask.png"}) {
        EXPECT_EQ(frames[full].width, 800) << full;
        EXPECT_EQ(frames[full].height, 480) << full;
    }
    // The form carries content to (700, 420) and its tabs at x 689; the item panel's close
    // button sits at (440, 240) and its buttons along y 55.
    EXPECT_GE(frames["bgform.png"].width, 700);
    EXPECT_GE(frames["bgform.png"].height, 420);
    EXPECT_LE(frames["bgform.png"].width, 800);
    EXPECT_LE(frames["bgform.png"].height, 480);
    EXPECT_GE(frames["bgitem.png"].width, 440);
    EXPECT_GE(frames["bgitem.png"].height, 240);
    // Captions sit at (75, 38) on the wide button and (124, 45) on the title plate: their centres.
    EXPECT_EQ(frames["btnormal.png"].width, 150);
    // The caption point is half the size: 2 * 75 = 150 wide and 2 * 38 = 76 high. Changing the
    // picture's size would move the caption off its centre.
    EXPECT_EQ(frames["btnormal.png"].height, 76);
    EXPECT_EQ(frames["btnormal_dis.png"].width, 150);
    // Twice the caption point (124, 45).
    EXPECT_EQ(frames["mvtitle.png"].width, 248);
    EXPECT_EQ(frames["mvtitle.png"].height, 90);
    for (const char* cell : {"mvitem.png", "mvitem_select.png"}) {
        EXPECT_EQ(frames[cell].width, 75) << cell;
        EXPECT_EQ(frames[cell].height, 75) << cell;
    }
    // Hero and item icons may be at most as wide as the 75-pixel cells checked above.
    for (int id = 1; id <= 12; ++id)
        EXPECT_LE(frames["heroicon" + std::to_string(id) + ".png"].width, 75);
    for (int id = 1; id <= 24; ++id)
        EXPECT_LE(frames["itemicon" + std::to_string(id) + ".png"].width, 75);
}

// The texture, plist and data names are relative to dir, which ends in a slash. The name is also
// what the data file must call its armature.
struct ArmatureFiles {
    std::string name, dir, texture, plist, data;
};

std::vector<ArmatureFiles> characterArmatures() {
    std::vector<ArmatureFiles> out;
    for (const char* hero : {"zhouyu1", "tieuphong1", "luuly1", "vanlong1", "hanbang1", "thanhtruc1",
                             "hoangthach1", "hoalien1", "bachvan1", "thienkiem1", "longnu1", "maton1"})
        out.push_back({hero, "player/spine/", std::string(hero) + ".pvr.ccz", std::string(hero) + ".plist",
                       std::string(hero) + ".xml"});
    for (const char* monster : {"zb01", "zb02", "zb03", "zb04", "zb08"})
        out.push_back({monster, "player/monster/", std::string(monster) + ".pvr.ccz",
                       std::string(monster) + ".plist", std::string(monster) + ".xml"});
    return out;
}

// Loads an armature's data and frames and checks that every movement frame is in its own plist,
// whose texture is the shared page of all armatures (heroes, monsters and effects meet in every
// battle, and one page lets them draw in one call).
engine::ArmatureData loadArmature(const ArmatureFiles& a) {
    const std::string dataPath = a.dir + a.data;
    const auto data = engine::parseArmatureFile(readFile(dataPath), dataPath);
    EXPECT_TRUE(data.has_value()) << dataPath;
    if (!data) return {};
    EXPECT_EQ(data->name, a.name);
    EXPECT_GT(data->width, 0);
    EXPECT_GT(data->height, 0);
    const LoadedSheet sheet = loadSheet(a.dir + a.plist, true);
    EXPECT_EQ(engine::normalizePath(a.dir + sheet.sheet.textureFileName), "pages/page0.pvr.ccz") << a.name;
    std::set<std::string> frames;
    for (const auto& f : sheet.sheet.frames)
        frames.insert(f.name);
    for (const auto& m : data->movements) {
        EXPECT_FALSE(m.frames.empty()) << a.name << " " << m.name;
        EXPECT_GT(m.fps, 0) << a.name;
        for (const auto& f : m.frames)
            EXPECT_TRUE(frames.count(f)) << a.name << " lacks frame " << f;
    }
    return *data;
}

TEST(Armatures, CharactersHaveStandWalkHitFallAndAnAttackThatCompletes) {
    LogCapture log;
    for (const auto& a : characterArmatures()) {
        const engine::ArmatureData data = loadArmature(a);
        // Must hold before movements 0 to 4 are indexed below.
        ASSERT_EQ(data.movements.size(), 5u) << a.name;
        // The order is part of the contract, since movements are also played by index: the loading
        // test plays 4 for the attack and 1 for the walk.
        const char* names[] = {"stand", "walk", "hit", "fall", "attack"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(data.movements[i].name, names[i]) << a.name;
        EXPECT_TRUE(data.movements[0].loop) << a.name;
        EXPECT_TRUE(data.movements[1].loop) << a.name;
        // The game waits for the attack's completion event to go back to standing.
        EXPECT_FALSE(data.movements[4].loop) << a.name;
        // Characters stand on their feet.
        EXPECT_FLOAT_EQ(data.anchorX, 0.5f);
        EXPECT_FLOAT_EQ(data.anchorY, 0.0f);
        // Frame names are globally unique: <armature>_<movement>_<n>.png.
        EXPECT_EQ(data.movements[4].frames[0], a.name + "_4_1.png");
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(Armatures, EffectsLoopOnceSoTheGameCanRemoveThem) {
    LogCapture log;
    for (const char* e : {"Skill_26_Before", "Skill_22_Over", "Skill_24_Over", "Skill_30_Over",
                          "Skill_36_Over", "Skill_37_Over"}) {
        const std::string name = e;
        // Effects have a folder each, and their texture and plist carry a 0 after the name:
        // player/skill/Skill_22_Over/Skill_22_Over0.plist.
        const ArmatureFiles files{name, "player/skill/" + name + "/", name + "0.png", name + "0.plist",
                                  name + ".ExportJson"};
        const engine::ArmatureData data = loadArmature(files);
        ASSERT_EQ(data.movements.size(), 1u) << name;
        // The single movement has to loop because the end of a pass is then reported as
        // LOOP_COMPLETE, the event the loading test waits for on effects.
        EXPECT_TRUE(data.movements[0].loop) << name;
        EXPECT_FLOAT_EQ(data.anchorX, 0.5f);
        // Effects are anchored at their centre, unlike the characters, which are anchored at the
        // bottom edge.
        EXPECT_FLOAT_EQ(data.anchorY, 0.5f);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Sheets, armatures and fonts share pages: no two of their frames (from any file) cover the same
// pixels of a page, and each is cut from inside it.
TEST(Atlases, FilesSharingAPageNeverOverlap) {
    struct Cut {
        std::string owner;
        int x, y, w, h;
    };
    std::map<std::string, std::vector<Cut>> pages; // by the page's path in the assets folder
    std::vector<std::string> sheets = loadedAtlases();
    for (const auto& a : characterArmatures())
        sheets.push_back(a.dir + a.plist);
    for (const char* e : {"Skill_26_Before", "Skill_22_Over", "Skill_24_Over", "Skill_30_Over",
                          "Skill_36_Over", "Skill_37_Over"})
        sheets.push_back(std::string("player/skill/") + e + "/" + e + "0.plist");
    for (const auto& plist : sheets) {
        const LoadedSheet s = loadSheet(plist);
        auto& cuts = pages[engine::normalizePath(folderOf(plist) + s.sheet.textureFileName)];
        for (const auto& f : s.sheet.frames)
            cuts.push_back({plist + " " + f.name, int(f.x), int(f.y), int(f.width), int(f.height)});
    }
    for (const char* fnt : {"font_20_stroke.fnt", "arial.fnt"}) {
        const auto font = engine::parseFnt(readFile(fnt), fnt);
        ASSERT_TRUE(font && font->pages.size() == 1u) << fnt;
        auto& cuts = pages[engine::normalizePath(font->pages[0])];
        for (const auto& [cp, g] : font->glyphs)
            if (g.width > 0 && g.height > 0)
                cuts.push_back({std::string(fnt) + " " + std::to_string(cp), g.x, g.y, g.width, g.height});
    }
    EXPECT_GT(pages.size(), 2u);
    for (auto& [page, cuts] : pages) {
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.x < b.x; });
        for (std::size_t i = 0; i < cuts.size(); ++i)
            for (std::size_t k = i + 1; k < cuts.size() && cuts[k].x < cuts[i].x + cuts[i].w; ++k) {
                const bool apart = cuts[k].y >= cuts[i].y + cuts[i].h || cuts[i].y >= cuts[k].y + cuts[k].h;
                EXPECT_TRUE(apart) << page << ": " << cuts[i].owner << " and " << cuts[k].owner;
            }
    }
}

// Every hero of the content file has its armature (the loading sequence registers one per row).
TEST(Armatures, EveryContentHeroHasAnArmature) {
    const std::string heroes = readFile("xmltumarshero.xml");
    if (heroes.empty()) GTEST_SKIP() << "no hero content file in the assets folder";
    size_t pos = 0;
    int rows = 0;
    while ((pos = heroes.find("aname=\"", pos)) != std::string::npos) {
        pos += 7;
        const std::string aname = heroes.substr(pos, heroes.find('"', pos) - pos);
        EXPECT_TRUE(exists("player/spine/" + aname + ".xml")) << aname;
        EXPECT_TRUE(exists("player/spine/" + aname + ".plist")) << aname;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

std::vector<uint32_t> vietnameseLetters() {
    std::vector<uint32_t> cps;
    // This range holds 90 letters, and 18 more are listed below. Other accented Vietnamese
    // letters, such as à and é, lie in Latin-1, which the font test adds separately; a few letters
    // are in both lists and are simply checked twice.
    for (uint32_t c = 0x1EA0; c <= 0x1EF9; ++c)
        cps.push_back(c);
    for (uint32_t c : {0x102u, 0x103u, 0xC2u, 0xE2u, 0x110u, 0x111u, 0xCAu, 0xEAu, 0xD4u, 0xF4u, 0x1A0u,
                       0x1A1u, 0x1AFu, 0x1B0u, 0x128u, 0x129u, 0x168u, 0x169u})
        cps.push_back(c);
    return cps;
}

TEST(Fonts, BothFontsCoverAsciiLatin1AndVietnamese) {
    LogCapture log;
    for (const char* fnt : {"font_20_stroke.fnt", "arial.fnt"}) {
        const auto font = engine::parseFnt(readFile(fnt), fnt);
        ASSERT_TRUE(font.has_value()) << fnt;
        // With exactly one page, every glyph's rectangle can be checked against that page's size.
        ASSERT_EQ(font->pages.size(), 1u);
        const auto page = engine::decodeImage(readFile(font->pages[0]), font->pages[0].c_str());
        ASSERT_TRUE(page.has_value()) << font->pages[0];
        EXPECT_EQ(page->width, font->scaleW);
        EXPECT_EQ(page->height, font->scaleH);
        std::vector<uint32_t> wanted = vietnameseLetters();
        for (uint32_t c = 32; c <= 126; ++c)
            wanted.push_back(c);
        for (uint32_t c = 160; c <= 255; ++c)
            wanted.push_back(c);
        for (uint32_t c : wanted) {
            const engine::FntGlyph* g = font->glyph(c);
            // Fatal, since the glyph is dereferenced on the next lines.
            ASSERT_NE(g, nullptr) << fnt << " lacks U+" << std::hex << c;
            EXPECT_GT(g->xAdvance, 0) << fnt << " U+" << std::hex << c;
            EXPECT_LE(g->x + g->width, font->scaleW);
            EXPECT_LE(g->y + g->height, font->scaleH);
            // The space (32) and the no-break space (160) have nothing to draw, so their width may
            // be zero; they still need a positive advance, or words would run together.
            if (c != 32 && c != 160) {
                EXPECT_GT(g->width, 0) << fnt << " U+" << std::hex << c;
            }
        }
        EXPECT_GT(font->lineHeight, 0);
    }
    // The stroke font is about 20 px; the name field's about 18.
    EXPECT_NEAR(engine::parseFnt(readFile("font_20_stroke.fnt"), "")->size, 20, 1);
    // Dereferencing the result directly relies on the loop above, which ends the test if either
    // font does not parse.
    EXPECT_NEAR(engine::parseFnt(readFile("arial.fnt"), "")->size, 18, 1);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST(Sounds, EffectsAreOggVorbisAndTheMusicIsAboutAMinuteOfMp3) {
    for (const char* ogg : {"sound/click.ogg", "sound/attack.ogg", "sound/die.ogg", "sound/visible.ogg",
                            "sound/end.ogg", "sound/powerup.ogg"}) {
        const std::string bytes = readFile(ogg);
        ASSERT_GT(bytes.size(), 200u) << ogg;
        // An Ogg stream opens with the bytes OggS, and a Vorbis stream names its codec in its
        // header packets. Nothing is decoded here.
        EXPECT_EQ(bytes.substr(0, 4), "OggS") << ogg;
        EXPECT_NE(bytes.find("vorbis"), std::string::npos) << ogg;
    }
    const std::string mp3 = readFile("sound/bg.mp3");
    ASSERT_GT(mp3.size(), 4u);
    // An MPEG-1 layer III frame header at the very start (no tag), 96 kbit/s, mono.
    const auto b0 = static_cast<unsigned char>(mp3[0]), b1 = static_cast<unsigned char>(mp3[1]);
    // The casts matter where char is signed: 0xFF would otherwise read as -1 and fail the
    // comparisons.
    const auto b2 = static_cast<unsigned char>(mp3[2]), b3 = static_cast<unsigned char>(mp3[3]);
    EXPECT_EQ(b0, 0xFF);
    // The mask drops the lowest bit, which only tells whether a checksum follows the header, so
    // both 0xFA and 0xFB pass.
    EXPECT_EQ(b1 & 0xFE, 0xFA); // sync, MPEG-1, layer III
    EXPECT_EQ(b2 >> 4, 7);      // bitrate index 7 = 96 kbit/s
    EXPECT_EQ(b3 >> 6, 3);      // mono
    // At a constant 96 kbit/s a second takes 12000 bytes, so the limits of 50 and 70 seconds mean
    // a file between 600000 and 840000 bytes.
    const double seconds = mp3.size() * 8.0 / 96000.0;
    EXPECT_GT(seconds, 50);
    EXPECT_LT(seconds, 70);
}

// What the loading sequence does, through the engine's caches: every atlas and armature loads
// without a complaint, every manifest frame resolves, and the armatures play as the battle expects.
TEST(Loading, TheEngineLoadsEverythingAndTheArmaturesReportTheirEvents) {
    LogCapture log;
    engine::FileUtils::getInstance()->setSearchPaths({kAssets + "/"});
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const auto& plist : loadedAtlases())
        EXPECT_TRUE(frames->addSpriteFramesWithFile(plist)) << plist;
    for (const auto& name : manifestNames())
        EXPECT_TRUE(frames->spriteFrameByName(name)) << name;

    auto* store = engine::ArmatureDataManager::getInstance();
    std::vector<std::string> characters, effects;
    for (const auto& a : characterArmatures()) {
        EXPECT_TRUE(store->addArmatureFileInfo(a.dir + a.texture, a.dir + a.plist, a.dir + a.data)) << a.name;
        characters.push_back(a.name);
    }
    for (const char* e : {"Skill_26_Before", "Skill_22_Over", "Skill_24_Over", "Skill_30_Over",
                          "Skill_36_Over", "Skill_37_Over"}) {
        const std::string dir = std::string("player/skill/") + e + "/";
        EXPECT_TRUE(
            store->addArmatureFileInfo(dir + e + "0.png", dir + e + "0.plist", dir + e + ".ExportJson"))
            << e;
        effects.push_back(e);
    }
    // Heroes, monsters and effects, registered from three folders with the pictures the game
    // names, are all cut from the one page their plists name.
    const engine::Texture* page = frames->spriteFrameByName("zhouyu1_0_1.png")->getTexturePtr().get();
    EXPECT_EQ(page->getFileName(), "pages/page0.pvr.ccz");
    for (const char* frame : {"zb08_4_6.png", "Skill_37_Over_0_8.png"})
        EXPECT_EQ(frames->spriteFrameByName(frame)->getTexturePtr().get(), page) << frame;
    // An attack (movement 4) completes, as the battle waits for; an effect reports a finished loop,
    // at which the battle removes it.
    auto firstEvent = [](const std::string& name, int movement, int wanted) {
        const auto armature = engine::Armature::create(name);
        if (!armature) return false;
        bool seen = false;
        armature->getAnimation()->setMovementEventCallFunc(
            [&](engine::Armature*, int type, const std::string&) { seen = seen || type == wanted; });
        armature->getAnimation()->playByIndex(movement);
        for (int step = 0; step < 600 && !seen; ++step)
            armature->update(1.0f / 60);
        return seen;
    };
    for (const auto& name : characters) {
        EXPECT_EQ(engine::Armature::create(name)->getAnimation()->getMovementCount(), 5) << name;
        EXPECT_TRUE(firstEvent(name, 4, engine::COMPLETE)) << name;
        EXPECT_TRUE(firstEvent(name, 1, engine::LOOP_COMPLETE)) << name;
    }
    for (const auto& name : effects)
        EXPECT_TRUE(firstEvent(name, 0, engine::LOOP_COMPLETE)) << name;
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    store->removeAll();
    frames->removeSpriteFrames();
}

// The city's tile map finds every tileset picture it names, at the size the map states, so
// opening the city logs nothing.
TEST(Loading, TheCityMapFindsItsTilesetPictures) {
    LogCapture log;
    engine::FileUtils::getInstance()->setSearchPaths({kAssets + "/"});
    const auto map = engine::TMXTiledMap::create("map/city.tmx");
    ASSERT_TRUE(map);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // Parsed a second time straight from the file to get at the size the map states for each
    // tileset picture.
    const auto parsed = engine::parseTmx(readFile("map/city.tmx"), "map/city.tmx");
    ASSERT_TRUE(parsed);
    ASSERT_FALSE(parsed->tilesets.empty());
    for (const auto& ts : parsed->tilesets) {
        // Picture names are relative to the map's folder. The full decode shows that the pixels
        // can be read, not just the header.
        const auto info = textureSize("map/" + ts.image, true);
        ASSERT_TRUE(info) << ts.image;
        EXPECT_EQ(info->width, ts.imageWidth) << ts.image;
        EXPECT_EQ(info->height, ts.imageHeight) << ts.image;
    }
}

// The same sources give the same bytes: a second run into a fresh folder writes every file
// exactly as the build did.
TEST(Determinism, ASecondRunWritesTheSameBytes) {
    namespace fs = std::filesystem;
    const TempDir dir;
    const fs::path fresh = dir.file("assets");
    const std::string command = std::string("\"") + SECT_ASSETGEN + "\" --fonts \"" + SECT_DEJAVU_DIR +
                                "\" --manifest \"" + SECT_ASSET_MANIFEST + "\" --out \"" + fresh.string() +
                                "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fresh)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), fresh).string();
        std::ifstream again(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << again.rdbuf();
        EXPECT_TRUE(bytes.str() == readFile(relative)) << relative << " differs between runs";
        ++files;
    }
    EXPECT_GT(files, 80);
}

} // namespace
