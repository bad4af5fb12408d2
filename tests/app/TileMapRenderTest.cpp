// Tile maps through the SDL renderer: every combination of a cell's flips shows the tile turned
// and mirrored as the map editor shows it, and a tileset's colour key lets the background through.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/TMXTiledMap.h"

using namespace engine;

namespace {

// Each channel is either 0 or 255, so two different colours here are 255 apart in at least one
// channel and the tolerance in looks cannot confuse them.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};

::testing::AssertionResult looks(const Color4B& found, const Color4B& want) {
    // A difference of up to 3 per channel passes, which leaves room for rounding while drawing.
    // Alpha is not compared.
    if (std::abs(found.r - want.r) <= 3 && std::abs(found.g - want.g) <= 3 && std::abs(found.b - want.b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "found (" << int(found.r) << "," << int(found.g) << "," << int(found.b) << "), wanted ("
           << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

// Gives each test its own picture folder, an offscreen renderer and an emptied texture cache. A
// test writes its picture first, then builds the map that names it, draws, and only then reads
// pixels.
class TileMapRender : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        // The process id keeps test programs running side by side out of each other's folder.
        // Tests within one process share the name, so TearDown has to empty it.
        dir_ = std::filesystem::temp_directory_path() / ("sect_tmx_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        FileUtils::getInstance()->setSearchPaths({dir_.string()});
        // Both maps are 80 pixels wide, eight cells of 10 or four of 20, and 10 high, so they fit
        // with background to spare.
        renderer_ = SdlRenderer::createOffscreen(100, 40);
        ASSERT_TRUE(renderer_);
    }
    void TearDown() override {
        renderer_.reset();
        // The cache and the search paths are shared by the whole process and would carry over into
        // the next test.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths({});
        std::error_code ec;
        // With the error code a folder that cannot be removed does not throw out of the teardown.
        std::filesystem::remove_all(dir_, ec);
    }
    // Saves a PNG whose colours come from pixel(x, y), with y counted down from the top row, the
    // opposite of at().
    void picture(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& pixel) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color4B c = pixel(x, y);
                // A row may be padded, so rows are stepped by pitch and not by w * 4. RGBA32 means
                // the bytes lie in the order r, g, b, a on every platform.
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        EXPECT_EQ(IMG_SavePNG(s, (dir_ / name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    // The identity transform, full opacity and white tint add no change of their own, so the map
    // lands at the origin in its own colours.
    void draw(Node& root) {
        renderer_->beginFrame();
        root.visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
        renderer_->endFrame();
    }
    // Here y counts up from the bottom edge, which is why the upper half of a tile is read at y =
    // 7 and the lower at y = 2.
    Color4B at(int x, int y) const { return renderer_->pixelAt(x, y); }

    std::filesystem::path dir_;
    std::unique_ptr<SdlRenderer> renderer_;
};

} // namespace

TEST_F(TileMapRender, EachFlipCombinationTurnsTheTileAsTheEditorShowsIt) {
    // One 10 x 10 tile: red top-left, green top-right, blue bottom-left, white bottom-right.
    picture("quads.png", 10, 10,
            [](int x, int y) { return y < 5 ? (x < 5 ? kRed : kGreen) : (x < 5 ? kBlue : kWhite); });
    // The top three bits of a TMX cell are its flips: 0x80000000 left to right, 0x40000000 top to
    // bottom, 0x20000000 across the diagonal, which is applied first. For 0xA0000000 the diagonal
    // swaps green and blue, giving red, blue over green, white; the mirroring then gives blue, red
    // over white, green.
    const struct {
        const char* name;
        std::uint32_t bits;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"as drawn", 0, kRed, kGreen, kBlue, kWhite},
        {"mirrored left to right", 0x80000000u, kGreen, kRed, kWhite, kBlue},
        {"upside down", 0x40000000u, kBlue, kWhite, kRed, kGreen},
        {"half a turn", 0xC0000000u, kWhite, kBlue, kGreen, kRed},
        {"across the diagonal", 0x20000000u, kRed, kBlue, kGreen, kWhite},
        {"a quarter clockwise", 0xA0000000u, kBlue, kRed, kWhite, kGreen},
        {"a quarter anticlockwise", 0x60000000u, kGreen, kWhite, kRed, kBlue},
        {"across the other diagonal", 0xE0000000u, kWhite, kGreen, kBlue, kRed},
    };
    std::string csv;
    // Each cell is tile 1 with its flip bits added, written as an unsigned decimal: the mirrored
    // one is 2147483649.
    for (const auto& c : cases)
        csv += (csv.empty() ? "" : ",") + std::to_string(1u | c.bits);
    const std::string xml =
        R"(<map orientation="orthogonal" width="8" height="1" tilewidth="10" tileheight="10">
 <tileset firstgid="1" name="q" tilewidth="10" tileheight="10"><image source="quads.png" width="10" height="10"/></tileset>
 <layer name="cells" width="8" height="1"><data encoding="csv">)" +
        csv + "</data></layer></map>";
    auto map = TMXTiledMap::createWithXML(xml, "flips.tmx");
    ASSERT_TRUE(map);
    draw(*map);
    // Cell i starts at x = 10 * i. Offsets 2 and 7 fall inside the 5-pixel quarters, away from the
    // edges where colours could blend; cell 3 is read at x = 32 and 37.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(cases[i].name);
        const int x = 10 * i;
        EXPECT_TRUE(looks(at(x + 2, 7), cases[i].topLeft));
        EXPECT_TRUE(looks(at(x + 7, 7), cases[i].topRight));
        EXPECT_TRUE(looks(at(x + 2, 2), cases[i].bottomLeft));
        EXPECT_TRUE(looks(at(x + 7, 2), cases[i].bottomRight));
    }
}

TEST_F(TileMapRender, TheColourKeyLetsTheBackgroundThrough) {
    // Magenta on the left, green on the right; drawn once with the key and once without.
    picture("keyed.png", 20, 10, [](int x, int) { return x < 10 ? kMagenta : kGreen; });
    // Both tilesets use the same picture and differ only in trans, so the keyed and the plain
    // version must be kept apart even though the file name is equal. A cell of 0 is empty.
    const std::string xml =
        R"(<map orientation="orthogonal" width="4" height="1" tilewidth="20" tileheight="10">
 <tileset firstgid="1" name="keyed" tilewidth="20" tileheight="10"><image source="keyed.png" trans="#FF00FF" width="20" height="10"/></tileset>
 <tileset firstgid="2" name="plain" tilewidth="20" tileheight="10"><image source="keyed.png" width="20" height="10"/></tileset>
 <layer name="cells" width="4" height="1"><data encoding="csv">1,2,0,0</data></layer></map>)";
    auto map = TMXTiledMap::createWithXML(xml, "keyed.tmx");
    ASSERT_TRUE(map);
    draw(*map);
    // The keyed tile covers x 0 to 19 and the plain one 20 to 39, so 4 and 24 are the same magenta
    // spot in each, and 15 and 35 the same green one. Black is the bare background.
    EXPECT_TRUE(looks(at(4, 5), kBlack));
    EXPECT_TRUE(looks(at(15, 5), kGreen));
    EXPECT_TRUE(looks(at(24, 5), kMagenta));
    EXPECT_TRUE(looks(at(35, 5), kGreen));
}
