/*
 * Loads the shared resources and stored data behind a picture with a progress bar, then opens the
 * menu. setPlayer builds the picture inside the container node and calls stepLoading, which does
 * one piece of work, raises step_ and starts an action that moves the bar and calls it again. One
 * of the steps, iniPlayer, fills the player and passes a RivalContext to updateRivals, which works
 * through the rows of the rivals file. After the last step a fade leads to updatefinish, which
 * relies on the sound setting read by then.
 */
#include "game/shell/loading.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Actions.h"
#include "engine/ui/Armature.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/AssetLoads.h"
#include "game/data/GameFiles.h"
#include "game/data/Language.h"
#include "game/data/PlayerClass.h"
#include "game/data/Translations.h"
#include "game/platform/InterfaceJNI.h"
#include "game/platform/Seams.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"

namespace {

constexpr const char* kEffects[] = {"sound/attack.ogg", "sound/die.ogg", "sound/visible.ogg",
                                    "sound/click.ogg",  "sound/end.ogg", "sound/powerup.ogg"};

// Levels, wins and losses are summed in 64 bits and cut to the int range here, so a very long
// absence cannot wrap them to negative numbers.
int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

engine::RefPtr<loading> loading::create() {
    engine::RefPtr<loading> screen(new loading());
    if (!screen->init()) return nullptr;
    return screen;
}

bool loading::init() {
    if (!GameLayer::init()) return false;
    InterfaceJNI::checkPack();
    step_ = 0;
    // The door picture and the bar come from these two before anything else is loaded.
    catalogue::addAtlas(catalogue::kLogoAtlas, true);
    catalogue::addAtlas(catalogue::kPlayerAtlas, true);
    engine::RefPtr<engine::Node> box = engine::Node::create();
    box->setPosition(0.f, 0.f);
    addChild(box, 100, kContainerTag);
    return true;
}

loading::~loading() {
    removeAllChildrenWithCleanup(true);
    // Only the frames of this atlas are dropped here, after the sprites of this screen are gone;
    // the other atlases it loaded are left in the cache.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(catalogue::kLogoAtlas);
}

engine::Node* loading::container() const {
    return getChildByTag(kContainerTag);
}

void loading::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    // The picture already shows the stored language; the settings are read in full at step 4.
    lang::set(lang::startLanguage(engine::UserDefault::getInstance()->getIntegerForKey(lang::kSettingKey)));
    engine::Node* box = container();
    // Adds a picture to the container and returns it, or null when getSprite gives none. The z
    // values put the bar (40) between logoload3 (30) and logoload1 (50).
    auto put = [&](int tag, const char* frame, float x, float y, int z) -> engine::Sprite* {
        engine::RefPtr<engine::Sprite> sprite = getSprite(tag, frame, x, y);
        if (!sprite) return nullptr;
        box->addChild(sprite, z, tag);
        return sprite.get();
    };
    put(kPictureTag, "door1.png", 400, 360, 20);
    put(kPictureTag, "door2.png", 400, 120, 20);
    put(kPictureTag, "logoload3.png", 400, 60, 30);
    put(kPictureTag, "logoload1.png", 400, 60, 50);
    if (engine::Sprite* bar = put(kBarTag, "logoload2.png", 126, 60, 40)) {
        bar->setAnchorPoint({0.f, 0.5f});
        bar->setScaleX(0.f);
    }
    put(kPictureTag, "logo.png", 400, 240, 140);
    put(kPictureTag, "devororido.png", 150, 425, 100);
    step_ = 0;
    stepLoading();
}

