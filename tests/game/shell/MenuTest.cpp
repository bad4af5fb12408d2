// The main menu: its buttons, the sound and language switches and the way out.

#include "game/shell/menu.h"

#include "engine/ui/Armature.h"
#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/Language.h"
#include "game/shell/loading.h"
#include "tests/support/ScreensFixture.h"

namespace {
// Gives an empty name when the item's normal image is missing or is no Sprite, so a wrong picture
// shows up as a failed comparison and not as a crash. The item itself must not be null.
std::string frameOf(engine::MenuItemSprite* item) {
    auto* image = dynamic_cast<engine::Sprite*>(item->getNormalImage());
    return image != nullptr ? image->getFrameName() : std::string();
}
} // namespace

class MenuScreen : public ScreensFixture {};

TEST_F(MenuScreen, ButtonsGrowInAndTheLogoBobs) {
    auto screen = open<menu>(1);
    auto* buttons = screen->getChildByTag<engine::Menu>(menu::kMenuTag);
    ASSERT_NE(buttons, nullptr);
    // Fatal on a mismatch, since the checks below address the buttons by position: 0 is the play
    // button, 1 the rating button.
    ASSERT_EQ(buttons->getChildrenCount(), 7u);
    advance(0.45);
    // The rating button on the left (0.4 s) is full size, the play button (0.7 s) still growing.
    EXPECT_FLOAT_EQ(buttons->getChildren()[1]->getScale(), 1.f);
    EXPECT_LT(buttons->getChildren()[0]->getScale(), 1.f);
    // 1.05 s have now passed, beyond the 0.7 s of the slowest button named above, so every button
    // must be at full size with its growing action finished.
    advance(0.6);
    for (const auto& button : buttons->getChildren())
        EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    EXPECT_EQ(buttons->getChildren()[0]->numberOfRunningActions(), 0u);
    advance(1.0);
    engine::Node* logo = screen->getChildByTag(menu::kLogoTag);
    ASSERT_NE(logo, nullptr);
    // The logo is checked against the limits of its movement, 10 either way around 385, so the
    // test doesn't depend on the phase it has reached after about 2 s.
    EXPECT_GE(logo->getPositionY(), 375.f);
    EXPECT_LE(logo->getPositionY(), 395.f);
}

TEST_F(MenuScreen, SoundSwitchTurnsMusicOnAndStoresTheSetting) {
    // Set before the menu is built, because the first picture of the switch is chosen from it.
    player.soundOn = false;
    auto screen = open<menu>(1);
    EXPECT_EQ(frameOf(screen->getSoundItem()), "sound0.png");

    screen->menuSoundCallback();
    EXPECT_TRUE(player.soundOn);
    EXPECT_EQ(frameOf(screen->getSoundItem()), "sound1.png");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().currentMusic(), "sound/bg.mp3");
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.7f);
    // The click came before the switch, while sound was still off.
    EXPECT_EQ(audio().count("playEffect"), 0u);
    // Purging drops the settings object, so the next getInstance() has to read what was stored.
    // The default passed to the look-up is the opposite of the expected value, here and after
    // switching off, so a key that was never written fails the check.
    engine::UserDefault::purge();
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(loading::kSoundKey, false));

    screen->menuSoundCallback();
    EXPECT_FALSE(player.soundOn);
    EXPECT_EQ(frameOf(screen->getSoundItem()), "sound0.png");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.f);
    // Switching off is heard and switching on is not, because the click is asked for before the
    // flag changes. Two taps therefore make one effect.
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
    engine::UserDefault::purge();
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(loading::kSoundKey, true));
}

