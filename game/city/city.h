#pragma once
// The city (screen id 3): the hub of a loaded slot. A scrollable map of the sect's city with its
// buildings, tree plots and boss gate, the sect's heroes wandering about as physics bodies, the
// level, experience, money and gold along the top, the hero strip along the bottom, a gift
// generator that pays gold every 100 s and the boss gate's cool-down.
//
// The city writes no file itself: what it changes in the player state reaches the disk when
// another screen saves or when the controller saves on shutdown. Every build of the city takes one
// life from each living hero, so a new city is made only when a slot is entered or a battle ends.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "game/shell/ActionDelegate.h"
#include "game/shell/GameLayer.h"

namespace engine {
class Armature;
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
class Touch;
} // namespace engine

class GameClass;
class GameWerther;
class HeroObject;
class MonterObject;
class ListHero;
class MapClass;
class MapPObject;
namespace widgets {
class FloatingGain;
} // namespace widgets

class city : public GameLayer, public ActionDelegate {
public:
    // Children of the screen.
    static constexpr int kStripTag = 5;
    static constexpr int kExpBarTag = 68;
    static constexpr int kLevelTag = 69;
    static constexpr int kMoneyTag = 70;
    static constexpr int kGoldTag = 71;
    static constexpr int kRaidTag = 32;
    static constexpr int kGiftTag = 199;
    static constexpr int kMenuTag = 76;
    // The pool of rising reward labels ("+22"), above the map and below the menu.
    static constexpr int kGainTag = 80;
    // The buttons among the menu's children, in the menu's order, so scripts and tests find them.
    static constexpr int kNavItemTag = 1;
    static constexpr int kGiftItemTag = 2;
    static constexpr int kSilverItemTag = 3;
    static constexpr int kRankItemTag = 4;
    static constexpr int kPutnameItemTag = 5;
    static constexpr int kMapItemTag = 6;
    static constexpr int kSoundItemTag = 7;
    static constexpr int kCloseItemTag = 8;
    // On every building: the name plate and its label.
    static constexpr int kPlateTag = 5;
    static constexpr int kNameTag = 10;
    // Left edges of the money and gold labels.
    static constexpr float kMoneyLeft = 325.f;
    static constexpr float kGoldLeft = 525.f;
    // The band of the hero strip: a finger there does not pan the map.
    static constexpr float kStripBand = 90.f;
    // The hero strip's table: a tap that ends on it is the strip's, never the map's beneath it.
    static constexpr engine::Rect kStripArea{100.f, 10.f, 500.f, 75.f};
    // A touch that ends farther than this from where it began is a drag, not a tap.
    static constexpr float kTapSlop = 20.f;
    // The gift pays again this many seconds after it was collected.
    static constexpr unsigned kGiftPause = 100;
    // Input and timers start this long after the city is built.
    static constexpr float kStartDelay = 0.5f;

    // On a resident hero (children of the copy).
    static constexpr int kArmatureTag = 0;
    static constexpr int kBarFrameTag = 1; // also the tomb's gold sign or countdown label
    static constexpr int kBarTag = 2;
    static constexpr int kElementTag = 3;
    static constexpr int kReviveSeconds = 10;
    // A resident copy's tag on the map: this plus its hero's id, so scripts and tests find it.
    static constexpr int kFirstResidentTag = 1000;

    static engine::RefPtr<city> create();
    ~city() override;
    bool init() override;
    const char* typeName() const override { return "city"; }
    // The state dump's "raid": the raid clock, the raiders and the fallen heroes' ids, while one runs.
    void describe(nlohmann::json& state) const override;

    // Builds the whole city from the player's data.
    void setPlayer(PlayerClass* player) override;
    // Flag, back key, touches, the menu and the hero strip; on also takes the Java side's ads away.
    void setEnable(bool on) override;
    // A refresh code from a screen over the city (the controller's sendModel): a refresh::Code
    // (ScreenIds.h), which says what each one changes. Unknown codes are ignored.
    void setModel(int code);
    // Leaving the slot was confirmed and saved: back to the main menu, and the city goes.
    void closeComplete();

    // --- ActionDelegate: the hero strip (0, hero id) and the map (10 plot, 11 building kind) -----
    void actionDelegate(int kind, int value) override;
    std::string getText(int id) override;

