#pragma once
// The game's one face toward the program that hosts it: the desktop window, the headless runner,
// the browser page and, later, the phone's activity. The host fills GameImports with what only it
// can give (the files, the clock, the random seed, sound, drawing and how it answers the game's
// requests) and then drives the game through GameExports alone: its life (init, pause, resume,
// save, shutdown), its time (frame, advance), its picture (draw) and the player's input (touch,
// key, text, resize). Every call is made on the host's main thread, between frames.
//
// The state dump and the runner's node look-ups read the game's tree beside this face; they
// change nothing in it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/Geometry.h"
#include "game/platform/InterfaceJNI.h"

namespace engine {
class Clock;
class Renderer;
} // namespace engine

// What the host gives the game. init() takes it whole; it lives as long as the game runs.
struct GameImports {
    // Files: the folder of the game's pictures, fonts and sounds, and the folder its saves and
    // settings live in ("" keeps the engine's own, $XDG_DATA_HOME/sect/). The host has checked
    // both and holds the data folder for the whole run.
    std::string assetsDir;
    std::string dataDir;
    // The window, in points.
    int width = 800;
    int height = 480;
    // Clock: the Unix time the wall clock is fixed at, after which it moves only with the game's
    // frames (a scripted run, a replay); unset runs it on the real time.
    std::optional<int64_t> clockUnix;
    // Random: the seed every random number the game draws starts from.
    long seed = 0;
    // Language: "vi" or "en" for this run whatever the stored setting says, or empty for the
    // setting; and the first default while the player has chosen none (game/data/Language.h).
    std::string language;
    std::string firstLanguage = "vi";
    // Sound: the backend music and effects play through, the game's from init to shutdown. Null
    // keeps the one installed (a NullAudio unless the host set another).
    std::unique_ptr<engine::Audio> audio;
    // Drawing: the renderer the frames are drawn into and pictures are prepared for, not owned
    // and alive until shutdown. Null keeps the one installed (none: nothing is drawn).
    engine::Renderer* renderer = nullptr;
    // Host requests. `quit`: the game's own close button asks to end the session (the host's
    // shutdown then saves the slot); it is called at the end of the export call during which the
    // game asked. Without it the request waits in quitRequested() for a host that polls.
    std::function<void()> quit;
    // The phone's Java side, which shows ads, the rating page, sharing and the exit dialog
    // (InterfaceJNI). Null on the desktop, where those requests are only logged and the exit
    // asks `quit`.
    JavaVM* javaVM = nullptr;
};

// A finger's part of a touch, in window points with y up.
enum class TouchPhase { Began, Moved, Ended };
// The keys the game reads: the phone's back key (Escape on the desktop), and Backspace and Enter
// for the focused text field.
enum class GameKey { Back, Backspace, Enter };

struct GameExports {
    // The fixed frame advance() steps.
    static constexpr double kFrameStep = 1.0 / 60.0;

    // --- life --------------------------------------------------------------------------------
    // Points the engine at the files, fixes the clock and seeds the random numbers as imported,
    // installs the sound and the renderer, and runs the game's scene. False (with a log line)
    // when the scene could not be made; what was imported is let go again.
    bool (*init)(GameImports imports);
    // Drops the scene (the controller saves a loaded slot and ends the sound) and lets go of the
    // imported sound, renderer and Java side.
    void (*shutdown)();
    // The app went to the background: the slot in play is saved (a phone may end the game there
    // without its shutdown), a finger that was down is cancelled, frames stop, music pauses.
    void (*pause)();
    // Back from the background: frames run again and paused music resumes.
    void (*resume)();
    // Saves the slot in play, when one is loaded; true when nothing failed.
    bool (*save)();

    // --- time and picture --------------------------------------------------------------------
    // One frame of `seconds` of real time (a window's frame loop).
    void (*frame)(float seconds);
    // As many whole kFrameStep frames as fit in `seconds` and what earlier calls left over: the
    // replayable time of the runner and of a recorded session.
    void (*advance)(double seconds);
    // Draws the current picture into `into`, or into the imported renderer when null.
    void (*draw)(engine::Renderer* into);
    // Frames stepped since init.
    uint64_t (*frameCount)();
    // The game's clock, which the host may fix and set (the runner's `clock`, a recording's time
    // in the background); the game reads the wall clock only from it.
    engine::Clock& (*clock)();
    // Seeds the random numbers again (the runner's `seed`).
    void (*reseed)(long seed);

    // --- input -------------------------------------------------------------------------------
    void (*touch)(TouchPhase phase, int finger, engine::Vec2 window);
    // False when nothing took the key (Backspace or Enter with no text field focused).
    bool (*key)(GameKey key);
    // Typed text into the focused text field; false when none has the focus.
    bool (*text)(const std::string& utf8);
    // The mouse wheel turned by `notches` (x to the right, y away from the player) with the
    // pointer at `window` (points, y up): the list under the pointer scrolls. False when no list
    // is there.
    bool (*wheel)(engine::Vec2 window, engine::Vec2 notches);
    // The window is now `width` x `height` points: the game is laid out again, as after a phone's
    // rotation.
    void (*resize)(int width, int height);

    // --- what the host shows and records -----------------------------------------------------
    // The screen on show (screen::Id), or -1 before the game runs.
    int (*screen)();
    // Window point (y up) to the 800 x 480 design screen, and back, through the game's scale.
    engine::Vec2 (*toDesign)(engine::Vec2 window);
    engine::Vec2 (*toWindow)(engine::Vec2 design);
};

// The game's exports, the same for every host.
const GameExports& gameExports();
