// The sect command line: sizes, defaults, and the runs it refuses.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppOptions.h"

namespace {

// An empty argument list must still give a run. The seed and the clock are optionals, so "not
// given" stays apart from a given 0, while an unset data folder shows as an empty string.
TEST(AppOptions, DefaultsOpenAnEightHundredByFourEightyWindow) {
    AppOptionsResult r = parseAppOptions(std::vector<std::string>{});
    ASSERT_TRUE(r.run);
    EXPECT_EQ(r.options.windowWidth, 800);
    EXPECT_EQ(r.options.windowHeight, 480);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.fullscreen);
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_FALSE(r.options.clock.has_value());
    EXPECT_TRUE(r.options.dataDir.empty());
}

// The refused texts each break one rule: a missing side, a zero or negative side, a third number,
// a side that is too large, blanks around the x. Either case of the x is taken.
TEST(AppOptions, WindowSizes) {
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
        // The sizes are compared only for accepted texts, so nothing here fixes what a refused
        // call leaves in w and h.
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

// --fullscreen and --record are left out on purpose: the refusal cases below show that they cannot
// join --headless with --script.
TEST(AppOptions, EveryOptionIsTaken) {
    AppOptionsResult r = parseAppOptions(
        std::vector<std::string>{"--window", "1280x720", "--data-dir", "saves", "--assets", "art", "--seed",
                                 "42", "--headless", "--script", "-", "--clock", "1700000000"});
    ASSERT_TRUE(r.run);
    EXPECT_EQ(r.options.windowWidth, 1280);
    EXPECT_EQ(r.options.windowHeight, 720);
    EXPECT_EQ(r.options.dataDir, "saves");
    EXPECT_EQ(r.options.assetsDir, "art");
    EXPECT_EQ(r.options.seed, 42);
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.script, "-");
    EXPECT_EQ(r.options.clock, 1700000000);
}

TEST(AppOptions, RefusedRunsStopWithTheUsageCode) {
    // The first three rows each drop one of --headless, --script and --data-dir, which must come
    // together. The next two give all three and add an option that clashes with them.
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
        {"--no-such-option"},
    };
    for (const auto& args : refused) {
        // Every row has at least one word, so front() is valid. Only two words are shown, so the
        // three rows starting "--headless --data-dir" share one trace.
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
    // An existing folder comes back exactly as given; a missing one comes back as an empty string.
    EXPECT_EQ(resolveAssetsDir(SECT_TEST_ASSETS_DIR), SECT_TEST_ASSETS_DIR);
    EXPECT_EQ(resolveAssetsDir("/no/such/assets/folder"), "");
}

} // namespace
