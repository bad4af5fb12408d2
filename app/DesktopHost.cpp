#include "app/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/GameHost.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/base/Log.h"
#include "engine/render/SdlQuietStderr.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/KeypadDispatcher.h"
#include "engine/scene/TouchDispatcher.h"
#include "engine/ui/EditBox.h"
#include "game/platform/HostRequests.h"

namespace {

// A frame that took longer than this (a dragged window, a debugger) counts as this long, so
// the game does not jump.
constexpr float kMaxFrameSeconds = 0.1f;
constexpr int kFinger = 0;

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
    Loop(GameHost& host, SDL_Window* window, engine::SdlRenderer& renderer, int width, int height)
        : host_(host), window_(window), renderer_(renderer), width_(width), height_(height) {}

    void run() {
        engine::Director* director = engine::Director::getInstance();
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        while (!quit_) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                handle(e);
            if (quitRequested() || endRequested) {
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
            director->stepFrame(dt);
            director->drawScene();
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

    // Mouse coordinates arrive in the game's own points (the renderer's logical size), y down.
    engine::Vec2 toGame(int x, int y) const {
        return {static_cast<float>(x), static_cast<float>(height_ - y)};
    }

    void handle(const SDL_Event& e) {
        engine::Director* director = engine::Director::getInstance();
        engine::TouchDispatcher* touch = director->getTouchDispatcher();
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !host_.isInBackground()) {
                fingerDown_ = true;
                touch->touchBegan(kFinger, toGame(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (fingerDown_) touch->touchMoved(kFinger, toGame(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                touch->touchEnded(kFinger, toGame(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            key(e.key);
            break;
        case SDL_TEXTINPUT:
            if (engine::EditBox* box = engine::EditBox::getFocused()) box->insertText(e.text.text);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            toBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                toBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                // A minimised window that gets focus back is restored first.
                if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) toForeground();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit_ = true;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }

    void key(const SDL_KeyboardEvent& k) {
        if (k.repeat && k.keysym.sym != SDLK_BACKSPACE) return;
        switch (k.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!host_.isInBackground())
                engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
            break;
        case SDLK_BACKSPACE:
            if (engine::EditBox* box = engine::EditBox::getFocused()) box->deleteBackward();
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (engine::EditBox* box = engine::EditBox::getFocused()) box->insertText("\n");
            break;
        case SDLK_F11: {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        }
        default:
            break;
        }
    }

    void toBackground() {
        if (fingerDown_) fingerDown_ = false; // the host cancels the touch
        host_.enterBackground();
    }
    void toForeground() { host_.enterForeground(); }

    GameHost& host_;
    SDL_Window* window_;
    engine::SdlRenderer& renderer_;
    int width_, height_;
    bool quit_ = false;
    bool fingerDown_ = false;
};

} // namespace

int DesktopHost::run(const AppOptions& options) {
    // A wrong folder is the player's mistake, told before any window opens and with the same exit
    // status as the headless runner gives it.
    GameHost host;
    if (!host.configure(options, options.windowWidth, options.windowHeight)) return kUsageExit;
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
    const int w = options.windowWidth, h = options.windowHeight;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl.window = SDL_CreateWindow("Sect", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!sdl.window) {
        std::fprintf(stderr,
                     "sect: cannot open a window (%s); use --headless to play a script without a window\n",
                     SDL_GetError());
        return 1;
    }
    std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createForWindow(sdl.window, w, h);
    if (!renderer) return 1;

    engine::Audio::set(engine::SdlAudio::create());
    engine::Director::getInstance()->setRenderer(renderer.get());
    SDL_StartTextInput();
    std::signal(SIGUSR1, onShotSignal);
    std::signal(SIGTERM, onEndSignal);

    int code = 0;
    if (host.launch()) {
        Loop loop(host, sdl.window, *renderer, w, h);
        loop.run();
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
