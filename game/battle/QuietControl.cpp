/*
 * Answers texts from an optional player, and notes the result screen's id without opening
 * anything.
 */
#include "game/battle/QuietControl.h"

#include "game/data/PlayerClass.h"
#include "game/shell/ScreenIds.h"

void QuietControl::changeModel(int id, int) {
    if (id == screen::kOver) resultAsked_ = true;
}

std::string QuietControl::getText(int id) {
    return player_ != nullptr ? player_->getText(id) : std::string();
}
