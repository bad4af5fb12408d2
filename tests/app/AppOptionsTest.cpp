// The sect command line: sizes, defaults, seeds, and the runs it refuses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/AppOptions.h"
#include "app/DesktopHost.h"
#include "game/platform/Seams.h"

namespace {

// Pins down how a command line becomes a set of options or a refusal. Whole lines go through
// parseAppOptions, and run is checked first: when it is false, exitCode tells a requested stop
// from a mistake. Helpers for single values are called directly with good and bad input. Two tests
// look past parsing, at the random numbers a seed yields and the size a window gets on a small
// screen.
TEST(AppOptions, DefaultsOpenAnEightHundredByFourEightyWindow) {
    AppOptionsResult r = parseAppOptions(std::vector<std::string>{});
    ASSERT_TRUE(r.run);
    EXPECT_EQ(r.options.windowWidth, 800);
    EXPECT_EQ(r.options.windowHeight, 480);
    EXPECT_FALSE(r.options.windowGiven); // the window's remembered size may be used
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_FALSE(r.options.clock.has_value());
    EXPECT_TRUE(r.options.dataDir.empty());
}

TEST(AppOptions, WindowSizes) {
    // w and h count only in rows with ok set, as the loop leaves them unchecked for refused text.
    // The 99999 row shows that a side has an upper bound too.
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"1280x720", true, 1280, 720},
        {"800X480", true, 800, 480},
        {"1x1", true, 1, 1},
        {"333x777", true, 333, 777},
        {"1280", false, 0, 0},
        {"x720", false, 0, 0},
        {"1280x", false, 0, 0},
        {"0x480", false, 0, 0},
        {"-800x480", false, 0, 0},
        {"800x480x2", false, 0, 0},
        {"99999x480", false, 0, 0},
        {"800 x 480", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0;
        EXPECT_EQ(parseWindowSize(c.text, w, h), c.ok);
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

TEST(AppOptions, EveryOptionIsTaken) {
    AppOptionsResult r = parseAppOptions(std::vector<std::string>{
        "--window", "1280x720", "--data-dir", "saves", "--assets", "art", "--seed", "42", "--headless",
        "--script", "-", "--clock", "1700000000", "--lang", "en"});
    ASSERT_TRUE(r.run);
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
    EXPECT_TRUE(r.options.windowGiven);
    EXPECT_EQ(r.options.dataDir, "saves");
    EXPECT_EQ(r.options.assetsDir, "art");
    // Seed and clock are optionals, so this also proves a value is present: an empty optional
    // equals no number.
    EXPECT_EQ(r.options.seed, 42);
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, "-");
    EXPECT_EQ(r.options.clock, 1700000000);
    EXPECT_EQ(r.options.lang, "en");
}

TEST(AppOptions, RefusedRunsStopWithTheUsageCode) {
    // The first three rows lack --data-dir, --script and --headless in turn. The next two have all
    // three, so the added --fullscreen or --record is what gets them refused.
    const std::vector<std::vector<std::string>> refused = {
        // The runner would otherwise write into the player's own saves.
        {"--headless", "--script", "flow.scn"},
        {"--headless", "--data-dir", "d"},
        {"--script", "flow.scn", "--data-dir", "d"},
        {"--headless", "--data-dir", "d", "--script", "s", "--fullscreen"},
        {"--headless", "--data-dir", "d", "--script", "s", "--record", "r.scn"},
        {"--window", "big"},
        {"--clock", "-5"},
        {"--seed", "many"},
        {"--lang", "fr"},
        {"--no-such-option"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : std::string()));
        AppOptionsResult r = parseAppOptions(args);
        EXPECT_FALSE(r.run);
        EXPECT_EQ(r.exitCode, kUsageExit);
    }
}

TEST(AppOptions, HelpAndVersionStopWithSuccess) {
    for (const char* flag : {"--help", "--version"}) {
        SCOPED_TRACE(flag);
        AppOptionsResult r = parseAppOptions(std::vector<std::string>{flag});
        EXPECT_FALSE(r.run);
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST(AppOptions, AssetsFolderMustExistWhenGiven) {
    EXPECT_EQ(resolveAssetsDir(SECT_TEST_ASSETS_DIR), SECT_TEST_ASSETS_DIR);
    EXPECT_EQ(resolveAssetsDir("/no/such/assets/folder"), "");
}

// Every seed that fits in 64 bits is taken and plays its own game: 2^32 is not 0 again, and a
// seed that fits in 32 bits plays as it always has.
TEST(AppOptions, SeedsTakeSixtyFourBits) {
    // Seeds afresh on each call, so the order of calls does not matter. Four draws are compared
    // together, so one shared value does not make two seeds equal.
    auto draws = [](long seed) {
        seedRandom(seed);
        std::vector<float> r;
        for (int i = 0; i < 4; ++i)
            r.push_back(randomUnit());
        return r;
    };
    // The expected first draw comes from the C library itself: lrand48 gives 0 to 2^31 - 1, and
    // the factor 2^-31 scales that to below 1 before the rounding to float.
    srand48(7);
    const float first = static_cast<float>(static_cast<double>(lrand48()) * (1.0 / 2147483648.0));
    EXPECT_EQ(draws(7).front(), first);
    // srand48 uses only the low 32 bits of its argument. They are zero for 2^32, -2^32 and 2^33
    // alike, so seeding with it alone would make all of these play as seed 0.
    EXPECT_NE(draws(4294967296L), draws(0));
    EXPECT_NE(draws(-4294967296L), draws(0));
    EXPECT_NE(draws(4294967296L), draws(8589934592L));

    long seed = 0;
    EXPECT_TRUE(parseSeed("9223372036854775807", seed));
    EXPECT_EQ(seed, 9223372036854775807L);
    EXPECT_TRUE(parseSeed("+12", seed));
    EXPECT_EQ(seed, 12);
    for (const char* bad : {"9223372036854775808", "18446744073709551616", "", "-", "1e3", "12 "})
        EXPECT_FALSE(parseSeed(bad, seed)) << bad;
}

// A window larger than the screen keeps its shape and shrinks until it fits; one that fits, or a
// screen of unknown size, leaves it as asked.
TEST(AppOptions, AWindowLargerThanTheScreenShrinksToFit) {
    // One scale serves both sides: 1600x480 on 1280x1000 shrinks by 1280/1600 = 0.8 to 1280x384.
    // For 16384x1 on 100x100 the height would be about 0.006, so it is held at 1.
    struct Case {
        int w, h, areaW, areaH, fitW, fitH;
    } cases[] = {
        {5000, 5000, 1920, 1040, 1040, 1040}, {5000, 5000, 1024, 768, 768, 768},
        {1600, 480, 1280, 1000, 1280, 384},   {800, 480, 1024, 768, 800, 480},
        {1024, 768, 1024, 768, 1024, 768},    {800, 480, 0, 0, 800, 480},
        {16384, 1, 100, 100, 100, 1},
    };
    for (const Case& c : cases) {
        const WindowSize fit = fitWindowSize(c.w, c.h, c.areaW, c.areaH);
        EXPECT_EQ(fit.width, c.fitW) << c.w << "x" << c.h << " on " << c.areaW << "x" << c.areaH;
        EXPECT_EQ(fit.height, c.fitH) << c.w << "x" << c.h << " on " << c.areaW << "x" << c.areaH;
    }
}

} // namespace
