// The player's progress under faults: a damaged, strange or unreadable file costs nothing but
// itself, every number read is held in the game's range, and a save of several files is one step
// even when the game is killed in the middle of it.

#include "game/data/GameFiles.h"

#include "engine/resources/AtomicFile.h"
#include "game/data/AppObject.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"
#include "tests/support/DataFixture.h"
#include "tests/support/JournalText.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace {

const std::string kHeroSave = "\\xmltumarshero_1.xml";
const std::string kItemSave = "\\xmltumarsitem_1.xml";
const std::string kMapSave = "\\xmltumarsmap_1.xml";

class SaveFaultsTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        putContent(GameFiles::kHeroFile, heroes(1));
        putContent(GameFiles::kItemFile, rowsOf("at", 2, "count=\"0\""));
        putContent(GameFiles::kMapFile, rowsOf("at", 2, "hero=\"0\" step=\"1\" count=\"0\" time=\"0\""));
        putContent(GameFiles::kSectFile, rowsOf("atsb", 3, "iscreate=\"0\""));
        sect_ = MPObject::create();
        sect_->id = 1;
        sect_->iscreate = true;
        player_.monphaiList.push_back(sect_);
        player_.monphai = sect_.get();
    }

    static std::string heroes(int lv) {
        return "<?xml version=\"1.0\"?>\n" +
               rowsOf("at", 3, "name=\"Chu Vũ\" lv=\"" + std::to_string(lv) + "\"");
    }

    void clearSaves() {
        for (const auto& name : savesStartingWith(""))
            std::filesystem::remove_all(saves_ + name);
    }

    // Slot 1's four files as the player's records after loading it and saving it once.
    void playSlot() {
        ASSERT_TRUE(GameFiles::loadSlot(player_));
        player_.slotLoaded = true;
    }

    engine::RefPtr<MPObject> sect_;
    PlayerClass player_;
};

