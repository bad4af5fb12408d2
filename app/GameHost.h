#pragma once
// What the window and the headless runner share: pointing the engine at the assets and the
// data folder, seeding the game, fixing the clock, launching the game's scene and shutting it
// down so that a loaded slot is saved. One per run, on the main thread.

#include <string>

#include "app/AppOptions.h"
#include "engine/resources/DataFolderLock.h"
#include "game/shell/AppDelegate.h"

class GameControl;

class GameHost {
public:
    // Sets the engine up for a game of `width` x `height` window points and takes the data folder
    // (DataFolderLock) before anything in it is read, holding it until the host goes. False (with
    // one line on stderr) when the assets or the data folder cannot be used, or another copy of
    // the game holds the folder.
    bool configure(const AppOptions& options, int width, int height);
    // The seed the game's random numbers started from (the one given, or one taken from the time).
    long seed() const { return seed_; }
    // The window is now `width` x `height` points: the game is laid out for it again, as after a
    // phone's rotation.
    void resizeWindow(int width, int height);
    // Runs the game's scene. False if it could not be made.
    bool launch();
    // The frame loop stops and the music pauses (minimised, or another app in front).
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }
    // Drops the scene: the controller's destructor saves a loaded slot and ends the audio.
    void shutDown();

    // The screen controller of the running scene, or null.
    static GameControl* controller();

    const std::string& assetsDir() const { return assetsDir_; }

private:
    engine::DataFolderLock lock_; // held from configure() to the host's end
    AppDelegate delegate_;
    std::string assetsDir_;
    long seed_ = 0;
    bool launched_ = false;
    bool background_ = false;
};
