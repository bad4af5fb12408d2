#pragma once
// Requests the game makes of the program that hosts it. The desktop app and the headless runner
// poll these once a frame; on the phone the Java side handles the same requests itself.

// Asks the host to end the game (the main menu's close button on the desktop).
void requestQuit();
// True once a quit was requested and not yet cleared.
bool quitRequested();
// Forgets a pending request; the host calls it after acting, tests between cases.
void clearQuitRequest();
