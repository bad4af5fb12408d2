#include "app/DesktopHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/DesktopInput.h"
#include "app/FrameProfile.h"
#include "app/GameHost.h"
#include "app/SessionRecorder.h"
#include "app/StateDump.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/LogFile.h"
#include "engine/render/SdlQuietStderr.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "game/shell/GameExports.h"

#ifdef SECT_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace {

// A frame that took longer than this (a dragged window, a debugger) counts as this long, so
// the game does not jump.
constexpr float kMaxFrameSeconds = 0.1f;

// SIGUSR1 asks for a picture of the window (the window smoke test takes one this way); it is
// saved, through the renderer, to the file named by SECT_WINDOW_SHOT, and the state dump (as the
// runner's `dump` writes it) to the file named by SECT_WINDOW_DUMP, so the test can wait for a
// screen instead of guessing how long a loaded machine takes to reach it.
volatile std::sig_atomic_t shotRequested = 0;
extern "C" void onShotSignal(int) {
    shotRequested = 1;
}

// SIGTERM (a session ending, `kill`) and SIGHUP (the terminal it was started from closed, or the
// session logged out) end the game as closing the window does, so the slot in play is saved by the
// normal shutdown. SIGINT comes to the loop as SDL's quit event.
volatile std::sig_atomic_t endRequested = 0;
extern "C" void onEndSignal(int) {
    endRequested = 1;
}

#ifdef SECT_HAVE_X11
// Xlib ends the process when the display connection is lost (the X server stopped, an ssh tunnel
// dropped) without returning to the loop, so the slot in play is saved here first. Only files are
// written: nothing may touch the display again.
extern "C" int onDisplayLost(Display*) {
    const bool saved = gameExports().save();
    std::fprintf(stderr, "sect: the connection to the display was lost; %s\n",
                 saved ? "the game was saved" : "the game could not be saved");
    std::fflush(stderr);
    std::_Exit(1);
}
#endif

// The window the last session closed with, in the stored settings: its size while not full
// screen, and whether it was full screen. The next launch opens the same way unless --window says
// otherwise.
constexpr const char* kWindowWidthKey = "desktopwindowwidth";
constexpr const char* kWindowHeightKey = "desktopwindowheight";
constexpr const char* kWindowFullscreenKey = "desktopwindowfullscreen";

// The log file in the data folder (and the generation before it, with ".1").
constexpr const char* kLogFileName = "sect.log";

struct WindowChoice {
    WindowSize size;
    bool fullscreen = false;
};

// What the window opens as: --window as given; else the remembered size (when there is a sane
// one) and full screen when either the command line or the last session had it.
WindowChoice chooseWindow(const AppOptions& options) {
    WindowChoice choice{{options.windowWidth, options.windowHeight}, options.fullscreen};
    if (options.windowGiven) return choice;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const int width = settings->getIntegerForKey(kWindowWidthKey, 0);
    const int height = settings->getIntegerForKey(kWindowHeightKey, 0);
    if (width >= 1 && width <= kMaxWindowSide && height >= 1 && height <= kMaxWindowSide)
        choice.size = {width, height};
    else if (width != 0 || height != 0)
        std::fprintf(stderr, "sect: the remembered window size %dx%d is not usable; opening at %dx%d\n",
                     width, height, choice.size.width, choice.size.height);
    choice.fullscreen = choice.fullscreen || settings->getBoolForKey(kWindowFullscreenKey, false);
    return choice;
}

void rememberWindow(SDL_Window* window, const DesktopInput& input) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // Each setting is written at once; unchanged ones are not written again.
    if (settings->getIntegerForKey(kWindowWidthKey, 0) != input.windowedWidth())
        settings->setIntegerForKey(kWindowWidthKey, input.windowedWidth());
    if (settings->getIntegerForKey(kWindowHeightKey, 0) != input.windowedHeight())
        settings->setIntegerForKey(kWindowHeightKey, input.windowedHeight());
    if (settings->getBoolForKey(kWindowFullscreenKey, false) != full)
        settings->setBoolForKey(kWindowFullscreenKey, full);
}

