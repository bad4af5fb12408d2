#pragma once
// The desktop window: opens it, feeds mouse, keys and text to the game, steps and draws frames
// until the window is closed or the game asks to quit, then shuts the game down (saving a loaded
// slot). The events go to the game through DesktopInput; resizing the window (or F11, full
// screen) lays the game out for the new size. With --record the session is written as a runner
// script (SessionRecorder). A window larger than the screen is shrunk to fit it. SIGTERM, SIGHUP,
// SIGINT and a lost display connection save the slot in play, as closing the window does.

#include "app/AppOptions.h"

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The size a window of `width` x `height` opens at on a free area of `areaWidth` x `areaHeight`:
// the same shape shrunk until it fits, or as asked when it already fits (or the area is unknown).
WindowSize fitWindowSize(int width, int height, int areaWidth, int areaHeight);

class DesktopHost {
public:
    // Runs the whole session; returns the process exit code.
    int run(const AppOptions& options);
};
