// The headless runner on the real game: what a failing expectation and a malformed line report,
// what a dump holds, that pictures are written, and that the run ends cleanly when the game quits.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/DesktopHost.h"
#include "app/ScenarioRunner.h"
#include "engine/resources/DataFolderLock.h"
#include "engine/resources/FileUtils.h"
#include "tests/support/TempDir.h"

namespace {

// Tests here write a small script into a temporary folder, run the whole game in this process and
// judge it from outside: by the exit code, the captured messages and the files the script left
// behind. The script, the game's data folder and the outputs all live under the fixture's TempDir,
// and gtest builds a new fixture for each test. Within one test, though, a second run() finds the
// data folder as the first one left it, so a test that needs a fresh start has to remove it. Tests
// that need options run() does not offer fill in AppOptions themselves.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir_.file(name); }

    // Runs `script` as `sect --headless`; the runner's messages land in `err`.
    int run(const std::string& script, std::string* err = nullptr, int width = 800, int height = 480) {
        // The file name matters: messages start with it, so tests look for prefixes such as
        // "script.scn:3:". A later run() in the same test overwrites the script.
        const std::string path = file("script.scn");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the runner opens it.
        std::ofstream(path) << script;
        AppOptions o;
        o.headless = true;
        // The data folder is only named here, not created, so a test can tell from its absence
        // that the game never got as far as writing.
        o.dataDir = file("data");
        o.assetsDir = SECT_TEST_ASSETS_DIR;
        o.script = path;
        o.windowWidth = width;
        o.windowHeight = height;
        ::testing::internal::CaptureStderr();
        // Nothing may leave this function between starting the capture and collecting it: gtest
        // allows one stderr capture at a time, and starting another while one is open aborts the
        // process.
        int code = ScenarioRunner::runMain(o);
        std::string captured = ::testing::internal::GetCapturedStderr();
        // The capture is collected even when the caller passed no err, because collecting it is
        // also what ends it; the text is then dropped.
        if (err) *err = captured;
        return code;
    }

    // Parsing runs with exceptions off, so a missing or broken file comes back as a discarded
    // value that a caller can test with is_discarded() before indexing into it.
    nlohmann::json readJson(const std::string& name) const {
        std::ifstream in(file(name));
        return nlohmann::json::parse(in, nullptr, false);
    }

    TempDir dir_;
};

