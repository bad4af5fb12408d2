#include "app/DesktopInput.h"

#include <SDL.h>

#include <ctime>
#include <optional>
#include <string>

#include "app/GameHost.h"
#include "app/SessionRecorder.h"
#include "engine/base/Clock.h"
#include "engine/render/SdlRenderer.h"

namespace {
// The mouse acts as a single finger, so press, move and release share this touch number.
constexpr int kFinger = 0;
} // namespace

DesktopInput::DesktopInput(GameHost& host, SDL_Window* window, engine::SdlRenderer* renderer, int width,
                           int height, SessionRecorder* recorder)
    : host_(host), window_(window), renderer_(renderer), width_(width), height_(height),
      windowedWidth_(width), windowedHeight_(height), recorder_(recorder) {
    if (!recorder_) return;
    // The replay runs on a fixed clock that moves with its frames; so does the recorded session.
    engine::Clock& clock = host_.game().clock();
    if (!clock.isWallClockFixed()) clock.setUnix(std::time(nullptr));
    recorder_->begin(frame(), host_.seed(), clock.unixNow(), width, height);
}

void DesktopInput::finish(bool gameEnded) {
    if (!recorder_) return;
    recorder_->finish(frame(), gameEnded ? -1 : host_.game().screen());
}

// SDL counts y down from the top, the game up from the bottom: in a window 480 high, y 100 becomes
// 380. This depends on height_ following each resize.
engine::Vec2 DesktopInput::toGame(int x, int y) const {
    return {static_cast<float>(x), static_cast<float>(height_ - y)};
}

engine::Vec2 DesktopInput::toDesign(const engine::Vec2& window) const {
    return host_.game().toDesign(window);
}

uint64_t DesktopInput::frame() const {
    return host_.game().frameCount();
}

void DesktopInput::step(float dt) {
    const GameExports& game = host_.game();
    if (!recorder_) {
        game.frame(dt);
        return;
    }
    // The runner steps whole 1/60 s frames; a recorded session steps the same frames, so every
    // input lands on the frame it will be replayed at. The time in the background is recorded
    // as a clock change when the game comes back.
    if (!host_.isInBackground()) game.advance(dt);
}

void DesktopInput::handle(const SDL_Event& e) {
    const GameExports& game = host_.game();
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !host_.isInBackground()) {
            fingerDown_ = true;
            const engine::Vec2 p = toGame(e.button.x, e.button.y);
            if (recorder_) recorder_->touchBegan(frame(), toDesign(p));
            game.touch(TouchPhase::Began, kFinger, p);
        }
        break;
    case SDL_MOUSEMOTION:
        if (fingerDown_) {
            const engine::Vec2 p = toGame(e.motion.x, e.motion.y);
            if (recorder_) recorder_->touchMoved(frame(), toDesign(p));
            game.touch(TouchPhase::Moved, kFinger, p);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
            fingerDown_ = false;
            const engine::Vec2 p = toGame(e.button.x, e.button.y);
            if (recorder_) recorder_->touchEnded(frame(), toDesign(p));
            game.touch(TouchPhase::Ended, kFinger, p);
        }
        break;
    case SDL_MOUSEWHEEL:
        if (!host_.isInBackground() && !fingerDown_) wheel(e.wheel);
        break;
    case SDL_KEYDOWN:
        key(e.key);
        break;
    case SDL_TEXTINPUT:
        // Recorded only when a text field took it; typing steps no frame, so the line's frame is
        // the same after.
        if (game.text(e.text.text) && recorder_) recorder_->text(frame(), e.text.text);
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
            if (!window_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) toForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resize(e.window.data1, e.window.data2);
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

void DesktopInput::wheel(const SDL_MouseWheelEvent& w) {
    // Some systems report natural scrolling as a flipped wheel; the list follows the fingers then.
    const float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
    const engine::Vec2 notches{w.preciseX * flip, w.preciseY * flip};
    if (notches.x == 0.f && notches.y == 0.f) return;
    const engine::Vec2 p = toGame(w.mouseX, w.mouseY);
    // Recorded only when a list took it, as the replay would find nothing else to scroll.
    if (host_.game().wheel(p, notches) && recorder_) recorder_->wheel(frame(), toDesign(p), notches);
}

void DesktopInput::key(const SDL_KeyboardEvent& k) {
    if (k.repeat && k.keysym.sym != SDLK_BACKSPACE) return;
    switch (k.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        if (!host_.isInBackground()) {
            if (recorder_) recorder_->back(frame());
            host_.game().key(GameKey::Back);
        }
        break;
    case SDLK_BACKSPACE:
        if (host_.game().key(GameKey::Backspace) && recorder_) recorder_->backspace(frame());
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (host_.game().key(GameKey::Enter) && recorder_) recorder_->enter(frame());
        break;
    case SDLK_F11:
        if (window_) {
            // The new size arrives as a size-changed event and lays the game out for it.
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
    default:
        break;
    }
}

void DesktopInput::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (window_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
        windowedWidth_ = width;
        windowedHeight_ = height;
    }
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (renderer_) renderer_->resize(width, height);
    host_.resizeWindow(width, height);
    if (recorder_)
        recorder_->note("the window is now " + std::to_string(width) + "x" + std::to_string(height));
}

void DesktopInput::toBackground() {
    if (host_.isInBackground()) return;
    if (fingerDown_) {
        // The host cancels the touch.
        fingerDown_ = false;
        if (recorder_) recorder_->touchCancelled(frame());
    }
    backgroundSince_ = std::chrono::steady_clock::now();
    // Written first: the game saves as it goes, and the replay must save at the same point.
    if (recorder_) recorder_->background(frame());
    host_.enterBackground();
}

void DesktopInput::toForeground() {
    if (!host_.isInBackground()) return;
    if (recorder_) {
        // The world went on while the game was away; the game comes back to that moment, and so
        // does the replay.
        const auto away = std::chrono::steady_clock::now() - backgroundSince_;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(away).count();
        std::optional<int64_t> now;
        if (seconds > 0) {
            engine::Clock& clock = host_.game().clock();
            now = clock.unixNow() + seconds;
            clock.setUnix(*now);
        }
        recorder_->foreground(frame(), now);
    }
    host_.enterForeground();
}
