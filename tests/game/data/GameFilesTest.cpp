// The XML file layer: names, load-or-create, the save operations that need no records, and the
// protection of the player's progress (atomic saves, previous generation, damaged files).

#include "game/data/GameFiles.h"

#include "game/data/AppObject.h"
#include "game/data/HeroObject.h"
#include "game/data/MPObject.h"

#include "engine/resources/AtomicFile.h"
#include "tests/support/DataFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace {

// Two rows of four star slots cover stages 1 to 8. The b element and the __x and __y attributes
// are there to show that a save keeps content it does not use.
const char* kLevelTemplate = R"(<?xml version="1.0"?>
<atlv>
	<a id="1" type="1" name="Core" lvr="1" isopen="1" star1="0" star2="0" star3="0" star4="0" __x="100" __y="200" />
	<a id="2" type="2" name="Ridge" lvr="2" isopen="0" star1="0" star2="0" star3="0" star4="0" __x="300" __y="220" />
	<b note="not a row" />
</atlv>
)";

// Row 1 starts as taken, so a test that takes another pack also sees whether the old mark is
// cleared.
const char* kVipTemplate = R"(<at>
	<a id="1" name="Jade" price="10" upc1="5" upc2="0" upc3="1" upc4="2" gold="3" isget="1" />
	<a id="2" name="Gold" price="20" upc1="6" upc2="0" upc3="2" upc4="4" gold="6" isget="0" />
	<a id="3" name="Dragon" price="30" upc1="7" upc2="0" upc3="3" upc4="8" gold="9" isget="0" />
</at>
)";

// No row starts as claimed, so any true value found later was written by the save under test.
const char* kWinTemplate = R"(<at>
	<a id="1" name="First blood" text="Win once" upc1="1" upc2="100" upc3="0" upc4="0" gold="2" isget="0" />
	<a id="2" name="Veteran" text="Win ten" upc1="5" upc2="500" upc3="0" upc4="0" gold="3" isget="0" />
	<a id="3" name="Champion" text="Win a hundred" upc1="9" upc2="900" upc3="0" upc4="0" gold="4" isget="0" />
</at>
)";

class GameFilesTest : public DataFixture {};

// The backslash is an ordinary character of the file name on this platform, not a folder
// separator. Existing saves are found by that exact name, so dropping it would make them look
// missing.
TEST_F(GameFilesTest, SaveNamesKeepTheirLeadingBackslash) {
    EXPECT_EQ(GameFiles::slotFileName(GameFiles::kHeroSave, 2), "\\xmltumarshero_2.xml");
    EXPECT_EQ(GameFiles::slotFileName(GameFiles::kLevelSave, 13), "\\xmltumarslv_13.xml");
    EXPECT_EQ(GameFiles::savePath(GameFiles::kSectSave), saves_ + "\\xmltumarssb.xml");
}

TEST_F(GameFilesTest, LoadOrCreateWritesTheTemplateOnceThenReadsTheSave) {
    putContent(GameFiles::kVipFile, kVipTemplate);
    const std::string name = GameFiles::slotFileName(GameFiles::kVipSave, 1);

    // No save exists yet, so this call reads the template and also writes it out under the slot's
    // name.
    pugi::xml_document first = GameFiles::loadOrCreate(name, GameFiles::kVipFile);
    std::vector<int> ids;
    for (pugi::xml_node row : GameFiles::rows(first, GameFiles::kRoot))
        ids.push_back(row.attribute("id").as_int());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(hasSave(name));
    // Written with a tab per level, one row per line.
    EXPECT_NE(save(name).find("\n\t<a id=\"2\" name=\"Gold\""), std::string::npos);

    // From now on the save is read, not the template.
    putContent(GameFiles::kVipFile, "<at><a id=\"9\" /></at>");
    // The template now holds only id 9, so finding id 1 shows that the rows came from the save.
    pugi::xml_document second = GameFiles::loadOrCreate(name, GameFiles::kVipFile);
    EXPECT_EQ(second.child("at").child("a").attribute("id").as_int(), 1);
}

