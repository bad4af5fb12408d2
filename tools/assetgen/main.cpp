// assetgen: draws every picture, atlas, armature, bitmap font and sound of the game and writes
// them into the assets folder. The same sources always give the same bytes.
//
//   assetgen [--fonts DIR] [--manifest FILE] [--out DIR] [--contact-sheet FILE.png [--filter TEXT]]
//            [--mockups DIR]   (review pictures of a few screens, not part of the assets)
//
// The fonts folder and the manifest default to the ones the build found, so a review is just
// `assetgen --contact-sheet sheet.png`.

#include "AppIcon.h"
#include "Armatures.h"
#include "BitmapFont.h"
#include "Catalog.h"
#include "ContactSheet.h"
#include "Manifest.h"
#include "Mockups.h"
#include "Pages.h"
#include "SceneryArt.h"
#include "SoundBank.h"
#include "Typeface.h"
#include "game/data/AssetCatalogue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

using namespace assetgen;

namespace {

struct Options {
    // The fonts and manifest paths start from build-time macros and can be overridden. The others
    // start empty: an empty out, sheet or mockups skips that stage, and an empty filter keeps
    // every frame.
    std::string out, fonts = SECT_ASSETGEN_FONTS, manifest = SECT_ASSETGEN_MANIFEST, sheet, filter, mockups;
};

// Fills o from the command line and returns false on an unknown option or a missing value. A
// repeated option overwrites the earlier value.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        // Consumes the argument after the option by advancing the loop's own index. With `--out
        // build`, i goes from 1 to 2 here, and the loop then continues at 3.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        const char* a = argv[i];
        bool ok = true;
        if (!std::strcmp(a, "--out"))
            ok = value(o.out);
        else if (!std::strcmp(a, "--fonts"))
            ok = value(o.fonts);
        else if (!std::strcmp(a, "--manifest"))
            ok = value(o.manifest);
        else if (!std::strcmp(a, "--contact-sheet"))
            ok = value(o.sheet);
        else if (!std::strcmp(a, "--filter"))
            ok = value(o.filter);
        else if (!std::strcmp(a, "--mockups"))
            ok = value(o.mockups);
        else
            ok = false;
        if (!ok) return false;
    }
    // The defaults can be replaced by an empty argument, so both required paths are tested after
    // parsing.
    return !o.fonts.empty() && !o.manifest.empty();
}

