// `sect --record`: a session played through the desktop host's event path (synthetic SDL
// events, uneven frame times, a window resized on the way) is written as a runner script that
// the headless runner replays to the same game state; the script's pieces read back as the
// runner's own commands and its waits step exactly the frames that passed.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/DesktopHost.h"
#include "app/DesktopInput.h"
#include "app/GameHost.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/SessionRecorder.h"
#include "app/StateDump.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/platform/HostRequests.h"
#include "game/shell/GameControl.h"
#include "tests/support/TempDir.h"

namespace {

// Checks that a recorded session becomes a script the runner can replay. Two tests call
// SessionRecorder directly with frame numbers and compare its commands and waits. The replay tests
// go through RecordedSession, which feeds SDL events to DesktopInput, whose recorder writes the
// script that ScenarioRunner then runs. Played session and replay use the same Director singleton
// in one process, so each session lives in an inner block and is shut down before its replay
// starts. The line filter below drops blank and # lines, leaving only commands to compare.
std::vector<std::string> commandLines(const std::string& script) {
    std::vector<std::string> out;
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

TEST(SessionRecorderTest, InputsBecomeCommandsAtTheirFrames) {
    std::ostringstream out;
    SessionRecorder r;
    r.openStream(out);
    r.begin(0, 42, 1700000000, 1280, 720);
    r.touchBegan(200, {200.f, 260.f});
    r.touchEnded(206, {200.f, 260.f}); // a click held six frames keeps its press frame
    // Waits count from the end of the previous command, not its start: release at 206 to press at
    // 240 is 34 frames, and 34 / 60 gives 0.566666667.
    r.touchBegan(240, {300.f, 100.f});
    r.touchEnded(240, {300.f, 100.f}); // pressed and let go in one frame: a tap
    r.touchBegan(270, {400.f, 300.f});
    r.touchMoved(272, {450.f, 300.f});
    r.touchMoved(275, {600.f, 300.f});
    r.touchEnded(282, {600.f, 300.f}); // a drag from its press to its release
    r.text(300, "R");
    // The text calls at frames 300, 305 and 309 join into one type command, placed at the last of
    // them: 309 - 282 = 27 frames, hence the wait of 0.45. The quote and backslash are escaped in
    // the script.
    r.text(305, "\xe1\xbb\x93"); // ồ
    r.text(309, "\"\\");
    r.backspace(330);
    r.back(331);
    // A cancelled touch leaves a # line but no command, so the next wait runs straight across it:
    // 400 - 331 = 69 frames, or 1.15 s.
    r.touchBegan(340, {10.f, 10.f});
    r.touchCancelled(345);
    r.clock(400, 1700000100);
    // The gap is 60 * 86400 + 1 frames, one frame more than a day, and comes out as two waits:
    // 86400 s, then a single frame.
    r.finish(400 + 60 * 86400 + 1, 3);
    const std::vector<std::string> expected = {
        "seed 42",          "clock 1700000000",
        "wait 3.333333333", "drag 200 260 200 260 6",
        "wait 0.566666667", "tap 300 100",
        "wait 0.5",         "drag 400 300 600 300 12",
        "wait 0.45",        "type \"R\xe1\xbb\x93\\\"\\\\\"",
        "wait 0.35",        "key backspace",
        "wait 0.016666667", "key back",
        "wait 1.15",        "clock 1700000100",
        "wait 86400",       "wait 0.016666667",
        "expect screen 3",
    };
    const std::vector<std::string> lines = commandLines(out.str());
    EXPECT_EQ(lines, expected);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_TRUE(ScenarioScript::parseLine(lines[i], static_cast<int>(i + 1)).ok());
    }
    // Index 9 is the type command; parsing it must undo the escapes and give back the letters as
    // they were typed.
    EXPECT_EQ(ScenarioScript::parseLine(lines[9], 1).command->text, "R\xe1\xbb\x93\"\\");
    EXPECT_NE(out.str().find("# a touch was cancelled"), std::string::npos);
}

TEST(SessionRecorderTest, WaitsStepExactlyTheFramesThatPassed) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    uint64_t total = 0;
    // The director is not reset between lengths, so rounding left over from one wait would carry
    // into the next. One frame is written as 0.016666667, slightly over 1/60, while 200 frames are
    // 3.333333333, slightly under; the running total must still match after every length, up to
    // 80200 frames.
    for (uint64_t frames = 1; frames <= 400; ++frames) {
        std::istringstream waits(SessionRecorder::waitLines(frames));
        std::string line;
        while (std::getline(waits, line)) {
            ScenarioScript::Parsed p = ScenarioScript::parseLine(line, 1);
            ASSERT_TRUE(p.ok() && p.command) << line;
            director->advance(p.command->seconds);
        }
        total += frames;
        ASSERT_EQ(director->getFrameCount(), total) << frames << " frames";
    }
    director->reset();
}

