#pragma once
// The desktop window: opens it, feeds mouse, keys and text to the game, steps and draws frames
// until the window is closed or the game asks to quit, then shuts the game down (saving a loaded
// slot). The events go to the game through DesktopInput; resizing the window (or F11, full
// screen) lays the game out for the new size. With --record the session is written as a runner
// script (SessionRecorder).

#include "app/AppOptions.h"

class DesktopHost {
public:
    // Runs the whole session; returns the process exit code.
    int run(const AppOptions& options);
};
