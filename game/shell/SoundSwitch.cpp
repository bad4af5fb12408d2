/*
 * Flips player->soundOn and carries the new value in one pass to the audio engine, the switch
 * picture and the stored user default, so that they agree; without a player nothing happens.
 */
#include "game/shell/SoundSwitch.h"

#include "engine/audio/Audio.h"
#include "engine/resources/UserDefault.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/PlayerClass.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/loading.h"

namespace sound {

void toggle(GameplayLayerDelegate* delegate, PlayerClass* player, engine::MenuItemSprite* item) {
    if (player == nullptr) return;
    // Has to come before the flip: once the volume is 0, the click for switching off could not be
    // heard.
    if (delegate != nullptr) delegate->openSound("sound/click.ogg");
    engine::Audio& audio = engine::Audio::get();
    if (player->soundOn) {
        player->soundOn = false;
        audio.setEffectsVolume(0.f);
        audio.setBackgroundMusicVolume(0.f);
        audio.stopBackgroundMusic();
    } else {
        player->soundOn = true;
        audio.setEffectsVolume(0.7f);
        audio.setBackgroundMusicVolume(0.7f);
        audio.playBackgroundMusic(loading::kMusic, true);
    }
    // The flag is read after the flip, so the picture shows the new setting.
    if (item != nullptr)
        item->setNormalImage(engine::Sprite::createWithSpriteFrameName(switchFrame(player->soundOn)));
    engine::UserDefault::getInstance()->setBoolForKey(loading::kSoundKey, player->soundOn);
}

} // namespace sound