TEST_F(GameFilesTest, MissingTemplateGivesNoRowsAndCreatesNothing) {
    pugi::xml_document doc = GameFiles::loadOrCreate("\\xmltumarswin_1.xml", GameFiles::kWinFile);
    // Equal begin and end mean that a loop over the rows simply runs zero times, so callers need
    // no separate check for a missing file.
    EXPECT_TRUE(GameFiles::rows(doc, GameFiles::kRoot).begin() ==
                GameFiles::rows(doc, GameFiles::kRoot).end());
    EXPECT_FALSE(hasSave("\\xmltumarswin_1.xml"));
}

TEST_F(GameFilesTest, SaveLevelsMapsStagesToRowsAndStarSlots) {
    struct Case {
        int stage, row;
        const char* star;
    };
    // The cases are the first and last slot of each row: row (stage - 1) / 4 + 1 and star (stage -
    // 1) % 4 + 1. Stage 5 gives 4 / 4 + 1 = row 2 and 4 % 4 + 1 = star1; stage 8 gives row 2 and
    // star4.
    for (const Case c :
         {Case{1, 1, "star1"}, Case{4, 1, "star4"}, Case{5, 2, "star1"}, Case{8, 2, "star4"}}) {
        SCOPED_TRACE(c.stage);
        // Each case starts from the fresh template; otherwise the 3 written by the case before
        // would be counted again.
        putSave("\\xmltumarslv_2.xml", kLevelTemplate);
        ASSERT_TRUE(GameFiles::saveLevelsOf(2, c.stage, 3));
        pugi::xml_document doc = GameFiles::loadSave("\\xmltumarslv_2.xml");
        // Counting the matches over all eight slots catches a save that writes a second slot as
        // well as the right one.
        int threes = 0;
        for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kLevelRoot))
            for (const char* s : {"star1", "star2", "star3", "star4"})
                if (row.attribute(s).as_int() == 3) {
                    ++threes;
                    EXPECT_EQ(row.attribute("id").as_int(), c.row);
                    EXPECT_STREQ(s, c.star);
                }
        EXPECT_EQ(threes, 1);
        // Unknown attributes and elements survive the rewrite.
        EXPECT_EQ(doc.child("atlv").child("a").attribute("__y").as_int(), 200);
        EXPECT_STREQ(doc.child("atlv").child("b").attribute("note").as_string(), "not a row");
    }
    // A stage below 1 names no row: the file is not touched.
    putSave("\\xmltumarslv_2.xml", kLevelTemplate);
    // Stage 0 is refused with false, and comparing the whole text shows that the file was not even
    // rewritten with the same values.
    EXPECT_FALSE(GameFiles::saveLevelsOf(2, 0, 3));
    EXPECT_EQ(save("\\xmltumarslv_2.xml"), kLevelTemplate);
}

TEST_F(GameFilesTest, SaveVipLeavesExactlyOnePackTaken) {
    putSave("\\xmltumarsvip_1.xml", kVipTemplate);
    // Pack 1 is taken in the template, so taking pack 2 has to clear the first mark as well as set
    // the second.
    ASSERT_TRUE(GameFiles::saveVipOf(1, 2));
    const std::string text = save("\\xmltumarsvip_1.xml");
    // Booleans the game writes read back; so did the template's "1" / "0".
    EXPECT_NE(text.find("isget=\"true\""), std::string::npos);
    pugi::xml_document doc = GameFiles::loadSave("\\xmltumarsvip_1.xml");
    std::vector<int> taken;
    for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kRoot))
        if (row.attribute("isget").as_bool()) taken.push_back(row.attribute("id").as_int());
    EXPECT_EQ(taken, std::vector<int>{2});
}

// pugixml reads a boolean from the first character, so both "1" and "true" are true while "0" is
// false. Templates use digits and saves use words, and both have to load alike.
TEST_F(GameFilesTest, TemplateBooleansReadAsTheGameMeansThem) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kVipTemplate));
    auto packs = GameFiles::readApps(doc);
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_TRUE(packs[0]->isget);
    EXPECT_FALSE(packs[1]->isget);
    EXPECT_EQ(packs[2]->name, "Dragon");
    EXPECT_EQ(packs[2]->upc4, 8);
}

