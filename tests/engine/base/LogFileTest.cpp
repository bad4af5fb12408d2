// The log on disk: lines land in the file as they are logged, and the file is rotated before it
// passes its limit, keeping one older generation and never more.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/LogFile.h"
#include "tests/support/TempDir.h"

namespace {

std::string slurp(const std::string& path) {
    return TempDir::read(path);
}

TEST(LogFile, RotatesBeforeItsLimitAndKeepsOneOlderGeneration) {
    TempDir dir;
    const std::string path = dir.file("sect.log");
    constexpr std::size_t kLimit = 200;
    engine::LogFile log;
    ASSERT_TRUE(log.open(path, kLimit));
    // About 50 bytes a line with the time and level: four lines fit, the fifth begins a new file.
    for (int i = 0; i < 12; ++i)
        log.write(engine::LogLevel::Warning, "line " + std::to_string(i) + " of the rotation test");
    const std::string current = slurp(path), older = slurp(path + ".1");
    EXPECT_LE(current.size(), kLimit);
    EXPECT_LE(older.size(), kLimit);
    EXPECT_NE(current.find("[warning] line 11 of the rotation test\n"), std::string::npos);
    EXPECT_NE(older.find("line 7 "), std::string::npos);
    // The first lines went with the generation before: no ".2" or longer chain is kept.
    EXPECT_EQ(older.find("line 0 "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    log.close();

    // A file already at its limit when the game starts is rotated first; one under it is appended.
    TempDir again;
    const std::string big = again.write("sect.log", std::string(kLimit, 'x'));
    ASSERT_TRUE(log.open(big, kLimit));
    log.write(engine::LogLevel::Info, "fresh");
    EXPECT_EQ(slurp(big + ".1"), std::string(kLimit, 'x'));
    EXPECT_NE(slurp(big).find("[info] fresh\n"), std::string::npos);
    log.close();
    ASSERT_TRUE(log.open(big, kLimit));
    log.write(engine::LogLevel::Info, "appended");
    EXPECT_NE(slurp(big).find("fresh"), std::string::npos);
    EXPECT_NE(slurp(big).find("appended"), std::string::npos);
}

TEST(LogFile, AttachedItTakesEveryLineAndPassesItOn) {
    TempDir dir;
    std::vector<std::string> seen;
    engine::setLogSink([&seen](engine::LogLevel, std::string_view line) { seen.emplace_back(line); });
    {
        engine::LogFile log;
        ASSERT_TRUE(log.open(dir.file("sect.log")));
        log.attach();
        engine::logWarning("a missing frame %s", "x.png");
        engine::setLogSink({});
    }
    EXPECT_EQ(seen, std::vector<std::string>{"a missing frame x.png"});
    EXPECT_NE(slurp(dir.file("sect.log")).find("[warning] a missing frame x.png"), std::string::npos);
    // A folder that cannot take the file leaves the log as it was.
    engine::LogFile nowhere;
    EXPECT_FALSE(nowhere.open(dir.file("no/such/folder/sect.log")));
    nowhere.write(engine::LogLevel::Info, "dropped");
}

} // namespace