TEST_F(ScenarioRunnerTest, AFailingExpectationNamesItsLineAndBothValues) {
    // expected and found are fragments of the report, not whole lines. A path that leads nowhere
    // is reported as such and not as a wrong value: on the title no sect is open, so /sect is null
    // and /sect/gold gives "nothing at /sect/gold".
    struct Case {
        const char* line;
        const char* expected;
        const char* found;
    } cases[] = {
        {"expect screen 3", "screen 3", "screen 1"},
        {"expect text 1/5 \"Other studio\"", "\"Other studio\"", "\"Mặc Ngọc\""},
        {"expect frame 1/6/5 sound0.png", "sound0.png", "sound1.png"},
        {"expect visible 1/4 0", "0", "1"},
        {"expect json /player/soundOn false", "false", "true"},
        {"expect json /sect/gold 1000", "1000", "nothing at /sect/gold"},
        {"expect json /no/such/thing 1", "1", "nothing at /no/such/thing"},
        {"expect text 9/9/9 \"x\"", "a node at 9/9/9", "none"},
        {"tapnode 1/99", "a node at 1/99", "none"},
        {"tapframe no_such.png", "a visible node showing the frame no_such.png", "none"},
        {"taptext \"No such words\"", "a visible node showing the text \"No such words\"", "none"},
        {"expect text 1/6 \"x\"", "\"x\"", "a Menu, which has no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string err;
        EXPECT_EQ(
            run(std::string("# on the title screen\nwait 3.5\n") + c.line + "\nexpect screen 1\n", &err),
            ScenarioRunner::kFailed);
        EXPECT_NE(err.find("script.scn:3: " + std::string(c.line)), std::string::npos) << err;
        EXPECT_NE(err.find(std::string("expected: ") + c.expected), std::string::npos) << err;
        // The four spaces after "found:" are part of the format: they line its value up with the
        // one after "expected: ", both starting at the eleventh character.
        EXPECT_NE(err.find(std::string("found:    ") + c.found), std::string::npos) << err;
    }
}

TEST_F(ScenarioRunnerTest, ProfilePrintsEveryDrawnFrameAtExit) {
    // Loading, the fade and the title: every frame stepped one at a time and drawn in software.
    const std::string path = file("profile.scn");
    std::ofstream(path) << "wait 3.5\nexpect screen 1\n";
    AppOptions o;
    // run() neither sets profile nor captures stdout, where the profile is printed, so this test
    // builds its own options.
    o.headless = true;
    o.profile = true;
    o.dataDir = file("data");
    o.assetsDir = SECT_TEST_ASSETS_DIR;
    o.script = path;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ScenarioRunner::runMain(o), ScenarioRunner::kOk);
    const std::string out = ::testing::internal::GetCapturedStdout();
    // 3.5 seconds at 60 frames a second are 210 frames. The expectation that follows the wait
    // steps no frame of its own, or the count would be higher.
    EXPECT_NE(out.find("profile: 210 frames"), std::string::npos) << out;
    // Only the fixed start of each line is matched, since the measured figures differ between
    // machines and builds.
    for (const char* line : {"profile: CPU ms per frame: median ", "profile: allocations per frame: median ",
                             "profile: draw calls per frame: median ", "profile: after loading: max "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    // The title draws something, and what it draws is counted.
    EXPECT_EQ(out.find("draw calls per frame: median 0,"), std::string::npos) << out;
}

TEST_F(ScenarioRunnerTest, AMalformedLineStopsTheRunBeforeItStarts) {
    std::string err;
    EXPECT_EQ(run("wait 3.5\ndump " + file("early.json") + "\n\n# fine so far\ntap 400\n", &err),
              ScenarioRunner::kMalformed);
    EXPECT_NE(err.find("script.scn:5: malformed line"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(file("early.json"))) << "the game ran before the script was checked";
    EXPECT_FALSE(std::filesystem::exists(file("data"))) << "nothing is written for a script that cannot run";
}

TEST_F(ScenarioRunnerTest, AMissingScriptIsAnUnusableSetUp) {
    AppOptions o;
    o.headless = true;
    o.dataDir = file("data");
    o.assetsDir = SECT_TEST_ASSETS_DIR;
    o.script = file("absent.scn");
    ::testing::internal::CaptureStderr();
    // An unreadable script shares its exit status with a malformed one, so only the message tells
    // the two apart.
    EXPECT_EQ(ScenarioRunner::runMain(o), ScenarioRunner::kMalformed);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot read the script"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, DumpHoldsTheScreensThePlayerAndTheTree) {
    // One run makes two dumps: the first on the title, the second a second after the play button
    // was tapped, so that the change of screen shows in the data.
    ASSERT_EQ(run("clock 1700000000\nwait 3.5\ndump " + file("menu.json") + "\ntapnode 1/6/1\nwait 1\ndump " +
                  file("slots.json") + "\n"),
              ScenarioRunner::kOk);
    nlohmann::json menu = readJson("menu.json");
    // A fatal check, because the lookups below mean nothing on a discarded value.
    ASSERT_FALSE(menu.is_discarded());
    EXPECT_EQ(menu["currentModel"], 1);
    // The screens are keyed by text, since JSON object keys are strings, while currentModel is a
    // number.
    EXPECT_EQ(menu["screens"]["1"]["type"], "menu");
    EXPECT_TRUE(menu["overlays"].empty());
    EXPECT_EQ(menu["player"]["soundOn"], true);
    EXPECT_EQ(menu["sect"], nullptr);
    // The list has an entry for each of the three slots even when no game has been saved, whereas
    // sect stays null on the title.
    EXPECT_EQ(menu["sects"].size(), 3u);
    // The clock was set to 1700000000 and 3.5 seconds were then waited, which leaves at least
    // 1700000003 in whole seconds.
    EXPECT_GE(menu["clock"]["unix"].get<int64_t>(), 1700000003);
    const nlohmann::json& control = menu["tree"]["children"][0];
    EXPECT_EQ(control["type"], "GameControl");
    EXPECT_EQ(control["tag"], 0);
    const nlohmann::json& screen = control["children"][0];
    EXPECT_EQ(screen["type"], "menu");
    for (const char* key : {"type", "tag", "z", "position", "visible", "opacity", "enabled"})
        EXPECT_TRUE(screen.contains(key)) << key;
    // Labels carry their text and sprites their frame.
    bool sawText = false, sawFrame = false;
    // A std::function is used because the lambda calls itself by name, which a lambda held in an
    // auto variable cannot do. value() supplies a default for absent keys, so a node without text
    // or frame is passed over, and one without children ends the recursion.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        if (n.value("text", "") == "Mặc Ngọc") sawText = true;
        if (n.value("frame", "") == "sound1.png") sawFrame = true;
        for (const auto& c : n.value("children", nlohmann::json::array()))
            walk(c);
    };
    walk(menu["tree"]);
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(sawFrame);

    nlohmann::json slots = readJson("slots.json");
    EXPECT_EQ(slots["currentModel"], 2);
    EXPECT_EQ(slots["screens"]["2"]["type"], "selectok");
}

// The game keeps a name's bytes as the file has them; the dump and the expectations show bytes
// that are not UTF-8 as U+FFFD instead of stopping the run.
TEST_F(ScenarioRunnerTest, ANameThatIsNotUtf8IsDumpedAndComparedWithoutStopping) {
    // An ofstream does not create folders, so the data folder has to exist before the save file is
    // planted in it.
    std::filesystem::create_directories(file("data"));
    // The backslash is part of the file's name, not a folder separator. The bytes FF and FE can
    // never occur in valid UTF-8, so each is invalid by itself.
    std::ofstream(file("data/\\xmltumarssb.xml"), std::ios::binary)
        << "<atsb><a id=\"1\" name=\"M\xff\xfe\" iscreate=\"1\" lv=\"2\"/><a id=\"2\"/><a id=\"3\"/></atsb>";
    std::string err;
    // The expectation is meant to fail: only a failure prints the value found, which is how the
    // replaced name is seen in a message. The dump comes first so that it is written before the
    // failure.
    EXPECT_EQ(run("wait 3.5\ndump " + file("state.json") + "\nexpect json /sects/0/name \"x\"\n", &err),
              ScenarioRunner::kFailed);
    // EF BF BD is U+FFFD in UTF-8. It appears twice because each of the two bad bytes is replaced
    // separately.
    EXPECT_NE(err.find("found:    \"M\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << err;
    nlohmann::json state = readJson("state.json");
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["sects"][0]["name"], "M\xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(ScenarioRunnerTest, ShotWritesTheFrameAsAPicture) {
    ASSERT_EQ(run("wait 3.5\nshot " + file("menu.png") + "\n"), ScenarioRunner::kOk);
    std::ifstream in(file("menu.png"), std::ios::binary);
    // The buffer starts as eight zero bytes, so a missing or short file simply fails the
    // comparison below with the PNG signature.
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    std::string err;
    // The runner does not create the missing parent folder. The line is well formed and the fault
    // shows only when the command runs, hence kFailed and not kMalformed.
    EXPECT_EQ(run("shot " + file("no_such_folder/x.png") + "\n", &err), ScenarioRunner::kFailed);
    EXPECT_NE(err.find("cannot write the picture"), std::string::npos) << err;
}

TEST_F(ScenarioRunnerTest, DesignPointsReachTheSameButtonsInAnyWindow) {
    // The play button sits at design point (200, 260): on 1280 x 720 that is window point (320, 390).
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::string err;
        // Each axis is scaled separately: 1280 x 720 multiplies by 1.6 and 1.5, and 1024 x 768 by
        // 1.28 and 1.6, giving (256, 416). The check of /window proves the requested size was
        // really in use; without it the test would also pass if every run used 800 x 480.
        EXPECT_EQ(run("wait 3.5\ntap 200 260\nexpect screen 2\nexpect json /window [" + std::to_string(w) +
                          "," + std::to_string(h) + "]\n",
                      &err, w, h),
                  ScenarioRunner::kOk)
            << err;
        // The same button is now reached by its node path, and below by its picture, so all three
        // ways of tapping are tried at each size.
        EXPECT_EQ(run("wait 3.5\ntapnode 1/6/1\nexpect screen 2\n", &err, w, h), ScenarioRunner::kOk) << err;
        EXPECT_EQ(run("wait 3.5\ntapframe btplay.png\nexpect screen 2\n", &err, w, h), ScenarioRunner::kOk)
            << err;
    }
}

TEST_F(ScenarioRunnerTest, TapFrameTapsTheTopmostNodeShowingTheFrame) {
    // The three empty slots all show the same picture; the last one drawn, slot 3, is on top.
    std::string err;
    // Reaching screen 3 does not tell which slot took the tap, so the sect's id is checked as
    // well.
    EXPECT_EQ(run("wait 3.5\ntapframe btplay.png\nwait 1\ntapframe btselect_dis.png\nwait 2.5\n"
                  "expect screen 3\nexpect json /sect/id 3\n",
                  &err),
              ScenarioRunner::kOk)
        << err;
}

TEST_F(ScenarioRunnerTest, AShotOfALargeWindowDrawsTheWholeFrame) {
    // The menu's turning glow once crashed SDL's software rasteriser in a 2560 x 1440 shot.
    std::string err;
    // The wait of 2.55 seconds is about 153 frames and picks the moment of the glow's turn that is
    // drawn. A crash would take down the whole test process, so returning at all is part of the
    // result.
    EXPECT_EQ(run("wait 2.55\nshot " + file("large.png") + "\n", &err, 2560, 1440), ScenarioRunner::kOk)
        << err;
    EXPECT_TRUE(std::filesystem::exists(file("large.png")));
}

TEST_F(ScenarioRunnerTest, AMissingAssetsFolderIsAnUnusableSetUp) {
    const std::string path = file("script.scn");
    // The script is valid, so the refusal can only come from the assets folder.
    std::ofstream(path) << "wait 1\n";
    AppOptions o;
    o.headless = true;
    o.dataDir = file("data");
    o.assetsDir = file("no_assets_here");
    o.script = path;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ScenarioRunner::runMain(o), ScenarioRunner::kMalformed);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("does not exist"), std::string::npos);
}

// A folder given wrong is refused with the reason, before anything runs, and the desktop host gives
// it the same exit status as the runner (it never opens a window for it).
TEST_F(ScenarioRunnerTest, WrongFoldersAreRefusedWithTheReasonByBothHosts) {
    const std::string script = file("script.scn");
    std::ofstream(script) << "wait 1\n";
    const std::string aFile = file("plain_file");
    std::ofstream(aFile) << "x";
    // An empty assetsDir stands for the real test assets, so that case is wrong only in its data
    // folder.
    struct Case {
        std::string dataDir, assetsDir, says;
    };
    const Case cases[] = {
        {aFile, "", "is a file, not a folder"},
        {file("data"), aFile, "is not a folder"},
        {file("data"), file("no_assets_here"), "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        AppOptions o;
        o.dataDir = c.dataDir;
        o.assetsDir = c.assetsDir.empty() ? std::string(SECT_TEST_ASSETS_DIR) : c.assetsDir;
        o.script = script;
        o.headless = true;
        ::testing::internal::CaptureStderr();
        // The missing assets folder is expected as kMalformed in the test above and as kUsageExit
        // here, so the two constants must keep the same value.
        EXPECT_EQ(ScenarioRunner::runMain(o), kUsageExit);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.says), std::string::npos);
        // The same wrong folders now go to the desktop host, with the headless flag and the script
        // taken away.
        o.headless = false;
        o.script.clear();
        ::testing::internal::CaptureStderr();
        DesktopHost desktop;
        EXPECT_EQ(desktop.run(o), kUsageExit);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.says), std::string::npos);
    }
}

