// FileUtils, the atomic write every saver uses, and the stored settings.

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

using namespace engine;

namespace {

// Tests how files are found, read, replaced atomically and swept, and how the stored settings
// behave on top of that. The tests work in temporary folders and often compare the sorted listing
// made here, so a temporary left behind shows up as an extra name. Failures come from scoped
// hooks, from a kill inside a forked child, or from real FIFOs and folders under the file's name,
// while LogCapture counts the lines logged. FileUtils and UserDefault are shared by the whole
// process, so tests that change them put the old paths back and purge the settings.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Restores the singletons' state that tests change.
struct FileUtilsGuard {
    // Restoring happens in the destructor, so it also runs when an ASSERT leaves the test early.
    // The writable path is not covered: a test that changes it keeps the old value and sets it
    // back itself.
    FileUtilsGuard() : paths(FileUtils::getInstance()->getSearchPaths()) {}
    ~FileUtilsGuard() {
        FileUtils::getInstance()->setSearchPaths(paths);
        UserDefault::purge();
    }
    std::vector<std::string> paths;
};

} // namespace

TEST(FileUtils, SearchPathsComeFirstThenTheNameAsGiven) {
    FileUtilsGuard guard;
    TempDir a, b;
    a.write("map/city.tmx", "A");
    b.write("map/city.tmx", "B");
    b.write("only-b.txt", "b");
    auto* fu = FileUtils::getInstance();
    fu->setSearchPaths({a.path().substr(0, a.path().size() - 1), b.path()}); // with and without the slash
    // Both folders hold this name, so the result shows that the earlier search path wins;
    // only-b.txt below shows that the search goes on to the next one.
    EXPECT_EQ(fu->fullPathForFilename("map/city.tmx"), a.file("map/city.tmx"));
    EXPECT_EQ(fu->getFileData("map/city.tmx").value_or(""), "A");
    EXPECT_EQ(fu->getFileData("only-b.txt").value_or(""), "b");
    EXPECT_TRUE(fu->isFileExist(b.file("only-b.txt"))); // absolute
    EXPECT_FALSE(fu->isFileExist("map"));               // a folder is not a file
    LogCapture log;
    EXPECT_EQ(fu->fullPathForFilename("nothing.png"), "");
    EXPECT_FALSE(fu->getFileData("nothing.png"));
    // Two lookups of the same missing name leave one line in total.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(FileUtils, WritablePathEndsWithSlashAndSaveNamesAreTakenLiterally) {
    FileUtilsGuard guard;
    TempDir dir;
    auto* fu = FileUtils::getInstance();
    const std::string before = fu->getWritablePath();
    fu->setWritablePath(dir.path() + "data");
    const std::string path = fu->getWritablePath();
    EXPECT_EQ(path, dir.path() + "data/");
    EXPECT_TRUE(std::filesystem::is_directory(path)); // created on demand
    // On POSIX a backslash is an ordinary character in a file name, so the name on disk really
    // begins with one and no folder is split off. The path already ends with a slash, so the name
    // can simply be appended.
    ASSERT_TRUE(writeFileAtomically(path + "\\xmltumarssb.xml", "<root/>"));
    EXPECT_EQ(filesIn(path), std::vector<std::string>{"\\xmltumarssb.xml"});
    EXPECT_TRUE(fu->isFileExist(path + "\\xmltumarssb.xml"));
    fu->setWritablePath(before);
}

TEST(AtomicFile, WritesReplaceAndKeepThePreviousGeneration) {
    TempDir dir;
    const std::string path = dir.file("save.xml");
    ASSERT_TRUE(writeFileAtomically(path, "one", {.keepPrevious = true}));
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"save.xml"}); // nothing to keep yet
    ASSERT_TRUE(writeFileAtomically(path, "two", {.keepPrevious = true}));
    // Only one older generation is kept: after the third write the main file holds "three" and
    // .bak holds "two", and "one" is gone.
    ASSERT_TRUE(writeFileAtomically(path, "three", {.keepPrevious = true}));
    EXPECT_EQ(TempDir::read(path), "three");
    EXPECT_EQ(TempDir::read(path + ".bak"), "two");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"save.xml", "save.xml.bak"}));
    // Empty contents are a valid write and replace the file like any other. This call leaves
    // keepPrevious out, so .bak is not moved on to "three".
    ASSERT_TRUE(writeFileAtomically(path, ""));
    EXPECT_EQ(TempDir::read(path), "");
    EXPECT_EQ(TempDir::read(path + ".bak"), "two"); // untouched without keepPrevious
}

