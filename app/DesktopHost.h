#pragma once
// The desktop window: opens it, feeds mouse, keys and text to the game, steps and draws frames
// until the window is closed or the game asks to quit, then shuts the game down (saving a loaded
// slot). The mouse is the single finger; Escape and the Android back key are the back key;
// F11 toggles full screen with the game letterboxed at its own size.

#include "app/AppOptions.h"

class DesktopHost {
public:
    // Runs the whole session; returns the process exit code.
    int run(const AppOptions& options);
};