struct SdlSession {
    SDL_Window* window = nullptr;
    ~SdlSession() {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

class Loop {
public:
    // `gameAsked` turns true when the game's own close button asks to quit (its `quit` import).
    Loop(GameHost& host, SDL_Window* window, engine::SdlRenderer& renderer, DesktopInput& input,
         FrameProfile* profile, const bool& gameAsked)
        : host_(host), window_(window), renderer_(renderer), input_(input), profile_(profile),
          gameAsked_(gameAsked) {}

    // The game asked to end (its own close button), rather than the window or a signal.
    bool gameEnded() const { return gameEnded_; }

    void run() {
        const GameExports& game = host_.game();
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!quit_) {
            SDL_Event e;
            // A minimised or hidden window shows nothing, so nothing is drawn or presented: the
            // loop sleeps until an event comes (a quarter second at most, so the signals are seen).
            if (hidden() && SDL_WaitEventTimeout(&e, 250)) input_.handle(e);
            while (SDL_PollEvent(&e))
                input_.handle(e);
            if (gameAsked_ || endRequested || input_.quitAsked()) {
                gameEnded_ = gameAsked_;
                quit_ = true;
            }
            if (quit_) break;
            if (shotRequested) {
                shotRequested = 0;
                if (const char* path = std::getenv("SECT_WINDOW_SHOT")) renderer_.savePng(path);
                if (const char* path = std::getenv("SECT_WINDOW_DUMP")) writeDump(path);
            }

            const Uint64 now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>((now - last) / freq);
            last = now;
            dt = std::min(dt, kMaxFrameSeconds);
            if (hidden()) {
                // The frame loop is stopped in the background; a recorded session still counts it.
                input_.step(dt);
                continue;
            }
            // In the background the frame loop is stopped: the picture stays, nothing moves.
            if (profile_) profile_->beginFrame();
            input_.step(dt);
            game.draw(nullptr);
            if (profile_)
                profile_->endFrame(renderer_.lastFrameStats().drawCalls, game.screen(),
                                   renderer_.uploadCpuMs());
            if (host_.isInBackground())
                SDL_Delay(50);
            else
                pace(now, freq);
        }
    }

private:
    // Written under another name and renamed, so the file is never seen half written.
    static void writeDump(const std::string& path) {
        const std::string part = path + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << StateDump::text(StateDump::capture()) << '\n';
            if (!out) return;
        }
        std::error_code ec;
        std::filesystem::rename(part, path, ec);
    }

    bool hidden() const {
        return host_.isInBackground() &&
               (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    }

    // Sleeps out what is left of the 1/60 s frame. With vsync the present already waited and
    // nothing is left; without it (software drawing, a virtual display) this keeps the loop
    // from spinning.
    void pace(Uint64 frameStart, double freq) {
        const double spent = (SDL_GetPerformanceCounter() - frameStart) / freq;
        const double left = GameExports::kFrameStep - spent;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }

    GameHost& host_;
    SDL_Window* window_;
    engine::SdlRenderer& renderer_;
    DesktopInput& input_;
    FrameProfile* profile_;
    const bool& gameAsked_;
    bool quit_ = false;
    bool gameEnded_ = false;
};

} // namespace

WindowSize fitWindowSize(int width, int height, int areaWidth, int areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || (width <= areaWidth && height <= areaHeight))
        return {width, height};
    // The same shape, so the game's letterboxing stays as asked.
    const double scale =
        std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    // Rounded, since 768 / 5000 * 5000 is a hair below 768 in binary; never past the area.
    auto side = [scale](int length, int area) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, area);
    };
    return {side(width, areaWidth), side(height, areaHeight)};
}

