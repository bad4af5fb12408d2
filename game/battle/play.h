#pragma once
// The battle screen (id 30): one of the battle maps with its physics world, a card per line-up hero
// along the bottom, the gold, score and clock display, and the pause menu. The heroes are put on
// the field while the screen is built, the monsters 1.2 s later; from then on the fight runs frame
// by frame and the clock once a second until one side is gone (the result screen then lies over
// this one) or the player leaves through the pause menu and the door.
//
// The screen is in two files: play.cpp builds it, shows the display and the clock, pauses, leaves
// and tears down; playFight.cpp holds the units and the fight (addHero, addMonter, addskill, the
// per-frame update, the counters and the end of the battle).

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/battle/BattleFieldDelegate.h"
#include "game/shell/GameLayer.h"

namespace engine {
class LabelBMFont;
class Menu;
class Touch;
} // namespace engine

class BattleField;
class GameClass;
class HeroControl;
class HeroObject;
class MapClass;

class play : public GameLayer, public BattleFieldDelegate {
public:
    // Tags on the screen.
    static constexpr int kGoldLabelTag = 30;
    static constexpr int kScoreLabelTag = 31;
    static constexpr int kClockLabelTag = 32;
    static constexpr int kPauseMenuTag = 110;
    static constexpr int kCardMenuTag = 111;
    static constexpr int kPauseMaskTag = 2000;
    static constexpr int kPauseButtonsTag = 2001;
    // Items of the two pause buttons' menu (110) and of the pause menu (2001). A card's tag is its
    // place among the cards, from 0.
    static constexpr int kPauseItemTag = 1;
    static constexpr int kSecondPauseItemTag = 2;
    static constexpr int kContItemTag = 1;
    static constexpr int kMoreItemTag = 2;
    static constexpr int kLeaveItemTag = 3;

    // The monsters come this long after the screen is built.
    static constexpr float kBeginDelay = 1.2f;
    // The result screen comes this long after the last unit of one side falls.
    static constexpr float kEndDelay = 1.5f;

    static engine::RefPtr<play> create();
    ~play() override;
    bool init() override;
    const char* typeName() const override { return "play"; }
    // The state dump's "battle": its parameters, counters and cards, and the units on the field (map points).
    void describe(nlohmann::json& state) const override;

    // Builds the battle: map and world, clock, counters, the cards with their heroes; the monsters
    // follow after kBeginDelay.
    void setPlayer(PlayerClass* player) override;
    // The cards, the display and the pause buttons; every line-up hero goes on the field.
    void addControl();
    // The monsters arrive, touches come on, the fight and the clock start.
    void updateBegin(float dt);
    // A card was tapped: it becomes the highlighted one when its hero has lives left.
    void menuHeroCallback(HeroControl* card);

    // The pause menu: pausing freezes the fight and the clock; continue, save-and-rate, leave.
    void menuPauseCallback();
    void menuContCallback();
    void menuMoreCallback();
    void menuCloseCallback();
    // The back key opens the pause menu while the fight runs.
    void keyBackClicked() override;

    // Leaving early through the door, in two load steps: only the gold collected is kept, and every
    // hero still on the field gets a life back.
    void menuPlayExit();
    void menuPlayLoad(int step);
    void doorShut() override { menuPlayExit(); }
    void doorStep(int step) override { menuPlayLoad(step); }

    // Touches pan the map.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // --- the fight (playFight.cpp) -------------------------------------------------------------
    // The hero of the selected card goes on the field at the heroes' spawn point.
    void addHero();
    // n monsters (at most 15) at the monsters' spawn point.
    void addMonter(int n);
    // A one-shot effect at a map point.
    void addskill(int type, engine::Vec2 point);
    // One frame of the fight: the physics step, then every hero acts, then every monster.
    void update(float dt) override;
    // The damage multiplier of an attacker's element against a defender's.
    static float checkNH(int attackerElement, int defenderElement);
    void updateScore(int add) override;
    void updateGold(int add) override;
    // One side is gone: survivors get a life, and the result screen follows after kEndDelay.
    void endGame(bool won) override;
    void updateEnd(float dt);

    // --- the clock (play.cpp) ------------------------------------------------------------------
    // Once a second while the fight runs: one second less on the clock, back to the full time
    // one second after it shows 00:00.
    void updateSecond(float dt);

    GameClass* getGame() const { return game_.get(); }
    MapClass* getMap() const { return map_.get(); }
    // The fight on the map, once a unit has come (null before).
    BattleField* getField() const { return field_.get(); }
    // True from the pause button until continue (or until the screen goes).
    bool isPaused() const { return paused_; }
    // True once the monsters have come (updateBegin ran).
    bool hasBegun() const { return begun_; }
    // True once endGame ran.
    bool hasEnded() const { return ended_; }

private:
    play() = default;
    void click();
    // The per-frame update and the clock, scheduled afresh (pausing cancels both).
    void scheduleFight();
    void showClock();
    void setMenusEnabled(bool on);
    HeroControl* makeCard(HeroObject* hero, int index);
    // The fight, made when the first unit comes.
    BattleField& battleField();

    // The battle's units and clock, and its map; both live exactly as long as this screen.
    std::unique_ptr<GameClass> game_;
    std::unique_ptr<MapClass> map_;
    // The units' fight on that map, made with the first unit; it lives as long as this screen.
    std::unique_ptr<BattleField> field_;
    // The map whose ground atlas this screen holds and removes when it goes; -1 until it is built.
    int groundMap_ = -1;
    engine::LabelBMFont* goldLabel_ = nullptr;  // tag 30
    engine::LabelBMFont* scoreLabel_ = nullptr; // tag 31
    engine::LabelBMFont* clockLabel_ = nullptr; // tag 32
    engine::Menu* cardMenu_ = nullptr;          // tag 111
    engine::Menu* pauseMenu_ = nullptr;         // tag 110
    bool begun_ = false;
    bool paused_ = false;
    bool leaving_ = false;
    bool ended_ = false;
    char buffer_[45] = {};
};
