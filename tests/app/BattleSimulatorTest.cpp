// `sect simulate`: line-up specs, what it prints, the same figures for the same seed, and a save
// folder read without a byte changed.

#include "app/BattleSimulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/resources/FileUtils.h"
#include "game/data/GameFiles.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "tests/support/TempDir.h"

namespace {

// Runs the battle simulator inside the test process and checks its exit code and the text it
// writes. simulate() passes a list of arguments to BattleSimulator::main with string streams in
// place of the console, and the tests search the captured text for fragments. Hero specs are also
// tested directly through heroFromText, against figures worked out from the hero and item files.
// The save folder test builds its own founded slot from the asset files, then compares the bytes
// before and after a run.
struct Simulated {
    int code;
    std::string out, err;
};

// Takes the arguments by value, because it appends the test assets folder and --quiet to its own
// copy. The list holds options only, with no program name in front.
Simulated simulate(std::vector<std::string> args) {
    args.push_back("--assets");
    args.push_back(SECT_TEST_ASSETS_DIR);
    args.push_back("--quiet");
    std::ostringstream out, err;
    const int code = BattleSimulator::main(args, out, err);
    return {code, out.str(), err.str()};
}

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BattleSimulator, HeroSpecsAddLevelsItemsAndGems) {
    engine::FileUtils::getInstance()->setSearchPaths({SECT_TEST_ASSETS_DIR});
    const auto roster = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
    const auto items = GameFiles::readItems(GameFiles::loadContent(GameFiles::kItemFile));
    // Specs count heroes and items from 1 and the lists from 0, so hero 1 is roster[0] and items 7
    // and 15 are items[6] and items[14].
    const HeroObject& base = *roster[0];
    const ItemObject& sword = *items[6];
    const ItemObject& armour = *items[14];
    engine::RefPtr<HeroObject> hero;
    std::string error;
    ASSERT_TRUE(BattleSimulator::heroFromText("1:13:7+15:2", roster, items, hero, error)) << error;
    EXPECT_EQ(hero->lv, 13);
    // Level 13 is 12 steps above level 1, and each step adds 2 to upc1 and 20 to upc2, so 24 and
    // 240 here. The last term is the share of the gems: 8 for upc1 and 22 for upc2. Items lower
    // upc3 but raise the other three, while levels and gems leave upc3 and upc4 alone.
    EXPECT_EQ(hero->upc1, base.upc1 + 2 * 12 + sword.upc1 + armour.upc1 + 2 * (3 + 1));
    EXPECT_EQ(hero->upc2, base.upc2 + 20 * 12 + sword.upc2 + armour.upc2 + 2 * (1 + 10));
    EXPECT_EQ(hero->upc3, base.upc3 - sword.upc3 - armour.upc3);
    EXPECT_EQ(hero->upc4, base.upc4 + sword.upc4 + armour.upc4);
    // With the level, items and gems left out, the hero keeps the upc1 of its roster entry.
    ASSERT_TRUE(BattleSimulator::heroFromText("4", roster, items, hero, error));
    EXPECT_EQ(hero->upc1, roster[3]->upc1);
    for (const char* bad : {"", "0", "13", "x", "1:0", "1:2:99", "1:2:3+", "1:2:3:-1", "1:2:3:4:5"})
        EXPECT_FALSE(BattleSimulator::heroFromText(bad, roster, items, hero, error)) << bad;
}

