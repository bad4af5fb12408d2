// sect in a browser page: the third host beside the desktop window (DesktopHost) and the headless
// runner. The browser drives the frames (emscripten_set_main_loop); the events reach the game
// through the desktop's own DesktopInput, drawing and sound go through the same SdlRenderer and
// SdlAudio, and GameHost sets the game up and shuts it down as on the desktop.
//
// Before main() runs, the page (web.js) has loaded the assets to /assets and the data folder from
// the browser's persistent storage to /data; it writes the folder back after every save and when
// the page is hidden or closed, which it tells the game through sect_web_hide() first.

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/DesktopInput.h"
#include "app/GameHost.h"
#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudio.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "game/platform/HostRequests.h"
#include "game/shell/GameControl.h"

namespace {

// The folders web.js fills before main().
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kDataDir = "/data";
// The canvas's drawing size: the game's design size, which the page scales to fit its window.
constexpr int kWidth = 800;
constexpr int kHeight = 480;
// A longer gap between frames (a stalled tab) counts as this long, so the game does not jump.
constexpr double kMaxFrameSeconds = 0.1;

struct WebSession {
    GameHost host;
    SDL_Window* window = nullptr;
    std::unique_ptr<engine::SdlRenderer> renderer;
    std::unique_ptr<DesktopInput> input;
    double lastMs = 0;
    bool running = false;
};

WebSession* session = nullptr;

// The page's side (library.js).
extern "C" void sect_web_tell_page(const char* text); // why the game is not (or no longer) playing
extern "C" void sect_web_persist();                   // writes the data folder back now
extern "C" void sect_web_tell_started();

// The game's own close button, or the canvas asked to close: the slot is saved, the folder
// written through, and the page says the game has ended (a page cannot close itself).
void endGame() {
    session->running = false;
    emscripten_cancel_main_loop();
    session->host.shutDown();
    engine::Director::getInstance()->setRenderer(nullptr);
    engine::Audio::set(nullptr);
    session->renderer.reset();
    sect_web_persist();
    sect_web_tell_page("The game has ended. Reload the page to play again.");
}

void frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        session->input->handle(e);
    if (quitRequested() || session->input->quitAsked()) {
        clearQuitRequest();
        endGame();
        return;
    }
    const double now = emscripten_get_now();
    const float dt = static_cast<float>(std::min((now - session->lastMs) / 1000.0, kMaxFrameSeconds));
    session->lastMs = now;
    session->input->step(dt);
    engine::Director::getInstance()->drawScene();
}

// The page's hide and show reach the game as the app going to the background and back, through
// the same input path as the desktop's; the frame loop is stopped by the browser meanwhile.
void lifecycle(Uint32 type) {
    if (!session || !session->running) return;
    SDL_Event e{};
    e.type = type;
    session->input->handle(e);
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void sect_web_hide() {
    lifecycle(SDL_APP_WILLENTERBACKGROUND);
}

EMSCRIPTEN_KEEPALIVE void sect_web_show() {
    lifecycle(SDL_APP_DIDENTERFOREGROUND);
}

// The screen on show (screen::Id), or -1 before the game runs: the page's status for tests.
EMSCRIPTEN_KEEPALIVE int sect_web_screen() {
    GameControl* control = session && session->running ? GameHost::controller() : nullptr;
    return control ? control->getCurrentModel() : -1;
}

// The game's state as the runner dumps it (StateDump), as JSON text valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* sect_web_state() {
    static std::string text;
    text = StateDump::text(StateDump::capture());
    return text.c_str();
}

// [left, bottom, width, height] on the design screen of the node at `path` (tags joined by '/',
// as the runner's tapnode takes them), or null when there is none.
EMSCRIPTEN_KEEPALIVE const char* sect_web_node_box(const char* path) {
    static std::string text;
    std::vector<int> tags;
    std::stringstream in(path ? path : "");
    for (std::string part; std::getline(in, part, '/');)
        tags.push_back(std::atoi(part.c_str()));
    engine::Node* node = tags.empty() ? nullptr : ScenarioRunner::findNode(tags);
    text = node ? StateDump::screenBox(*node).dump() : "null";
    return text.c_str();
}

} // extern "C"

int main() {
    static WebSession web;
    session = &web;
    AppOptions options;
    options.assetsDir = kAssetsDir;
    options.dataDir = kDataDir;
    if (!web.host.configure(options, kWidth, kHeight)) {
        sect_web_tell_page("The game's files could not be loaded.");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sect: SDL cannot start (%s)\n", SDL_GetError());
        sect_web_tell_page("This browser cannot show the game.");
        return 1;
    }
    web.window =
        SDL_CreateWindow("Sect", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
    if (web.window) web.renderer = engine::SdlRenderer::createForWindow(web.window, kWidth, kHeight);
    if (!web.renderer) {
        std::fprintf(stderr, "sect: cannot draw into the page (%s)\n", SDL_GetError());
        sect_web_tell_page("This browser cannot show the game.");
        return 1;
    }
    engine::Audio::set(engine::SdlAudio::create());
    engine::Director::getInstance()->setRenderer(web.renderer.get());
    SDL_StartTextInput();
    if (!web.host.launch()) {
        sect_web_tell_page("The game could not start.");
        return 1;
    }
    web.input =
        std::make_unique<DesktopInput>(web.host, web.window, web.renderer.get(), kWidth, kHeight, nullptr);
    web.running = true;
    web.lastMs = emscripten_get_now();
    // Frames come with the browser's own (requestAnimationFrame); main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    sect_web_tell_started();
    return 0;
}
