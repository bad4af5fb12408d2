/*
 * Plays a script against the running game by sending it touches, keys and stretches of time, then
 * compares what the game shows with what the script expects. runMain reads and checks the script,
 * configures and launches a GameHost, hands the script to runScript and shuts the host down while
 * the runner still exists. runScript parses the lines and passes the commands to run one at a
 * time, stopping at the first result other than kOk. The game holds two things of the runner, the
 * renderer it draws into and a quit callback that sets quit_, both installed before the launch.
 */
#include "app/ScenarioRunner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/GameHost.h"
#include "app/StateDump.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameExports.h"

using Kind = ScenarioCommand::Kind;

namespace {

constexpr int kFinger = 0;

std::string quote(const std::string& s) {
    return StateDump::text(nlohmann::json(s));
}

// Visits the visible tree in drawing order (children below z 0, the node, the other children).
void visitDrawn(engine::Node& node, const std::function<void(engine::Node&)>& fn) {
    // A hidden node ends the descent, so its whole subtree is skipped even where the children's
    // own flags say visible.
    if (!node.isVisible()) return;
    const auto& children = node.getChildren();
    // Both loops share the index: the first stops at the first child with z 0 or above, and the
    // second goes on from there after the node itself. This relies on the children being sorted by
    // z order.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visitDrawn(*children[i], fn);
    fn(node);
    for (; i < children.size(); ++i)
        visitDrawn(*children[i], fn);
}

// Press and release come with no game time between them, so a tap does not advance the clock; a
// script that needs the effect of later frames has to wait for them.
void tap(const GameExports& game, engine::Vec2 window) {
    game.touch(TouchPhase::Began, kFinger, window);
    game.touch(TouchPhase::Ended, kFinger, window);
}

// The centre is worked out in the node's own coordinates, (40, 20) for a node of 80 by 40, and
// goes through the node's transform. The result is used as a window point directly, without
// toWindow, which is for design points.
void tapCentre(const GameExports& game, engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    tap(game, node->convertToWorldSpace({s.width * 0.5f, s.height * 0.5f}));
}

// {3, 12} becomes "3/12"; an empty path gives an empty text.
std::string pathText(const std::vector<int>& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i)
        out += (i ? "/" : "") + std::to_string(path[i]);
    return out;
}

// Counts the warning and error lines logged while it lives, passing every line on to the sink
// that was in place.
class WarningCount {
public:
    // The old sink is saved before the new one replaces it, since the new one forwards to it. The
    // installed function holds `this`, which is why the object cannot be copied and has to stay in
    // place while it is installed.
    WarningCount() : previous_(engine::logSink()) {
        engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
            // Counts on the log levels being ordered by severity, so that everything from Warning
            // upwards is included.
            if (level >= engine::LogLevel::Warning) {
                // The line arrives as a view, so its characters are copied to outlast the call.
                // Past kKept lines the count still grows: twelve warnings give a count of 12 and
                // five kept lines.
                if (lines_.size() < kKept) lines_.emplace_back(line);
                ++count_;
            }
            previous_(level, line);
        });
    }
    // Puts the old sink back before the members go, as the installed function would otherwise
    // write into a dead object.
    ~WarningCount() { engine::setLogSink(previous_); }
    WarningCount(const WarningCount&) = delete;
    WarningCount& operator=(const WarningCount&) = delete;

    int count() const { return count_; }
    const std::vector<std::string>& first() const { return lines_; }

private:
    static constexpr std::size_t kKept = 5;
    engine::LogSink previous_;
    std::vector<std::string> lines_;
    int count_ = 0;
};

} // namespace

// The host receives a pointer to null_ and a callback holding `this`, so the game must be shut
// down before the runner is destroyed. The callback merely sets a flag: the command under way
// finishes, and runScript looks at the flag before the next one.
ScenarioRunner::ScenarioRunner(std::string scriptName, GameHost& host)
    : name_(std::move(scriptName)), host_(host) {
    host_.imports().renderer = &null_;
    host_.imports().quit = [this] { quit_ = true; };
}

// The game let go of the renderers at its shutdown.
ScenarioRunner::~ScenarioRunner() = default;