// A player arriving in the city reads every building's name at once: in the first view, each
// banner's label lies inside the window, below the top bar, above the hero strip and clear of the
// city's buttons. Read off the dump's boxes, which are in design points.
TEST_F(ScenarioRunnerTest, TheCitysFirstViewShowsEveryBuildingsNameClearOfTheBars) {
    ASSERT_EQ(run("clock 1700000000\nwait 3.5\ntap 200 260\nwait 1.0\ntapnode 2/5/77/1\nwait 2.5\n"
                  "expect screen 3\nshot " +
                  file("city.png") + "\ndump " + file("city.json") + "\n"),
              0);
    const nlohmann::json dump = readJson("city.json");
    // hub and background point into dump, which therefore has to outlive them and stay unchanged.
    const nlohmann::json* hub = nullptr;
    for (const auto& screen : dump["tree"]["children"][0]["children"])
        if (screen["tag"] == 3) hub = &screen;
    ASSERT_NE(hub, nullptr);
    struct Box {
        float left, bottom, right, top;
    };
    // A box is stored as x, y, width and height with y growing upwards, so y is the bottom edge
    // and y + height the top.
    auto boxOf = [](const nlohmann::json& node) {
        const auto& b = node["box"];
        const float x = b[0], y = b[1], w = b[2], h = b[3];
        return Box{x, y, x + w, y + h};
    };
    // The comparisons are strict, so boxes that merely touch do not overlap: a label ending at x =
    // 100 is clear of a button starting at 100.
    auto overlaps = [](const Box& a, const Box& b) {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    };
    // Starts at the design height and is lowered to the lowest bottom edge among the bar's nodes,
    // tags 68 to 71. If it is still 480 after the loop, none of them was found.
    float topBar = 480.f;
    std::vector<Box> buttons;
    const nlohmann::json* background = nullptr;
    for (const auto& child : (*hub)["children"]) {
        const int tag = child["tag"];
        if (tag == 68 || tag == 69 || tag == 70 || tag == 71) topBar = std::min(topBar, boxOf(child).bottom);
        if (tag == 76)
            for (const auto& item : child["children"])
                buttons.push_back(boxOf(item));
        // The background is recognised by its shape, a Sprite with more than 20 children, and not
        // by a tag. Should several match, the last one wins, so a new sprite with that many
        // children would disturb this search.
        if (child["type"] == "Sprite" && child.contains("children") && child["children"].size() > 20)
            background = &child;
    }
    // These three checks keep the test from passing emptily: without a bar, buttons or a
    // background, the comparisons below would have nothing to fail on.
    ASSERT_LT(topBar, 480.f);
    ASSERT_FALSE(buttons.empty());
    ASSERT_NE(background, nullptr);
    int names = 0;
    for (const auto& building : (*background)["children"]) {
        if (building["type"] != "MapObject" || !building.contains("children")) continue;
        for (const auto& part : building["children"]) {
            if (part["type"] != "LabelBMFont") continue;
            ++names;
            const std::string name = part["text"];
            SCOPED_TRACE(name);
            const Box box = boxOf(part);
            EXPECT_GE(box.left, 0.f);
            EXPECT_LE(box.right, 800.f);
            EXPECT_LE(box.top, topBar);
            EXPECT_GE(box.bottom, 90.f); // the hero strip's band
            for (const Box& button : buttons)
                EXPECT_FALSE(overlaps(box, button))
                    << "under a button at " << button.left << ", " << button.bottom;
        }
    }
    // The count catches labels that are gone or have changed type, which the loop would silently
    // skip.
    EXPECT_EQ(names, 5);
}