// Each case damages slot 1's hero file in one way, beside a sound previous generation and sound
// item and map files, then loads the slot and saves it once.
TEST_F(SaveFaultsTest, DamagedFilesTable) {
    std::string deep = "<at><a id=\"1\" lv=\"5\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<x>";
    deep += "</a></at>";
    const std::string good = heroes(5), previous = heroes(4);
    const std::string tooBig = good + std::string(5u << 20, ' ');
    enum class Put { File, Folder, Fifo };
    struct Case {
        const char* name;
        Put put;
        std::string main;
        std::string bak;
        int loads;     // level of hero 1 after loading
        int setAside;  // files moved aside as "<name>.corrupt-<time>"
        bool saves;    // the next save reaches the disk
        bool mainKept; // the main file is still there byte for byte afterwards
    };
    const Case cases[] = {
        {"truncated", Put::File, good.substr(0, 70), previous, 4, 1, true, false},
        {"duplicated ids", Put::File, "<at><a id=\"1\" lv=\"5\"/><a id=\"1\" lv=\"5\"/><a id=\"3\"/></at>",
         previous, 4, 1, true, false},
        {"an id out of range", Put::File, "<at><a id=\"1\" lv=\"5\"/><a id=\"2\"/><a id=\"9\"/></at>",
         previous, 4, 1, true, false},
        {"deep nesting", Put::File, deep, previous, 4, 1, true, false},
        {"text between the rows", Put::File, "<at><a id=\"1\" lv=\"5\"/>oops</at>", previous, 4, 1, true,
         false},
        {"another root", Put::File, rowsOf("atsb", 3, "lv=\"5\""), previous, 4, 1, true, false},
        {"both generations damaged", Put::File, good.substr(0, 70), "<at", 1, 2, true, false},
        {"a folder", Put::Folder, "", previous, 4, 0, false, false},
        {"a FIFO", Put::Fifo, "", previous, 4, 0, false, false},
        {"over the size cap", Put::File, tooBig, previous, 4, 0, false, true},
        {"damaged, previous over the cap", Put::File, "<at>", tooBig, 1, 1, false, false},
        {"declared Latin-1", Put::File,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + rowsOf("at", 3, "name=\"Chu Vũ\" lv=\"5\""),
         previous, 5, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSaves();
        const std::string path = saves_ + kHeroSave;
        if (c.put == Put::File) putSave(kHeroSave, c.main);
        if (c.put == Put::Folder) std::filesystem::create_directories(path);
        if (c.put == Put::Fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        }
        putSave(kHeroSave + ".bak", c.bak);
        putSave(kItemSave, rowsOf("at", 2, "count=\"6\""));
        putSave(kMapSave, rowsOf("at", 2, "hero=\"2\" step=\"3\" count=\"1\" time=\"0\""));

        playSlot();
        ASSERT_EQ(player_.heroList.size(), 3u);
        EXPECT_EQ(player_.heroList[0]->lv, c.loads);
        EXPECT_EQ(player_.heroList[0]->name, "Chu Vũ"); // read as UTF-8 whatever the declaration says
        // The other files of the slot lose nothing.
        EXPECT_EQ(player_.itemList.at(0)->count, 6);
        EXPECT_EQ(player_.mapList.at(1)->hero, 2);

        player_.heroList[0]->lv = 9;
        player_.itemList[0]->count = 7;
        EXPECT_EQ(GameFiles::saveHero(player_, player_.heroList), c.saves);
        int aside = 0;
        for (const auto& name : savesStartingWith(kHeroSave))
            if (name.find(".corrupt-") != std::string::npos) ++aside;
        EXPECT_EQ(aside, c.setAside);
        if (c.saves) {
            const auto saved = GameFiles::readHeroes(GameFiles::loadSave(kHeroSave));
            ASSERT_EQ(saved.size(), 3u);
            EXPECT_EQ(saved[0]->lv, 9);
            EXPECT_EQ(saved[0]->name, "Chu Vũ");
            // Nothing the game writes is larger than its three rows need.
            EXPECT_LT(save(kHeroSave).size(), 600u);
            EXPECT_EQ(GameFiles::readItems(GameFiles::loadSave(kItemSave))[0]->count, 7);
        } else {
            // One step: the item file keeps its old value with the hero file.
            EXPECT_EQ(GameFiles::readItems(GameFiles::loadSave(kItemSave))[0]->count, 6);
            EXPECT_EQ(save(kHeroSave + ".bak"), c.bak); // never written over
        }
        if (c.mainKept) {
            EXPECT_EQ(save(kHeroSave), c.main);
        }
        EXPECT_EQ(std::filesystem::is_directory(path), c.put == Put::Folder);
        EXPECT_EQ(std::filesystem::is_fifo(path), c.put == Put::Fifo);
        EXPECT_FALSE(hasSave(GameFiles::kJournal));
    }
}

TEST_F(SaveFaultsTest, EveryNumberIsHeldInItsRangeWithOneLinePerValue) {
    putSave(kHeroSave, "<at><a id=\"1\" lv=\"1e30\" exp=\"-5\" count=\"-7\" upc1=\"abc\" upc2=\"2147483648\" "
                       "star=\" 3 \" km1=\"3.5\" upc3=\"60\"/></at>");
    putSave(kMapSave, "<at><a id=\"1\" hero=\"3.71\" count=\"-2147483648\" time=\"-1\"/>"
                      "<a id=\"2\" hero=\"12\" step=\"4\" time=\"4294967295\"/></at>");
    playSlot();
    const HeroObject& h = *player_.heroList.at(0);
    EXPECT_EQ(h.lv, 9999);
    EXPECT_EQ(h.exp, 0);
    EXPECT_EQ(h.count, -1);
    EXPECT_EQ(h.upc1, 0);
    EXPECT_EQ(h.upc2, 1000000000);
    EXPECT_EQ(h.star, 3);
    EXPECT_EQ(h.km1, 3);
    EXPECT_EQ(h.upc3, 60);
    const MapPObject& first = *player_.mapList.at(0);
    const MapPObject& second = *player_.mapList.at(1);
    EXPECT_EQ(first.hero, 3); // a new slot writes the tree kind as a real number
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(first.time, 0u);
    EXPECT_EQ(second.hero, 7);
    EXPECT_EQ(second.time, 4294967295u);
    // One line per value that was changed, naming the file, the row, the attribute and the value.
    for (const char* part : {"row 1: lv=\"1e30\"", "row 1: exp=\"-5\"", "row 1: count=\"-7\"",
                             "row 1: upc1=\"abc\"", "row 1: upc2=\"2147483648\"", "row 1: km1=\"3.5\"",
                             "row 1: count=\"-2147483648\"", "row 1: time=\"-1\"", "row 2: hero=\"12\""}) {
        int lines = 0;
        for (const auto& line : logLines)
            if (line.find(part) != std::string::npos && line.find("xmltumars") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1) << part;
    }
    EXPECT_FALSE(logged("star="));
    EXPECT_FALSE(logged("hero=\"3.71\""));
}

// A child saves the slot over and over, each save a new generation g of the sect's gold, hero 1's
// level, item 1's count and plot 1's time, and is killed at a random moment. Whatever the moment,
// the next start finds all four files of one generation.
TEST_F(SaveFaultsTest, AKillInsideASaveOfSeveralFilesLeavesOneWholeGeneration) {
    playSlot();
    // Generation 0, for a kill before the child's first save is through.
    sect_->gold = 0;
    player_.heroList[0]->lv = 0;
    player_.itemList[0]->count = 0;
    player_.mapList[0]->time = 0;
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int replayed = 0;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int g = 1 + round * 1000000;; ++g) {
                sect_->gold = g;
                player_.heroList[0]->lv = g % 9999;
                player_.itemList[0]->count = g;
                player_.mapList[0]->time = static_cast<unsigned>(g);
                (void)GameFiles::saveMonphai(player_);
            }
        }
        ::usleep(static_cast<useconds_t>(2000 + delayUs(rng)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        if (hasSave(GameFiles::kJournal)) ++replayed;
        // What the next start does first.
        engine::sweepStaleTemporaries(saves_);
        EXPECT_TRUE(GameFiles::recoverInterruptedSave());
        const int gold = GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave)).at(0)->gold;
        const int lv = GameFiles::readHeroes(GameFiles::loadSave(kHeroSave)).at(0)->lv;
        const int count = GameFiles::readItems(GameFiles::loadSave(kItemSave)).at(0)->count;
        const unsigned time = GameFiles::readMap(GameFiles::loadSave(kMapSave)).at(0)->time;
        EXPECT_EQ(lv, gold % 9999) << "round " << round;
        EXPECT_EQ(count, gold) << "round " << round;
        EXPECT_EQ(time, static_cast<unsigned>(gold)) << "round " << round;
        EXPECT_FALSE(hasSave(GameFiles::kJournal));
        for (const auto& name : savesStartingWith(""))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
    // Most kills land inside a save; some after its journal was in place, which the start finished.
    RecordProperty("kills_finished_from_the_journal", replayed);
    EXPECT_GT(replayed, 0);
    EXPECT_FALSE(logged(".corrupt-"));
}

