/*
 * Chooses the caption of the save-and-rate button and, after a save, shows the outcome on the
 * button itself when no rating page opened. The answer is a temporary child label that takes the
 * caption's place; its own action brings the caption back and removes the label, so callers keep
 * no state for it.
 */
#include "game/shell/RateButton.h"

#include <string>

#include "engine/scene/Actions.h"
#include "engine/scene/Node.h"
#include "engine/ui/LabelBMFont.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"

namespace rating {

namespace {

constexpr const char* kFont = "font_20_stroke.fnt";
const engine::Color3B kSavedColor{0, 255, 0};
const engine::Color3B kFailedColor{255, 0, 0};

// The button's own caption: its first label that is not the answering line.
engine::LabelBMFont* captionOf(engine::Node* button) {
    // The answering line is a label too, so only its tag tells the two apart; a caption must not
    // carry kSavedLineTag.
    for (const auto& child : button->getChildren()) {
        auto* label = dynamic_cast<engine::LabelBMFont*>(child.get());
        if (label != nullptr && label->getTag() != kSavedLineTag) return label;
    }
    return nullptr;
}

} // namespace

int captionText() {
    return InterfaceJNI::hasJavaSide() ? kRateText : kSaveText;
}

void askAfterSave(engine::Node* button, GameplayLayerDelegate* delegate, bool saved) {
    // postRate stands first, so the rating page is asked for even when there is no button or
    // delegate to answer with.
    if (InterfaceJNI::postRate() || button == nullptr || delegate == nullptr) return;
    // A second tap while the line shows starts it again.
    button->removeChildByTag(kSavedLineTag, true);
    // Visibility is not checked, so a caption still hidden by an earlier tap is found and the new
    // line lands in the same place.
    engine::LabelBMFont* caption = captionOf(button);
    const engine::Size size = button->getContentSize();
    const engine::Vec2 at =
        caption != nullptr ? caption->getPosition() : engine::Vec2{size.width / 2.f, size.height / 2.f};
    engine::RefPtr<engine::LabelBMFont> line =
        engine::LabelBMFont::create(delegate->getText(saved ? kSavedText : saving::kFailedText), kFont);
    if (!line) return;
    line->setPosition(at);
    line->setColor(saved ? kSavedColor : kFailedColor);
    // The failed-save line is longer than a caption: it stays on the button, smaller.
    line->setMaxWidth(size.width - 16.f);
    button->addChild(line, 20, kSavedLineTag);
    if (caption != nullptr) caption->setVisible(false);
    line->runAction(engine::Sequence::create({engine::DelayTime::create(kSavedHold),
                                              engine::FadeTo::create(kSavedFade, 0),
                                              engine::CallFuncN::create([](engine::Node* shown) {
                                                  // The parent is read before the line is removed, as
                                                  // afterwards there would be no way back to the
                                                  // caption.
                                                  engine::Node* owner = shown->getParent();
                                                  if (owner != nullptr)
                                                      if (engine::LabelBMFont* back = captionOf(owner))
                                                          back->setVisible(true);
                                                  shown->removeFromParentAndCleanup(true);
                                              })}));
}

} // namespace rating