// A session in a 1280 x 720 window, fed to the desktop host's event handling as SDL events.
class RecordedSession {
public:
    RecordedSession(const std::string& dataDir, SessionRecorder& recorder) {
        engine::Audio::set(nullptr);
        engine::Director::getInstance()->reset(); // frames counted from zero, as in the replay
        AppOptions o;
        o.dataDir = dataDir;
        o.assetsDir = SECT_TEST_ASSETS_DIR;
        ok_ = host_.configure(o, 1280, 720) && host_.launch();
        // The input object exists only when configure and launch both succeeded, so a test must
        // assert ok() before it calls play or sends an event.
        if (ok_) input_ = std::make_unique<DesktopInput>(host_, nullptr, nullptr, 1280, 720, &recorder);
    }
    ~RecordedSession() { host_.shutDown(); }
    bool ok() const { return ok_; }
    GameHost& host() { return host_; }

    // Real frames are uneven; the recorded session still steps whole 1/60 s frames.
    void play(double seconds) {
        static const float kSteps[] = {0.013f, 0.021f, 0.017f, 0.0305f};
        double left = seconds;
        for (int i = 0; left > 0; ++i) {
            const float dt = kSteps[i % 4];
            input_->step(dt);
            left -= dt;
        }
    }
    void send(SDL_Event e) { input_->handle(e); }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        send(e);
    }
    // A click on window pixel (x, y), y down, held for a few frames.
    void click(int x, int y) {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        play(0.07);
        mouse(SDL_MOUSEBUTTONUP, x, y);
    }
    // A click on the centre of the node at `path` (tags below the controller).
    void clickNode(const std::vector<int>& path) {
        engine::Node* node = ScenarioRunner::findNode(path);
        ASSERT_NE(node, nullptr);
        const engine::Size& s = node->getContentSize();
        const engine::Vec2 p = node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f});
        click(static_cast<int>(p.x + 0.5f), input_->height() - static_cast<int>(p.y + 0.5f));
    }
    void drag(int x1, int y1, int x2, int y2) {
        mouse(SDL_MOUSEBUTTONDOWN, x1, y1);
        for (int i = 1; i <= 8; ++i) {
            play(0.02);
            mouse(SDL_MOUSEMOTION, x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8);
        }
        play(0.05);
        mouse(SDL_MOUSEBUTTONUP, x2, y2);
    }
    void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        send(e);
    }
    void text(const char* letters) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, letters, sizeof e.text.text - 1);
        send(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        send(e);
    }
    void resize(int w, int h) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = w;
        e.window.data2 = h;
        send(e);
    }
    void finish(bool gameEnded = false) { input_->finish(gameEnded); }

private:
    // Declared before the input object, which is built on it, so that the input is destroyed
    // first.
    GameHost host_;
    std::unique_ptr<DesktopInput> input_;
    bool ok_ = false;
};

TEST(SessionRecorderTest, ARecordingThatCannotBeWrittenStopsBeforeTheWindow) {
    TempDir dir;
    // The recording path given is an existing directory, which cannot be opened as a file for
    // writing. Parsing still succeeds; the failure has to come from run.
    AppOptionsResult parsed = parseAppOptions(std::vector<std::string>{
        "--record", dir.path(), "--data-dir", dir.file("data"), "--assets", SECT_TEST_ASSETS_DIR});
    ASSERT_TRUE(parsed.run);
    EXPECT_EQ(parsed.options.record, dir.path());
    ::testing::internal::CaptureStderr();
    DesktopHost host;
    EXPECT_EQ(host.run(parsed.options), kUsageExit);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write the recording " + dir.path()), std::string::npos) << err;
}