class Stopwatch {
public:
    // Prints the time since the previous lap, or since construction for the first one, then
    // restarts the measurement.
    void lap(const char* what) {
        const auto now = std::chrono::steady_clock::now();
        std::printf("assetgen: %-10s %6.2f s\n", what, std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The atlases dropped before the run ends (the loading door's, and each battle map's ground,
// which the battle unloads; the city's ground is as large) keep textures of their own, so their
// pixels go with them.
bool keptForTheRun(const std::string& plist) {
    if (plist == catalogue::kLogoAtlas) return false;
    for (int k = 0; k < catalogue::kGrounds; ++k)
        if (plist == catalogue::groundAtlas(k)) return false;
    return true;
}

bool writeSheet(const std::string& out, const Sheet& s) {
    PackedSheet packed;
    if (!AtlasPacker::pack(s.frames, packed)) {
        std::fprintf(stderr, "assetgen: %s does not fit one %dx%d texture\n", s.plist.c_str(),
                     AtlasPacker::kMaxSide, AtlasPacker::kMaxSide);
        return false;
    }
    const std::string stem = s.plist.substr(0, s.plist.size() - 6);
    const std::string textureFile = stem.substr(stem.find_last_of('/') + 1) + ".png";
    return writeFile(out + "/" + stem + ".png", AtlasPacker::compose(packed).png()) &&
           writeText(out + "/" + s.plist, AtlasPacker::plist(packed, textureFile));
}

const BitmapFont::Def kFonts[] = {{"font_20_stroke", Typeface::SansBold, 20, 2},
                                  {"arial", Typeface::Sans, 18, 0}};

// What one screen draws together goes together, so that it shares a page: the armatures with the
// bars and icons drawn on every unit, then the font and the city's interface (card frames,
// buildings, panels, the top bar), then the stage map's sheet and the rest. The order decides what
// lands where, and the draw calls a frame takes follow from it (bench_render counts them; the test
// DrawCallsTest plays the whole loop). All of it fits the first page but the sheet of the menu, the
// slots and the doors, which comes last: those screens draw little else, so it is what goes onto a
// page of its own.
const char* const kFirstSheets[] = {catalogue::kSpriteAtlas, catalogue::kHeroAtlas};
const char* const kAfterTheFont[] = {catalogue::kFormAtlas, catalogue::kCityAtlas, catalogue::kBgAtlas,
                                     catalogue::kNpcAtlas, catalogue::kStageMapAtlas};
const char* const kLastSheet = catalogue::kPlayerAtlas;

void addSheet(Pages& pages, const std::string& out, const Sheet& s) {
    pages.addSheet(s.plist.substr(0, s.plist.find_last_of('/') + 1), s.frames, out + "/" + s.plist);
}

bool addFont(Pages& pages, const std::string& out, const BitmapFont::Def& def) {
    auto glyphs = std::make_shared<BitmapFont::Glyphs>();
    if (!BitmapFont::draw(def, *glyphs)) return false;
    const std::string file = out + "/" + def.name + ".fnt";
    pages.add("", glyphs->frames, [file, glyphs](const PackedSheet& page, const std::string& pageName) {
        return writeText(file, BitmapFont::fnt(*glyphs, page, pageName));
    });
    return true;
}

// Every atlas, armature and font: the ones kept for the whole run on shared pages, the others
// on their own.
bool writePictures(const std::string& out, const std::vector<Sheet>& sheets, const Armatures& armatures) {
    Pages pages;
    armatures.addTo(pages, out);
    auto sheetNamed = [&](const std::string& plist) -> const Sheet* {
        for (const auto& s : sheets)
            if (s.plist == plist) return &s;
        return nullptr;
    };
    std::vector<std::string> placed;
    auto addNamed = [&](const char* plist) {
        if (const Sheet* s = sheetNamed(plist)) {
            addSheet(pages, out, *s);
            placed.push_back(plist);
        }
    };
    for (const char* plist : kFirstSheets)
        addNamed(plist);
    if (!addFont(pages, out, kFonts[0])) return false;
    for (const char* plist : kAfterTheFont)
        addNamed(plist);
    placed.push_back(kLastSheet);
    for (const auto& s : sheets) {
        if (std::find(placed.begin(), placed.end(), s.plist) != placed.end()) continue;
        if (keptForTheRun(s.plist))
            addSheet(pages, out, s);
        else if (!writeSheet(out, s))
            return false;
    }
    for (std::size_t f = 1; f < std::size(kFonts); ++f)
        if (!addFont(pages, out, kFonts[f])) return false;
    if (const Sheet* s = sheetNamed(kLastSheet)) addSheet(pages, out, *s);
    return pages.write(out, "pages/page") && armatures.writeData(out);
}

// Pictures the game loads by file name rather than from an atlas.
bool writeTilesets(const std::string& out) {
    Canvas tiles(360, 60);
    SceneryArt::markerTiles(tiles.cr(), tiles.width(), tiles.height());
    return writeFile(out + "/map/tiles.png", tiles.png());
}

// The program's icon, installed with the desktop entry and set on the window, and the web page's
// home-screen icons, each drawn at its own size so that none is scaled up.
bool writeIcon(const std::string& out) {
    const std::pair<int, const char*> icons[] = {
        {AppIcon::kSize, "icon.png"}, {192, "icon-192.png"}, {512, "icon-512.png"}};
    for (const auto& [size, name] : icons) {
        Canvas icon(size, size);
        AppIcon::draw(icon.cr(), icon.width());
        if (!writeFile(out + "/" + name, icon.png())) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: assetgen [--fonts DIR] [--manifest FILE] [--out DIR] [--contact-sheet "
                             "FILE.png [--filter TEXT]] [--mockups DIR]\n");
        return 2;
    }
    if (!Typeface::load(o.fonts)) return 1;
    Stopwatch clock;
    int status = 0;
    {
        Catalog catalog;
        catalog.build();
        clock.lap("pictures");
        std::vector<std::string> names;
        if (!Manifest::read(o.manifest, names) || !Manifest::check(names, catalog.sheets())) {
            std::fprintf(stderr, "assetgen: the manifest and the drawn frames disagree\n");
            Typeface::unload();
            return 1;
        }
        Armatures armatures;
        armatures.build();
        clock.lap("armatures");

        if (!o.out.empty()) {
            if (!writePictures(o.out, catalog.sheets(), armatures) || !writeTilesets(o.out) ||
                !writeIcon(o.out))
                status = 1;
            clock.lap("pages");
            if (status == 0 && !SoundBank::writeAll(o.out)) status = 1;
            clock.lap("sounds");
        }
        if (status == 0 && !o.sheet.empty()) {
            std::vector<Frame> frames;
            for (const auto& s : catalog.sheets())
                for (const auto& f : s.frames)
                    if (o.filter.empty() || f.name.find(o.filter) != std::string::npos) frames.push_back(f);
            for (const auto& a : armatures.all())
                for (const auto& f : a.frames)
                    if (o.filter.empty() || f.name.find(o.filter) != std::string::npos) frames.push_back(f);
            if (!ContactSheet::write(o.sheet, frames)) status = 1;
            clock.lap("sheet");
        }
        if (status == 0 && !o.mockups.empty() && !Mockups::write(o.mockups, catalog, armatures)) status = 1;
    }
    Typeface::unload();
    return status;
}