TEST(AtomicFile, AFailureAtAnyStageLeavesTheOldFileIntact) {
    // Far longer than the old contents, so even a partly written file could not pass for them.
    const std::string big(200000, 'n');
    for (auto stage : {AtomicWriteStage::Write, AtomicWriteStage::Fsync, AtomicWriteStage::Rename}) {
        TempDir dir;
        const std::string path = dir.file("save.xml");
        ASSERT_TRUE(writeFileAtomically(path, "old contents"));
        LogCapture log;
        {
            // The inner scope confines the forced failure to one write, so the checks after it run
            // with normal behaviour.
            ScopedAtomicWriteFailure failure(stage);
            EXPECT_FALSE(writeFileAtomically(path, big));
        }
        EXPECT_EQ(TempDir::read(path), "old contents") << static_cast<int>(stage);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"save.xml"}) << "temp left behind";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("save.xml"), std::string::npos);
    }
    TempDir dir;
    LogCapture log;
    // The missing parent folders are not created; the write fails and logs a single line.
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/folder/x.xml"), "x"));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(AtomicFile, WithoutHardLinksThePreviousGenerationIsCopied) {
    TempDir dir;
    const std::string path = dir.file("save.xml");
    // Stays in force to the end of the test, so both writes have to do without links.
    ScopedNoHardLinks noLinks;
    ASSERT_TRUE(writeFileAtomically(path, "one", {.keepPrevious = true}));
    ASSERT_TRUE(writeFileAtomically(path, "two", {.keepPrevious = true}));
    EXPECT_EQ(TempDir::read(path), "two");
    EXPECT_EQ(TempDir::read(path + ".bak"), "one");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u); // a copy, not a second name of the same file
}

// A child is killed at each point of keeping the previous generation, with and without hard links.
// The old file is still under the main name; after the next start's sweep and one more write the
// folder holds the new file and the one before it, under their two names and nothing else.
TEST(AtomicFile, AKillWhileKeepingThePreviousGenerationLeavesTwoSoundGenerations) {
    struct Case {
        const char* name;
        AtomicWriteKill point;
        bool hardLinks;
        // The last full write before the kill is "two". Finding "one" here means .bak had not been
        // replaced yet; finding "two" means it had, and for that moment both names hold the same
        // contents.
        const char* bakAfterKill;
    };
    const Case cases[] = {
        {"before the rename onto .bak", AtomicWriteKill::LinkedPrevious, true, "one"},
        {"between the .bak and the main rename", AtomicWriteKill::KeptPrevious, true, "two"},
        {"before the rename onto .bak, copying", AtomicWriteKill::LinkedPrevious, false, "one"},
        {"between the renames, copying", AtomicWriteKill::KeptPrevious, false, "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("save.xml");
        // The pointer makes the hook optional per case, yet keeps it alive for the whole
        // iteration. The forked child inherits it too.
        std::unique_ptr<ScopedNoHardLinks> noLinks;
        if (!c.hardLinks) noLinks = std::make_unique<ScopedNoHardLinks>();
        ASSERT_TRUE(writeFileAtomically(path, "one", {.keepPrevious = true}));
        ASSERT_TRUE(writeFileAtomically(path, "two", {.keepPrevious = true}));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork and only in the child, whose memory is separate, so the parent's
            // own writes further down are not killed.
            setAtomicWriteKill(c.point);
            (void)writeFileAtomically(path, "three", {.keepPrevious = true});
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child reaches _exit(0) only if the kill point was never hit. It would then count as
        // a normal exit and fail here, so a case cannot pass without its kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(TempDir::read(path), "two");
        EXPECT_EQ(TempDir::read(path + ".bak"), c.bakAfterKill);

        // The killed write left at least one temporary behind. The child has been waited for by
        // now, so its pid no longer belongs to a process and the sweep may remove what carries it.
        EXPECT_GT(sweepStaleTemporaries(dir.path()), 0);
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"save.xml", "save.xml.bak"}));
        ASSERT_TRUE(writeFileAtomically(path, "four", {.keepPrevious = true}));
        EXPECT_EQ(TempDir::read(path), "four");
        // Holds in all four cases: whatever .bak held after the kill, the main file still held
        // "two", and that is what the next write keeps.
        EXPECT_EQ(TempDir::read(path + ".bak"), "two");
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"save.xml", "save.xml.bak"}));
        struct stat st {};
        ASSERT_EQ(::stat((path + ".bak").c_str(), &st), 0);
        // The kept file must have a single name again, with no link left over from the interrupted
        // write.
        EXPECT_EQ(st.st_nlink, 1u);
    }
}

