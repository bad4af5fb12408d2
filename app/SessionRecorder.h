#pragma once
// `sect --record FILE`: what the player did, written as a runner script that the headless runner
// replays to the same state. The desktop host reports each input the game received with the
// frame it arrived at; the recorder writes the seed and the clock first, then the inputs with
// `wait`s between them, one line at a time so a crash keeps everything up to it.
//
// A press released in the frame it came down becomes a `tap`; any other press (one that moved, or
// one held over frames) becomes a `drag` that starts and ends at the frames the finger went down and
// up, so a replay sees the press when the game did. Letters typed one after another become one `type` at the
// frame of the last letter; Enter and Backspace are keys (`key enter`, `key backspace`), as the field
// receives them. The window minimised and restored is `background` and `foreground`, with the clock
// the game came back to, so the replay saves when the game did. Points are design points
// (800 x 480, y up).

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"

class SessionRecorder {
public:
    // Whether `path` could be opened for writing, without touching it: false (with the reason in
    // `error`) for a folder, a file that may not be written, or a folder that may not be written in.
    static bool canWrite(const std::string& path, std::string& error);
    // Opens `path` for writing (emptying it); false (with the reason in `error`) when it cannot.
    bool open(const std::string& path, std::string& error);
    // Writes to `out` instead of a file (tests).
    void openStream(std::ostream& out) { out_ = &out; }
    bool isOpen() const { return out_ != nullptr; }

    // The first lines: the seed of the game's random numbers and the wall clock at `frame`, where
    // the recording starts.
    void begin(uint64_t frame, long seed, int64_t unix, int windowWidth, int windowHeight);

    void touchBegan(uint64_t frame, const engine::Vec2& design);
    void touchMoved(uint64_t frame, const engine::Vec2& design);
    void touchEnded(uint64_t frame, const engine::Vec2& design);
    // The finger was cancelled (the window went to the background): nothing of it is replayed.
    void touchCancelled(uint64_t frame);
    // The mouse wheel scrolled a list.
    void wheel(uint64_t frame, const engine::Vec2& design, const engine::Vec2& notches);
    void back(uint64_t frame);
    void backspace(uint64_t frame);
    void enter(uint64_t frame);
    void text(uint64_t frame, const std::string& letters);
    // The wall clock was set.
    void clock(uint64_t frame, int64_t unix);
    // The game went to the background (and saved there); it came back, with the wall clock set
    // to `unix` when time passed meanwhile.
    void background(uint64_t frame);
    void foreground(uint64_t frame, std::optional<int64_t> unix);
    // A note for the reader, e.g. the window's new size.
    void note(const std::string& line);
    // The session ended at `frame` on screen `screen` (negative: no game running): the last wait,
    // so the replay stops where the player did, and an `expect screen` that fails a replay that
    // went another way.
    void finish(uint64_t frame, int screen);

    // "wait" lines for `frames` frames of 1/60 s (several when longer than the runner's limit).
    static std::string waitLines(uint64_t frames);
    // A design coordinate as the script writes it: up to three decimals, no trailing zeros.
    static std::string number(float value);

private:
    void flushText();
    void waitUntil(uint64_t frame);
    void line(const std::string& text);

    std::ofstream file_;
    std::ostream* out_ = nullptr;
    uint64_t written_ = 0; // the frame the script has reached
    struct Touch {
        uint64_t frame = 0;
        engine::Vec2 from;
        bool moved = false;
    };
    std::optional<Touch> touch_;
    std::string letters_;
    uint64_t lettersFrame_ = 0;
};
