/*
 * Builds the title screen and turns its buttons into calls to the delegate, the Java side and the
 * two switch helpers. init only puts the door wings in place and turns the back key on; the rest
 * waits for setPlayer, because the player's ad and sound settings decide what is shown. From then
 * on endless actions move the logo and the glow, and the hero's movement events arrive in
 * onMovementEvent.
 */
#include "game/shell/menu.h"

#include "engine/audio/Audio.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Armature.h"
#include "engine/ui/ArmatureDataManager.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/LanguageSwitch.h"
#include "game/shell/ScreenIds.h"
#include "game/shell/SoundSwitch.h"
#include "game/shell/loading.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kFont = "font_20_stroke.fnt";

// A button of one picture, growing from nothing to full size in `growTime` (0: shown at once).
engine::RefPtr<engine::MenuItemSprite> makeButton(const char* frame, float x, float y, float growTime,
                                                  std::function<void()> action) {
    engine::RefPtr<engine::MenuItemSprite> item =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr, nullptr,
                                       [action = std::move(action)](engine::Ref*) { action(); });
    item->setPosition(x, y);
    // A grow time of 0 skips the action and leaves the item at full size. The callback is handed
    // the node it runs on, so the lambda holds no pointer to the item.
    if (growTime > 0.f) {
        item->setScale(0.f);
        item->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(growTime, 1.f),
             engine::CallFuncN::create([](engine::Node* n) { n->stopAllActions(); })}));
    }
    return item;
}

} // namespace

engine::RefPtr<menu> menu::create() {
    engine::RefPtr<menu> screen(new menu());
    if (!screen->init()) return nullptr;
    return screen;
}

bool menu::init() {
    if (!GameLayer::init()) return false;
    // Both wings stand where the loading screen draws them, so the background does not jump
    // between the two screens.
    if (auto wing = getSprite(kDoorTag, "door1.png", 400, 360)) addChild(wing, 0, kDoorTag);
    if (auto wing = getSprite(kDoorTag, "door2.png", 400, 120)) addChild(wing, 0, kDoorTag);
    setKeypadEnabled(true);
    return true;
}