TEST_F(SaveFaultsTest, APartlyWrittenSaveIsReadFromItsJournalAndFinishedLater) {
    playSlot();
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    sect_->gold = 777;
    player_.heroList[0]->lv = 8;
    {
        // The journal is written, then the first file's rename fails (a full disk).
        engine::ScopedAtomicWriteFailure failure(engine::AtomicWriteStage::Rename, 1);
        EXPECT_FALSE(GameFiles::saveMonphai(player_));
    }
    ASSERT_TRUE(hasSave(GameFiles::kJournal));
    // Until the files are in place the game reads the saved values from the journal.
    EXPECT_EQ(GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave)).at(0)->gold, 777);
    EXPECT_EQ(GameFiles::readHeroes(GameFiles::loadSave(kHeroSave)).at(0)->lv, 8);
    // The next start finishes it.
    EXPECT_TRUE(GameFiles::recoverInterruptedSave());
    EXPECT_FALSE(hasSave(GameFiles::kJournal));
    EXPECT_NE(save(GameFiles::kSectSave).find("gold=\"777\""), std::string::npos);
    EXPECT_NE(save(kHeroSave).find("lv=\"8\""), std::string::npos);
}

TEST_F(SaveFaultsTest, ADamagedJournalIsKeptAsideAndNothingIsReplayed) {
    playSlot();
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    const std::string before = save(kHeroSave);
    putSave(GameFiles::kJournal, "sect-journal 1\n1\n\\xmltumarshero_1.xml\n4\n<at>\nend 0000000000000000\n");
    EXPECT_TRUE(GameFiles::recoverInterruptedSave());
    EXPECT_EQ(save(kHeroSave), before);
    EXPECT_EQ(savesStartingWith(std::string(GameFiles::kJournal) + ".corrupt-").size(), 1u);
}