TEST_F(ScenarioRunnerTest, TypeWithoutAFocusedFieldFails) {
    std::string err;
    // Whether a field has the focus is known only while the game runs, so this line passes the
    // syntax check and fails at its turn.
    EXPECT_EQ(run("wait 3.5\ntype hello\n", &err), ScenarioRunner::kFailed);
    EXPECT_NE(err.find("no text field has the focus"), std::string::npos) << err;
}

TEST_F(ScenarioRunnerTest, CommandsAfterTheGameQuitFail) {
    // The close button ends the game: a script that stops there passes, one that goes on cannot.
    EXPECT_EQ(run("wait 3.5\ntapnode 1/6/6\n"), ScenarioRunner::kOk);
    std::string err;
    EXPECT_EQ(run("wait 3.5\ntapnode 1/6/6\nexpect screen 1\n", &err), ScenarioRunner::kFailed);
    EXPECT_NE(err.find("script.scn:3:"), std::string::npos) << err;
    EXPECT_NE(err.find("already quit"), std::string::npos) << err;
}

TEST_F(ScenarioRunnerTest, StandardInputRunsLineByLine) {
    // Lines run as they arrive, so an error late in the stream comes after the earlier commands ran.
    std::istringstream in("wait 3.5\ndump " + file("live.json") + "\nbogus\n");
    AppOptions o;
    o.dataDir = file("data");
    o.assetsDir = SECT_TEST_ASSETS_DIR;
    o.headless = true;
    // A script named "-" is read from the stream handed to runMain, and messages then call the
    // source "stdin".
    o.script = "-";
    ::testing::internal::CaptureStderr();
    const int code = ScenarioRunner::runMain(o, &in);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, ScenarioRunner::kMalformed);
    EXPECT_NE(err.find("stdin:3: malformed line"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(file("live.json")));
}