TEST_F(GameFilesTest, SaveWinClaimsItsRowOnly) {
    putSave("\\xmltumarswin_3.xml", kWinTemplate);
    ASSERT_TRUE(GameFiles::saveWinOf(3, 2));
    pugi::xml_document doc = GameFiles::loadSave("\\xmltumarswin_3.xml");
    std::vector<bool> claimed;
    for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kRoot))
        claimed.push_back(row.attribute("isget").as_bool());
    // The second row alone turns true, which shows that the row is picked by its id and its
    // neighbours are left as they were.
    EXPECT_EQ(claimed, (std::vector<bool>{false, true, false}));
}

TEST_F(GameFilesTest, SaveWinOnAnUnknownIdChangesNoValue) {
    putSave("\\xmltumarswin_3.xml", kWinTemplate);
    pugi::xml_document before;
    ASSERT_TRUE(before.load_string(kWinTemplate));
    // An id that matches no row still returns true, so the result does not tell a caller that
    // anything was claimed.
    EXPECT_TRUE(GameFiles::saveWinOf(3, 77));
    pugi::xml_document after = GameFiles::loadSave("\\xmltumarswin_3.xml");
    // The saved rows are walked in step with the template's, and attributes are compared by name,
    // so a different layout of the text does not matter.
    auto a = after.child("at").children("a").begin();
    for (pugi::xml_node row : before.child("at").children("a")) {
        for (pugi::xml_attribute attribute : row.attributes())
            EXPECT_STREQ(a->attribute(attribute.name()).as_string(), attribute.as_string())
                << attribute.name();
        ++a;
    }
}

TEST_F(GameFilesTest, SavingIntoAMissingFileCreatesNothing) {
    EXPECT_FALSE(GameFiles::saveVipOf(1, 1));
    EXPECT_FALSE(GameFiles::saveLevelsOf(1, 1, 1));
    // The empty prefix lists the whole folder, so a stray temporary or .bak file would show up
    // here too.
    EXPECT_TRUE(savesStartingWith("").empty());
}

// --- Keeping the progress safe ---------------------------------------------------------------------

TEST_F(GameFilesTest, EachSaveKeepsThePreviousGeneration) {
    putSave("\\xmltumarsvip_1.xml", kVipTemplate);
    ASSERT_TRUE(GameFiles::saveVipOf(1, 3));
    // The backup equals the template text byte for byte, so it is the earlier file itself and not
    // a newly formatted copy of its contents.
    EXPECT_EQ(save("\\xmltumarsvip_1.xml.bak"), kVipTemplate);
    // This text has to be read between the two saves, because the next save turns it into the
    // backup.
    const std::string second = save("\\xmltumarsvip_1.xml");
    ASSERT_TRUE(GameFiles::saveVipOf(1, 1));
    EXPECT_EQ(save("\\xmltumarsvip_1.xml.bak"), second);
}

// A save can fail while writing the data, while flushing it to disk or while renaming the new file
// into place. At each of these points it has to return false and leave the main name readable.
TEST_F(GameFilesTest, AFailedWriteLeavesTheOldFileByteForByte) {
    for (auto stage : {engine::AtomicWriteStage::Write, engine::AtomicWriteStage::Fsync,
                       engine::AtomicWriteStage::Rename}) {
        SCOPED_TRACE(static_cast<int>(stage));
        putSave("\\xmltumarsvip_1.xml", kVipTemplate);
        // The failure lasts until the end of the loop body, so each round breaks one stage only.
        // putSave writes through a plain stream, not through the atomic writer.
        engine::ScopedAtomicWriteFailure failure(stage);
        EXPECT_FALSE(GameFiles::saveVipOf(1, 2));
        EXPECT_EQ(save("\\xmltumarsvip_1.xml"), kVipTemplate);
    }
    // No temporary file is left behind either.
    for (const auto& name : savesStartingWith(""))
        EXPECT_TRUE(name == "\\xmltumarsvip_1.xml" || name == "\\xmltumarsvip_1.xml.bak") << name;
}

