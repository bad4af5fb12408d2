#pragma once
// The headless runner: plays the real game with virtual time and a scripted finger, the null
// renderer behind it (an offscreen SdlRenderer only for `shot`). Exit codes: 0 every command ran
// and every expectation held, 1 an expectation failed (or a command could not act), 2 a
// malformed line or an unusable set-up.

#include <iosfwd>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/FrameProfile.h"
#include "app/ScenarioScript.h"
#include "engine/render/NullRenderer.h"

namespace engine {
class Node;
class SdlRenderer;
} // namespace engine

class GameHost;

class ScenarioRunner {
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;
    static constexpr int kMalformed = 2;

    // The whole headless session for `sect --headless`. A script of "-" is read from `input`
    // (standard input when null).
    static int runMain(const AppOptions& options, std::istream* input = nullptr);

    // `scriptName` names the script in messages ("flow.scn", "stdin"). The runner plays the game
    // of `host` (configured, not yet launched): it imports the null renderer and hears the
    // game's quit, and from then on reaches the game only through the host's exports.
    ScenarioRunner(std::string scriptName, GameHost& host);
    ~ScenarioRunner();

    // A script file is checked whole before anything runs; standard input runs line by line as
    // it arrives, so a program can drive the game interactively. The game must be running.
    int runScript(std::istream& in, bool checkFirst);
    // One command; kOk, kFailed (message printed), or kOk with gameQuit() set when the game ended.
    int run(const ScenarioCommand& command);
    bool gameQuit() const { return quit_; }
    // True once the script said `allow warnings`.
    bool allowsWarnings() const { return allowWarnings_; }
    // Every frame is stepped one at a time, drawn with the software renderer into an offscreen
    // picture of the window's size and recorded in `profile` (not owned). Before the launch.
    void setProfile(FrameProfile* profile);

    // The node at `path`: the controller's child with the first tag, then children by tag.
    static engine::Node* findNode(const std::vector<int>& path);
    // The node drawn last (so on top) among the visible ones, all of whose ancestors are visible,
    // that shows the sprite frame `frame` (tapframe) or the label text `text` (taptext).
    static engine::Node* findTopmost(const std::string& wanted, bool byFrame);
    // Design point to window point (y up) through the controller's scale.
    static engine::Vec2 toWindow(const engine::Vec2& design);

private:
    int failure(const ScenarioCommand& c, const std::string& expected, const std::string& found);
    int error(const ScenarioCommand& c, const std::string& what);
    void advance(double seconds);
    bool writeShot(const std::string& path);

    std::string name_;
    engine::NullRenderer null_;
    std::unique_ptr<engine::SdlRenderer> shot_; // made on the first shot
    GameHost& host_;
    FrameProfile* profile_ = nullptr;
    std::unique_ptr<engine::SdlRenderer> profiled_; // draws every frame while profiling
    bool quit_ = false;
    bool allowWarnings_ = false;
    bool langAtLaunch_ = false; // the script's `lang` line was taken up at launch
};
