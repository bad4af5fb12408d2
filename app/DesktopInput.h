#pragma once
// The desktop's SDL events as the game receives them: the mouse as the single finger (y turned
// up), the mouse wheel over a list, Escape and the Android back key as the back key, typed text and Backspace
// into the focused field, F11 for full screen, the window going to the background and back, and a new window
// size, which lays the game out again as a phone's rotation does. It also steps the frames. All of
// it reaches the game through its exports (GameHost::game()).
//
// With a SessionRecorder, frames are whole 1/60 s steps (as in the headless runner) and every
// input the game received is recorded at its frame, so the runner replays the session exactly.

#include <chrono>
#include <cstdint>

#include "engine/base/Geometry.h"

union SDL_Event;
struct SDL_KeyboardEvent;
struct SDL_MouseWheelEvent;
struct SDL_Window;
class GameHost;
class SessionRecorder;

namespace engine {
class SdlRenderer;
}

class DesktopInput {
public:
    // `window` and `renderer` may be null (tests); `recorder` is null when nothing is recorded.
    // With a recorder the wall clock is fixed from now on, as in a replay, and the script's first
    // lines (the seed and the clock) are written. The game must be launched.
    DesktopInput(GameHost& host, SDL_Window* window, engine::SdlRenderer* renderer, int width, int height,
                 SessionRecorder* recorder);
    // The session is over: the recording gets its last wait and, unless the game ended itself
    // (after which a replay runs no more commands), the screen it ended on.
    void finish(bool gameEnded);

    void handle(const SDL_Event& e);
    // One pass of the frame loop that took `dt` seconds.
    void step(float dt);
    // The window was closed (or SDL was told to quit).
    bool quitAsked() const { return quit_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // The size the window last had while not full screen: what the next launch reopens at.
    int windowedWidth() const { return windowedWidth_; }
    int windowedHeight() const { return windowedHeight_; }
    // The window opened full screen; this is the size it had been asked for.
    void setWindowedSize(int width, int height) {
        windowedWidth_ = width;
        windowedHeight_ = height;
    }

private:
    // Window point (y down) to the game's window point (y up).
    engine::Vec2 toGame(int x, int y) const;
    engine::Vec2 toDesign(const engine::Vec2& window) const;
    uint64_t frame() const;
    void key(const SDL_KeyboardEvent& k);
    void wheel(const SDL_MouseWheelEvent& w);
    void resize(int width, int height);
    void toBackground();
    void toForeground();

    GameHost& host_;
    SDL_Window* window_;
    engine::SdlRenderer* renderer_;
    int width_, height_;
    int windowedWidth_, windowedHeight_;
    SessionRecorder* recorder_;
    bool quit_ = false;
    bool fingerDown_ = false;
    std::chrono::steady_clock::time_point backgroundSince_;
};
