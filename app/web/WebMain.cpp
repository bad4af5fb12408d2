// sect in a browser page: the third host beside the desktop window (DesktopHost) and the headless
// runner. The browser drives the frames (emscripten_set_main_loop); the events reach the game
// through the desktop's own DesktopInput, drawing and sound go through the same SdlRenderer and
// SdlAudio, and the page reaches the game only through its exports (GameHost::game()), with its
// sound, renderer and answer to a quit as its imports, as on the desktop.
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
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"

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
    bool gameAsked = false; // the game's own close button asked to end (its quit import)
    // The field the page's text input stands over: the focused EditBox, its box on the design
    // screen and its text as last told to the page.
    engine::EditBox* field = nullptr;
    std::string fieldBox;
    std::string fieldText;
    // The frames' own durations (their work, not the browser's wait between them).
    double worstFrameMs = 0;
    uint64_t frames = 0;
    uint64_t slowFrames = 0; // longer than a 60 Hz frame
    // The longest frames, with the screen each ended on, longest first.
    std::vector<std::pair<double, int>> longest;
};

WebSession* session = nullptr;

// The page's side (library.js).
extern "C" void sect_web_tell_page(const char* text); // why the game is not (or no longer) playing
extern "C" void sect_web_persist();                   // writes the data folder back now
extern "C" void sect_web_tell_started();
// Shows the page's text input over the focused field (box: [left, bottom, width, height] on the
// design screen, as JSON), or hides it when box is null; text is the field's text.
extern "C" void sect_web_text_field(const char* box, const char* text);

// The game's own close button, or the canvas asked to close: the slot is saved, the folder
// written through, and the page says the game has ended (a page cannot close itself).
void endGame() {
    session->running = false;
    emscripten_cancel_main_loop();
    // The game saves the slot and lets go of the imported sound and renderer.
    session->host.shutDown();
    session->renderer.reset();
    sect_web_persist();
    sect_web_tell_page("The game has ended. Reload the page to play again.");
}

// While a field has the game's focus, the page shows its own text input over it, so a phone brings
// up its keyboard; what is typed there comes back as SDL's own text and key events.
void followFocusedField() {
    engine::EditBox* box = engine::EditBox::getFocused();
    if (!box) {
        if (session->field) {
            session->field = nullptr;
            sect_web_text_field(nullptr, "");
        }
        return;
    }
    std::string where = StateDump::screenBox(*box).dump();
    if (box == session->field && where == session->fieldBox && box->getText() == session->fieldText) return;
    session->field = box;
    session->fieldBox = std::move(where);
    session->fieldText = box->getText();
    sect_web_text_field(session->fieldBox.c_str(), session->fieldText.c_str());
}

// The events SDL holds, into the game through the desktop's input path.
void takeEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        session->input->handle(e);
}

