// FileUtils, the atomic write every saver uses, and the stored settings.

#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include "engine/resources/AtomicFile.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Restores the singletons' state that tests change.
struct FileUtilsGuard {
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
    EXPECT_EQ(fu->fullPathForFilename("map/city.tmx"), a.file("map/city.tmx"));
    EXPECT_EQ(fu->getFileData("map/city.tmx").value_or(""), "A");
    EXPECT_EQ(fu->getFileData("only-b.txt").value_or(""), "b");
    EXPECT_TRUE(fu->isFileExist(b.file("only-b.txt"))); // absolute
    EXPECT_FALSE(fu->isFileExist("map"));               // a folder is not a file
    LogCapture log;
    EXPECT_EQ(fu->fullPathForFilename("nothing.png"), "");
    EXPECT_FALSE(fu->getFileData("nothing.png"));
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
    ASSERT_TRUE(writeFileAtomically(path, "three", {.keepPrevious = true}));
    EXPECT_EQ(TempDir::read(path), "three");
    EXPECT_EQ(TempDir::read(path + ".bak"), "two");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"save.xml", "save.xml.bak"}));
    ASSERT_TRUE(writeFileAtomically(path, ""));
    EXPECT_EQ(TempDir::read(path), "");
    EXPECT_EQ(TempDir::read(path + ".bak"), "two"); // untouched without keepPrevious
}

TEST(AtomicFile, AFailureAtAnyStageLeavesTheOldFileIntact) {
    const std::string big(200000, 'n');
    for (auto stage : {AtomicWriteStage::Write, AtomicWriteStage::Fsync, AtomicWriteStage::Rename}) {
        TempDir dir;
        const std::string path = dir.file("save.xml");
        ASSERT_TRUE(writeFileAtomically(path, "old contents"));
        LogCapture log;
        {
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
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/folder/x.xml"), "x"));
    EXPECT_EQ(log.lines.size(), 1u);
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = FileUtils::getInstance()->getWritablePath();
        FileUtils::getInstance()->setWritablePath(dir_.path());
        UserDefault::purge();
    }
    void TearDown() override {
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
    UserDefault::purge();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 90000);
    EXPECT_FALSE(ud->getBoolForKey("tumarssound", true));
    EXPECT_EQ(ud->getIntegerForKey("negative", 0), -5);
    EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"UserDefault.xml"});
}

TEST_F(UserDefaultTest, ACorruptFileIsKeptAsideAndDefaultsAreUsed) {
    const std::string damaged = "<userDefault><entry key=\"tumarslogina\" value=\"7\"/><entry";
    dir_.write("UserDefault.xml", damaged);
    LogCapture log;
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 0);
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    ud->setIntegerForKey("tumarslogina", 1);
    const auto names = filesIn(dir_.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "UserDefault.xml");
    EXPECT_EQ(names[1].rfind("UserDefault.xml.corrupt-", 0), 0u);
    EXPECT_EQ(TempDir::read(dir_.file(names[1])), damaged);
}

TEST_F(UserDefaultTest, AValueOfTheWrongKindGivesTheDefault) {
    dir_.write("UserDefault.xml",
               "<userDefault><entry key=\"a\" value=\"12x\"/><entry key=\"b\" value=\"yes\"/></userDefault>");
    LogCapture log;
    auto* ud = UserDefault::getInstance();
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
    EXPECT_EQ(ud->getIntegerForKey("tumarslogina", 0), 4);
    EXPECT_TRUE(ud->flush());
    UserDefault::purge();
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("tumarslogina", 0), 4);
}
