#include "app/DesktopHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/DesktopInput.h"
#include "app/FrameProfile.h"
#include "app/GameHost.h"
#include "app/SessionRecorder.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/Log.h"
#include "engine/render/SdlQuietStderr.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "game/platform/HostRequests.h"
#include "game/shell/GameControl.h"

namespace {

// A frame that took longer than this (a dragged window, a debugger) counts as this long, so
// the game does not jump.
constexpr float kMaxFrameSeconds = 0.1f;

// SIGUSR1 asks for a picture of the window (the window smoke test takes one this way); it is
// saved, through the renderer, to the file named by SECT_WINDOW_SHOT.
volatile std::sig_atomic_t shotRequested = 0;
extern "C" void onShotSignal(int) {
    shotRequested = 1;
}

// SIGTERM (a session ending, `kill`) ends the game as closing the window does, so the slot in play
// is saved by the normal shutdown.
volatile std::sig_atomic_t endRequested = 0;
extern "C" void onEndSignal(int) {
    endRequested = 1;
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
    Loop(GameHost& host, engine::SdlRenderer& renderer, DesktopInput& input, FrameProfile* profile)
        : host_(host), renderer_(renderer), input_(input), profile_(profile) {}

    // The game asked to end (its own close button), rather than the window or a signal.
    bool gameEnded() const { return gameEnded_; }

    void run() {
        engine::Director* director = engine::Director::getInstance();
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!quit_) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                input_.handle(e);
            if (quitRequested() || endRequested || input_.quitAsked()) {
                gameEnded_ = quitRequested();
                clearQuitRequest();
                quit_ = true;
            }
            if (quit_) break;
            if (shotRequested) {
                shotRequested = 0;
                if (const char* path = std::getenv("SECT_WINDOW_SHOT")) renderer_.savePng(path);
            }

            const Uint64 now = SDL_GetPerformanceCounter();
            float dt = static_cast<float>((now - last) / freq);
            last = now;
            dt = std::min(dt, kMaxFrameSeconds);
            // In the background the frame loop is stopped: the picture stays, nothing moves.
            if (profile_) profile_->beginFrame();
            input_.step(dt);
            director->drawScene();
            if (profile_) {
                GameControl* control = GameHost::controller();
                profile_->endFrame(renderer_.lastFrameStats().drawCalls,
                                   control ? control->getCurrentModel() : -1);
            }
            if (host_.isInBackground())
                SDL_Delay(50);
            else
                pace(now, freq);
        }
    }

private:
    // Sleeps out what is left of the 1/60 s frame. With vsync the present already waited and
    // nothing is left; without it (software drawing, a virtual display) this keeps the loop
    // from spinning.
    void pace(Uint64 frameStart, double freq) {
        const double spent = (SDL_GetPerformanceCounter() - frameStart) / freq;
        const double left = engine::Director::getInstance()->getAnimationInterval() - spent;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }

    GameHost& host_;
    engine::SdlRenderer& renderer_;
    DesktopInput& input_;
    FrameProfile* profile_;
    bool quit_ = false;
    bool gameEnded_ = false;
};

} // namespace

int DesktopHost::run(const AppOptions& options) {
    // A wrong folder is the player's mistake, told before any window opens and with the same exit
    // status as the headless runner gives it.
    GameHost host;
    if (!host.configure(options, options.windowWidth, options.windowHeight)) return kUsageExit;
    SessionRecorder recorder;
    engine::Director* director = engine::Director::getInstance();
    if (!options.record.empty()) {
        std::string why;
        if (!recorder.open(options.record, why)) {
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
    int w = options.windowWidth, h = options.windowHeight;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl.window = SDL_CreateWindow("Sect", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl.window) {
        std::fprintf(stderr,
                     "sect: cannot open a window (%s); use --headless to play a script without a window\n",
                     SDL_GetError());
        return 1;
    }
    // The icon drawn with the assets; without it the window manager shows its own.
    if (SDL_Surface* icon = IMG_Load((host.assetsDir() + "/icon.png").c_str())) {
        SDL_SetWindowIcon(sdl.window, icon);
        SDL_FreeSurface(icon);
    }
    // Full screen, or a window manager with its own idea, may give another size than asked for.
    SDL_GetWindowSize(sdl.window, &w, &h);
    host.resizeWindow(w, h);
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createForWindow(sdl.window, w, h);
    if (!renderer) return 1;

    engine::Audio::set(engine::SdlAudio::create());
    director->setRenderer(renderer.get());
    SDL_StartTextInput();
    std::signal(SIGUSR1, onShotSignal);
    std::signal(SIGTERM, onEndSignal);

    int code = 0;
    if (host.launch()) {
        DesktopInput input(host, sdl.window, renderer.get(), w, h, recorder.isOpen() ? &recorder : nullptr);
        FrameProfile profile;
        Loop loop(host, *renderer, input, options.profile ? &profile : nullptr);
        loop.run();
        if (options.profile) profile.print(stdout);
        input.finish(loop.gameEnded());
    } else {
        code = 1;
    }
    // Saves a loaded slot, then lets go of the audio before SDL goes.
    host.shutDown();
    engine::Director::getInstance()->setRenderer(nullptr);
    engine::Audio::set(nullptr);
    renderer.reset();
    return code;
}