// For an expectation that did not hold or a node that was not found. Returns kFailed so that a
// caller can print and leave in one statement.
int ScenarioRunner::failure(const ScenarioCommand& c, const std::string& expected, const std::string& found) {
    std::fprintf(stderr, "%s:%d: %s\n  expected: %s\n  found:    %s\n", name_.c_str(), c.line,
                 c.source.c_str(), expected.c_str(), found.c_str());
    return kFailed;
}

// For a command that could not act, where there is no expected and found pair to print; the exit
// code is the same as for failure.
int ScenarioRunner::error(const ScenarioCommand& c, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n  %s\n", name_.c_str(), c.line, c.source.c_str(), what.c_str());
    return kFailed;
}

// The controller is the starting point and not part of the path, so an empty path gives null and
// not the controller. The test inside the loop covers both a missing controller and a child
// missing halfway. Visibility is not looked at.
engine::Node* ScenarioRunner::findNode(const std::vector<int>& path) {
    engine::Node* node = GameHost::controller();
    for (int tag : path) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return path.empty() ? nullptr : node;
}

engine::Node* ScenarioRunner::findTopmost(const std::string& wanted, bool byFrame) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    engine::Node* found = nullptr;
    // Each match overwrites the one before, so the last one drawn remains. `known` starts false
    // for every node and has to come back true, which keeps a node that has no text or frame at
    // all from matching.
    visitDrawn(*scene, [&](engine::Node& n) {
        bool known = false;
        const std::string shown = byFrame ? StateDump::frameOf(n, known) : StateDump::textOf(n, known);
        if (known && shown == wanted) found = &n;
    });
    return found;
}

engine::Vec2 ScenarioRunner::toWindow(const engine::Vec2& design) {
    return gameExports().toWindow(design);
}

// Without a profile, or when the offscreen renderer cannot be made, the import goes back to null_
// and advance takes its plain path, recording nothing.
void ScenarioRunner::setProfile(FrameProfile* profile) {
    profile_ = profile;
    profiled_ = profile ? engine::SdlRenderer::createOffscreen(host_.width(), host_.height()) : nullptr;
    host_.imports().renderer = profiled_ ? static_cast<engine::Renderer*>(profiled_.get()) : &null_;
}

void ScenarioRunner::advance(double seconds) {
    const GameExports& game = host_.game();
    if (profile_ && profiled_) {
        // Frame by frame, each drawn, as the window would; the same whole frames as one advance.
        const double step = GameExports::kFrameStep;
        // The small addition guards against rounding: a wait of 3 frames may divide to 2.9999999,
        // which floor alone would cut to 2.
        const long frames = static_cast<long>(std::floor(seconds / step + 1e-6));
        for (long i = 0; i < frames; ++i) {
            // The measured span holds both the game's step and its drawing. The null passed to
            // draw selects the imported renderer, which is profiled_ here.
            profile_->beginFrame();
            game.advance(step);
            game.draw(nullptr);
            profile_->endFrame(profiled_->lastFrameStats().drawCalls, game.screen(),
                               profiled_->uploadCpuMs());
        }
        // What is left of less than a frame is advanced without being drawn or recorded; rounding
        // can make it slightly negative, and then it is dropped.
        const double rest = seconds - static_cast<double>(frames) * step;
        if (rest > 0.0) game.advance(rest);
        return;
    }
    game.advance(seconds);
    // One draw into the null renderer walks the tree as the window would.
    game.draw(nullptr);
}

// Draws the state as the last command left it, without advancing time. The offscreen renderer is
// kept between shots and made anew when the window size differs. False means that either the
// renderer or the file could not be made.
bool ScenarioRunner::writeShot(const std::string& path) {
    const int w = host_.width(), h = host_.height();
    if (!shot_ || shot_->width() != w || shot_->height() != h)
        shot_ = engine::SdlRenderer::createOffscreen(w, h);
    if (!shot_) return false;
    host_.game().draw(shot_.get());
    return shot_->savePng(path);
}