TEST(AtomicFile, SomethingOtherThanAFileUnderTheNameIsNeverReplaced) {
    TempDir dir;
    const std::string fifo = dir.file("fifo.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A folder occupies the name that the previous generation would need.
    std::filesystem::create_directories(dir.file("save.xml.bak"));
    dir.write("save.xml", "old");
    LogCapture log;
    EXPECT_FALSE(writeFileAtomically(fifo, "new"));
    // With no place for the old generation the whole write is refused, rather than going ahead
    // without a backup, so the main file keeps "old".
    EXPECT_FALSE(writeFileAtomically(dir.file("save.xml"), "new", {.keepPrevious = true}));
    EXPECT_EQ(TempDir::read(dir.file("save.xml")), "old");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("save.xml.bak")));
    EXPECT_EQ(log.lines.size(), 2u) << log.joined();
}

TEST(AtomicFile, MovingAsideNeverReplacesAFileAlreadyThere) {
    // With hard links, without them (an exclusive rename), and without either (look, then rename).
    for (int support = 0; support < 3; ++support) {
        SCOPED_TRACE(support);
        TempDir dir;
        const std::string path = dir.write("save.xml", "damaged");
        std::unique_ptr<ScopedNoHardLinks> noLinks;
        // Pass 0 leaves links available, pass 1 takes them away, and pass 2 passes true to take
        // away the exclusive rename as well.
        if (support > 0) noLinks = std::make_unique<ScopedNoHardLinks>(support == 2);
        // Whatever second the move happens in, its first two names are taken already.
        const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
        // Two seconds are covered because the clock may tick between reading it here and the move.
        // Taking both the plain name and the one ending in -1 forces a third attempt.
        for (const std::string& t : {stamp, std::to_string(std::stoll(stamp) + 1)}) {
            dir.write("save.xml.corrupt-" + t, "earlier");
            dir.write("save.xml.corrupt-" + t + "-1", "earlier");
        }
        const auto aside = moveAside(path, "corrupt");
        ASSERT_TRUE(aside);
        // The names are tried in the order plain, -1, -2, so with the first two taken the file has
        // to land on -2 whichever second was used.
        EXPECT_EQ(aside->substr(aside->size() - 2), "-2");
        EXPECT_EQ(TempDir::read(*aside), "damaged");
        EXPECT_FALSE(std::filesystem::exists(path));
        for (const auto& name : filesIn(dir.path()))
            if (dir.file(name) != *aside) {
                // Every other file has to keep its contents; an overwritten one would read
                // "damaged".
                EXPECT_EQ(TempDir::read(dir.file(name)), "earlier") << name;
            }
    }
}

TEST(FileUtils, OnlyRegularFilesAreReadAndNothingWaits) {
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(dir.file("folder"));
    dir.write("big", std::string(2000, 'x'));
    LogCapture log;
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a blocking
    // open would hang the test.
    EXPECT_EQ(readRegularFile(fifo).status, FileReadStatus::NotRegular); // returns at once
    EXPECT_EQ(readRegularFile(dir.file("folder")).status, FileReadStatus::NotRegular);
    // The limit is inclusive: 2000 bytes are too many for 1999 but are read in full with a limit
    // of 2000.
    EXPECT_EQ(readRegularFile(dir.file("big"), 1999).status, FileReadStatus::TooLarge);
    EXPECT_EQ(readRegularFile(dir.file("big"), 2000).data.size(), 2000u);
    EXPECT_EQ(readRegularFile(dir.file("none")).status, FileReadStatus::Missing);
    // Four of the reads fail but only three lines may appear, so one of the failures is told by
    // its status alone.
    EXPECT_EQ(log.lines.size(), 3u) << log.joined();
}

TEST(FileUtils, TemporaryFilesOfDeadSavesAreSweptWhenTheFolderIsFirstUsed) {
    FileUtilsGuard guard;
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child exits at once and is then waited for, which yields a pid that belonged to a real
    // process and is now free.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The parent of this test process stands for another running program whose save may still be
    // under way.
    const std::string dead = std::to_string(child), alive = std::to_string(::getppid());
    // A name of this very pid was left by an earlier process that had it (no write of ours holds it).
    const std::string own = std::to_string(::getpid());
    for (const std::string& name :
         std::vector<std::string>{"s.xml", "s.xml.bak", "s.xml.tmp-" + dead + "-3",
                                  "s.xml.bak-" + dead + "-0", "s.xml.tmp-" + own + "-7",
                                  "s.xml.tmp-" + alive + "-1", "s.xml.tmp-x-1", "s.xml.corrupt-1700000000"})
        dir.write(name, "x");
    auto* fu = FileUtils::getInstance();
    const std::string before = fu->getWritablePath();
    // The sweep is tied to the folder's first use, so the path is also fetched once, just for that
    // effect.
    fu->setWritablePath(dir.path());
    (void)fu->getWritablePath();
    // The names with the dead pid and with our own are gone. The living parent's temporary stays,
    // as do a name without a number for a pid, the .bak and the file set aside as corrupt.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"s.xml", "s.xml.bak", "s.xml.corrupt-1700000000",
                                                             "s.xml.tmp-" + alive + "-1", "s.xml.tmp-x-1"}));
    fu->setWritablePath(before);
}