    // --- timers and input ----------------------------------------------------------------------
    void updateBegin();
    void update(float dt) override;
    void updateSecond();
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void keyBackClicked() override;

    // --- buttons -------------------------------------------------------------------------------
    void menuMenuCallback();
    void menuAtkCallback();
    void menuSilverCallback();
    void menuRankCallback();
    void menuPutnameCallback();
    void menuMapCallback();
    void menuSoundCallback();
    void menuCloseCallback();

    // --- resident heroes (cityResidents.cpp) ---------------------------------------------------
    // Places a resident copy of the hero record: alive (one life taken) or, without lives, a tomb.
    void addHero(HeroObject* record);
    // A fallen copy stands up again; one more life is taken from its record.
    void lifeHero(HeroObject* copy);
    // A hero armature finished a movement: back to standing.
    void onMovementEvent(HeroObject* copy, int eventType);

    // --- raids (cityRaids.cpp) ------------------------------------------------------------------
    // A raider's gold, with as much sect experience and a little more.
    void updateGold(int gold);
    // A cleared wave: the end sound, the outcome, and the heroes' earned experience into levels.
    void endGame(bool win);
    // A wave of `wave` raiders (at most 5) out of random markers, unless 6 are on the map already.
    void addMonter(int wave);
    // A hit effect at a map point: 0 an arrival, else the striking hero's id or raider's kind.
    void addskill(int kind, engine::Vec2 point);
    // A raider armature finished a movement: back to standing.
    void onMovementEvent2(MonterObject* raider, int eventType);
    // An effect finished its loop: it goes.
    void onMovementEvent3(engine::Armature* effect, int eventType);

    // --- state for tests and scripts -----------------------------------------------------------
    MapClass* getMap() const { return map_.get(); }
    GameClass* getRun() const { return run_.get(); }
    ListHero* getStrip() const { return strip_; }
    GameWerther* getWeather() const { return weather_.get(); }
    engine::LabelBMFont* getBossLabel() const { return bossLabel_; }
    engine::LabelBMFont* getGiftLabel() const { return giftLabel_; }
    engine::MenuItemSprite* getGiftItem() const { return giftItem_; }
    engine::MenuItemSprite* getSoundItem() const { return soundItem_; }
    unsigned getNow() const { return now_; }
    widgets::FloatingGain* getGains() const { return gains_; }

private:
    city() = default;

    void buildPlots();
    void buildBuildings();
    void buildTopBar();
    void buildMenu();
    // Draws the money and gold counters. A change no reward on the map has shown already (a
    // purchase on a screen over the city) rises from its counter.
    void showMoney();
    // A reward rises from `node` (its top centre): gold, or else money, in its counter's colour.
    // Shown before the counters are drawn again, so they do not show it a second time.
    void showGain(int amount, const engine::Node* node, bool gold);
    // The same from a point of the city screen.
    void showGainAt(int amount, engine::Vec2 at, bool gold);
    void showLevel();
    // A label whose left edge stays at `left`.
    static void placeLeft(engine::LabelBMFont* label, float left, float y);
    engine::LabelBMFont* addLabel(const std::string& text, float x, float y, int z, int tag);
    void click();
    // A building was tapped.
    void openBuilding(int kind);
    // A short tap the map did not claim: a tomb without lives under it opens its hero.
    void tapTomb(engine::Vec2 p);
    // The armature, bar and element sign of a living copy; its body becomes dynamic.
    void dressLiving(HeroObject* copy);
    // A resident's pieces, alive and fallen, made once when it arrives and put on and taken off
    // it as it falls and stands up again, so a raid's falls and revivals make no nodes.
    struct Dress {
        HeroObject* copy = nullptr;
        engine::RefPtr<engine::Armature> armature;
        engine::RefPtr<engine::Sprite> barFrame, bar, element; // alive
        engine::RefPtr<engine::Sprite> stone, goldSign;        // fallen; the sign when no life is left
        engine::RefPtr<engine::LabelBMFont> countdown;         // fallen with lives left
    };
    void buildDress(HeroObject* copy);
    Dress* dressOf(const HeroObject* copy);
    // The stone over a fallen copy (its overlay from now on), and the gold sign when it has no
    // life left or else the revival's countdown, started.
    void dressFallen(HeroObject* copy);
    // The raiders of a wave of every kind and the hit effects of a raid, made with the city.
    void prepareRaid();
    engine::RefPtr<engine::Armature> makeEffect(const char* name);
    // A unit's health bar in its frame at height y (heroes and raiders alike); the bar, or null.
    engine::RefPtr<engine::Sprite> addHealthBar(engine::Node* unit, const char* barFrame, float y);
    // One frame of a living hero with no raider on the map.
    void wander(HeroObject* copy);
    // One second of the fallen heroes' countdowns.
    void reviveSecond();
    void livesBought();
    void heroSummoned();
    HeroObject* recordOf(int id) const;