TEST_F(GameFilesTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    // A child saves two different documents in turn until it is killed at a random moment; the
    // file on disk must then be one of them, whole.
    pugi::xml_document a, b;
    ASSERT_TRUE(a.load_string(kVipTemplate));
    ASSERT_TRUE(b.load_string(kWinTemplate));
    // Each document is saved once beforehand to learn its exact bytes on disk; the checks after
    // each kill compare with these two texts.
    ASSERT_TRUE(GameFiles::saveDocument(a, "\\xmltumarsvip_1.xml"));
    const std::string textA = save("\\xmltumarsvip_1.xml");
    ASSERT_TRUE(GameFiles::saveDocument(b, "\\xmltumarsvip_1.xml"));
    const std::string textB = save("\\xmltumarsvip_1.xml");

    // The fixed seed repeats the same series of delays, up to 4 ms, although the point the child
    // has reached still varies from run to run.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must never return into the test: it would run the fixture's TearDown and
        // delete the folder the parent is still using. It therefore leaves through _exit if it is
        // not killed first.
        if (child == 0) {
            for (int i = 0; i < 100000; ++i)
                GameFiles::saveDocument(i % 2 ? a : b, "\\xmltumarsvip_1.xml");
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it has ended before the file is read, and leaves no
        // zombie process behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A file cut short, empty or mixed from both documents matches neither text, so it fails
        // here with its size in the message.
        const std::string now = save("\\xmltumarsvip_1.xml");
        EXPECT_TRUE(now == textA || now == textB) << "round " << round << ": " << now.size() << " bytes";
        pugi::xml_document check;
        EXPECT_EQ(check.load_string(now.c_str()).status, pugi::status_ok);
    }
}

TEST_F(GameFilesTest, ADamagedSaveIsKeptAsideAndThePreviousGenerationLoads) {
    putContent(GameFiles::kVipFile, kVipTemplate);
    putSave("\\xmltumarsvip_1.xml", kVipTemplate);
    ASSERT_TRUE(GameFiles::saveVipOf(1, 3)); // the .bak now holds the template's bytes
    // Kept now because recovery should put exactly these bytes back under the main name.
    const std::string good = save("\\xmltumarsvip_1.xml.bak");
    // Cut off mid-row, as a dying battery would leave it: the parser still returns part of the root.
    const std::string damaged = save("\\xmltumarsvip_1.xml").substr(0, 120);
    putSave("\\xmltumarsvip_1.xml", damaged);

    pugi::xml_document doc = GameFiles::loadOrCreate("\\xmltumarsvip_1.xml", GameFiles::kVipFile);
    int rows = 0;
    for (pugi::xml_node row : GameFiles::rows(doc, GameFiles::kRoot)) {
        ++rows;
        // The damaged generation had pack 3 taken and the previous one pack 1. Seeing only pack 1
        // taken shows that the older state was loaded, at the cost of the last change.
        EXPECT_EQ(row.attribute("isget").as_bool(), row.attribute("id").as_int() == 1);
    }
    EXPECT_EQ(rows, 3);
    // The damaged file gets a suffix after .corrupt-, so it is looked up by prefix and its full
    // name is then used to check the bytes and the log.
    const auto aside = savesStartingWith("\\xmltumarsvip_1.xml.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(save(aside[0]), damaged);
    EXPECT_EQ(save("\\xmltumarsvip_1.xml"), good); // the main name holds the recovered file again
    // One line says what happened and where the damaged file went.
    int said = 0;
    // Both words have to be in the same line, and the count of one below means the event is not
    // reported twice.
    for (const auto& line : logLines)
        if (line.find("damaged") != std::string::npos && line.find(aside[0]) != std::string::npos) ++said;
    EXPECT_EQ(said, 1);
}

TEST_F(GameFilesTest, WithBothGenerationsDamagedTheTemplateLoadsAndNothingIsDeleted) {
    putContent(GameFiles::kWinFile, kWinTemplate);
    // The main file breaks off inside an attribute and the backup is empty. Both count as damaged,
    // so neither can supply the rows.
    putSave("\\xmltumarswin_1.xml", "<at><a id=\"1\" isget=\"tr");
    putSave("\\xmltumarswin_1.xml.bak", "");

    pugi::xml_document doc = GameFiles::loadOrCreate("\\xmltumarswin_1.xml", GameFiles::kWinFile);
    EXPECT_STREQ(doc.child("at").child("a").attribute("name").as_string(), "First blood");
    // Each generation is set aside under its own name, so one cannot overwrite the other and both
    // can still be examined.
    ASSERT_EQ(savesStartingWith("\\xmltumarswin_1.xml.corrupt-").size(), 1u);
    ASSERT_EQ(savesStartingWith("\\xmltumarswin_1.xml.bak.corrupt-").size(), 1u);
    EXPECT_EQ(save(savesStartingWith("\\xmltumarswin_1.xml.corrupt-")[0]), "<at><a id=\"1\" isget=\"tr");
    // The template became the save file.
    EXPECT_NE(save("\\xmltumarswin_1.xml").find("First blood"), std::string::npos);
}

TEST_F(GameFilesTest, SavingIntoADamagedFileSetsItAsideAndWritesNothingNew) {
    const std::string damaged = std::string(kVipTemplate).substr(0, 90);
    putSave("\\xmltumarsvip_1.xml", damaged);
    // With no backup to fall back on, the change has no rows to go into. The save returns false
    // and does not build a new file from nothing.
    EXPECT_FALSE(GameFiles::saveVipOf(1, 2));
    const auto names = savesStartingWith("");
    // The copy set aside is the only file left, so the main name is now free and a later
    // loadOrCreate can start from the template.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("\\xmltumarsvip_1.xml.corrupt-", 0), 0u);
    EXPECT_EQ(save(names[0]), damaged);
}

} // namespace