// A save cut after its journal was in place (gold 1030) is finished at the next start and a later
// save goes on (1044); then the old journal comes back, as a restored backup brings it. Replaying it
// would put 1030 back over 1044.
TEST_F(SaveFaultsTest, AJournalOlderThanTheFilesIsKeptAsideAndNotReplayed) {
    playSlot();
    sect_->gold = 1000;
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    sect_->gold = 1030;
    player_.heroList[0]->lv = 8;
    {
        engine::ScopedAtomicWriteFailure failure(engine::AtomicWriteStage::Rename, 1);
        EXPECT_FALSE(GameFiles::saveMonphai(player_));
    }
    const std::string oldJournal = save(GameFiles::kJournal);
    ASSERT_TRUE(GameFiles::recoverInterruptedSave());
    sect_->gold = 1044; // the hero file keeps what the journal gave it
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    const std::string sect = save(GameFiles::kSectSave),
                      previous = save(std::string(GameFiles::kSectSave) + ".bak");
    const std::string hero = save(kHeroSave);

    putSave(GameFiles::kJournal, oldJournal);
    EXPECT_TRUE(GameFiles::recoverInterruptedSave());
    EXPECT_EQ(GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave)).at(0)->gold, 1044);
    EXPECT_EQ(save(GameFiles::kSectSave), sect);
    EXPECT_EQ(save(std::string(GameFiles::kSectSave) + ".bak"), previous);
    EXPECT_EQ(save(kHeroSave), hero);
    EXPECT_FALSE(hasSave(GameFiles::kJournal));
    const auto aside = savesStartingWith(std::string(GameFiles::kJournal) + ".stale-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(save(aside[0]), oldJournal);
    EXPECT_TRUE(logged("\"\\xmltumarssb.xml\" was saved again after it"));

    sect_->gold = 1050;
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    EXPECT_EQ(GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave)).at(0)->gold, 1050);
}

// Each journal holds a sound entry for the hero file and one that no file of the folder can ever
// take. Left in place it would hold back every later save; replaying the sound entry alone would
// split the step.
TEST_F(SaveFaultsTest, AJournalThatCanNeverBeFinishedIsKeptAsideAndSavingGoesOn) {
    playSlot();
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    const std::string hero = save(kHeroSave);
    const std::string winSave = "\\xmltumarswin_1.xml";
    struct Case {
        const char* name;
        std::string entry;
    };
    const Case cases[] = {
        {"dot", "."},
        {"dot dot", ".."},
        {"empty", ""},
        {"too long for its temporary name", std::string(240, 'x')},
        {"longer than a file name", std::string(300, 'x')},
        {"in a subfolder", "sub/" + kItemSave},
        {"outside the folder", "../" + kItemSave},
        {"a NUL inside (it would write the item file)", kItemSave + std::string(1, '\0') + "x"},
        {"the journal's own name", GameFiles::kJournal},
        {"the hero file named twice", kHeroSave},
        {"a folder under the name", winSave},
    };
    int gold = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string items = save(kItemSave);
        if (c.entry == winSave) std::filesystem::create_directories(saves_ + winSave);
        putSave(GameFiles::kJournal,
                journaltext::journalOf(2, {{kHeroSave, journaltext::digestOf(hero), heroes(8)},
                                           {c.entry, "none", "<at><a id=\"1\"/></at>"}}));
        EXPECT_TRUE(GameFiles::recoverInterruptedSave());
        EXPECT_EQ(save(kHeroSave), hero);
        EXPECT_EQ(save(kItemSave), items);
        EXPECT_FALSE(hasSave(GameFiles::kJournal));
        const auto aside = savesStartingWith(std::string(GameFiles::kJournal) + ".unusable-");
        EXPECT_EQ(aside.size(), 1u);
        EXPECT_TRUE(logged("is not replayed"));

        sect_->gold = ++gold;
        player_.itemList[0]->count = gold;
        EXPECT_TRUE(GameFiles::saveMonphai(player_));
        EXPECT_EQ(GameFiles::readMonphai(GameFiles::loadSave(GameFiles::kSectSave)).at(0)->gold, gold);
        EXPECT_EQ(GameFiles::readItems(GameFiles::loadSave(kItemSave)).at(0)->count, gold);
        for (const auto& name : aside)
            std::filesystem::remove(saves_ + name);
        std::filesystem::remove_all(saves_ + winSave);
    }
}

