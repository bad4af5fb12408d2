/*
 * Gives screens their sprites, frame animations and the shared pop-up frame. A pop-up is built
 * unseen, with a transparent mask and a panel at scale 0; openPopup() animates both in,
 * closePopup() animates them out, and closefinish() asks the delegate to remove the screen by its
 * tag. Between these steps mask and panel are found again by tag, not kept in fields. `enabled_`
 * makes sure that closing starts only once.
 */
#include "game/shell/GameLayer.h"

#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Animation.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/data/Language.h"
#include "game/shell/GameplayLayerDelegate.h"

namespace {
constexpr const char* kFont = "font_20_stroke.fnt";
constexpr const char* kClickSound = "sound/click.ogg";
constexpr float kFrameDelay = 0.12f;
// The action tag of the pop-up's opening sequences on the mask and the panel.
constexpr int kOpeningAction = 1;

// The tag sits on the whole sequence, so stopping it by tag also drops the steps still to come and
// the final callback.
void runOpening(engine::Node* node, engine::RefPtr<engine::Sequence> opening) {
    opening->setTag(kOpeningAction);
    node->runAction(opening);
}
} // namespace

bool GameLayer::init() {
    if (!engine::Layer::init()) return false;
    screenSize_ = engine::Director::getInstance()->getWinSize();
    return true;
}

// closePopup() clears the flag directly and does not pass through here, so the back key and an
// override's menus are not switched by it.
void GameLayer::setEnable(bool on) {
    enabled_ = on;
    setKeypadEnabled(on);
}

engine::RefPtr<engine::Sprite> GameLayer::getSprite(int tag, const std::string& frameName, float x, float y) {
    // A picture that carries words shows its English twin in English, while the atlas has one.
    std::string shown = lang::frame(frameName);
    // The cache is asked only when the name really changed. If the twin is missing, the original
    // name is used, so the picture appears with its original words.
    if (shown != frameName && !engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(shown))
        shown = frameName;
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(shown);
    if (!sprite) return nullptr;
    sprite->setTag(tag);
    sprite->setPosition(x, y);
    return sprite;
}

void GameLayer::playerRun(const std::string& prefix, int count, engine::Sprite* target, bool loop,
                          std::function<void(engine::Node*)> onEnd) {
    if (target == nullptr) return;
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(prefix + std::to_string(i) + ".png");
    engine::RefPtr<engine::Animation> animation =
        engine::Animation::createWithSpriteFrameNames(names, kFrameDelay);
    // Stops moves and fades on the target too, not just an earlier animation, so start those after
    // this call.
    target->stopAllActions();
    if (loop) {
        target->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        return;
    }
    // With a count of 3 the frames take 0.36 s, then `onEnd` runs. It is tested first because
    // calling an empty std::function throws.
    target->runAction(engine::Sequence::create(
        {engine::Animate::create(animation), engine::CallFuncN::create([onEnd](engine::Node* node) {
             if (onEnd) onEnd(node);
         })}));
}

// --- the pop-up frame ---------------------------------------------------------------------------

engine::Sprite* GameLayer::buildPopupFrame(const std::string& panelFrame, const std::string& title,
                                           engine::Vec2 platePosition) {
    // Added before the panel so that it is drawn beneath it. (400, 240) is the middle of the 800 x
    // 480 design screen.
    engine::RefPtr<engine::Sprite> mask = getSprite(kMaskTag, "bgmask.png", 400.f, 240.f);
    mask->setOpacity(0);
    addChild(mask);

    engine::RefPtr<engine::Sprite> panel = getSprite(kPanelTag, panelFrame, 400.f, 240.f);
    panel->setScale(0.f);
    addChild(panel);

    engine::RefPtr<engine::Sprite> plate =
        getSprite(kTitlePlateTag, "mvtitle.png", platePosition.x, platePosition.y);
    engine::RefPtr<engine::LabelBMFont> label = engine::LabelBMFont::create(title, kFont);
    if (label) {
        label->setPosition(124.f, 45.f);
        plate->addChild(label, 100, kTitleLabelTag);
    }
    // The plate shares tag 5 with the panel but is the panel's child, not the layer's, so
    // popupPanel() still finds the panel.
    panel->addChild(plate);
    return panel.get();
}

