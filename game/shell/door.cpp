/*
 * Slides two door halves shut over a darkening cover, grows a loading bar step by step and slides
 * the halves apart again. Control passes back and forth with the delegate: setOpen leads to okDoor
 * after a wait, setLoad to loadOkDoor once the bar has moved, and setClose to the door removing
 * itself. The delegate must be set before setOpen, which takes the hint text from it. loadStep_
 * holds a single step, so steps are meant to come one after another.
 */
#include "game/shell/door.h"

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "game/platform/Seams.h"
#include "game/shell/GameplayLayerDelegate.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kFont = "font_20_stroke.fnt";
constexpr const char* kShutKey = "door.shut";
constexpr const char* kStepKey = "door.step";
constexpr int kFirstHint = 60;
constexpr int kSecondHint = 61;

} // namespace

engine::RefPtr<door> door::create() {
    engine::RefPtr<door> overlay(new door());
    if (!overlay->init()) return nullptr;
    return overlay;
}

bool door::init() {
    return GameLayer::init();
}

door::~door() {
    // Timers still waiting hold a bare pointer to this door and must not outlive it.
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

void door::setOpen() {
    if (auto cover = getSprite(kMaskTag, "bgmask.png", 400, 240)) {
        cover->setOpacity(0);
        addChild(cover, 0, kMaskTag);
        cover->runAction(engine::FadeTo::create(kMoveTime, 255));
    }
    if (auto upper = getSprite(kUpperTag, "door1.png", 400, 600)) {
        const bool first = randomUnit() < kFirstHintChance;
        const std::string hint =
            delegate_ != nullptr ? delegate_->getText(first ? kFirstHint : kSecondHint) : "";
        if (auto label = engine::LabelBMFont::create(hint, kFont)) {
            label->setPosition(400.f, 190.f);
            label->setColor({255, 192, 0});
            upper->addChild(label, 50, kTextTag);
        }
        addChild(upper, 50, kUpperTag);
        // The halves end centred at y 360 and 120, the middles of the upper and lower half of the
        // 480 high design. Each travels 240.
        upper->runAction(engine::MoveTo::create(kMoveTime, {400, 360}));
    }
    if (auto lower = getSprite(kLowerTag, "door2.png", 400, -120)) {
        addChild(lower, 50, kLowerTag);
        lower->runAction(engine::MoveTo::create(kMoveTime, {400, 120}));
    }
    // The key lets setClose cancel this wait alone.
    scheduleOnce([this](float dt) { update(dt); }, kShutWait, kShutKey);
}

void door::update(float /*dt*/) {
    unscheduleAllSelectors();
    if (delegate_ != nullptr) delegate_->openSound(kClick);
    auto put = [this](int tag, const char* frame, float x, float y, int z) -> engine::Sprite* {
        engine::RefPtr<engine::Sprite> sprite = getSprite(tag, frame, x, y);
        if (!sprite) return nullptr;
        addChild(sprite, z, tag);
        return sprite.get();
    };
    // The z-orders make a stack above the halves at 50: back piece 60, bar 70, front piece 80,
    // logo 140. The pieces can share a tag because only the bar is looked up later.
    put(kPieceTag, "logoload3.png", 400, 60, 60);
    put(kPieceTag, "logoload1.png", 400, 60, 80);
    if (engine::Sprite* bar = put(kBarTag, "logoload2.png", 126, 60, 70)) {
        // Anchored at its left edge, the bar grows to the right from x 126 instead of from its
        // middle.
        bar->setAnchorPoint({0.f, 0.5f});
        bar->setScaleX(0.f);
    }
    put(kPieceTag, "logo.png", 400, 240, 140);
    // Called last, so a setLoad made straight from okDoor already finds the bar.
    if (delegate_ != nullptr) delegate_->okDoor();
}

void door::setLoad(int step, int total) {
    // Kept for loadfinish, which runs later and takes no argument.
    loadStep_ = step;
    // A total of 0 (or less) would divide by zero: such a caller has nothing left to show.
    const float progress = total > 0 ? static_cast<float>(step) / static_cast<float>(total) : 1.f;
    engine::Node* bar = getChildByTag(kBarTag);
    if (bar == nullptr) {
        // Asked before the bar is up: the step still completes after the bar's time.
        if (engine::logOnce("door.setLoad without bar"))
            engine::logWarning("door: progress %d/%d before the loading bar is shown", step, total);
        scheduleOnce([this](float) { loadfinish(); }, kStepTime, kStepKey);
        return;
    }
    // A step that arrives while the bar still moves replaces the earlier one, whose loadfinish is
    // then not called. The bar goes on from its present width; step 3 of 4 takes it to 0.75.
    bar->stopAllActions();
    bar->runAction(engine::Sequence::create({engine::ScaleTo::create(kStepTime, progress, 1.f),
                                             engine::CallFunc::create([this] { loadfinish(); })}));
}

void door::loadfinish() {
    engine::Node* bar = getChildByTag(kBarTag);
    if (bar != nullptr) bar->stopAllActions();
    if (delegate_ != nullptr) delegate_->loadOkDoor(loadStep_);
}

void door::setClose() {
    // Once closing starts, the shut wait must not bring up the loading bar or call okDoor.
    unschedule(kShutKey);
    unschedule(kStepKey);
    engine::Node* cover = getChildByTag(kMaskTag);
    if (cover != nullptr) {
        cover->stopAllActions();
        cover->runAction(engine::Sequence::create(
            {engine::FadeTo::create(kMoveTime, 0), engine::CallFunc::create([this] { closefinish(); })}));
    } else {
        // Without a cover the layer waits the same time, so the door is still removed.
        runAction(engine::Sequence::create(
            {engine::DelayTime::create(kMoveTime), engine::CallFunc::create([this] { closefinish(); })}));
    }
    if (engine::Node* upper = getChildByTag(kUpperTag)) {
        upper->stopAllActions();
        // The halves start from wherever they are, so closing also works before they have met.
        upper->runAction(engine::MoveTo::create(kMoveTime, {400, 600}));
    }
    if (engine::Node* lower = getChildByTag(kLowerTag)) {
        lower->stopAllActions();
        lower->runAction(engine::MoveTo::create(kMoveTime, {400, -120}));
    }
}

void door::closefinish() {
    // Runs from the mask's own fade, which goes with the children below.
    removeAllChildrenWithCleanup(true);
    // Last, because this may release the final reference to the door.
    removeFromParentAndCleanup(true);
}