// --- Founding a sect -------------------------------------------------------------------------------

namespace {

// Sets up the hero, item, map and sect templates that founding a slot reads. No win template is
// provided, so founding has no source for a win file here.
class FoundSlotTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The template values differ from the starting kit on purpose: a row that still shows
        // level 7, count 9 or time 99 was not changed by founding.
        putContent(GameFiles::kHeroFile,
                   rowsOf("at", 8, "lv=\"7\" exp=\"40\" count=\"9\" status=\"2\" aname=\"zz\""));
        putContent(GameFiles::kItemFile, rowsOf("at", 10, "count=\"5\" lv=\"3\""));
        putContent(GameFiles::kMapFile,
                   rowsOf("at", 8, "type=\"2\" hero=\"0\" step=\"0\" count=\"0\" time=\"99\""));
        putContent(GameFiles::kSectFile, rowsOf("atsb", 3, "iscreate=\"0\" lv=\"0\" gold=\"0\""));
    }

    // A sect with the starting values the slot screen gives it.
    static engine::RefPtr<MPObject> newSect(int id, int type) {
        // The caller gets a counted reference. Passing *newSect(...) straight to foundSlot is
        // fine, because the temporary lives until that whole expression ends.
        engine::RefPtr<MPObject> sect = MPObject::create();
        sect->id = id;
        sect->type = type;
        sect->lv = 1;
        sect->money = 200;
        sect->gold = 1000;
        sect->lvplay = 1;
        sect->iscreate = true;
        return sect;
    }
};