TEST(SessionRecorderTest, ASessionTheGameEndedItselfReplaysToItsEnd) {
    TempDir dir;
    std::ostringstream script;
    SessionRecorder recorder;
    recorder.openStream(script);
    {
        RecordedSession s(dir.file("played"), recorder);
        ASSERT_TRUE(s.ok());
        s.play(8.0);
        s.clickNode({1, 6, 6}); // the title screen's close button
        ASSERT_TRUE(quitRequested());
        // The quit request is process-wide state, so it is cleared before the replay runs in this
        // same process.
        clearQuitRequest();
        s.finish(true);
    }
    const std::string text = script.str();
    // A session ended by the game itself must carry no expect line, unlike one finished with the
    // default argument.
    EXPECT_EQ(text.find("expect"), std::string::npos) << text;
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.file("replayed");
    o.assetsDir = SECT_TEST_ASSETS_DIR;
    o.script = dir.write("session.scn", text);
    EXPECT_EQ(ScenarioRunner::runMain(o), ScenarioRunner::kOk) << text;
}

TEST(SessionRecorderTest, TheRunnerReplaysARecordedSessionToTheSameState) {
    TempDir dir;
    std::ostringstream script;
    SessionRecorder recorder;
    recorder.openStream(script);
    nlohmann::json recorded;
    long seed = 0;
    {
        RecordedSession s(dir.file("played"), recorder);
        ASSERT_TRUE(s.ok());
        seed = s.host().seed();
        s.play(3.5);
        // The 800 x 480 design is stretched to 1280 x 720, factors 1.6 and 1.5: x = 200 * 1.6 =
        // 320, y = 720 - 260 * 1.5 = 330.
        s.click(320, 330); // the menu's play button, design (200, 260)
        s.play(1.0);
        s.clickNode({2, 5, 77, 1}); // slot 1
        s.play(2.2);
        ASSERT_EQ(GameHost::controller()->getCurrentModel(), 3);
        s.play(1.0);
        s.drag(640, 270, 960, 270); // the map, design (400, 300) to (600, 300)
        s.play(0.3);
        s.click(304, 135); // the ripe tree on the third plot, design (190, 390)
        s.play(0.5);
        // The player makes the window smaller: the game lays itself out again and the clicks
        // after it still land on the same buttons.
        s.resize(1000, 600);
        EXPECT_FLOAT_EQ(GameHost::controller()->getScreenScaleX(), 1.25f);
        s.play(0.2);
        s.clickNode({3, 76, 5}); // rename the sect
        s.play(0.8);
        ASSERT_EQ(GameHost::controller()->getCurrentModel(), 14);
        s.clickNode({14, 5, 71});
        // The letters come 0.1 s apart yet must be recorded as one type command. The extra x gives
        // the backspace something to remove, leaving the name checked below.
        for (const char* letter : {"R", "\xe1\xbb\x93", "n", "g", "x"}) {
            s.text(letter);
            s.play(0.1);
        }
        s.key(SDLK_BACKSPACE);
        s.play(0.2);
        s.clickNode({14, 5, 110, 1});
        s.play(0.3);
        s.key(SDLK_ESCAPE);
        s.play(40.0); // raids run on random numbers
        s.finish();
        // Captured after finish but inside the block, while the game is still running.
        recorded = StateDump::capture();
    }
    // These checks show that the typing and the plot click really changed the game, so the
    // comparison below cannot pass on two untouched states.
    ASSERT_EQ(recorded["sect"]["name"], "Rồng");
    ASSERT_LT(recorded["plots"][2]["step"], 4);

    const std::string text = script.str();
    EXPECT_NE(text.find("seed " + std::to_string(seed) + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nclock "), std::string::npos);
    EXPECT_NE(text.find("\ndrag "), std::string::npos);
    EXPECT_NE(text.find("type \"Rồngx\"\nwait"), std::string::npos) << text;
    EXPECT_NE(text.find("\nkey backspace\n"), std::string::npos);
    EXPECT_NE(text.find("\nkey back\n"), std::string::npos);
    EXPECT_NE(text.find("# the window is now 1000x600"), std::string::npos);

    // The dump command is appended after the recording's last line, so it writes the state reached
    // once all of the session has been replayed.
    const std::string scriptPath =
        dir.write("session.scn", text + "dump " + dir.file("replayed.json") + "\n");
    AppOptions o;
    o.headless = true;
    o.dataDir = dir.file("replayed");
    o.assetsDir = SECT_TEST_ASSETS_DIR;
    o.script = scriptPath;
    ASSERT_EQ(ScenarioRunner::runMain(o), ScenarioRunner::kOk) << text;
    std::ifstream in(dir.file("replayed.json"));
    // With exceptions turned off, unreadable JSON gives a discarded value instead of throwing.
    const nlohmann::json replayed = nlohmann::json::parse(in, nullptr, false);
    for (const char* part : {"currentModel", "sect", "heroes", "items", "plots", "clock"}) {
        SCOPED_TRACE(part);
        if (std::string(part) == "clock") {
            EXPECT_EQ(replayed["clock"]["unix"], recorded["clock"]["unix"]);
            EXPECT_EQ(replayed["clock"]["frames"], recorded["clock"]["frames"]);
        } else {
            EXPECT_EQ(replayed[part], recorded[part]);
        }
    }
}

// Every file of a data folder but the lock, which names the process that held it.
std::map<std::string, std::string> savesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "sect.lock") files[name] = TempDir::read(entry.path().string());
    }
    return files;
}

