/*
 * Builds and refreshes buttons, stat lines and star rows, and saves the player's records before
 * handing the result to the rating code. The helpers keep no state between calls: they work on the
 * nodes passed in, and the drawing ones do nothing when that node is null.
 */
#include "game/heroes/HeroHelpers.h"

#include <utility>

#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/PlayerClass.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/RateButton.h"
#include "game/widgets/ListHelpers.h"

namespace heroes {

namespace {
const engine::Color3B kNoValue{180, 180, 180};
constexpr float kStarX[5] = {475.f, 510.f, 545.f, 580.f, 615.f};
constexpr int kStarZ = 220;
} // namespace

engine::MenuItemSprite* addMenuButton(engine::Menu* menu, int tag, const char* frame,
                                      const char* disabledFrame, engine::Vec2 position,
                                      std::function<void()> action, const std::string& caption,
                                      engine::Vec2 captionAt) {
    if (menu == nullptr) return nullptr;
    auto item = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName(frame), nullptr,
        disabledFrame != nullptr ? engine::Sprite::createWithSpriteFrameName(disabledFrame) : nullptr,
        [action = std::move(action)](engine::Ref*) {
            // Calling an empty std::function throws, so a button without an action does nothing
            // instead.
            if (action) action();
        });
    if (!item) return nullptr;
    item->setPosition(position.x, position.y);
    if (!caption.empty())
        if (auto label = widgets::makeLabel(caption)) {
            label->setPosition(captionAt.x, captionAt.y);
            item->addChild(label, 10);
        }
    menu->addChild(item, 0, tag);
    return item.get();
}

void showStatLine(engine::LabelBMFont* line, const std::string& name, int value) {
    if (line == nullptr) return;
    widgets::setTextLeft(line, widgets::valueLine(name, value), kStatLeft, line->getPositionY());
    // Zero and negative values turn grey. White is set explicitly because the same line may have
    // been grey for an earlier value.
    line->setColor(value < 1 ? kNoValue : engine::Color3B::WHITE);
}

void showStars(engine::Node* parent, int star, int firstTag) {
    if (parent == nullptr) return;
    for (int k = 0; k < 5; ++k) {
        // With `star` 3, k 0 to 2 are lit and 3 and 4 are not; 0 or less lights none, 5 or more
        // lights them all.
        const char* frame = star > k ? "mvstar1_small.png" : "mvstar0_small.png";
        // A later call finds the sprites by tag and only swaps their frames, so firstTag to
        // firstTag + 4 must be kept for the stars within this parent.
        if (auto* shown = parent->getChildByTag<engine::Sprite>(firstTag + k)) {
            shown->setSpriteFrame(frame);
            continue;
        }
        if (auto sprite = widgets::frameSprite(firstTag + k, frame, kStarX[k], 350.f))
            parent->addChild(sprite, kStarZ, firstTag + k);
    }
}

void saveAndRate(GameplayLayerDelegate& delegate, PlayerClass& player, engine::Node* button) {
    bool saved = delegate.saveMonphai(player.monphaiList);
    // The save call stands left of `&&` so that it runs even after an earlier one failed; the
    // other way round, one failure would skip the remaining saves.
    saved = delegate.saveHero(player.heroList) && saved;
    saved = delegate.saveItem(player.itemList) && saved;
    saved = delegate.saveMap(player.mapList) && saved;
    rating::askAfterSave(button, &delegate, saved);
}

} // namespace heroes