    // Raids (cityRaids.cpp).
    void raidFrame(float dt);                           // raiders move and fight, every frame
    void raidSecond();                                  // the raid clock, every second
    void showRaidClock();                               // the raid label reads the clock with its words
    void heroFight(HeroObject* copy);                   // a living hero's frame while raiders are on the map
    void raiderDies(MonterObject* raider);              // a hero's hit took its last health
    void heroFalls(HeroObject* copy);                   // a raider's hit took a resident's last health
    void treeStruck(HeroObject* plot);                  // a raider's hit took a tree's health: a step is lost
    engine::RefPtr<MonterObject> idleRaider(int kind);  // a fallen raider of that kind, or null
    engine::RefPtr<MonterObject> dressRaider(int kind); // a new raider with its armature and bars
    // Farming (cityFarming.cpp).
    // A tree's ripe marker (the tip with a gold coin) and its growth, made with the city for every
    // record and shown again each time the tree ripens.
    struct RipeMarker {
        MapPObject* record = nullptr;
        engine::RefPtr<engine::Sprite> marker;
        engine::RefPtr<engine::Action> grow;
    };
    void buildRipeMarkers();
    void showRipe(MapPObject* record);
    void openPlot(int index); // a tapped tree plot
    void plantTree();         // refresh::kPlantTree: the tree chosen on the farming screen
    void growTrees();         // the plots' growth, every second

    // Live as long as the screen; all made by setPlayer.
    std::unique_ptr<GameClass> run_; // resident heroes, plots, raiders, fallen heroes, raid clock
    std::unique_ptr<MapClass> map_;  // the map, its world and markers
    std::unique_ptr<GameWerther> weather_;
    ListHero* strip_ = nullptr;    // child, z 5
    engine::Menu* menu_ = nullptr; // child, tag 76
    engine::MenuItemSprite* giftItem_ = nullptr;
    engine::MenuItemSprite* soundItem_ = nullptr;
    engine::LabelBMFont* bossLabel_ = nullptr; // on the kind-5 building, if the map has one
    engine::LabelBMFont* giftLabel_ = nullptr;
    // Wall clock in whole seconds, read every second and before each timed action.
    unsigned now_ = 0;
    // How many residents arrived at each of the map's markers, so the next goes to a free one.
    std::vector<int> markerUses_;
    // A tap the map did not claim that lands on a building's name plate or name (window point).
    void tapBanner(engine::Vec2 window);
    // Set when the map claimed the tap that is ending (a plot or a building).
    bool tapClaimed_ = false;
    // Hit effects that finished their loop, kept off the map to play again, so a raid's fight
    // makes no new nodes once every kind has been seen. Lives as long as the screen.
    std::vector<engine::RefPtr<engine::Armature>> idleEffects_;
    // Raiders that fell, kept off the map (without a body) to come back in a later wave.
    std::vector<engine::RefPtr<MonterObject>> idleRaiders_;
    std::vector<Dress> dresses_;
    std::vector<RipeMarker> ripeMarkers_;
    // The rising reward labels (child, tag 80), made once with the screen.
    widgets::FloatingGain* gains_ = nullptr;
    // What the counters showed last (-1 before the first drawing), and what rewards shown on the
    // map added since, so a purchase is told apart from them.
    int shownMoney_ = -1;
    int shownGold_ = -1;
    int claimedMoney_ = 0;
    int claimedGold_ = 0;
    char buffer_[48] = {};
};
