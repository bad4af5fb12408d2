#pragma once
// The panel of one stage on the stage map: its name, its four sub-levels with a played, next or
// locked marker and their small stars, and the line-up's strength line for the sub-level the
// player would fight there (the next one, on a stage played through the last), whose button wears
// the chosen frame: the sect's combat power and the opponents' strength against the team the
// line-up would field (battle::expectedTeam), red when that team is clearly weaker. It slides in from the
// upper right; choosing an open sub-level fixes the next battle's number (selectId) and tells the stage map
// (1, 0); closing slides it out and tells the stage map (0, 0). It lives as the stage map's child (tag 20)
// until the stage map removes it.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"
#include "game/rules/BattleRules.h"

namespace engine {
class Menu;
class MenuItemSprite;
} // namespace engine

class ActionDelegate;
class LevelObject;
class PlayerClass;

class LevelView : public engine::Sprite {
public:
    static constexpr int kNameTag = 1;
    static constexpr int kPowerTag = 2;
    static constexpr int kOpponentsTag = 3;
    static constexpr int kMenuTag = 22;
    // Items of the menu: the sub-levels 1..4 and the close button.
    static constexpr int kCloseItemTag = 5;
    // Markers and stars of sub-level k: tag 10 + k and 30 + 3 (k - 1) + n (n = 0, 1, 2).
    static constexpr int kFirstMarkerTag = 10;
    static constexpr int kFirstStarTag = 30;

    // What the stage map hears.
    static constexpr int kClosed = 0;
    static constexpr int kChosen = 1;

    static engine::RefPtr<LevelView> create();
    const char* typeName() const override { return "LevelView"; }

    void setDelegate(ActionDelegate* delegate) { delegate_ = delegate; }
    void setPlayer(PlayerClass* player) { player_ = player; }
    // Builds the panel for the stage `level` and slides it in.
    void setPro(LevelObject* level);

    void menuGo1Callback() { menuGo(1); }
    void menuGo2Callback() { menuGo(2); }
    void menuGo3Callback() { menuGo(3); }
    void menuGo4Callback() { menuGo(4); }
    void menuCloseCallback();
    // Tells the stage map a sub-level was chosen.
    void beginGo();

    // A played marker starts transparent at scale 2 and after `delay` grows in (lvstep).
    void lvaction(engine::Sprite* marker, float delay);
    void lvstep(engine::Node* marker);

    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItemSprite* getSubLevel(int k) const;
    int getStage() const { return stage_; }
    // The sub-level (1..4) the strength line weighs, and the line (zero before setPro).
    int getWeighedSubLevel() const { return weighed_; }
    const battle::StrengthLine& getStrengthLine() const { return line_; }

private:
    LevelView() = default;
    void menuGo(int k);
    void showStrength();

    ActionDelegate* delegate_ = nullptr; // the stage map; not owned
    PlayerClass* player_ = nullptr;      // not owned
    engine::Menu* menu_ = nullptr;       // tag 22
    engine::MenuItemSprite* subLevels_[4] = {};
    int stage_ = 0;
    int weighed_ = 0;
    battle::StrengthLine line_;
    // Set once a sub-level is chosen or the panel closes, so a second tap reports nothing.
    bool done_ = false;
};