TEST_F(FoundSlotTest, ANewSectGetsTheStartingKit) {
    // One draw for each of the eight map rows, in file order, including both ends of the range, 0
    // and exactly 1.
    std::vector<float> draws{0.0f, 0.5f, 0.99f, 1.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    std::size_t next = 0;
    ASSERT_TRUE(GameFiles::foundSlot(*newSect(2, 2), [&] { return draws[next++ % draws.size()]; }));

    pugi::xml_document heroes = GameFiles::loadSave("\\xmltumarshero_2.xml");
    for (pugi::xml_node row : GameFiles::rows(heroes, GameFiles::kRoot)) {
        const int id = row.attribute("id").as_int();
        SCOPED_TRACE(id);
        // For this sect, heroes 2 and 5 are the starting ones and are reset completely. The others
        // are marked with a count of -1 and keep the rest of their template values.
        if (id == 2 || id == 5) {
            EXPECT_EQ(row.attribute("count").as_int(), 3);
            EXPECT_EQ(row.attribute("lv").as_int(), 1);
            EXPECT_EQ(row.attribute("exp").as_int(), 0);
            EXPECT_EQ(row.attribute("status").as_int(), 0);
        } else {
            EXPECT_EQ(row.attribute("count").as_int(), -1);
            EXPECT_EQ(row.attribute("lv").as_int(), 7); // only the count changes
        }
        EXPECT_STREQ(row.attribute("aname").as_string(), "zz");
    }

    pugi::xml_document items = GameFiles::loadSave("\\xmltumarsitem_2.xml");
    std::vector<int> counts;
    for (pugi::xml_node row : GameFiles::rows(items, GameFiles::kRoot))
        counts.push_back(row.attribute("count").as_int());
    // Item 1 starts with one piece and item 9 with two; the template's count of 5 is cleared in
    // all the other rows.
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 2, 0}));

    pugi::xml_document map = GameFiles::loadSave("\\xmltumarsmap_2.xml");
    // Read with as_int, a kind stored as a fraction loses its decimals: a draw of 0.5 is stored as
    // 1 + 5 * 0.5 = 3.5 and gives kind 3.
    std::vector<int> kinds, steps;
    for (pugi::xml_node row : GameFiles::rows(map, GameFiles::kRoot)) {
        kinds.push_back(row.attribute("hero").as_int());
        steps.push_back(row.attribute("step").as_int());
        EXPECT_EQ(row.attribute("count").as_int(), 1);
        EXPECT_EQ(row.attribute("time").as_uint(), 0u);
    }
    // 1 + 5r read back by its integer part; a draw of exactly 1 still gives kind 5.
    EXPECT_EQ(kinds, (std::vector<int>{1, 3, 5, 5, 2, 3, 4, 5}));
    // The first six rows start at step 4 and the last two at step 1, whatever was drawn for them.
    EXPECT_EQ(steps, (std::vector<int>{4, 4, 4, 4, 4, 4, 1, 1}));
    EXPECT_NE(save("\\xmltumarsmap_2.xml").find("hero=\"3.5\""), std::string::npos);

    // The sect's row is written with them, so the files never exist without a founded row.
    const auto sects = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
    // Rows are in id order and the list counts from 0, so sect 2 is sects[1]. Its gold of 1000
    // comes from newSect, as the template has 0.
    ASSERT_EQ(sects.size(), 3u);
    EXPECT_TRUE(sects[1]->iscreate);
    EXPECT_EQ(sects[1]->gold, 1000);
    EXPECT_FALSE(sects[0]->iscreate);
}

TEST_F(FoundSlotTest, AMissingTemplateMakesNoFileForIt) {
    // Only the item template is removed. Founding still succeeds and writes the hero and map
    // files, so its result does not promise that every slot file exists.
    std::filesystem::remove(content_ + GameFiles::kItemFile);
    EXPECT_TRUE(GameFiles::foundSlot(*newSect(1, 1), [] { return 0.5f; }));
    EXPECT_TRUE(hasSave("\\xmltumarshero_1.xml"));
    EXPECT_FALSE(hasSave("\\xmltumarsitem_1.xml"));
    EXPECT_TRUE(hasSave("\\xmltumarsmap_1.xml"));
}