// Journals of earlier builds say nothing of what their files held. One is replayed only when each
// file it has not reached yet is older than the journal: a later save leaves a newer file.
TEST_F(SaveFaultsTest, AnOldFormatJournalIsReplayedOnlyOverFilesOlderThanIt) {
    playSlot();
    sect_->gold = 10;
    ASSERT_TRUE(GameFiles::saveMonphai(player_));
    const std::string sect = save(GameFiles::kSectSave), hero = save(kHeroSave);
    std::string newSect = sect;
    newSect.replace(newSect.find("gold=\"10\""), 9, "gold=\"20\"");
    const std::string newHero = heroes(8);
    struct Case {
        const char* name;
        int sectAge;      // seconds the sect file is older than the journal (negative: newer)
        bool heroInPlace; // the hero file holds its new content already (a save cut between files)
        bool replayed;
    };
    const Case cases[] = {
        {"both files older", 10, false, true},
        {"the hero file reached, the sect file older", 10, true, true},
        {"the sect file saved after it", -10, false, false},
        {"the sect file saved after it, the hero file reached", -10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putSave(GameFiles::kSectSave, sect);
        putSave(kHeroSave, c.heroInPlace ? newHero : hero);
        putSave(GameFiles::kJournal,
                journaltext::journalOf(1, {{GameFiles::kSectSave, "", newSect}, {kHeroSave, "", newHero}}));
        const auto journalTime = std::filesystem::last_write_time(saves_ + GameFiles::kJournal);
        std::filesystem::last_write_time(saves_ + GameFiles::kSectSave,
                                         journalTime - std::chrono::seconds(c.sectAge));
        std::filesystem::last_write_time(saves_ + kHeroSave, journalTime - std::chrono::seconds(20));

        EXPECT_TRUE(GameFiles::recoverInterruptedSave());
        EXPECT_FALSE(hasSave(GameFiles::kJournal));
        EXPECT_EQ(save(GameFiles::kSectSave), c.replayed ? newSect : sect);
        EXPECT_EQ(save(kHeroSave), c.replayed || c.heroInPlace ? newHero : hero);
        const auto aside = savesStartingWith(std::string(GameFiles::kJournal) + ".stale-");
        EXPECT_EQ(aside.size(), c.replayed ? 0u : 1u);
        for (const auto& name : aside)
            std::filesystem::remove(saves_ + name);
    }
}

TEST_F(SaveFaultsTest, AFailedSaveIsWrittenWithTheNextOne) {
    putContent(GameFiles::kVipFile, rowsOf("at", 3, "isget=\"0\""));
    playSlot();
    (void)GameFiles::loadOrCreate("\\xmltumarsvip_1.xml", GameFiles::kVipFile);
    sect_->money = 5;
    {
        engine::ScopedAtomicWriteFailure failure(engine::AtomicWriteStage::Write);
        EXPECT_FALSE(GameFiles::saveVip(player_, 2));
    }
    EXPECT_EQ(save("\\xmltumarsvip_1.xml").find("true"), std::string::npos);
    sect_->money = 6;
    EXPECT_TRUE(GameFiles::saveMonphai(player_));
    const auto packs = GameFiles::readApps(GameFiles::loadSave("\\xmltumarsvip_1.xml"));
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_TRUE(packs[1]->isget);
    EXPECT_FALSE(packs[0]->isget);
    EXPECT_NE(save(GameFiles::kSectSave).find("money=\"6\""), std::string::npos);
}

} // namespace