void loading::stepLoading() {
    engine::Node* box = container();
    if (box == nullptr) return;
    engine::Node* bar = box->getChildByTag(kBarTag);
    if (bar != nullptr) bar->stopAllActions();

    switch (step_) {
    case 0:
        for (std::size_t i = 0; i < catalogue::kFirstStepAtlases; ++i)
            catalogue::addAtlas(catalogue::kRunAtlases[i], true);
        break;
    case 1:
        for (std::size_t i = catalogue::kFirstStepAtlases; i < std::size(catalogue::kRunAtlases); ++i)
            catalogue::addAtlas(catalogue::kRunAtlases[i], true);
        break;
    case 2:
        iniAni();
        break;
    case 3: {
        engine::Audio& audio = engine::Audio::get();
        audio.preloadBackgroundMusic(kMusic);
        for (const char* effect : kEffects)
            audio.preloadEffect(effect);
        for (const catalogue::ArmatureFiles& files : catalogue::sharedArmatures())
            catalogue::addArmature(files, true);
        break;
    }
    case 4:
        iniPlayer();
        break;
    // Nothing is loaded in this step; it only moves the bar on to 6 * 0.1666 = 0.9996.
    case 5:
        break;
    default:
        // The last step: the picture fades away and the menu follows.
        box->runAction(engine::Sequence::create(
            {engine::FadeTo::create(kFadeTime, 0), engine::CallFunc::create([this] { updatefinish(); })}));
        return;
    }

    // Raised before the move, so the bar shows the steps done: after step 0 it goes to 0.1666.
    ++step_;
    auto next = engine::CallFunc::create([this] { stepLoading(); });
    if (bar != nullptr) {
        bar->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(kStepTime, static_cast<float>(step_) * kStepWidth, 1.f), next}));
    } else {
        // Without its picture the bar still keeps the pace of the sequence.
        box->runAction(engine::Sequence::create({engine::DelayTime::create(kStepTime), next}));
    }
}

void loading::iniAni() {
    catalogue::addHeroArmatures(true);
}

void loading::readSettings(PlayerClass& player) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // A counter of 0 means the first launch: it starts at 1 with the sound on. That launch gives
    // the player 1 and stores 2 for the next one.
    if (settings->getIntegerForKey(kLoginKey) == 0) {
        settings->setIntegerForKey(kLoginKey, 1);
        settings->setBoolForKey(kSoundKey, true);
    }
    player.loginCount = settings->getIntegerForKey(kLoginKey);
    if (player.loginCount < kLoginCap) settings->setIntegerForKey(kLoginKey, player.loginCount + 1);
    player.soundOn = settings->getBoolForKey(kSoundKey);
    lang::set(lang::startLanguage(settings->getIntegerForKey(lang::kSettingKey)));
}

void loading::iniPlayer() {
    if (player_ == nullptr) return;
    readSettings(*player_);

    player_->textList = translations::texts();

    pugi::xml_document sects = GameFiles::loadOrCreate(GameFiles::kSectSave, GameFiles::kSectFile);
    player_->showAds = true;
    player_->monphaiList = GameFiles::readMonphai(sects);

    RivalContext context;
    context.loginCount = player_->loginCount;
    context.now = unixNow();
    context.names = &names_;
    GameplayLayerDelegate* delegate = delegate_;
    context.getExp = [delegate](int lv) { return delegate != nullptr ? delegate->getExp(lv) : 0; };
    context.random = randomUnit;
    updateRivals(context);
}

void loading::updateRivals(const RivalContext& context) {
    pugi::xml_document rivals = GameFiles::loadOrCreate(GameFiles::kRivalSave, GameFiles::kRivalFile);
    pugi::xml_node root = rivals.child(GameFiles::kTopRoot);
    if (!root) {
        // Nothing could be read: leave whatever is on disk alone.
        engine::logWarning("loading: no ranking rivals to update");
        return;
    }
    // Rows change in place in the loaded document, which is written once after the last of them.
    for (pugi::xml_node row : root.children(GameFiles::kRow))
        updateRival(row, context);
    GameFiles::saveDocument(rivals, GameFiles::kRivalSave);
}

