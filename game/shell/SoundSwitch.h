#pragma once
// The sound switch the main menu, the slot screen and the city share.

namespace engine {
class MenuItemSprite;
} // namespace engine

class GameplayLayerDelegate;
class PlayerClass;

namespace sound {

// The switch's picture for the current setting.
inline const char* switchFrame(bool on) {
    return on ? "sound1.png" : "sound0.png";
}

// Flips the setting: the click (heard only while sound is still on), then music and effects off or
// on at 0.7, the switch picture on `item` (may be null) and the stored setting "tumarssound".
void toggle(GameplayLayerDelegate* delegate, PlayerClass* player, engine::MenuItemSprite* item);

} // namespace sound