// Carries out one command. Failures return from inside their case with the message already
// printed, so reaching the end means kOk.
int ScenarioRunner::run(const ScenarioCommand& c) {
    const GameExports& game = host_.game();
    int result = kOk;
    switch (c.kind) {
    case Kind::Wait:
        advance(static_cast<double>(c.frames) * GameExports::kFrameStep);
        break;
    case Kind::Tap:
        tap(game, toWindow(c.from));
        break;
    case Kind::Drag: {
        // The finger moves in equal steps, one frame apart, so scrolling sees a real speed.
        const engine::Vec2 a = toWindow(c.from), b = toWindow(c.to);
        // From x 0 to 100 in 4 steps the finger moves to 25, 50, 75 and 100, with a frame passing
        // before each move. It is released at the end point with no time after the last move. With
        // no steps the loop is skipped, division included, and the finger is pressed and released
        // at once.
        game.touch(TouchPhase::Began, kFinger, a);
        for (int i = 1; i <= c.steps; ++i) {
            advance(GameExports::kFrameStep);
            const float t = static_cast<float>(i) / static_cast<float>(c.steps);
            game.touch(TouchPhase::Moved, kFinger, a + (b - a) * t);
        }
        game.touch(TouchPhase::Ended, kFinger, b);
        break;
    }
    // The position is a design point and is converted; c.to is handed on as it stands.
    case Kind::Wheel:
        game.wheel(toWindow(c.from), c.to);
        break;
    case Kind::TapNode: {
        engine::Node* node = findNode(c.path);
        if (!node) return failure(c, "a node at " + pathText(c.path), "none");
        // The touch goes to a point on the screen and not to the node itself, so the game decides
        // what receives it. Unlike the search by frame or text, the path lookup also accepts a
        // hidden node.
        tapCentre(game, node);
        break;
    }
    case Kind::TapFrame:
    case Kind::TapText: {
        const bool byFrame = c.kind == Kind::TapFrame;
        engine::Node* node = findTopmost(c.text, byFrame);
        if (!node)
            return failure(c,
                           std::string("a visible node showing the ") + (byFrame ? "frame " : "text ") +
                               (byFrame ? c.text : quote(c.text)),
                           "none");
        tapCentre(game, node);
        break;
    }
    case Kind::KeyBack:
        game.key(GameKey::Back);
        break;
    case Kind::KeyBackspace:
        if (!game.key(GameKey::Backspace)) return error(c, "no text field has the focus");
        break;
    case Kind::KeyEnter:
        if (!game.key(GameKey::Enter)) return error(c, "no text field has the focus");
        break;
    case Kind::Type: {
        // Letters go to the field as typed text, and Enter as its key, as the desktop sends them:
        // the field refuses a text holding a control character whole. Enter may end the editing,
        // so the field is looked up again for what follows it.
        std::size_t at = 0;
        // Cuts the text at line breaks: "ab\ncd" is sent as "ab", the Enter key, then "cd". An
        // empty text sends nothing and succeeds.
        while (at < c.text.size()) {
            const bool enter = c.text[at] == '\n';
            const std::size_t next = enter ? at + 1 : c.text.find('\n', at);
            const std::size_t stop = next == std::string::npos ? c.text.size() : next;
            const bool typed = enter ? game.key(GameKey::Enter) : game.text(c.text.substr(at, stop - at));
            if (!typed)
                return error(c, at == 0 ? "no text field has the focus"
                                        : "no text field has the focus after Enter; the rest is not typed");
            at = stop;
        }
        break;
    }
    case Kind::Background:
        // Background and foreground must alternate; a repeated one is reported instead of being
        // passed to the host a second time.
        if (host_.isInBackground()) return error(c, "the game is already in the background");
        host_.enterBackground();
        break;
    case Kind::Foreground:
        if (!host_.isInBackground()) return error(c, "the game is not in the background");
        host_.enterForeground();
        break;
    case Kind::ExpectScreen: {
        const int shown = game.screen();
        // A negative number stands for no running game and gets its own message, so it is not
        // mistaken for a wrong screen.
        if (shown < 0) return failure(c, "screen " + std::to_string(c.number), "no game running");
        if (shown != c.number)
            return failure(c, "screen " + std::to_string(c.number), "screen " + std::to_string(shown));
        break;
    }
    case Kind::ExpectText:
    case Kind::ExpectFrame:
    case Kind::ExpectEnabled:
    case Kind::ExpectVisible: {
        engine::Node* node = findNode(c.path);
        if (!node) return failure(c, "a node at " + pathText(c.path), "none");
        // The StateDump calls report through `known` whether this kind of node has the property at
        // all, which separates a wrong value from a path that leads to the wrong kind of node.
        bool known = true;
        if (c.kind == Kind::ExpectText) {
            std::string text = StateDump::textOf(*node, known);
            if (!known)
                return failure(c, quote(c.text),
                               std::string("a ") + node->typeName() + ", which has no text");
            if (text != c.text) return failure(c, quote(c.text), quote(text));
        } else if (c.kind == Kind::ExpectFrame) {
            std::string frame = StateDump::frameOf(*node, known);
            if (!known)
                return failure(c, c.text, std::string("a ") + node->typeName() + ", which shows no frame");
            if (frame != c.text) return failure(c, c.text, frame.empty() ? "no frame" : frame);
        } else if (c.kind == Kind::ExpectEnabled) {
            bool enabled = StateDump::enabledOf(*node, known);
            if (!known)
                return failure(c, std::to_string(c.number),
                               std::string("a ") + node->typeName() + ", which has no enabled state");
            if (enabled != (c.number == 1)) return failure(c, std::to_string(c.number), enabled ? "1" : "0");
        } else {
            // Tests the node's own flag alone: a node under a hidden parent still counts as 1
            // here, though taptext and tapframe would pass it over.
            bool visible = node->isVisible();
            if (visible != (c.number == 1)) return failure(c, std::to_string(c.number), visible ? "1" : "0");
        }
        break;
    }
    case Kind::ExpectJson: {
        nlohmann::json state = StateDump::capture();
        nlohmann::json::json_pointer pointer(c.text);
        // Looked up before the access, because at() throws when nothing is there.
        if (!state.contains(pointer)) return failure(c, StateDump::text(c.value), "nothing at " + c.text);
        const nlohmann::json& found = state.at(pointer);
        // 1000 and 1000.0 are the same number to a script.
        bool same = found == c.value;
        if (!same && found.is_number() && c.value.is_number())
            same = found.get<double>() == c.value.get<double>();
        if (!same) return failure(c, StateDump::text(c.value), StateDump::text(found));
        break;
    }
    case Kind::Dump: {
        std::ofstream out(c.text, std::ios::binary | std::ios::trunc);
        out << StateDump::text(StateDump::capture(), 2) << '\n';
        // Closed before the test because buffered output may fail only when it is flushed. The one
        // test also catches a file that could not be opened, since the stream stays failed through
        // the writes.
        out.close();
        if (!out) return error(c, "cannot write " + c.text);
        break;
    }
    case Kind::Shot:
        if (!writeShot(c.text)) return error(c, "cannot write the picture " + c.text);
        break;
    case Kind::Clock:
        game.clock().setUnix(c.unix);
        break;
    case Kind::AllowWarnings:
        // Holds for the whole run, warnings logged before this line included, because runMain
        // looks at the flag after the game has shut down.
        allowWarnings_ = true;
        break;
    case Kind::Seed:
        game.reseed(c.seed);
        break;
    case Kind::Lang:
        // Taken up at launch from the script file (runMain); the game cannot change it afterwards.
        if (!langAtLaunch_)
            return error(
                c, "lang is read before the game starts: give --lang with a script from standard input");
        break;
    }
    return result;
}