// Gives each test an empty folder as the writable path and a UserDefault that has not yet read
// anything from elsewhere.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(dir_.path());
        // Purged after the path is switched, so the next getInstance() reads from the temporary
        // folder.
        UserDefault::purge();
    }
    void TearDown() override {
        // Here the order is reversed: the settings of this folder go first, so none of them are in
        // use once the old path is back. The folder itself is a member and outlives this call.
        UserDefault::purge();
        FileUtils::getInstance()->setWritablePath(before_);
    }
    TempDir dir_;
    std::string before_;
};

TEST_F(UserDefaultTest, ValuesSurviveAReload) {
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 0);
    EXPECT_TRUE(ud->getBoolForKey("tumarssound", true));
    ud->setIntegerForKey("tumarslogina", 90000);
    ud->setBoolForKey("tumarssound", false);
    ud->setIntegerForKey("negative", -5);
    EXPECT_TRUE(ud->flush());
    // Drops the instance so that the next values have to come from disk. The old pointer must not
    // be used afterwards, which is why ud is fetched again.
    UserDefault::purge();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 90000);
    // The default is the opposite of the stored value, so a lost entry could not pass unnoticed.
    EXPECT_FALSE(ud->getBoolForKey("tumarssound", true));
    EXPECT_EQ(ud->getIntegerForKey("negative", 0), -5);
    // The .bak shows that the file was written more than once, since a first write has nothing to
    // keep.
    EXPECT_EQ(filesIn(dir_.path()), (std::vector<std::string>{"UserDefault.xml", "UserDefault.xml.bak"}));
}

TEST_F(UserDefaultTest, ACorruptFileIsKeptAsideAndDefaultsAreUsed) {
    // The first entry is complete and only the second is cut off. The login still reads as 0
    // below, so nothing is salvaged from a file that does not parse.
    const std::string damaged = "<userDefault><entry key=\"tumarslogina\" value=\"7\"/><entry";
    dir_.write("UserDefault.xml", damaged);
    LogCapture log;
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 0);
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    ud->setIntegerForKey("tumarslogina", 1);
    const auto names = filesIn(dir_.path());
    // The damaged file was moved away before the new one was written, so there was no previous
    // generation to keep and no .bak appears.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "UserDefault.xml");
    // rfind with position 0 matches only at the start, so it works as a prefix test. The rest of
    // the name depends on the time.
    EXPECT_EQ(names[1].rfind("UserDefault.xml.corrupt-", 0), 0u);
    EXPECT_EQ(TempDir::read(dir_.file(names[1])), damaged);
}

TEST_F(UserDefaultTest, AValueOfTheWrongKindGivesTheDefault) {
    dir_.write("UserDefault.xml",
               "<userDefault><entry key=\"a\" value=\"12x\"/><entry key=\"b\" value=\"yes\"/></userDefault>");
    LogCapture log;
    auto* ud = UserDefault::getInstance();
    // The value has to be a number as a whole: "12x" is not read as 12. The second read repeats
    // the default without logging again.
    EXPECT_EQ(ud->getIntegerForKey("a", 3), 3);
    EXPECT_EQ(ud->getIntegerForKey("a", 3), 3);
    EXPECT_TRUE(ud->getBoolForKey("b", true));
    EXPECT_EQ(log.lines.size(), 2u) << log.joined(); // once per key
}

TEST_F(UserDefaultTest, AFailedWriteIsRetriedByFlush) {
    auto* ud = UserDefault::getInstance();
    {
        LogCapture log;
        ScopedAtomicWriteFailure failure(AtomicWriteStage::Rename);
        ud->setIntegerForKey("tumarslogina", 4);
        EXPECT_FALSE(ud->flush());
    }
    // The failed write costs nothing in memory: the new value is still there, and once the forced
    // failure is out of scope flush() brings it to disk, as the fresh instance below confirms.
    EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 4);
    EXPECT_TRUE(ud->flush());
    UserDefault::purge();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("tumarslogina", 0), 4);
}

