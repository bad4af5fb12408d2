#pragma once
// The gem panel of the hero screen's third tab: the hero's four gem slots with their levels, the
// selected gem's bonus now and at its next level, the gold its next level costs, and the upgrade
// button. A gem never rises above its hero's level; every level adds the slot's fixed attack and
// health. After each upgrade the owner hears (110, 0) and redraws the city's gold.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
} // namespace engine

class ActionDelegate;
class HeroObject;
class PlayerClass;

class KMView : public engine::Sprite {
public:
    // Children of the panel.
    static constexpr int kCostTag = 56;
    static constexpr int kCostSignTag = 57;
    static constexpr int kAttackBonusTag = 58;
    static constexpr int kHealthBonusTag = 59;
    static constexpr int kMenuTag = 111;
    // Items of the menu: the gems 1..4, then the upgrade button.
    static constexpr int kUpgradeItemTag = 5;
    // On each gem button: its level label.
    static constexpr int kGemLevelTag = 0;
    // Sent to the owner after an upgrade.
    static constexpr int kUpgraded = 110;

    static engine::RefPtr<KMView> create();
    ~KMView() override;
    const char* typeName() const override { return "KMView"; }
    bool init() override;

    void setDelegate(ActionDelegate* delegate) { delegate_ = delegate; }
    // Keeps the player (whose sect pays) and the hero, builds the panel at (x, y) and selects gem 1.
    void setPro(PlayerClass* player, HeroObject* hero, int x, int y);
    // Shows gem `slot` at `level`: its cost, the upgrade button and the bonus lines.
    void openKM(int slot, int level);

    void menuKM1Callback();
    void menuKM2Callback();
    void menuKM3Callback();
    void menuKM4Callback();
    void menuUpCallback();

    engine::RefPtr<engine::Sprite> getSprite(int tag, const std::string& frameName, float x, float y);

    int getSelected() const { return selected_; }
    engine::MenuItemSprite* getUpgradeItem() const { return upgradeItem_; }
    engine::MenuItemSprite* getGemItem(int slot) const;

protected:
    KMView() = default;

private:
    void selectGem(int slot);
    std::string text(int id) const;
    engine::LabelBMFont* addLine(const std::string& text, float y, int tag);

    ActionDelegate* delegate_ = nullptr; // the hero screen, not owned
    PlayerClass* player_ = nullptr;      // not owned
    // The hero shown, one of the player's heroList; held while the panel lives.
    engine::RefPtr<HeroObject> hero_;
    // The gem shown, 1..4; 0 until setPro.
    int selected_ = 0;
    engine::Menu* menu_ = nullptr; // child, tag 111
    engine::MenuItemSprite* gemItems_[4] = {};
    engine::MenuItemSprite* upgradeItem_ = nullptr;
    engine::LabelBMFont* cost_ = nullptr;
    engine::Sprite* costSign_ = nullptr;
    engine::LabelBMFont* attackBonus_ = nullptr;
    engine::LabelBMFont* healthBonus_ = nullptr;
};
