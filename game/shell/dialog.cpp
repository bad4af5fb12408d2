/*
 * Builds a message panel below the screen, slides it in over a darkening cover and slides it out
 * again on closing. The delegate must be set before setDialog, which reads its texts through it; a
 * second call would add a second panel. The close button and the back key both end in
 * menuCloseCallback, whose closing_ flag also turns the save button off. The slide out finishes by
 * telling the delegate, which takes the dialog away.
 */
#include "game/shell/dialog.h"

#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/PlayerClass.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/RateButton.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kFont = "font_20_stroke.fnt";
constexpr int kTitleText = 22;
const engine::Vec2 kOpenAt{400, 240};
const engine::Vec2 kHiddenAt{400, -100};
// The action tag of the opening fade and slide, which a close stops.
constexpr int kOpeningAction = 1;

engine::RefPtr<engine::LabelBMFont> makeLabel(const std::string& text, float x, float y) {
    engine::RefPtr<engine::LabelBMFont> label = engine::LabelBMFont::create(text, kFont);
    if (label) label->setPosition(x, y);
    return label;
}

} // namespace

engine::RefPtr<dialog> dialog::create() {
    engine::RefPtr<dialog> overlay(new dialog());
    if (!overlay->init()) return nullptr;
    return overlay;
}

bool dialog::init() {
    return GameLayer::init();
}

dialog::~dialog() {
    setKeypadEnabled(false);
    // The button callbacks and the closing action hold a bare pointer to this dialog, so the
    // children go while it still exists.
    removeAllChildrenWithCleanup(true);
}

void dialog::setDialog(int /*kind*/, const std::string& line1, const std::string& line2) {
    // Without a delegate the texts are empty and the dialog is still built.
    auto text = [this](int id) { return delegate_ != nullptr ? delegate_->getText(id) : std::string(); };

    engine::RefPtr<engine::Sprite> cover = getSprite(kMaskTag, "bgmask.png", 400, 240);
    if (cover) {
        cover->setOpacity(0);
        addChild(cover, 0, kMaskTag);
    }
    engine::RefPtr<engine::Sprite> panel = getSprite(kPanelTag, "bgitem.png", kHiddenAt.x, kHiddenAt.y);
    if (!panel) return;
    addChild(panel, 5, kPanelTag);

    if (auto plate = getSprite(kPlateTag, "mvtitle.png", 225, 240)) {
        if (auto title = makeLabel(text(kTitleText), 124, 45)) {
            title->setColor({255, 0, 0});
            plate->addChild(title, 100, 1);
        }
        panel->addChild(plate, 0, kPlateTag);
    }
    if (auto first = makeLabel(line1, 225, 170)) panel->addChild(first, 0, kLine1Tag);
    if (auto second = makeLabel(line2, 225, 130)) {
        second->setColor({0, 186, 255});
        panel->addChild(second, 0, kLine2Tag);
    }

    engine::RefPtr<engine::Menu> buttons = engine::Menu::create();
    // With the menu at the panel's origin, the items are placed in the same panel coordinates as
    // the labels.
    buttons->setPosition(0.f, 0.f);
    auto more =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("btnormal.png"), nullptr,
                                       nullptr, [this](engine::Ref*) { menuMoreCallback(); });
    more->setPosition(225.f, 55.f);
    // This is the caption that askAfterSave hides while its answer shows, and it finds it by type
    // among the button's children.
    if (auto label = makeLabel(text(rating::captionText()), 75, 38)) more->addChild(label);
    buttons->addItem(more, 0, kMoreItemTag);
    auto close =
        engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("close.png"), nullptr,
                                       nullptr, [this](engine::Ref*) { menuCloseCallback(); });
    close->setPosition(440.f, 240.f);
    buttons->addItem(close);
    panel->addChild(buttons, 0, kMenuTag);

    if (cover) {
        auto fade = engine::FadeTo::create(kFadeTime, 255);
        fade->setTag(kOpeningAction);
        cover->runAction(fade);
    }
    auto slide = engine::MoveTo::create(kSlideTime, kOpenAt);
    slide->setTag(kOpeningAction);
    panel->runAction(slide);
    // From here the back key works, even while the panel is still sliding in.
    setKeypadEnabled(true);
}

void dialog::menuCloseCallback() {
    if (closing_) return;
    // Set before anything else, so closeDialog is asked for once however many taps arrive during
    // the slide.
    closing_ = true;
    setKeypadEnabled(false);
    if (delegate_ != nullptr) delegate_->openSound(kClick);
    // Closing wins over an opening still under way: it starts from where the opening got to,
    // instead of both moving the panel at once.
    engine::Node* panel = getChildByTag(kPanelTag);
    if (panel != nullptr) {
        panel->stopActionByTag(kOpeningAction);
        if (auto* buttons = panel->getChildByTag<engine::Menu>(kMenuTag)) buttons->setEnabled(false);
    }
    if (engine::Node* cover = getChildByTag(kMaskTag)) {
        cover->stopActionByTag(kOpeningAction);
        // The fade takes 0.3 s but the dialog is handed over when the slide ends at 0.25 s. A
        // fully opaque cover is then at about 255 * 0.05 / 0.3 = 42, and its last part is not
        // seen.
        cover->runAction(engine::FadeTo::create(kFadeTime, 0));
    }
    auto done = engine::CallFuncN::create([this](engine::Node* node) {
        // The controller removes this dialog (and so the panel running this) right here.
        node->stopAllActions();
        // Keep this call last: the dialog may be destroyed inside it, so no member may be used
        // afterwards.
        if (delegate_ != nullptr) delegate_->closeDialog();
    });
    if (panel != nullptr) {
        panel->runAction(engine::Sequence::create({engine::MoveTo::create(kSlideTime, kHiddenAt), done}));
    } else {
        // With no panel to move, the layer itself waits the same time, so the delegate still hears
        // of the close.
        runAction(engine::Sequence::create({engine::DelayTime::create(kSlideTime), done}));
    }
}

void dialog::menuMoreCallback() {
    if (closing_) return;
    bool saved = true;
    if (delegate_ != nullptr) {
        delegate_->openSound(kClick);
        if (player_ != nullptr) {
            // Each save call stands to the left of &&, so a failure does not skip the ones after
            // it: if saveHero fails, items and plots are still written and saved stays false to
            // the end.
            saved = delegate_->saveMonphai(player_->monphaiList) && saved;
            saved = delegate_->saveHero(player_->heroList) && saved;
            saved = delegate_->saveItem(player_->itemList) && saved;
            saved = delegate_->saveMap(player_->mapList) && saved;
        }
    }
    engine::Node* panel = getChildByTag(kPanelTag);
    engine::Node* buttons = panel != nullptr ? panel->getChildByTag(kMenuTag) : nullptr;
    // A null button is allowed here: the rating page is still asked for, only no line is shown.
    rating::askAfterSave(buttons != nullptr ? buttons->getChildByTag(kMoreItemTag) : nullptr, delegate_,
                         saved);
}

void dialog::keyBackClicked() {
    menuCloseCallback();
}