// English and back: the texts, the logo and the stored setting follow at once, and the next
// launch starts in the language chosen.
TEST_F(MenuScreen, LanguageSwitchTurnsTheGameEnglishAndBack) {
    lang::set(lang::Language::Vi);
    // A single entry stands in for the table. The switch has to replace the whole list, which is
    // why entry 42 can be read afterwards.
    player.textList = {"Tấn công"};
    auto screen = open<menu>(1);
    EXPECT_EQ(frameOf(screen->getLanguageItem()), "langvi.png");
    // The pointer is kept across both switches, so the logo already on the screen has to change
    // its frame; a rebuilt menu would not pass.
    auto* logo = screen->getChildByTag<engine::Sprite>(menu::kLogoTag);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getFrameName(), "logo.png");

    screen->menuLanguageCallback();
    EXPECT_EQ(lang::current(), lang::Language::En);
    EXPECT_EQ(frameOf(screen->getLanguageItem()), "langen.png");
    EXPECT_EQ(logo->getFrameName(), "logo_en.png");
    ASSERT_GT(player.textList.size(), 42u);
    EXPECT_EQ(player.textList[0], "Attack");
    EXPECT_EQ(player.textList[42], "Nameless");
    engine::UserDefault::purge();
    // The stored number is passed through startLanguage(), the way from the setting to a language,
    // so the test doesn't depend on how a language is numbered.
    const int stored = engine::UserDefault::getInstance()->getIntegerForKey(lang::kSettingKey);
    EXPECT_EQ(lang::startLanguage(stored), lang::Language::En);

    screen->menuLanguageCallback();
    EXPECT_EQ(lang::current(), lang::Language::Vi);
    EXPECT_EQ(frameOf(screen->getLanguageItem()), "langvi.png");
    EXPECT_EQ(logo->getFrameName(), "logo.png");
    EXPECT_EQ(player.textList[0], "Tấn công");
    EXPECT_EQ(player.textList[42], "Vô Danh");
    engine::UserDefault::purge();
    EXPECT_EQ(lang::startLanguage(engine::UserDefault::getInstance()->getIntegerForKey(lang::kSettingKey)),
              lang::Language::Vi);
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 2u);

    // A menu built in English shows the English pictures from the start, where the atlas has them.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithData(
        "worded.plist", R"(<plist version="1.0"><dict><key>frames</key><dict>
<key>logo_en.png</key><dict><key>frame</key><string>{{0,0},{10,10}}</string><key>sourceSize</key><string>{10,10}</string></dict>
</dict><key>metadata</key><dict><key>textureFileName</key><string>worded.png</string></dict></dict></plist>)",
        "");
    // The language is chosen before open(), so the pictures must come from building the menu and
    // not from the switch callback.
    lang::set(lang::Language::En);
    auto english = open<menu>(1);
    auto* englishLogo = english->getChildByTag<engine::Sprite>(menu::kLogoTag);
    ASSERT_NE(englishLogo, nullptr);
    EXPECT_EQ(englishLogo->getFrameName(), "logo_en.png");
    EXPECT_EQ(frameOf(english->getLanguageItem()), "langen.png");
    // The language is shared by the whole process; left at English, it would carry over into tests
    // that run later.
    lang::set(lang::Language::Vi);
}

TEST_F(MenuScreen, PlayOpensTheSlotScreenAndRemovesTheMenu) {
    auto screen = open<menu>(1);
    screen->menuStartCallback();
    // The slot screen is opened before the menu is removed. Removing id 1 with these flags leaves
    // the current model alone, so the slot screen stays current.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"changeModel 2 0", "removeModel 1 0 1"}));
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
}

TEST_F(MenuScreen, CloseButtonAndBackKeyEndTheGameOnTheDesktop) {
    auto screen = open<menu>(1);
    screen->menuCloseCallback();
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(audio().count("playEffect"), 0u);

    // Without this the request made by the close button would satisfy the check on the back key.
    clearQuitRequest();
    // Sent through the dispatcher and not to the menu directly, so the menu must have registered
    // for keys. Unlike the close button, this way out clicks.
    engine::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(audio().count("playEffect", "sound/click.ogg"), 1u);
}

TEST_F(MenuScreen, HeroFigureIdlesAfterItsOpeningMovement) {
    // The data must be known before the menu is built, or there would be no figure to find.
    // Movements are numbered in the order listed, so "stand" is 0 and "attack" is 4.
    ASSERT_TRUE(engine::ArmatureDataManager::getInstance()->addArmatureData(
        "zhouyu1.xml", R"(<armature name="zhouyu1" width="10" height="10">
            <movement name="stand" loop="1" fps="10"><frame name="a.png"/><frame name="b.png"/></movement>
            <movement name="walk" loop="1" fps="10"><frame name="a.png"/></movement>
            <movement name="hit" fps="10"><frame name="a.png"/></movement>
            <movement name="fall" fps="10"><frame name="a.png"/></movement>
            <movement name="attack" fps="10"><frame name="a.png"/><frame name="b.png"/></movement>
        </armature>)"));
    auto screen = open<menu>(1);
    auto* hero = screen->getChildByTag<engine::Armature>(menu::kHeroTag);
    ASSERT_NE(hero, nullptr);
    // The negative factor mirrors the figure horizontally at the same size as its height.
    EXPECT_FLOAT_EQ(hero->getScaleX(), -1.3f);
    EXPECT_FLOAT_EQ(hero->getScaleY(), 1.3f);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementIndex(), 4);
    // The attack has 2 frames at 10 fps and ends after 0.2 s. One pass of "stand" would be over by
    // about 0.4 s, so still playing at 0.5 s shows that it loops.
    advance(0.5);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementIndex(), 0);
    EXPECT_TRUE(hero->getAnimation()->isPlaying());
    // The manager outlives the test, so the figure is taken out again for the tests that follow.
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo("zhouyu1.xml");
}