menu::~menu() {
    setKeypadEnabled(false);
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

void menu::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    if (player_ != nullptr && player_->showAds) {
        InterfaceJNI::showInterstitialAd();
        InterfaceJNI::addAds();
    }

    // One row describes one button. The icon is added as a child, so iconX and iconY are measured
    // within the button; grow is in seconds, and the small buttons reach full size from left to
    // right after 0.4, 0.7 and 1.0.
    struct Button {
        const char* frame;
        float x, y;
        const char* icon;
        float iconX, iconY;
        float grow;
    };
    static constexpr Button kButtons[] = {
        {"btplay.png", 200, 260, "icon1.png", 70, 68, 0.7f},
        {"btmenu.png", 90, 140, "icon2.png", 45, 42, 0.4f},
        {"btmenu.png", 200, 140, "icon4.png", 45, 42, 0.7f},
        {"btmenu.png", 310, 140, "icon3.png", 45, 42, 1.0f},
    };
    engine::RefPtr<engine::Menu> buttons = engine::Menu::create();
    buttons->setPosition(0.f, 0.f);
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const Button& b = kButtons[i];
        auto action = i == 0 ? std::function<void()>([this] { menuStartCallback(); })
                             : std::function<void()>([this] { menuRateCallback(); });
        auto item = makeButton(b.frame, b.x, b.y, b.grow, std::move(action));
        if (auto icon = engine::Sprite::createWithSpriteFrameName(b.icon)) {
            icon->setPosition(b.iconX, b.iconY);
            item->addChild(icon);
        }
        // Index 1 gives tag 2 + 1 - 1 = 2 and index 3 gives tag 4, so the rating tags follow the
        // order of the table.
        buttons->addItem(item, 0, i == 0 ? kPlayItemTag : kRateItemTag + static_cast<int>(i) - 1);
    }
    const bool soundOn = player_ == nullptr || player_->soundOn;
    auto sound = makeButton(sound::switchFrame(soundOn), 690, 440, 0.f, [this] { menuSoundCallback(); });
    // The local reference ends with this method; the plain pointer stays usable because the item
    // is kept by the button menu it is added to next.
    soundItem_ = sound.get();
    buttons->addItem(sound, 0, kSoundItemTag);
    auto language =
        makeButton(language::switchFrame(lang::current()), 620, 440, 0.f, [this] { menuLanguageCallback(); });
    languageItem_ = language.get();
    buttons->addItem(language, 0, kLanguageItemTag);
    buttons->addItem(makeButton("close.png", 760, 440, 0.f, [this] { menuCloseCallback(); }), 0,
                     kCloseItemTag);
    addChild(buttons, 10, kMenuTag);

    if (auto logo = getSprite(kLogoTag, "logo.png", 200, 520)) {
        logo->setScale(0.6f);
        // The first pass drops the logo from 520 to 375; MoveTo uses fixed targets, so from then
        // on it swings between 375 and 395.
        logo->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveTo::create(0.6f, {200, 375}), engine::MoveTo::create(0.6f, {200, 395})})));
        addChild(logo, 0, kLogoTag);
    }
    if (auto glow = getSprite(kGlowTag, "bghero_eff.png", 580, 240)) {
        // A quarter turn every 2 s makes a full turn in 8 s.
        glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.f, 90.f)));
        addChild(glow, 0, kGlowTag);
    }

    if (auto hero = engine::Armature::create(kHeroArmature)) {
        hero->setPosition(570.f, 130.f);
        // The negative x scale mirrors the figure.
        hero->setScale(-1.3f, 1.3f);
        // Set before the first movement starts, so that its end is reported.
        hero->getAnimation()->setMovementEventCallFunc(
            [this](engine::Armature*, int eventType, const std::string&) { onMovementEvent(eventType); });
        hero->getAnimation()->playByIndex(kHeroFirstMovement);
        addChild(hero, 0, kHeroTag);
    }

    if (auto caption = engine::LabelBMFont::create(kMakerCaption, kFont)) {
        caption->setPosition(400.f, 27.f);
        addChild(caption, 0, kCaptionTag);
    }
    if (auto empty = engine::LabelBMFont::create("", kFont)) {
        empty->setPosition(740.f, 27.f);
        addChild(empty, 0, kCaptionTag);
    }
}

void menu::onMovementEvent(int eventType) {
    if (eventType != 1) return;
    if (auto* hero = getChildByTag<engine::Armature>(kHeroTag))
        hero->getAnimation()->playByIndex(0, -1, -1, 1);
}

void menu::menuStartCallback() {
    if (delegate_ == nullptr) return;
    // The menu goes at once, so a second tap cannot reach it.
    delegate_->openSound(kClick);
    delegate_->changeModel(screen::kSelect, 0);
    // The removal comes last, since the menu may be gone after it.
    delegate_->removeModel(screen::kMenu, false, true);
}

void menu::menuRateCallback() {
    if (delegate_ != nullptr) delegate_->openSound(kClick);
    InterfaceJNI::postRate();
}

void menu::menuSoundCallback() {
    sound::toggle(delegate_, player_, soundItem_);
}

void menu::menuLanguageCallback() {
    // The switch must come first, because lang::frame picks the picture for the language now set.
    // Only the frame of the logo changes, so it keeps its scale and goes on moving.
    language::toggle(delegate_, player_, languageItem_);
    if (auto* logo = getChildByTag<engine::Sprite>(kLogoTag)) logo->setSpriteFrame(lang::frame("logo.png"));
}

void menu::menuCloseCallback() {
    InterfaceJNI::exitGame();
}

void menu::keyBackClicked() {
    if (delegate_ != nullptr) delegate_->openSound(kClick);
    InterfaceJNI::exitGame();
}