TEST_F(ScenarioRunnerTest, AWarningFailsTheRunUnlessTheScriptAllowsIt) {
    // A damaged sect file: the game keeps it aside and says so in one line while it loads.
    dir_.write("data/\\xmltumarssb.xml", "<atsb><a id=");
    std::string err;
    // The expectation itself holds, so the warning alone turns the run into a failure.
    EXPECT_EQ(run("wait 3.5\nexpect screen 1\n", &err), ScenarioRunner::kFailed);
    // The message carries no line number, since it concerns the whole run and not one command.
    EXPECT_NE(err.find("script.scn: the game logged 1 warning"), std::string::npos) << err;
    EXPECT_NE(err.find("  save file "), std::string::npos) << "the warning itself is quoted: " << err;
    EXPECT_NE(err.find("allow warnings"), std::string::npos) << err;

    // The first run moved the damaged file aside, so the folder is emptied and the file planted
    // again; otherwise the second run might have no warning to allow.
    std::filesystem::remove_all(file("data"));
    dir_.write("data/\\xmltumarssb.xml", "<atsb><a id=");
    // The permission comes after the wait in which the warning is logged and still covers it, so
    // its place in the script does not matter here. The line also shows that a comment may follow
    // a command.
    EXPECT_EQ(run("wait 3.5\nallow warnings # the damaged file is the point\nexpect screen 1\n", &err),
              ScenarioRunner::kOk)
        << err;
    // A clean run has nothing to allow.
    std::filesystem::remove_all(file("data"));
    EXPECT_EQ(run("wait 3.5\nexpect screen 1\n", &err), ScenarioRunner::kOk) << err;
}

