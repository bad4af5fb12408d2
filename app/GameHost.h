#pragma once
// What the window, the headless runner and the browser page share: the host's side of the game's
// one face (game/shell/GameExports.h). configure() checks the assets and the data folder, takes
// the folder and fills the game's imports (files, window, clock, seed); the host adds its sound,
// renderer and answer to a quit in imports() and launches; from then on everything reaches the
// game through game(). One per run, on the main thread.

#include <string>

#include "app/AppOptions.h"
#include "engine/resources/DataFolderLock.h"
#include "game/shell/GameExports.h"

class GameControl;

class GameHost {
public:
    // Takes the data folder (DataFolderLock) before anything in it is read, holding it until the
    // host goes, and readies the imports for a game of `width` x `height` window points. False
    // (with one line on stderr) when the assets or the data folder cannot be used, or another
    // copy of the game holds the folder.
    bool configure(const AppOptions& options, int width, int height);
    // What the game is given at launch; the host sets `audio`, `renderer` and `quit` here after
    // configure(). Spent by launch().
    GameImports& imports() { return imports_; }
    // The seed the game's random numbers started from (the one given, or one taken from the time).
    long seed() const { return seed_; }
    // The window in points, as last configured or resized.
    int width() const { return width_; }
    int height() const { return height_; }
    // The window is now `width` x `height` points: the game is laid out for it again, as after a
    // phone's rotation (before launch, the game starts at that size).
    void resizeWindow(int width, int height);
    // Runs the game with the imports. False if it could not start.
    bool launch();
    // The frame loop stops and the music pauses (minimised, or another app in front). Once,
    // however often the window says so.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }
    // Ends the game: the controller saves a loaded slot and ends the audio.
    void shutDown();

    // The game's exports: every call the host makes into it.
    const GameExports& game() const { return gameExports(); }

    // The screen controller of the running scene, or null (for the state dump and look-ups).
    static GameControl* controller();

    const std::string& assetsDir() const { return assetsDir_; }

private:
    engine::DataFolderLock lock_; // held from configure() to the host's end
    GameImports imports_;
    std::string assetsDir_;
    long seed_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool launched_ = false;
    bool background_ = false;
};