void frame() {
    const double start = emscripten_get_now();
    takeEvents();
    if (session->gameAsked || session->input->quitAsked()) {
        endGame();
        return;
    }
    const double now = emscripten_get_now();
    const float dt = static_cast<float>(std::min((now - session->lastMs) / 1000.0, kMaxFrameSeconds));
    session->lastMs = now;
    session->input->step(dt);
    session->host.game().draw(nullptr);
    followFocusedField();
    const double took = emscripten_get_now() - start;
    session->worstFrameMs = std::max(session->worstFrameMs, took);
    ++session->frames;
    if (took > 1000.0 / 60) ++session->slowFrames;
    constexpr std::size_t kLongestKept = 5;
    auto& longest = session->longest;
    if (longest.size() < kLongestKept || took > longest.back().first) {
        longest.emplace_back(took, session->host.game().screen());
        std::sort(longest.begin(), longest.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        if (longest.size() > kLongestKept) longest.pop_back();
    }
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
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

// The page calls this while it handles the end of a touch or click, once SDL has queued it: the
// game takes the touch now rather than at the next frame, so a text field it focuses gets the
// page's input focused inside the player's own tap, the only focus that opens iOS's keyboard.
EMSCRIPTEN_KEEPALIVE void sect_web_take_input() {
    if (!session || !session->running) return;
    takeEvents();
    followFocusedField();
}

// The screen on show (screen::Id), or -1 before the game runs: the page's status for tests.
EMSCRIPTEN_KEEPALIVE int sect_web_screen() {
    return session && session->running ? session->host.game().screen() : -1;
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

// [left, bottom, width, height] on the design screen of the topmost visible node showing the
// sprite frame (byFrame) or the label text `wanted`, as the runner's tapframe and taptext find it.
EMSCRIPTEN_KEEPALIVE const char* sect_web_find(const char* wanted, int byFrame) {
    static std::string text;
    engine::Node* node = ScenarioRunner::findTopmost(wanted ? wanted : "", byFrame != 0);
    text = node ? StateDump::screenBox(*node).dump() : "null";
    return text.c_str();
}

// [x, y] content offset of the first scrolling table at or under the node at `path`, or null.
EMSCRIPTEN_KEEPALIVE const char* sect_web_scroll_offset(const char* path) {
    static std::string text;
    std::vector<int> tags;
    std::stringstream in(path ? path : "");
    for (std::string part; std::getline(in, part, '/');)
        tags.push_back(std::atoi(part.c_str()));
    std::vector<engine::Node*> open;
    if (engine::Node* node = ScenarioRunner::findNode(tags)) open.push_back(node);
    text = "null";
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        if (auto* table = dynamic_cast<engine::TableView*>(node)) {
            const engine::Vec2 at = table->getContentOffset();
            text = "[" + std::to_string(at.x) + "," + std::to_string(at.y) + "]";
            break;
        }
        const auto& children = node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            open.push_back(it->get());
    }
    return text.c_str();
}

// The page's text input: text typed there, as SDL's text events bring the desktop's typing (SDL
// holds at most 31 bytes an event, so longer text is cut between code points).
EMSCRIPTEN_KEEPALIVE void sect_web_type(const char* utf8) {
    std::string text = utf8 ? utf8 : "";
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t n = std::min(text.size() - at, sizeof(SDL_TextInputEvent::text) - 1);
        while (n > 0 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
            --n;
        if (n == 0) break;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        text.copy(e.text.text, n, at);
        SDL_PushEvent(&e);
        at += n;
    }
}

// The page's text input: Backspace (1), Enter (2) and Escape (3), as the desktop's keys.
EMSCRIPTEN_KEEPALIVE void sect_web_key(int key) {
    switch (key) {
    case 1:
        pushKey(SDLK_BACKSPACE);
        break;
    case 2:
        pushKey(SDLK_RETURN);
        break;
    case 3:
        pushKey(SDLK_ESCAPE);
        break;
    default:
        break;
    }
}

// {"frames", "worstMs", "slow", "longest": [[ms, screen]...]} since the last reset (reset != 0
// starts again after reading).
EMSCRIPTEN_KEEPALIVE const char* sect_web_frame_stats(int reset) {
    static std::string text;
    char line[96];
    std::snprintf(line, sizeof line, "{\"frames\":%llu,\"worstMs\":%.2f,\"slow\":%llu,\"longest\":[",
                  static_cast<unsigned long long>(session->frames), session->worstFrameMs,
                  static_cast<unsigned long long>(session->slowFrames));
    text = line;
    for (std::size_t i = 0; i < session->longest.size(); ++i) {
        std::snprintf(line, sizeof line, "%s[%.2f,%d]", i ? "," : "", session->longest[i].first,
                      session->longest[i].second);
        text += line;
    }
    text += "]}";
    if (reset) {
        session->frames = 0;
        session->slowFrames = 0;
        session->worstFrameMs = 0;
        session->longest.clear();
    }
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
    // SDL's keys come from the canvas alone: while the page's text input has the focus, the keys
    // typed there reach the game once, through it.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sect: SDL cannot start (%s)\n", SDL_GetError());
        sect_web_tell_page("This browser cannot show the game.");
        return 1;
    }
    // The page sizes the canvas on screen (shell.html); SDL then gives it the pixels of that size
    // at the screen's density and reports the size as the desktop's window resize, which lays
    // the game out for it.
    web.window = SDL_CreateWindow("Sect", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (web.window) web.renderer = engine::SdlRenderer::createForWindow(web.window, kWidth, kHeight);
    if (!web.renderer) {
        std::fprintf(stderr, "sect: cannot draw into the page (%s)\n", SDL_GetError());
        sect_web_tell_page("This browser cannot show the game.");
        return 1;
    }
    web.host.imports().audio = engine::SdlAudio::create();
    web.host.imports().renderer = web.renderer.get();
    web.host.imports().quit = [] { session->gameAsked = true; };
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