// A name typed with a slip mended by Backspace and ended with Enter, then the window minimised
// (the game saves there) and restored a second later: the replay writes the same files, the
// previous generations (.bak) included, byte for byte.
TEST(SessionRecorderTest, TypedTextEnterBackspaceAndABackgroundSaveReplayToTheSameFiles) {
    TempDir dir;
    std::ostringstream script;
    SessionRecorder recorder;
    recorder.openStream(script);
    {
        RecordedSession s(dir.file("played"), recorder);
        ASSERT_TRUE(s.ok());
        s.play(3.5);
        s.click(320, 330); // the menu's play button
        s.play(1.0);
        s.clickNode({2, 5, 77, 1}); // slot 1 founds a sect
        s.play(2.2);
        ASSERT_EQ(GameHost::controller()->getCurrentModel(), 3);
        s.clickNode({3, 76, 5}); // rename the sect
        s.play(0.8);
        s.clickNode({14, 5, 71}); // the name field
        for (const char* letter : {"L", "o", "n", "g", "x"}) {
            s.text(letter);
            s.play(0.1);
        }
        s.key(SDLK_BACKSPACE);
        s.play(0.1);
        s.key(SDLK_RETURN);
        s.play(0.2);
        s.clickNode({14, 5, 110, 1}); // confirm: the new name is saved
        s.play(1.0);
        s.window(SDL_WINDOWEVENT_MINIMIZED);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100)); // a second away, on the clock
        s.window(SDL_WINDOWEVENT_RESTORED);
        // The trees grow on, so the save at the end differs from the one in the background, which
        // is then the previous generation.
        s.play(120.0);
        s.finish();
    }
    const std::string text = script.str();
    const std::size_t typed = text.find("\ntype \"Longx\"\n");
    const std::size_t erased = text.find("\nkey backspace\n", typed);
    EXPECT_NE(typed, std::string::npos) << text;
    EXPECT_NE(erased, std::string::npos) << text;
    EXPECT_NE(text.find("\nkey enter\n", erased), std::string::npos) << text;
    EXPECT_NE(text.find("\nbackground\nclock "), std::string::npos) << text;
    EXPECT_NE(text.find("\nforeground\n"), std::string::npos) << text;
    const std::map<std::string, std::string> played = savesIn(dir.file("played"));
    ASSERT_TRUE(played.count("\\xmltumarssb.xml.bak")) << "the background save keeps a generation";
    EXPECT_NE(played.at("\\xmltumarssb.xml").find("Long"), std::string::npos);

    AppOptions o;
    o.headless = true;
    o.dataDir = dir.file("replayed");
    o.assetsDir = SECT_TEST_ASSETS_DIR;
    o.script = dir.write("session.scn", text);
    ASSERT_EQ(ScenarioRunner::runMain(o), ScenarioRunner::kOk) << text;
    const std::map<std::string, std::string> replayed = savesIn(dir.file("replayed"));
    EXPECT_EQ(replayed.size(), played.size());
    for (const auto& [name, bytes] : played) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(replayed.count(name));
        EXPECT_EQ(replayed.at(name), bytes);
    }
}

} // namespace
