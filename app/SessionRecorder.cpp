/*
 * Writes a player's inputs as script lines, with waits that bring the script to the frame of each.
 * written_ is the frame the script has reached; an input such as a key or a wheel turn flushes the
 * letters still held, waits up to its own frame and then writes its line. A touch is held until
 * release, when it is known to be a tap or a drag. Frames must not go backwards between calls,
 * since a wait cannot. Open a target first, then call begin before reporting inputs.
 */
#include "app/SessionRecorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/ScenarioScript.h"

namespace {

// An integer, so the frame limit in waitLines is computed without rounding.
constexpr uint64_t kFramesPerSecond = 60;

// A text as the script's quoted form: the parser knows \" \\ \n and \t. SDL never delivers
// other control characters as typed text.
std::string scriptText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast keeps the bytes of UTF-8 letters, which a signed char would make negative
            // and drop. A character below 0x20 left in the text would make the parser refuse the
            // whole `type` line.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
            break;
        }
    }
    return out + '"';
}

} // namespace

bool SessionRecorder::canWrite(const std::string& path, std::string& error) {
    // The overloads that take an error code do not throw; a query that fails reads as false.
    std::error_code ec;
    const std::filesystem::path p(path);
    if (std::filesystem::is_directory(p, ec)) {
        error = "it is a folder";
        return false;
    }
    const bool exists = std::filesystem::exists(p, ec);
    // For a file that does not exist yet, its folder decides: out/run.txt tests out, and a bare
    // run.txt has no parent and tests the current folder.
    std::string target = exists ? path : p.parent_path().string();
    if (target.empty()) target = ".";
    // Creating a file needs both write and search permission on the folder; an existing file needs
    // only write permission.
    if (::access(target.c_str(), exists ? W_OK : W_OK | X_OK) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool SessionRecorder::open(const std::string& path, std::string& error) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    // Points into this object, so moving a recorder with an open file would leave the pointer
    // aimed at the old one.
    out_ = &file_;
    return true;
}

void SessionRecorder::line(const std::string& text) {
    // Without a target nothing is written, though the callers still advance their frame count.
    if (!out_) return;
    *out_ << text << '\n';
    out_->flush();
}

std::string SessionRecorder::number(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(value));
    std::string s = buf;
    // The format always prints a decimal point, which stops the loop: 12.500 becomes 12.5, and
    // 100.000 becomes 100. with its own zeros kept.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.0004 prints as -0.000 and is trimmed to -0.
    if (s == "-0") s = "0";
    return s;
}

std::string SessionRecorder::waitLines(uint64_t frames) {
    // Nine decimals keep a wait within a millionth of a frame of its frame count, which the
    // runner's frame stepping absorbs, so the replay steps exactly as many frames.
    const uint64_t maxFrames = static_cast<uint64_t>(ScenarioScript::kMaxWait) * kFramesPerSecond;
    std::string out;
    while (frames > 0) {
        // One line covers at most 86400 x 60 = 5184000 frames. 5184010 frames give `wait 86400`
        // and `wait 0.166666667`; the parser multiplies the latter back to 10.00000002 and its
        // slack brings that to 10.
        const uint64_t n = std::min(frames, maxFrames);
        frames -= n;
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.9f", static_cast<double>(n) / kFramesPerSecond);
        std::string s = buf;
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
        out += "wait " + s + '\n';
    }
    return out;
}

void SessionRecorder::waitUntil(uint64_t frame) {
    // Also ensures at least one frame below, so the wait text is not empty when its last character
    // is removed.
    if (frame <= written_) return;
    std::string waits = waitLines(frame - written_);
    written_ = frame;
    // line() adds the final newline itself; those between several waits stay.
    waits.pop_back();
    line(waits);
}

void SessionRecorder::flushText() {
    if (letters_.empty()) return;
    waitUntil(lettersFrame_);
    line("type " + scriptText(letters_));
    letters_.clear();
}

void SessionRecorder::begin(uint64_t frame, long seed, int64_t unix, int windowWidth, int windowHeight) {
    // The first wait counts from here, not from frame 0.
    written_ = frame;
    line("# A session recorded by sect --record in a " + std::to_string(windowWidth) + "x" +
         std::to_string(windowHeight) + " window. It starts from the saves the game had at launch:");
    line("# replay it over a copy of that data folder (an empty one for a first launch) with");
    line("#   sect --headless --data-dir FOLDER --script THIS_FILE");
    line("# and add `dump state.json` or `shot screen.png` lines where you want to look.");
    line("seed " + std::to_string(seed));
    line("clock " + std::to_string(unix));
}