int DesktopHost::run(const AppOptions& options) {
    // A wrong folder is the player's mistake, told before any window opens and with the same exit
    // status as the headless runner gives it.
    GameHost host;
    if (!host.configure(options, options.windowWidth, options.windowHeight)) return kUsageExit;
    // Started from the desktop entry, nobody sees standard error: the log also goes to a file in
    // the data folder, which the host now holds.
    engine::LogFile logFile;
    const std::string dataDir =
        options.dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath() : options.dataDir + "/";
    const engine::LogSink stderrSink = engine::logSink();
    if (logFile.open(dataDir + kLogFileName))
        logFile.attach();
    else
        std::fprintf(stderr, "sect: cannot write the log file %s%s; logging to standard error only\n",
                     dataDir.c_str(), kLogFileName);
    // The sink refers to the file: it goes back to standard error before the file closes.
    struct RestoreSink {
        engine::LogSink sink;
        ~RestoreSink() { engine::setLogSink(sink); }
    } restoreSink{stderrSink};
    SessionRecorder recorder;
    // Checked now, but opened (and so emptied) only once the game runs: a game that then cannot
    // start must not have wiped an earlier recording.
    if (!options.record.empty()) {
        std::string why;
        if (!SessionRecorder::canWrite(options.record, why)) {
            std::fprintf(stderr, "sect: cannot write the recording %s (%s)\n", options.record.c_str(),
                         why.c_str());
            return kUsageExit;
        }
    }
    SdlSession sdl;
    bool video = false;
    {
        engine::SdlQuietStderr quiet; // the display libraries' own complaints; ours follows
        video = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    // Without a display SDL falls back to drivers that draw nowhere; nobody would see the game.
    const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool invisible = driver &&
                           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
                           !std::getenv("SDL_VIDEODRIVER");
    if (!video || invisible) {
        std::fprintf(stderr,
                     "sect: no display available; use --headless to play a script without a window\n");
        return 1;
    }
#ifdef SECT_HAVE_X11
    if (std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(onDisplayLost);
#endif
    // The settings are read from the data folder the game will use (the game reads them again).
    if (!options.dataDir.empty()) {
        engine::FileUtils::getInstance()->setWritablePath(options.dataDir);
        engine::UserDefault::purge();
    }
    const WindowChoice choice = chooseWindow(options);
    int w = choice.size.width, h = choice.size.height;
    // A window larger than the screen would open with its title bar out of reach.
    SDL_Rect usable{};
    const bool fit = !choice.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (fit) {
        const WindowSize fitted = fitWindowSize(w, h, usable.w, usable.h);
        if (fitted.width != w || fitted.height != h)
            std::fprintf(stderr,
                         "sect: a %dx%d window does not fit the screen (%dx%d free); it opens at %dx%d\n", w,
                         h, usable.w, usable.h, fitted.width, fitted.height);
        w = fitted.width;
        h = fitted.height;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (choice.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl.window = SDL_CreateWindow("Sect", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl.window) {
        std::fprintf(stderr,
                     "sect: cannot open a window (%s); use --headless to play a script without a window\n",
                     SDL_GetError());
        return 1;
    }
    // The frame the window manager adds is known only now: the window shrinks again to leave room
    // for it, and is placed with its title bar on the screen.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (fit && SDL_GetWindowBordersSize(sdl.window, &top, &left, &bottom, &right) == 0 &&
        (w + left + right > usable.w || h + top + bottom > usable.h)) {
        const WindowSize fitted = fitWindowSize(w, h, usable.w - left - right, usable.h - top - bottom);
        SDL_SetWindowSize(sdl.window, fitted.width, fitted.height);
        SDL_SetWindowPosition(sdl.window, usable.x + left, usable.y + top);
    }
    // The icon drawn with the assets; without it the window manager shows its own.
    if (SDL_Surface* icon = IMG_Load((host.assetsDir() + "/icon.png").c_str())) {
        SDL_SetWindowIcon(sdl.window, icon);
        SDL_FreeSurface(icon);
    }
    // The size to come back to when full screen is left (and to remember if it never is).
    const WindowSize windowed{w, h};
    // Full screen, or a window manager with its own idea, may give another size than asked for.
    SDL_GetWindowSize(sdl.window, &w, &h);
    host.resizeWindow(w, h);
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createForWindow(sdl.window, w, h);
    if (!renderer) return 1;

    host.imports().audio = engine::SdlAudio::create();
    host.imports().renderer = renderer.get();
    bool gameAsked = false;
    host.imports().quit = [&gameAsked] { gameAsked = true; };
    SDL_StartTextInput();
    std::signal(SIGUSR1, onShotSignal);
    std::signal(SIGTERM, onEndSignal);
    std::signal(SIGHUP, onEndSignal);

    int code = 0;
    if (host.launch()) {
        if (!options.record.empty()) {
            std::string why;
            if (!recorder.open(options.record, why))
                std::fprintf(stderr, "sect: cannot write the recording %s (%s); playing without it\n",
                             options.record.c_str(), why.c_str());
        }
        DesktopInput input(host, sdl.window, renderer.get(), w, h, recorder.isOpen() ? &recorder : nullptr);
        if (choice.fullscreen) input.setWindowedSize(windowed.width, windowed.height);
        FrameProfile profile;
        Loop loop(host, sdl.window, *renderer, input, options.profile ? &profile : nullptr, gameAsked);
        loop.run();
        if (options.profile) profile.print(stdout);
        input.finish(loop.gameEnded());
        rememberWindow(sdl.window, input);
    } else {
        code = 1;
    }
    // Saves a loaded slot, then lets go of the audio and the renderer before SDL goes.
    host.shutDown();
    renderer.reset();
    return code;
}