// Input that cannot mean anything is refused with status 2 and the reason before the game runs,
// as `sect` on the command line takes it (options first, then the script); what does mean
// something runs. A folder without permission is refused only where access() says this process
// may not use it: under root mode bits do not bite, and the folder is then rightly used.
TEST_F(ScenarioRunnerTest, TheRunnerRefusesInputThatCannotMeanAnything) {
    const std::string noPermission = file("no_permission"), readOnly = file("read_only");
    std::filesystem::create_directories(noPermission);
    std::filesystem::create_directories(readOnly);
    std::filesystem::permissions(noPermission, std::filesystem::perms::none);
    std::filesystem::permissions(
        readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                      std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // X_OK is asked for as well because reaching files inside a folder needs search permission on
    // it, not just read and write.
    auto usable = [](const std::string& folder) { return ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0; };
    const std::string emptyAssets = file("empty_assets");
    std::filesystem::create_directories(emptyAssets);
    // The lock lives until the end of the test, so the folder is still taken when its case runs.
    // It has to turn away a second taker even within the same process.
    engine::DataFolderLock held;
    // Acquiring does not create the folder: the first try finds none and reports Unavailable. The
    // same object can try again once the folder exists.
    ASSERT_EQ(held.acquire(file("held")), engine::DataFolderLock::Result::Unavailable);
    std::filesystem::create_directories(file("held"));
    ASSERT_EQ(held.acquire(file("held")), engine::DataFolderLock::Result::Held);

    // args are added to a common command line; code is 2 for refused input and 0 for a run that
    // succeeds.
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int code;
        std::string says;
    };
    // Several cases sit just past a limit: 18446744073709551616 is 2^64, one more than 64 bits can
    // hold, and 16385 is one more than the widest window side. The accepted ones sit on or inside
    // it: -9223372036854775808 is the lowest signed 64-bit number, 4294967296 no longer fits in 32
    // bits, and the corners (0, 0) and (800, 480) count as on the screen. A drag must start on the
    // screen but may end off it, as at (900, -50). One frame is 1/60 of a second, hence 0.01666.
    const Case cases[] = {
        {{}, "wait 1\ntap -10 -10\n", 2, "script.scn:2: malformed line: tap wants a point on the 800 x 480"},
        {{}, "tap 5000 5000\n", 2, "script.scn:1: malformed line: tap wants a point on the 800 x 480"},
        {{}, "tap 800.5 10\n", 2, "design screen"},
        {{}, "drag -1 10 100 10\n", 2, "drag starts on the 800 x 480 design screen"},
        {{}, "wait 0\n", 2, "wait wants more than 0"},
        {{}, "seed 18446744073709551616\n", 2, "seed wants a whole number that fits in 64 bits"},
        {{}, "type \"a\tb\"\n", 2, "no key for a control character"},
        {{"--seed", "99999999999999999999"}, "wait 1\n", 2, "--seed wants a whole number from"},
        {{"--seed", "12abc"}, "wait 1\n", 2, "--seed wants a whole number from"},
        {{"--window", "16385x480"}, "wait 1\n", 2, "each side 1 to 16384"},
        {{"--assets", emptyAssets},
         "wait 1\n",
         2,
         "is not a built assets folder (it has no xmltumarstext.xml)"},
        {{"--data-dir", file("held")}, "wait 1\n", 2, "is in use by another copy of the game"},
        {{"--data-dir", noPermission},
         "wait 1\n",
         usable(noPermission) ? 0 : 2,
         "cannot use the data folder"},
        {{"--data-dir", readOnly}, "wait 1\n", usable(readOnly) ? 0 : 2, "cannot use the data folder"},
        // These mean something: a wait shorter than a frame steps one, a 64-bit seed is taken.
        {{}, "wait 0.01\nexpect json /clock/virtual 0.016666666666666666\n", 0, ""},
        {{"--seed", "4294967296"}, "seed -9223372036854775808\nwait 1\n", 0, ""},
        {{}, "tap 0 0\ntap 800 480\ndrag 400 240 900 -50\n", 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--script", file("script.scn")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Looks at args as it stands at the moment of the call, so the defaults below are added
        // only for options the case did not give.
        auto given = [&](const char* option) {
            return std::find(args.begin(), args.end(), option) != args.end();
        };
        if (!given("--data-dir")) args.insert(args.end(), {"--data-dir", file("data")});
        if (!given("--assets")) args.insert(args.end(), {"--assets", SECT_TEST_ASSETS_DIR});
        SCOPED_TRACE(testing::PrintToString(c.args) + " " + c.script);
        std::ofstream(file("script.scn")) << c.script;
        ::testing::internal::CaptureStderr();
        // Parsing happens inside the capture because bad options are reported on stderr at this
        // stage, before the runner is involved.
        const AppOptionsResult parsed = parseAppOptions(args);
        // When the parser refuses the options, its own exit code is the result and the runner is
        // not called.
        const int code = parsed.run ? ScenarioRunner::runMain(parsed.options) : parsed.exitCode;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << err;
        // The text is compared only for refusals. A permission case expects 0 where the process
        // may use the folder after all, and its message must then not be demanded.
        if (c.code != 0) {
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        }
    }
    // The rights are given back so that the temporary tree can be deleted. The checks in the loop
    // are EXPECTs, so a failing case still gets here.
    std::filesystem::permissions(noPermission, std::filesystem::perms::owner_all);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

} // namespace