// Line numbers count from 1 and include lines that hold no command, so messages match the script
// as an editor shows it.
int ScenarioRunner::runScript(std::istream& in, bool checkFirst) {
    std::vector<ScenarioCommand> commands;
    std::string line;
    int number = 0;
    auto malformed = [&](const ScenarioScript::Parsed& p, int at, const std::string& text) {
        std::fprintf(stderr, "%s:%d: malformed line: %s\n  %s\n", name_.c_str(), at, p.error.c_str(),
                     text.c_str());
        return kMalformed;
    };
    auto runOne = [&](const ScenarioCommand& c) {
        // A quit during the last command is no error, since the flag is tested only when another
        // command follows.
        if (quit_) return error(c, "the game has already quit; this command cannot run");
        return run(c);
    };
    if (checkFirst) {
        while (std::getline(in, line)) {
            ScenarioScript::Parsed p = ScenarioScript::parseLine(line, ++number);
            if (!p.ok()) return malformed(p, number, line);
            if (p.command) commands.push_back(std::move(*p.command));
        }
        for (const ScenarioCommand& c : commands)
            if (int r = runOne(c); r != kOk) return r;
        return kOk;
    }
    // Here a malformed line ends the session after the commands before it have already taken
    // effect.
    while (std::getline(in, line)) {
        ScenarioScript::Parsed p = ScenarioScript::parseLine(line, ++number);
        if (!p.ok()) return malformed(p, number, line);
        if (!p.command) continue;
        if (int r = runOne(*p.command); r != kOk) return r;
    }
    return kOk;
}