// The settings file follows the save files' rules. Each case puts a main file (and maybe a .bak)
// in place, reads the settings, changes one and checks what loaded, what was moved aside and what
// is on disk afterwards.
TEST_F(UserDefaultTest, DamagedAndUnreadableFilesTable) {
    const std::string good = "<userDefault><entry key=\"tumarslogina\" value=\"41\"/>"
                             "<entry key=\"tumarssound\" value=\"false\"/></userDefault>";
    // Its login of 9 appears in no expected result, so reading this file instead of the .bak would
    // be noticed.
    std::string deep = "<userDefault><entry key=\"tumarslogina\" value=\"9\">";
    for (int i = 0; i < 5000; ++i)
        deep += "<x>";
    deep += "</entry></userDefault>";
    // What is placed under the main file's name.
    enum class Put { File, Folder, Fifo };
    struct Case {
        const char* name;
        Put put;
        std::string main;
        std::string bak; // empty: none
        int login;       // what loads
        bool setAside;   // the main file was moved aside
        bool written;    // the change reached the main name
    };
    // Two kinds of trouble are told apart. A file that can be read but makes no sense is moved
    // aside, and a sound .bak supplies the values. Something that cannot be read at all (a folder,
    // a FIFO, a file over the cap) stays in place and blocks writing. The last case combines them:
    // the main file is moved aside, but the oversized .bak still blocks.
    const Case cases[] = {
        {"truncated", Put::File, good.substr(0, 50), good, 41, true, true},
        {"deep nesting", Put::File, deep, good, 41, true, true},
        {"wrong root", Put::File, "<settings/>", "", 0, true, true},
        {"both damaged", Put::File, "<userDefault>", "<", 0, true, true},
        {"a folder", Put::Folder, "", good, 41, false, false},
        {"a FIFO", Put::Fifo, "", good, 41, false, false},
        {"over the size cap", Put::File, good + std::string(1u << 20, ' '), "", 0, false, false},
        {"damaged, .bak over the cap", Put::File, "<userDefault", good + std::string(1u << 20, ' '), 0, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Purged before the folder is cleared and refilled, so the instance made further down
        // reads this case's files and not values left from the case before.
        UserDefault::purge();
        // remove_all is needed because an earlier case may have left a folder under the main name.
        for (const auto& name : filesIn(dir_.path()))
            std::filesystem::remove_all(dir_.file(name));
        const std::string path = dir_.file("UserDefault.xml");
        if (c.put == Put::File) dir_.write("UserDefault.xml", c.main);
        if (c.put == Put::Folder) std::filesystem::create_directories(path);
        if (c.put == Put::Fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        }
        if (!c.bak.empty()) dir_.write("UserDefault.xml.bak", c.bak);

        LogCapture log;
        auto* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), c.login);
        ud->setIntegerForKey("tumarslogina", 77);
        // A change is kept in memory even when the settings are blocked and it cannot reach the
        // disk.
        EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 77);
        EXPECT_EQ(ud->isBlocked(), !c.written);

        // Counts copies of the main file only, and each has to hold exactly the bytes that were
        // put there.
        int aside = 0;
        for (const auto& name : filesIn(dir_.path()))
            if (name.rfind("UserDefault.xml.corrupt-", 0) == 0) {
                ++aside;
                if (name.find(".bak.") == std::string::npos) {
                    EXPECT_EQ(TempDir::read(dir_.file(name)), c.main);
                }
            }
        EXPECT_EQ(aside > 0, c.setAside);
        if (c.written) {
            EXPECT_NE(TempDir::read(path).find("value=\"77\""), std::string::npos);
        } else {
            // Nothing that could not be read was written over.
            if (c.put == Put::File && !c.setAside) {
                EXPECT_EQ(TempDir::read(path), c.main);
            }
            // Compared in both directions: a folder or FIFO has to survive as what it was, and a
            // plain file must not have turned into either.
            EXPECT_EQ(std::filesystem::is_directory(path), c.put == Put::Folder);
            EXPECT_EQ(std::filesystem::is_fifo(path), c.put == Put::Fifo);
            if (!c.bak.empty()) {
                // A .bak may be the last sound copy, so while writing is blocked it has to stay
                // byte for byte as it was.
                EXPECT_EQ(TempDir::read(path + ".bak"), c.bak);
            }
        }
        // In each case something was wrong with the files, so none of them may go by without a
        // line in the log.
        EXPECT_FALSE(log.lines.empty());
    }
}
