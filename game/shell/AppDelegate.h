#pragma once
// What the host program (the desktop app, the headless runner, the phone's activity) tells the
// game about the application's life. The host has made its window and set the Director's window
// size before applicationDidFinishLaunching.

class AppDelegate {
public:
    // Sets the 1/60 s frame interval and runs the game's scene. False if the scene could not be made.
    bool applicationDidFinishLaunching();
    // The slot in play is saved (the game may be ended from the background without its shutdown),
    // the frame loop stops, playing music pauses.
    void applicationDidEnterBackground();
    // The frame loop restarts; paused music resumes.
    void applicationWillEnterForeground();
};