// The sect file is damaged and its previous generation still shows slot 1 as not founded, while
// the slot's files are whole: the slot is damaged, not empty, and founding in it loses nothing.
TEST_F(FoundSlotTest, FoundingNeverReplacesTheFilesASlotStillHas) {
    // Level 33 and count 44 occur in neither the templates nor the starting kit, so the old sect's
    // data can be told from the new one's.
    const std::string heroes = rowsOf("at", 8, "lv=\"33\" count=\"3\"");
    const std::string items = rowsOf("at", 10, "count=\"44\"");
    putSave("\\xmltumarshero_1.xml", heroes);
    putSave("\\xmltumarshero_1.xml.bak", heroes);
    putSave("\\xmltumarsitem_1.xml", items);
    putSave("\\xmltumarswin_1.xml", rowsOf("at", 2, "isget=\"true\""));
    // The text is well-formed XML, but id 1 appears twice and id 2 is missing. The load still
    // treats it as damaged and turns to the backup, where no slot is founded.
    putSave(GameFiles::kSectSave,
            "<atsb><a id=\"1\" iscreate=\"1\" lv=\"40\"/><a id=\"1\"/><a id=\"3\"/></atsb>");
    putSave(std::string(GameFiles::kSectSave) + ".bak", rowsOf("atsb", 3, "iscreate=\"0\""));

    const auto sects = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave));
    ASSERT_EQ(sects.size(), 3u);
    EXPECT_FALSE(sects[0]->iscreate);
    // iscreate alone would make slot 1 look empty. slotHasFiles looks at the slot's own files,
    // which is how a damaged slot is told from slot 2, where there is nothing.
    EXPECT_TRUE(GameFiles::slotHasFiles(1));
    EXPECT_FALSE(GameFiles::slotHasFiles(2));
    ASSERT_EQ(savesStartingWith("\\xmltumarssb.xml.corrupt-").size(), 1u);

    ASSERT_TRUE(GameFiles::foundSlot(*newSect(1, 1), [] { return 0.5f; }));
    // Every earlier file (and previous generation) of the slot is kept beside it, byte for byte.
    const auto kept = [&](const std::string& name) {
        // The suffix follows the full name, so the main file and its .bak are searched for
        // separately and each must have exactly one kept copy.
        const auto found = savesStartingWith(name + ".old-");
        // With no copy or several, the returned text cannot equal the expected contents, and the
        // failure message shows how many were found.
        return found.size() == 1 ? save(found[0])
                                 : std::string("(") + std::to_string(found.size()) + " kept)";
    };
    EXPECT_EQ(kept("\\xmltumarshero_1.xml"), heroes);
    EXPECT_EQ(kept("\\xmltumarshero_1.xml.bak"), heroes);
    EXPECT_EQ(kept("\\xmltumarsitem_1.xml"), items);
    EXPECT_EQ(kept("\\xmltumarswin_1.xml"), rowsOf("at", 2, "isget=\"true\""));
    // The new sect has its own starting files and no previous generation of the old one.
    const auto fresh = GameFiles::readHeroes(GameFiles::loadSave("\\xmltumarshero_1.xml"));
    ASSERT_EQ(fresh.size(), 8u);
    EXPECT_EQ(fresh[0]->lv, 1);
    EXPECT_EQ(fresh[0]->count, 3);
    // A leftover backup would be dangerous: if the new hero file were damaged later, loading would
    // bring back the old sect's heroes.
    EXPECT_FALSE(hasSave("\\xmltumarshero_1.xml.bak"));
    EXPECT_FALSE(hasSave("\\xmltumarswin_1.xml"));
    EXPECT_TRUE(GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave))[0]->iscreate);
}

TEST_F(FoundSlotTest, ASectFileThatCannotBeWrittenStopsFoundingBeforeAnythingMoves) {
    putSave("\\xmltumarshero_1.xml", rowsOf("at", 8, "lv=\"33\""));
    // A folder under the sect file's name makes writing that file fail, even for a user whom file
    // permissions would not stop.
    std::filesystem::create_directories(saves_ + GameFiles::kSectSave);
    EXPECT_FALSE(GameFiles::foundSlot(*newSect(1, 1), [] { return 0.5f; }));
    EXPECT_EQ(save("\\xmltumarshero_1.xml"), rowsOf("at", 8, "lv=\"33\""));
    // The prefix ends in a dot, so it matches any .bak, .old- or .corrupt- sibling. Finding none
    // shows that the sect file is dealt with before the slot's files are moved.
    EXPECT_TRUE(savesStartingWith("\\xmltumarshero_1.xml.").empty());
}

} // namespace