// Needs buildPopupFrame() to have run; without a panel it does nothing. The still picture is added
// first and the turning one over it, at the same point.
void GameLayer::addPopupGlow(engine::Vec2 position) {
    engine::Sprite* panel = popupPanel();
    if (panel == nullptr) return;
    panel->addChild(getSprite(engine::Node::kInvalidTag, "bghero.png", position.x, position.y));
    engine::RefPtr<engine::Sprite> glow = getSprite(kGlowTag, "bghero_eff.png", position.x, position.y);
    // 90 degrees in 2 s makes a full turn every 8 s.
    glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.f, 90.f)));
    panel->addChild(glow);
}

engine::Sprite* GameLayer::buildFormPopup(const std::string& title) {
    engine::Sprite* panel = buildPopupFrame("bgform.png", title, engine::Vec2{155.f, 410.f});
    if (panel != nullptr) addPopupGlow(engine::Vec2{155.f, 245.f});
    return panel;
}

engine::Sprite* GameLayer::popupPanel() const {
    return getChildByTag<engine::Sprite>(kPanelTag);
}

// Mask and panel run separately: the mask is done after 0.5 s, the panel after 0.7 s. The back key
// works from the start, so a pop-up can be closed while it is still opening.
void GameLayer::openPopup() {
    setKeypadEnabled(true);
    if (engine::Node* mask = popupMask())
        runOpening(mask, engine::Sequence::create(
                             {engine::FadeTo::create(0.5f, 255),
                              engine::CallFuncN::create([this](engine::Node* node) { movefinish(node); })}));
    if (engine::Sprite* panel = popupPanel())
        runOpening(panel, engine::Sequence::create(
                              {engine::ScaleTo::create(0.5f, 1.2f), engine::ScaleTo::create(0.2f, 1.f),
                               engine::CallFuncN::create([this](engine::Node* node) { movefinish(node); })}));
}

void GameLayer::closePopup() {
    // A second tap during the closing animation finds the screen already disabled.
    if (!enabled_) return;
    enabled_ = false;
    if (delegate_ != nullptr) delegate_->openSound(kClickSound);
    // Closing wins over an opening still under way: the closing starts from where the opening
    // got to, and no step of the opening is left to end after it.
    if (engine::Node* mask = popupMask()) {
        mask->stopActionByTag(kOpeningAction);
        // Fades from the present opacity: closed 0.25 s into the opening, the mask goes from about
        // half to 0, still in 0.5 s.
        mask->runAction(engine::FadeTo::create(0.5f, 0));
    }
    engine::Sprite* panel = popupPanel();
    if (panel == nullptr) {
        // Removal normally hangs on the end of the panel's sequence. With no panel to run it, it
        // is asked for at once, or the screen would stay.
        closefinish(nullptr);
        return;
    }
    panel->stopActionByTag(kOpeningAction);
    // Takes 0.7 s, longer than the mask's fade, so the mask has gone before the screen is removed.
    panel->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(0.5f, 0.f),
         engine::CallFuncN::create([this](engine::Node* node) { closefinish(node); })}));
}

void GameLayer::movefinish(engine::Node* /*node*/) {
    // The opening is over. Nothing is stopped here: whatever else runs on the node (a closing
    // above all) was started on purpose and must end.
}

void GameLayer::closefinish(engine::Node* node) {
    if (node != nullptr) node->stopAllActions();
    // Keep this last: the delegate may release the screen during the call, so no member should be
    // touched after it. The tag must be the id the controller gave the screen.
    if (delegate_ != nullptr) delegate_->removeModel(getTag(), false, true);
}
