#pragma once
// Pieces the hero screen, its gem panel and the summoning screen share: buttons with a caption in
// a menu of their own, a hero's stat lines and stars, and the rate button's save.

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
} // namespace engine

class GameplayLayerDelegate;
class HeroObject;
class PlayerClass;

namespace heroes {

// A button in `menu` under `tag`: its picture, its disabled picture (may be null), a caption
// centred at `captionAt` on it when given.
engine::MenuItemSprite* addMenuButton(engine::Menu* menu, int tag, const char* frame,
                                      const char* disabledFrame, engine::Vec2 position,
                                      std::function<void()> action, const std::string& caption = {},
                                      engine::Vec2 captionAt = engine::Vec2{75.f, 38.f});

// A line "name: value" with its left edge at x 310, grey when the value is below 1.
inline constexpr float kStatLeft = 310.f;
inline constexpr float kStatY[4] = {300.f, 270.f, 240.f, 210.f};
void showStatLine(engine::LabelBMFont* line, const std::string& name, int value);

// The five star pictures at y 350 (z 220): the first `star` bright, the rest dim. On `parent`
// under the tags firstTag..firstTag + 4 when the stars are not there yet; otherwise re-pictured.
void showStars(engine::Node* parent, int star, int firstTag);

// The rate button: the slot is saved whole (sects, heroes, items, map), then the host is asked for
// the rating page; where none opens, `button` says the slot was saved (RateButton.h).
void saveAndRate(GameplayLayerDelegate& delegate, PlayerClass& player, engine::Node* button);

} // namespace heroes