void loading::updateRival(pugi::xml_node row, const RivalContext& context) {
    auto r = [&] { return context.random ? context.random() : 0.f; };
    auto set = [&](const char* name) {
        pugi::xml_attribute a = row.attribute(name);
        return a ? a : row.append_attribute(name);
    };

    // A rival is given its kind and handle on its first launch.
    if (row.attribute("type").as_int() == 0) {
        // 3 * r gives 0, 1 or 2 and 0 becomes 3, so the kinds are 1 to 3 and 0 keeps meaning not
        // yet assigned: r = 0.2 gives 3, r = 0.5 gives 1.
        int type = static_cast<int>(3.f * r());
        set("type").set_value(type == 0 ? 3 : type);
        if (context.names != nullptr)
            set("name").set_value(context.names->getNameForKey(row.attribute("id").as_int()));
    }

    // Every fifth launch each rival gets a new pace (minutes per level step).
    int play = row.attribute("play").as_int();
    if (play == 0 || context.loginCount % 5 == 0) {
        // Gives 7 to 13: r = 0.5 makes 10.5, cut to 10.
        play = static_cast<int>(7.f * r() + 7.f);
        set("play").set_value(play);
    }

    int64_t lv = row.attribute("lv").as_int();
    int64_t minutes = 0;
    int64_t interval = 0;
    bool grew = false;
    if (lv == 0) {
        lv = static_cast<int>(20.f * r() + 45.f);
        set("date").set_value(context.now);
    } else {
        // A date after now (the clock was set back) counts as no time passed, never as ages.
        const unsigned date = row.attribute("date").as_uint();
        minutes = context.now > date ? (context.now - date) / 60u : 0;
        interval = static_cast<int64_t>(play) * lv;
        // With play 10 and level 50 a step takes 500 minutes; after 1200 minutes the level rises
        // by 2 to 52 and the date moves to now, dropping the other 200. When the time is too short
        // the date stays, so the minutes add up over several launches.
        if (interval > 0 && minutes > interval) {
            lv += minutes / interval;
            set("date").set_value(context.now);
            grew = true;
        }
    }
    if (lv > row.attribute("lv").as_int()) {
        set("lv").set_value(clampToInt(lv));
        set("exp").set_value(0);
    }

    // The level is read again from the row, so the experience fits a level just raised. With need
    // 100 and r = 0.5, e is 50; a draw below the stored value changes nothing, so exp falls only
    // when the level rises.
    const int need = context.getExp ? context.getExp(row.attribute("lv").as_int()) : 0;
    const int e = static_cast<int>(r() * static_cast<float>(need - 2) + 1.f);
    if (e > row.attribute("exp").as_int()) set("exp").set_value(e);

    // A first value lies between 30 and 49; after growth ten wins are added per interval: 1200
    // minutes at 500 each give 24. grew is true only with an interval above 0, so the division
    // cannot be by zero.
    int64_t w = row.attribute("win").as_int();
    if (w == 0)
        w = static_cast<int>(20.f * r() + 30.f);
    else if (grew)
        w += minutes * 10 / interval;
    if (w > row.attribute("win").as_int()) set("win").set_value(clampToInt(w));

    // Losses work the same way from 25 to 39, with four per interval: 1200 * 4 / 500 gives 9.
    int64_t l = row.attribute("lost").as_int();
    if (l == 0)
        l = static_cast<int>(15.f * r() + 25.f);
    else if (grew)
        l += minutes * 4 / interval;
    if (l > row.attribute("lost").as_int()) set("lost").set_value(clampToInt(l));
}

void loading::updatefinish() {
    if (engine::Node* box = container()) {
        box->stopAllActions();
        box->removeAllChildrenWithCleanup(true);
        box->removeFromParentAndCleanup(true);
    }
    engine::Audio& audio = engine::Audio::get();
    if (player_ != nullptr && player_->soundOn) {
        audio.playBackgroundMusic(kMusic, true);
        audio.setEffectsVolume(0.7f);
        audio.setBackgroundMusicVolume(0.7f);
    } else {
        // With the sound off or no player the music is not started here, and both volumes go to 0.
        audio.setEffectsVolume(0.f);
        audio.setBackgroundMusicVolume(0.f);
    }
    InterfaceJNI::addInterstitialAd();
    InterfaceJNI::checkPack2();
    if (delegate_ != nullptr) {
        // The menu is opened before this screen is removed, and the removal comes last, so no
        // member is used once the screen may be gone.
        delegate_->changeModel(screen::kMenu, 0);
        delegate_->removeModel(screen::kLoading, false, true);
    }
}
