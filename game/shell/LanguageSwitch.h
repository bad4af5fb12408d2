#pragma once
// The main menu's language switch, beside the sound switch: it shows the language in play and
// turns Vietnamese into English and back.

#include "game/data/Language.h"

namespace engine {
class MenuItemSprite;
} // namespace engine

class GameplayLayerDelegate;
class PlayerClass;

namespace language {

// The switch's picture for a language.
inline const char* switchFrame(lang::Language language) {
    return language == lang::Language::En ? "langen.png" : "langvi.png";
}

// Flips the language: the click, the language shown from now on, the player's text table read
// again in it, the picture on `item` (may be null) and the stored setting "tumarslang". Records
// already on screen keep their texts; every screen built afterwards shows the new language, and a
// slot takes it up when it is loaded.
void toggle(GameplayLayerDelegate* delegate, PlayerClass* player, engine::MenuItemSprite* item);

} // namespace language
