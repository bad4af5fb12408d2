/*
 * Fades in a mask, then writes the player's four lists one by one while a bar grows, and hands
 * over to the controller. setPlayer builds the children and starts the fade; its end calls
 * maskfinish, after which moveBar and saveStep call each other through actions until the last part
 * is written, a save fails or the player closes the overlay. Success and cancelling both end in
 * closeExit, and step_ tells them apart: 10 against 0 to 4.
 */
#include "game/shell/exitgo.h"

#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"

namespace {
constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kFont = "font_20_stroke.fnt";
constexpr int kSavingText = 16;
constexpr float kStepWidth = 0.25f;
} // namespace

engine::RefPtr<exitgo> exitgo::create() {
    engine::RefPtr<exitgo> overlay(new exitgo());
    if (!overlay->init()) return nullptr;
    return overlay;
}

bool exitgo::init() {
    if (!GameLayer::init()) return false;
    enabled_ = true;
    step_ = 0;
    if (auto cover = getSprite(kMaskTag, "bgmask.png", 400, 240)) {
        cover->setOpacity(0);
        addChild(cover, 0, kMaskTag);
    }
    return true;
}

exitgo::~exitgo() {
    setKeypadEnabled(false);
    removeAllChildrenWithCleanup(true);
}

void exitgo::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    if (player_ != nullptr && player_->showAds) InterfaceJNI::addAds2();
    if (auto frame = getSprite(kFrameTag, "mvexpct.png", 400, 150)) addChild(frame, 40, kFrameTag);
    if (auto bar = getSprite(engine::Node::kInvalidTag, "mvexp.png", 329, 150)) {
        // Anchored at the middle of its left edge, the bar grows to the right from x = 329 as its
        // x scale rises.
        bar->setAnchorPoint({0.f, 0.5f});
        bar->setScaleX(0.f);
        bar_ = bar.get();
        addChild(bar, 50);
    }
    const std::string text = delegate_ != nullptr ? delegate_->getText(kSavingText) : std::string();
    if (auto label = engine::LabelBMFont::create(text, kFont)) {
        label->setPosition(400.f, 240.f);
        addChild(label, 100, kTextTag);
    }
    engine::RefPtr<engine::Menu> buttons = engine::Menu::create();
    buttons->setPosition(0.f, 0.f);
    auto close =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("close.png"), nullptr,
                                       nullptr, [this](engine::Ref*) { menuCloseCallback(); });
    close->setPosition(520.f, 150.f);
    buttons->addItem(close);
    addChild(buttons, 0, kMenuTag);

    // Input stays off during the fade. This comes after the menu is added, because setEnable finds
    // the menu by its tag.
    setEnable(false);
    engine::Node* cover = getChildByTag(kMaskTag);
    // Without the mask picture the overlay runs the sequence itself, so saving still starts;
    // maskfinish makes the same choice.
    engine::Node* holder = cover != nullptr ? cover : this;
    holder->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kFadeTime, 255), engine::CallFunc::create([this] { maskfinish(); })}));
}

void exitgo::setEnable(bool on) {
    GameLayer::setEnable(on);
    setKeypadEnabled(on);
    if (auto* buttons = getChildByTag<engine::Menu>(kMenuTag)) buttons->setEnabled(on);
}

void exitgo::maskfinish() {
    engine::Node* cover = getChildByTag(kMaskTag);
    (cover != nullptr ? cover : this)->stopAllActions();
    setEnable(true);
    moveBar();
}

// The bar shows the parts saved so far; when it has moved, the next part is saved.
void exitgo::moveBar() {
    auto next = engine::CallFunc::create([this] { saveStep(); });
    // With two parts saved the bar goes to 2 * 0.25 = 0.5. The first move, with step_ 0, goes to 0
    // and just puts 0.8 s before the first save.
    const float width = static_cast<float>(step_) * kStepWidth;
    if (bar_ != nullptr) {
        bar_->runAction(engine::Sequence::create({engine::ScaleTo::create(kStepTime, width, 1.f), next}));
    } else {
        runAction(engine::Sequence::create({engine::DelayTime::create(kStepTime), next}));
    }
}

void exitgo::saveStep() {
    if (step_ >= kSaveSteps) {
        // Everything is saved: the controller reads the counter, removes this overlay (and the bar
        // whose action runs this) and goes to the main menu.
        step_ = kSaved;
        setEnable(false);
        if (delegate_ != nullptr) delegate_->closeExit();
        return;
    }
    if (delegate_ != nullptr && player_ != nullptr) {
        bool ok = true;
        switch (step_) {
        case 0:
            ok = delegate_->saveMonphai(player_->monphaiList);
            break;
        case 1:
            ok = delegate_->saveHero(player_->heroList);
            break;
        case 2:
            ok = delegate_->saveItem(player_->itemList);
            break;
        default:
            ok = delegate_->saveMap(player_->mapList);
            break;
        }
        if (!ok) {
            saveFailed();
            return;
        }
    }
    // A failed save has returned before this line, so step_ stays at the part that failed and no
    // further move is started.
    ++step_;
    moveBar();
}

// The game is not left as if it were saved: the bar stops, the label says the save failed, and
// the close button (still live) hands the city back.
void exitgo::saveFailed() {
    failed_ = true;
    if (auto* label = getChildByTag<engine::LabelBMFont>(kTextTag)) {
        label->setString(delegate_ != nullptr ? delegate_->getText(saving::kFailedText) : std::string());
        label->setColor({255, 0, 0});
    }
}

void exitgo::menuCloseCallback() {
    // Once closing has begun, a second tap or the back key ends here, so closeExit is not called
    // twice.
    if (!enabled_) return;
    if (delegate_ != nullptr) delegate_->openSound(kClick);
    setEnable(false);
    // The pending saveStep hangs on the bar or, without its picture, on the overlay, so both are
    // stopped before closeExit; otherwise the next part could still be written after the cancel.
    if (bar_ != nullptr) bar_->stopAllActions();
    stopAllActions();
    if (delegate_ != nullptr) delegate_->closeExit();
}

void exitgo::keyBackClicked() {
    menuCloseCallback();
}