TEST(BattleSimulator, TheStartingPairWinsTheFirstSubLevelTheSameWayForTheSameSeed) {
    const Simulated first = simulate({"--hero", "1", "--hero", "4", "--runs", "4", "--seed", "3"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("4 runs from seed 3: 4 won, 0 lost, 0 unfinished"), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("mean length"), std::string::npos);
    EXPECT_NE(first.out.find("battles per second"), std::string::npos);
    EXPECT_TRUE(first.err.empty()) << first.err;
    // The speed is the last line, so the comparison below cuts it off. Searching back from size()
    // - 2 skips the final newline and finds the one before it: "a\nb\n" has size 4, the search
    // from 2 stops at 1, and "a" remains.
    const Simulated again = simulate({"--hero", "1", "--hero", "4", "--runs", "4", "--seed", "3"});
    // Everything but the speed is the same.
    EXPECT_EQ(first.out.substr(0, first.out.rfind('\n', first.out.size() - 2)),
              again.out.substr(0, again.out.rfind('\n', again.out.size() - 2)));
}

TEST(BattleSimulator, AFreshPairFallsToTheBoss) {
    const Simulated r = simulate({"--hero", "1", "--hero", "4", "--boss", "--runs", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The level range follows from the progress: 1 + 10 = 11 up to 1 + 19 = 20.
    EXPECT_NE(r.out.find("boss fight drawn from progress 1 (level 11 to 20)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 won, 3 lost"), std::string::npos) << r.out;
}

TEST(BattleSimulator, ASaveFolderIsReadAndNeverWritten) {
    TempDir dir;
    const std::filesystem::path folder = dir.path();
    // On POSIX systems a backslash is an ordinary character, so it is part of the file name here
    // and not a separator. The hero file also carries its slot number, _1.
    std::filesystem::copy_file(std::string(SECT_TEST_ASSETS_DIR) + "/xmltumarssb.xml",
                               folder / "\\xmltumarssb.xml");
    std::filesystem::copy_file(std::string(SECT_TEST_ASSETS_DIR) + "/xmltumarshero.xml",
                               folder / "\\xmltumarshero_1.xml");
    // Slot 1 founded with heroes 1 and 4 in the line-up.
    std::string sects = slurp(folder / "\\xmltumarssb.xml");
    const std::string unfounded = "iscreate=\"0\" lvplay=\"0\"";
    // Only the first match is replaced, which founds slot 1 and leaves slot 2 empty for the check
    // at the end. If the text is not found, replace throws and the test stops here.
    sects.replace(sects.find(unfounded), unfounded.size(), "iscreate=\"1\" lvplay=\"1\"");
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before anything reads the file again.
    std::ofstream(folder / "\\xmltumarssb.xml", std::ios::binary) << sects;
    std::string heroes = slurp(folder / "\\xmltumarshero_1.xml");
    for (const char* id : {"id=\"1\"", "id=\"4\""}) {
        // The quotes in the id keep id="1" from matching id="10". The search for the status starts
        // at that row and takes the next status="0", whose 10 characters are the length replaced
        // below.
        const std::size_t row = heroes.find(id);
        const std::size_t status = heroes.find("status=\"0\"", row);
        heroes.replace(status, 10, "status=\"1\"");
    }
    std::ofstream(folder / "\\xmltumarshero_1.xml", std::ios::binary) << heroes;
    const std::string sectsBefore = slurp(folder / "\\xmltumarssb.xml");
    const std::string heroesBefore = slurp(folder / "\\xmltumarshero_1.xml");

    const Simulated r = simulate({"--data-dir", folder.string(), "--runs", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("slot 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 runs from seed 1: 0 won, 2 lost"), std::string::npos) << r.out;
    EXPECT_EQ(slurp(folder / "\\xmltumarssb.xml"), sectsBefore);
    EXPECT_EQ(slurp(folder / "\\xmltumarshero_1.xml"), heroesBefore);
    // Still just the two files copied in, so the run left no lock, backup or temporary file
    // behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);

    const Simulated empty = simulate({"--data-dir", folder.string(), "--slot", "2"});
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("slot 2 holds no sect"), std::string::npos) << empty.err;
}

// Each row pairs arguments with a fragment its error message must contain. The seven heroes are
// all different, so it is their number that is refused and not a repeat. Runs take successive
// seeds, so starting at 2^63 - 1 leaves none for a second run.
TEST(BattleSimulator, RefusesWhatNoSaveCouldHold) {
    // Every number is held to the range a save keeps it in (levels and stages 1..9999, gems up to
    // the hero's level), one item a slot, each hero once, at most the six line-up slots that open.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--hero", "1:1000000000"}, "the level of \"1:1000000000\" is not a number from 1 to 9999"},
        {{"--hero", "1:10000"}, "from 1 to 9999"},
        {{"--hero", "1:0"}, "from 1 to 9999"},
        {{"--hero", "1:-3"}, "from 1 to 9999"},
        {{"--hero", "1:10:7:1000000000"},
         "the gem level of \"1:10:7:1000000000\" is not a number from 0 to the hero's level 10"},
        {{"--hero", "1:10:7:11"}, "to the hero's level 10"},
        {{"--hero", "1:10:7:-1"}, "to the hero's level 10"},
        {{"--hero", "1:1:1+1+1+1+1"}, "\"1:1:1+1+1+1+1\" wears two items in slot 1"},
        {{"--hero", "1:1:7+15+8"}, "wears two items in slot"},
        {{"--hero", "1:5", "--hero", "1:10"}, "hero 1 is in the line-up twice"},
        {{"--hero", "1", "--hero", "2", "--hero", "3", "--hero", "4", "--hero", "5", "--hero", "6", "--hero",
          "7"},
         "a line-up holds at most 6 heroes, not 7"},
        {{"--hero", "1", "--stage", "1000000000"}, "--stage is a level from 1 to 9999, not 1000000000"},
        {{"--hero", "1", "--stage", "0"}, "--stage is a level from 1 to 9999, not 0"},
        {{"--hero", "1", "--stage", "-5"}, "not -5"},
        {{"--hero", "1", "--boss", "--stage", "10000"}, "not 10000"},
        {{"--hero", "1", "--boss", "--lvplay", "2000000000"},
         "--lvplay is a progress from 1 to 9999, not 2000000000"},
        {{"--hero", "1", "--lvplay", "-5"}, "--lvplay is a progress from 1 to 9999, not -5"},
        {{"--hero", "1", "--lvplay", "0"}, "not 0"},
        {{"--hero", "1", "--runs", "0"}, "--runs wants at least 1"},
        {{"--hero", "1", "--seed", "99999999999999999999"}, "--seed is a whole number from"},
        {{"--hero", "1", "--seed", "9223372036854775807", "--runs", "2"},
         "leaves no seed for the last of 2 runs"},
        {{"--hero", "1", "--slot", "4"}, "--slot is 1, 2 or 3, not 4"},
        {{"--hero", "99"}, "there is no hero 99"},
        {{"--hero", "1:2:99"}, "there is no item \"99\""},
        {{"--hero", "1", "--data-dir", "x"}, "give a save folder or heroes, not both"},
        {{}, "no hero in the line-up"},
    };
    for (const Case& c : cases) {
        const Simulated r = simulate(c.args);
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        EXPECT_EQ(r.code, 2) << shown;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << "\n" << r.err;
        EXPECT_EQ(r.out, "") << shown; // refused before any battle
    }
    EXPECT_EQ(simulate({"--help"}).code, 0);
}

TEST(BattleSimulator, TheTopOfEveryRangePlaysAndEachHeroShowsItsExperience) {
    // Level, gems, stage and progress at 9999, a full set of items: the figures stay sane.
    const Simulated strong = simulate({"--hero", "1:9999:7+15+23:9999", "--hero", "4", "--runs", "2"});
    ASSERT_EQ(strong.code, 0) << strong.err;
    EXPECT_NE(strong.out.find("1 (lv 9999, attack "), std::string::npos) << strong.out;
    EXPECT_NE(strong.out.find("2 won"), std::string::npos) << strong.out;
    EXPECT_NE(strong.out.find("mean experience of each hero: hero 1 "), std::string::npos) << strong.out;
    EXPECT_NE(strong.out.find(", hero 4 "), std::string::npos) << strong.out;
    // This looks for a space followed by a minus sign, so a dash printed after a space in the
    // report would fail it as well.
    EXPECT_EQ(strong.out.find(" -"), std::string::npos) << strong.out; // no negative figure anywhere

    const Simulated far = simulate({"--hero", "1", "--stage", "9999", "--runs", "1"});
    ASSERT_EQ(far.code, 0) << far.err;
    EXPECT_NE(far.out.find("stage battle at sub-level 9999"), std::string::npos) << far.out;
    EXPECT_NE(far.out.find("0 won, 1 lost"), std::string::npos) << far.out;
    const Simulated boss = simulate({"--hero", "1", "--boss", "--lvplay", "9999", "--runs", "1"});
    ASSERT_EQ(boss.code, 0) << boss.err;
    // The same sum as for progress 1: 9999 + 10 = 10009 and 9999 + 19 = 10018. Boss levels may
    // therefore pass the 9999 that limits the options.
    EXPECT_NE(boss.out.find("(level 10009 to 10018)"), std::string::npos) << boss.out;
}

} // namespace
