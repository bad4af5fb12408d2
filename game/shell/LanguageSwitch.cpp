/*
 * Switches the running language in a fixed order: the new language is set first, because the text
 * table taken next is read in whichever language is current.
 */
#include "game/shell/LanguageSwitch.h"

#include "engine/resources/UserDefault.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/PlayerClass.h"
#include "game/data/Translations.h"
#include "game/shell/GameplayLayerDelegate.h"

namespace language {

void toggle(GameplayLayerDelegate* delegate, PlayerClass* player, engine::MenuItemSprite* item) {
    if (delegate != nullptr) delegate->openSound("sound/click.ogg");
    const lang::Language next =
        lang::current() == lang::Language::En ? lang::Language::Vi : lang::Language::En;
    lang::set(next);
    if (player != nullptr) player->textList = translations::texts();
    // The picture shows the language just set, so it matches the text table now in use.
    if (item != nullptr) item->setNormalImage(engine::Sprite::createWithSpriteFrameName(switchFrame(next)));
    engine::UserDefault::getInstance()->setIntegerForKey(lang::kSettingKey, lang::settingOf(next));
}

} // namespace language
