// One copy of the game per data folder: the lock itself, and two real sect processes on one folder,
// where the second is refused (status 2, naming the folder and the holder) and the first's saves
// come through whole; a copy that dies, even by SIGKILL, lets the folder go.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/resources/DataFolderLock.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using engine::DataFolderLock;
using namespace std::chrono_literals;

TEST(DataFolderLock, OneHolderAtATimeUntilItLetsGo) {
    TempDir dir;
    DataFolderLock first;
    ASSERT_EQ(first.acquire(dir.path()), DataFolderLock::Result::Held);
    EXPECT_TRUE(first.isHeld());

    // A second lock is refused even in the same process, and learns who holds the folder.
    DataFolderLock second;
    EXPECT_EQ(second.acquire(dir.path()), DataFolderLock::Result::InUse);
    EXPECT_EQ(second.holderPid(), static_cast<long>(::getpid()));
    EXPECT_FALSE(second.isHeld());

    first.release();
    EXPECT_EQ(second.acquire(dir.path()), DataFolderLock::Result::Held);
    {
        DataFolderLock third;
        EXPECT_EQ(third.acquire(dir.path()), DataFolderLock::Result::InUse);
    }
    EXPECT_TRUE(second.isHeld()) << "a refused lock must not release the holder's";

    DataFolderLock nowhere;
    EXPECT_EQ(nowhere.acquire(dir.file("missing")), DataFolderLock::Result::Unavailable);
    EXPECT_FALSE(nowhere.error().empty());
}

// A sect process with its standard input from a pipe (when `feed` is given) and its standard
// error into a file.
struct Program {
    pid_t pid = -1;
    int input = -1; // the write end of its standard input, or -1

    static Program start(const std::vector<std::string>& args, const std::string& errFile, bool feed) {
        std::vector<char*> argv;
        std::string program = SECT_TEST_PROGRAM;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeFds[2] = {-1, -1};
        if (feed) {
            if (::pipe(pipeFds) != 0) std::abort();
            posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        Program p;
        if (posix_spawn(&p.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) p.pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (feed) {
            ::close(pipeFds[0]);
            p.input = pipeFds[1];
        }
        return p;
    }

    void send(const std::string& lines) const {
        ASSERT_EQ(::write(input, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }

    // Closes its standard input and waits for it: the exit status, or -1 when it did not exit.
    int finish() {
        if (input >= 0) ::close(input);
        input = -1;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

int runToEnd(const std::vector<std::string>& args, const std::string& errFile) {
    return Program::start(args, errFile, false).finish();
}

bool waitForFile(const std::string& path) {
    for (int i = 0; i < 600; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::map<std::string, std::string> savesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = TempDir::read(entry.path().string());
    return files;
}

// Into the city of slot 1, then 30 money become 1000 gold at the rice market, which saves.
const char* kBuyGold = "clock 1700000000\nwait 3.5\ntapnode 1/6/1\nwait 1.2\ntapnode 2/5/77/1\nwait 3\n"
                       "expect screen 3\ntapnode 3/76/3\nwait 1\ntapnode 12/5/110/1\ntapnode 12/5/110/4\n"
                       "wait 0.5\nkey back\nwait 0.5\nexpect json /sect/gold 2000\n";

TEST(DataFolderLock, ASecondCopyOnTheFolderIsRefusedAndTheFirstsSavesStay) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::vector<std::string> common = {"--headless", "--data-dir", data, "--assets",
                                             SECT_TEST_ASSETS_DIR};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };

    Program first = Program::start(with({"--script", "-"}), dir.file("first.err"), true);
    ASSERT_GT(first.pid, 0);
    first.send(std::string(kBuyGold) + "dump " + dir.file("first.json") + "\n");
    ASSERT_TRUE(waitForFile(dir.file("first.json"))) << TempDir::read(dir.file("first.err"));
    const std::map<std::string, std::string> before = savesIn(data);
    ASSERT_TRUE(before.count("\\xmltumarssb.xml"));

    // The second would found its own sect over the first's and save it on the way out.
    const std::string second =
        dir.write("second.scn", "wait 3.5\ntapnode 1/6/1\nwait 1.2\ntapnode 2/5/77/1\nwait 3\n");
    EXPECT_EQ(runToEnd(with({"--script", second}), dir.file("second.err")), 2);
    const std::string said = TempDir::read(dir.file("second.err"));
    EXPECT_NE(said.find("the data folder " + data + " is in use by another copy of the game (process " +
                        std::to_string(first.pid) + ")"),
              std::string::npos)
        << said;
    EXPECT_EQ(savesIn(data), before);

    // The first goes on playing as if nothing happened, and saves on its way out.
    first.send("expect json /sect/money 170\n");
    EXPECT_EQ(first.finish(), 0) << TempDir::read(dir.file("first.err"));

    // The folder is free again, and holds what the first copy bought.
    const std::string check = dir.write("check.scn", "clock 1700000100\nwait 3.5\ntapnode 1/6/1\nwait 1.2\n"
                                                     "tapnode 2/5/77/1\nwait 3\nexpect json /sect/gold 2000\n"
                                                     "expect json /sect/money 170\n");
    EXPECT_EQ(runToEnd(with({"--script", check}), dir.file("check.err")), 0)
        << TempDir::read(dir.file("check.err"));
}

TEST(DataFolderLock, ACopyKilledOnTheSpotLetsTheFolderGo) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::vector<std::string> args = {"--headless",         "--data-dir", data, "--assets",
                                           SECT_TEST_ASSETS_DIR, "--script",   "-"};
    Program holder = Program::start(args, dir.file("holder.err"), true);
    ASSERT_GT(holder.pid, 0);
    holder.send("wait 1\ndump " + dir.file("ready.json") + "\n");
    ASSERT_TRUE(waitForFile(dir.file("ready.json")));
    ::kill(holder.pid, SIGKILL);
    EXPECT_EQ(holder.finish(), -1);

    const std::string script = dir.write("after.scn", "wait 3.5\nexpect screen 1\n");
    std::vector<std::string> again = args;
    again.back() = script;
    EXPECT_EQ(runToEnd(again, dir.file("after.err")), 0) << TempDir::read(dir.file("after.err"));
}

} // namespace