int ScenarioRunner::runMain(const AppOptions& options, std::istream* input) {
    const bool fromStdin = options.script == "-";
    std::ifstream file;
    if (!fromStdin) {
        file.open(options.script, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "sect: cannot read the script %s\n", options.script.c_str());
            return kMalformed;
        }
    }
    std::istream& in = fromStdin ? (input ? *input : std::cin) : file;

    // A file is checked before the game starts, so a typo costs no run.
    std::string scriptText;
    // The text is kept because the stream can be read only once, while the syntax check, the
    // search for `lang` and the run each go through it from the start.
    if (!fromStdin) {
        std::ostringstream all;
        all << in.rdbuf();
        scriptText = all.str();
        std::istringstream check(scriptText);
        std::string line;
        int number = 0;
        while (std::getline(check, line)) {
            ScenarioScript::Parsed p = ScenarioScript::parseLine(line, ++number);
            if (!p.ok()) {
                std::fprintf(stderr, "%s:%d: malformed line: %s\n  %s\n", options.script.c_str(), number,
                             p.error.c_str(), line.c_str());
                return kMalformed;
            }
        }
    }

    // A script names the language it plays in (`lang en`); Vietnamese when it does not.
    AppOptions launch = options;
    bool langInScript = false;
    if (!fromStdin) {
        std::istringstream check(scriptText);
        std::string line;
        int number = 0;
        while (std::getline(check, line)) {
            ScenarioScript::Parsed p = ScenarioScript::parseLine(line, ++number);
            if (p.command && p.command->kind == ScenarioCommand::Kind::Lang) {
                // Replaces the language given in the options; if the script has several `lang`
                // lines, the last one counts.
                launch.lang = p.command->text;
                langInScript = true;
            }
        }
    }

    // Declared outside the block below so that it outlives the runner, which keeps a reference to
    // it.
    GameHost host;
    if (!host.configure(launch, launch.windowWidth, launch.windowHeight)) return kMalformed;
    int code = kOk;
    {
        // In place before the launch, so warnings from starting the game count as well; those from
        // configure above do not. Being declared before the runner, it is destroyed after it.
        const WarningCount warnings;
        ScenarioRunner runner(fromStdin ? "stdin" : options.script, host);
        runner.langAtLaunch_ = langInScript;
        FrameProfile profile;
        // Has to come before the launch, as it changes the renderer the game is given.
        if (options.profile) runner.setProfile(&profile);
        if (!host.launch()) {
            std::fprintf(stderr, "sect: the game could not start\n");
            code = kFailed;
        } else if (fromStdin) {
            code = runner.runScript(in, false);
        } else {
            std::istringstream script(scriptText);
            code = runner.runScript(script, true);
        }
        // Saves a loaded slot, exactly as closing the window does.
        host.shutDown();
        if (options.profile) profile.print(stdout);
        // Checked after the shutdown so that warnings logged while closing count too. A run that
        // already failed keeps its own code and message.
        if (code == kOk && warnings.count() > 0 && !runner.allowsWarnings()) {
            std::fprintf(stderr, "%s: the game logged %d warning or error line(s) during the run:\n",
                         runner.name_.c_str(), warnings.count());
            for (const std::string& line : warnings.first())
                std::fprintf(stderr, "  %s\n", line.c_str());
            std::fprintf(stderr, "  (a scenario that plays a fault on purpose says `allow warnings`)\n");
            code = kFailed;
        }
    }
    return code;
}
