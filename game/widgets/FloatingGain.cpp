/*
 * Shows signed gains on labels that are built once and reused in a ring. init pairs each label
 * with its own rise action, and show resets the next pair and runs it again. init must have
 * succeeded before show can lend anything.
 */
#include "game/widgets/FloatingGain.h"

#include <cstdio>

#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "game/widgets/ListHelpers.h"

namespace widgets {

engine::RefPtr<FloatingGain> FloatingGain::create() {
    auto node = engine::RefPtr<FloatingGain>(new FloatingGain());
    if (!node->init()) return nullptr;
    return node;
}

bool FloatingGain::init() {
    if (!engine::Node::init()) return false;
    for (int i = 0; i < kPoolSize; ++i) {
        // Laid out once with the longest text a gain shows, so taking a label later grows nothing.
        auto label = makeLabel("+0000000000");
        if (!label) return false;
        label->setVisible(false);
        addChild(label, 0, i);
        labels_[i] = label.get();
        rises_[i] = engine::Sequence::create(
            {engine::Spawn::create({engine::MoveBy::create(kSeconds, engine::Vec2{0.f, kRise}),
                                    engine::FadeOut::create(kSeconds)}),
             engine::Hide::create()});
    }
    return true;
}

engine::LabelBMFont* FloatingGain::show(int amount, engine::Vec2 at, engine::Color3B color) {
    if (amount == 0) return nullptr;
    engine::LabelBMFont* label = labels_[next_];
    engine::Action* rise = rises_[next_].get();
    if (label == nullptr) return nullptr;
    last_ = next_;
    // The ring wraps after the last label: 5 becomes 0.
    next_ = (next_ + 1) % kPoolSize;
    char text[16];
    std::snprintf(text, sizeof text, "%+d", amount);
    // A label taken again may still be rising, half faded or hidden, so its old action is stopped
    // first and its colour, opacity, position and visibility are all set anew.
    label->stopAllActions();
    label->setString(text);
    label->setColor(color);
    label->setOpacity(255);
    label->setPosition(at);
    label->setVisible(true);
    label->runAction(rise);
    return label;
}

engine::LabelBMFont* FloatingGain::last() const {
    return last_ >= 0 ? labels_[last_] : nullptr;
}

} // namespace widgets