void SessionRecorder::touchBegan(uint64_t frame, const engine::Vec2& design) {
    flushText();
    touch_ = Touch{frame, design, false};
}

void SessionRecorder::touchMoved(uint64_t /*frame*/, const engine::Vec2& design) {
    // Stays set once the finger has left its start, so a path that returns there is still not a
    // tap.
    if (touch_ && (design.x != touch_->from.x || design.y != touch_->from.y)) touch_->moved = true;
}

void SessionRecorder::touchEnded(uint64_t frame, const engine::Vec2& design) {
    flushText();
    // A release after a cancelled touch writes no gesture.
    if (!touch_) return;
    const Touch t = *touch_;
    touch_.reset();
    const bool moved = t.moved || design.x != t.from.x || design.y != t.from.y;
    // A press released in its own frame is a tap. One held over frames keeps its press frame, as a
    // drag that stays put: a button that was not there yet when the finger came down must not fire
    // in the replay either.
    if (!moved && frame <= t.frame) {
        waitUntil(frame);
        line("tap " + number(design.x) + " " + number(design.y));
        return;
    }
    waitUntil(t.frame);
    // Other inputs may have moved the script past the press. Pressed at 100 and released at 130
    // gives 30 steps; if a key was written at 110 meanwhile, the drag starts there with 20.
    const uint64_t start = std::max(t.frame, written_);
    const uint64_t frames = frame > start ? frame - start : 1;
    // The parser refuses more than 1000 steps. Of a press held for 1500 frames, 1000 go into the
    // drag and the next wait makes up the other 500, because written_ advances by the steps and
    // not by the frames held.
    const auto steps = static_cast<int>(std::min<uint64_t>(frames, ScenarioScript::kMaxDragSteps));
    line("drag " + number(t.from.x) + " " + number(t.from.y) + " " + number(design.x) + " " +
         number(design.y) + " " + std::to_string(steps));
    written_ = start + static_cast<uint64_t>(steps);
}

void SessionRecorder::touchCancelled(uint64_t /*frame*/) {
    if (!touch_) return;
    touch_.reset();
    line("# a touch was cancelled here (the window went to the background)");
}

// The letters go first: they belong to an earlier frame, which the script could no longer reach
// after waiting for this one.
void SessionRecorder::wheel(uint64_t frame, const engine::Vec2& design, const engine::Vec2& notches) {
    flushText();
    waitUntil(frame);
    line("wheel " + number(design.x) + " " + number(design.y) + " " + number(notches.x) + " " +
         number(notches.y));
}

void SessionRecorder::back(uint64_t frame) {
    flushText();
    waitUntil(frame);
    line("key back");
}

void SessionRecorder::backspace(uint64_t frame) {
    flushText();
    waitUntil(frame);
    line("key backspace");
}

void SessionRecorder::enter(uint64_t frame) {
    flushText();
    waitUntil(frame);
    line("key enter");
}

void SessionRecorder::background(uint64_t frame) {
    flushText();
    waitUntil(frame);
    line("background");
}

void SessionRecorder::foreground(uint64_t frame, std::optional<int64_t> unix) {
    // The clock line has to precede `foreground`, so the new time is already set when the game
    // comes back. clock() also flushes and waits, which leaves the next two calls nothing to do.
    if (unix) clock(frame, *unix);
    flushText();
    waitUntil(frame);
    line("foreground");
}

void SessionRecorder::text(uint64_t frame, const std::string& letters) {
    letters_ += letters;
    lettersFrame_ = frame;
}

void SessionRecorder::clock(uint64_t frame, int64_t unix) {
    flushText();
    waitUntil(frame);
    line("clock " + std::to_string(unix));
}

// Must be a single line, since a second one would lack the '#' and be parsed as a command.
void SessionRecorder::note(const std::string& text) {
    line("# " + text);
}

void SessionRecorder::finish(uint64_t frame, int screen) {
    flushText();
    // Waiting before the expectation makes the replay check the screen at the last frame, not at
    // the last input.
    waitUntil(frame);
    line("# the session ended here");
    if (screen >= 0) line("expect screen " + std::to_string(screen));
}
