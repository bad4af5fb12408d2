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

struct Simulated {
    int code;
    std::string out, err;
};

// Runs the command in-process and catches both streams. The arguments are taken by value because
// the asset folder and --quiet are appended to them, so even simulate({}) passes three words to
// main.
Simulated simulate(std::vector<std::string> args) {
    args.push_back("--assets");
    args.push_back(SECT_TEST_ASSETS_DIR);
    args.push_back("--quiet");
    std::ostringstream out, err;
    const int code = BattleSimulator::main(args, out, err);
    return {code, out.str(), err.str()};
}

// Binary mode keeps line endings as they are, which the byte-for-byte comparisons of the save
// files need. A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BattleSimulator, HeroSpecsAddLevelsItemsAndGems) {
    // The search path is set on the shared FileUtils instance, so it has to come before the game
    // files are loaded.
    engine::FileUtils::getInstance()->setSearchPaths({SECT_TEST_ASSETS_DIR});
    const auto roster = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
    const auto items = GameFiles::readItems(GameFiles::loadContent(GameFiles::kItemFile));
    // A reference into the roster, read again after the hero is built: the sums below count on
    // heroFromText leaving the shared roster entry as it was.
    const HeroObject& base = *roster[0];
    const ItemObject& sword = *items[6];
    const ItemObject& armour = *items[14];
    engine::RefPtr<HeroObject> hero;
    std::string error;
    // The spec reads hero:level:items:gems, with heroes and items counted from 1, so hero 1 is
    // roster[0] and items 7+15 are items[6] and items[14].
    ASSERT_TRUE(BattleSimulator::heroFromText("1:13:7+15:2", roster, items, hero, error)) << error;
    EXPECT_EQ(hero->lv, 13);
    // Level 13 is 12 steps above level 1, at 2 a step, which gives 24. The gem figure 2 multiplies
    // the two items' shares, 3 and 1, and adds 8.
    EXPECT_EQ(hero->upc1, base.upc1 + 2 * 12 + sword.upc1 + armour.upc1 + 2 * (3 + 1));
    EXPECT_EQ(hero->upc2, base.upc2 + 20 * 12 + sword.upc2 + armour.upc2 + 2 * (1 + 10));
    // Here the items' values are subtracted, and neither level nor gems add anything.
    EXPECT_EQ(hero->upc3, base.upc3 - sword.upc3 - armour.upc3);
    EXPECT_EQ(hero->upc4, base.upc4 + sword.upc4 + armour.upc4);
    // With the level left out the hero keeps its roster figures, as at level 1.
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
    // The comparison below leaves out the last printed line. Starting rfind at size() - 2 steps
    // over the closing newline, so it finds the one before that line.
    const Simulated again = simulate({"--hero", "1", "--hero", "4", "--runs", "4", "--seed", "3"});
    // Everything but the speed is the same.
    EXPECT_EQ(first.out.substr(0, first.out.rfind('\n', first.out.size() - 2)),
              again.out.substr(0, again.out.rfind('\n', again.out.size() - 2)));
}

TEST(BattleSimulator, AFreshPairFallsToTheBoss) {
    // No seed is given, so the three losses must not hang on a particular one.
    const Simulated r = simulate({"--hero", "1", "--hero", "4", "--boss", "--runs", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("boss fight drawn from progress 1 (level 11 to 20)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 won, 3 lost"), std::string::npos) << r.out;
}

TEST(BattleSimulator, ASaveFolderIsReadAndNeverWritten) {
    TempDir dir;
    const std::filesystem::path folder = dir.path();
    // The save names begin with a real backslash, which is an ordinary file name character on
    // POSIX systems.
    std::filesystem::copy_file(std::string(SECT_TEST_ASSETS_DIR) + "/xmltumarssb.xml",
                               folder / "\\xmltumarssb.xml");
    std::filesystem::copy_file(std::string(SECT_TEST_ASSETS_DIR) + "/xmltumarshero.xml",
                               folder / "\\xmltumarshero_1.xml");
    // Slot 1 founded with heroes 1 and 4 in the line-up.
    std::string sects = slurp(folder / "\\xmltumarssb.xml");
    const std::string unfounded = "iscreate=\"0\" lvplay=\"0\"";
    // Only the first match is changed, which is slot 1; slot 2 stays unfounded for the last check.
    // If the text were not found, replace would throw std::out_of_range and end the test here.
    sects.replace(sects.find(unfounded), unfounded.size(), "iscreate=\"1\" lvplay=\"1\"");
    // The temporary stream closes at the end of the statement, so the data is on disk before slurp
    // reads it back.
    std::ofstream(folder / "\\xmltumarssb.xml", std::ios::binary) << sects;
    std::string heroes = slurp(folder / "\\xmltumarshero_1.xml");
    // The closing quote is part of the search, so id="1" does not match id="10".
    for (const char* id : {"id=\"1\"", "id=\"4\""}) {
        const std::size_t row = heroes.find(id);
        // Searching from the hero's row skips the status fields of earlier heroes. The 10 below is
        // the length of status="0".
        const std::size_t status = heroes.find("status=\"0\"", row);
        heroes.replace(status, 10, "status=\"1\"");
    }
    std::ofstream(folder / "\\xmltumarshero_1.xml", std::ios::binary) << heroes;
    // Taken after the edits above, so that only changes made by the simulator can show.
    const std::string sectsBefore = slurp(folder / "\\xmltumarssb.xml");
    const std::string heroesBefore = slurp(folder / "\\xmltumarshero_1.xml");

    const Simulated r = simulate({"--data-dir", folder.string(), "--runs", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("slot 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 won"), std::string::npos) << r.out;
    EXPECT_EQ(slurp(folder / "\\xmltumarssb.xml"), sectsBefore);
    EXPECT_EQ(slurp(folder / "\\xmltumarshero_1.xml"), heroesBefore);
    // Counting the entries also catches a new file, such as a backup, that the two content checks
    // would miss.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);

    const Simulated empty = simulate({"--data-dir", folder.string(), "--slot", "2"});
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("slot 2 holds no sect"), std::string::npos) << empty.err;
}

TEST(BattleSimulator, UsageErrors) {
    EXPECT_EQ(simulate({"--runs", "0", "--hero", "1"}).code, 2);
    EXPECT_EQ(simulate({}).code, 2); // no line-up
    // A line-up comes either from --hero or from a save folder, not from both.
    EXPECT_EQ(simulate({"--hero", "1", "--data-dir", "x"}).code, 2);
    EXPECT_EQ(simulate({"--hero", "99"}).code, 2);
    // Help succeeds although no line-up is given, unlike the bare call above.
    EXPECT_EQ(simulate({"--help"}).code, 0);
}

} // namespace
