#pragma once
// The screen table: one row for every screen the controller can open. The controller reads it to
// open a screen by id (changeModel), to tell a pop-up over the city from a full screen (removeModel
// hands the city back only for pop-ups) and to find the screen a closing dialog hands back. A new
// screen is its own files, its id in ScreenIds.h, one row in ScreenTable.cpp and the button that
// asks for it.

#include <span>

#include "game/shell/ScreenIds.h"

class GameControl;

namespace screen {

struct Row {
    Id id;
    // The screen's class, for logs and tests.
    const char* name;
    // Its z-order among the controller's children (the overlays sit above every screen).
    int zOrder;
    // Opens over the city and disables it; removing it hands the city back.
    bool popup;
    // Waits for a dialog it opens: the controller re-enables it when the dialog closes.
    bool handedBack;
    // Makes the screen and begins it at this row's id and z-order through GameControl::beginScreen;
    // `arg` is the one changeModel was given (only the hero screen reads it: the hero id).
    void (*begin)(GameControl& control, const Row& row, int arg);
};

// Every row, in id order. The table is fixed for the whole run.
std::span<const Row> rows();
// The row of screen `id`, or null when the game has no such screen.
const Row* find(int id);
// True when `id` is a pop-up over the city; false for full screens and ids without a screen.
bool isPopup(int id);

} // namespace screen
