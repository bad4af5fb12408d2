/*
 * Builds the battle screen and runs what surrounds the fight: the hero cards, the counters, the
 * clock, the pause menu and the way out. setPlayer makes the game state, the map and the prepared
 * wave, then schedules updateBegin, which brings the monsters, turns input on and starts the frame
 * update and the one-second clock. game_ holds the cards, the selection and the units, map_ the
 * ground and the touch points, and player_ the totals that outlive the screen. Pausing cancels
 * every timer, so continuing uses begun_ to decide whether to restart the fight or the wait before
 * it. Leaving early goes through the door in numbered steps.
 */
#include "game/battle/play.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Touch.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TMXTiledMap.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleField.h"
#include "game/battle/MapClass.h"
#include "game/data/Amounts.h"
#include "game/data/AssetCatalogue.h"
#include "game/data/GameClass.h"
#include "game/data/HeroControl.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/BattleRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/RateButton.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
// The gold and score counters are laid out first with the widest number they show, so a kill
// that makes the number longer grows nothing in the fight.
constexpr const char* kCounterRoom = "0000000000";
// Every battle loads this one tile map; what changes with the map number is the ground picture.
constexpr const char* kTileMap = "map/city.tmx";
constexpr const char* kBeginKey = "play.begin";
constexpr const char* kSecondKey = "play.second";

// Texts of the pause menu's buttons.
constexpr int kContText = 29;
constexpr int kLeaveText = 30;

const engine::Color3B kLivesColor{0, 255, 0};

// The left edges and height of the display's three numbers.
constexpr float kScoreX = 80.f;
constexpr float kGoldX = 280.f;
constexpr float kClockX = 620.f;
constexpr float kDisplayY = 443.f;
constexpr int kDisplayZ = 301;
// The pause mask and its buttons share this height, well above the counters at 301, so the mask
// covers them.
constexpr int kPauseZ = 2000;
constexpr int kCardIconZ = 100;

engine::RefPtr<engine::Sprite> frame(const char* name) {
    return engine::Sprite::createWithSpriteFrameName(name);
}

// Wraps an action without arguments, so callers need not deal with the sender. Without a disabled
// picture the item gets none, and the result is null when the item could not be made, which
// callers check.
engine::RefPtr<engine::MenuItemSprite> makeButton(const char* normal, const char* disabled, float x, float y,
                                                  std::function<void()> action) {
    auto item = engine::MenuItemSprite::create(frame(normal), nullptr, disabled ? frame(disabled) : nullptr,
                                               [action = std::move(action)](engine::Ref*) { action(); });
    if (item) item->setPosition(x, y);
    return item;
}

} // namespace

// Returns null when init fails; the RefPtr then lets the half-made screen go.
engine::RefPtr<play> play::create() {
    engine::RefPtr<play> screen(new play());
    if (!screen->init()) return nullptr;
    return screen;
}

bool play::init() {
    if (!GameLayer::init()) return false;
    // The battle itself is not built here but in setPlayer, once the player is known.
    enabled_ = true;
    InterfaceJNI::removeAds();
    return true;
}

// The order matters. Input and timers stop first, so nothing calls into a screen that is half
// gone; field_ goes while game_ and map_ still exist; the ground atlas goes after the nodes; the
// game and the map are freed last.
play::~play() {
    setTouchEnabled(false);
    setKeypadEnabled(false);
    unscheduleAllSelectors();
    field_.reset();
    if (game_) {
        for (const auto& card : game_->controlList) {
            card->removeAllChildrenWithCleanup(true);
            card->removeFromParentAndCleanup(true);
        }
        // The selection points at one of these cards, so it is cleared along with the list.
        game_->controlList.clear();
        game_->selectedControl = nullptr;
    }
    // The units still live in the battle's lists while the world goes, so none keeps a body.
    if (map_) map_->destroyWorld();
    if (map_ && map_->background) map_->background->removeAllChildrenWithCleanup(true);
    removeAllChildrenWithCleanup(true);
    // A number below 0 means that no ground was loaded, so there is no atlas to give back.
    if (groundMap_ >= 0) battle::removeGroundAtlas(groundMap_);
    game_.reset();
    map_.reset();
}

void play::click() {
    if (delegate_ != nullptr) delegate_->openSound(kClick);
}

// --- building -----------------------------------------------------------------------------------

void play::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    // On this path game_ and map_ stay empty, which is why the clock, the touches, the pause and
    // the state dump ask for them before use.
    if (player_ == nullptr || delegate_ == nullptr) {
        engine::logError("play: no player; the battle stays empty");
        return;
    }
    game_ = std::make_unique<GameClass>();
    game_->player = player_;
    map_ = std::make_unique<MapClass>();

    // Kept in the screen so that the destructor removes the atlas that was added, even if the
    // player's mapId has changed by then.
    groundMap_ = player_->mapId;
    battle::addGroundAtlas(groundMap_);
    // Copied into the map's own buffer; a name that is too long is cut and does not run past its
    // end.
    std::snprintf(map_->textBuffer, sizeof map_->textBuffer, "%s",
                  catalogue::groundPicture(groundMap_).c_str());
    map_->iniMap(this, map_->textBuffer, kTileMap);
    map_->physicWorld();
    // Either the tile map or its layer can be missing. The call is then skipped, and the check
    // that follows logs it if there are no spawn points.
    if (engine::TMXTiledMap* tiles = map_->tileMap.get())
        if (engine::TMXLayer* layer = tiles->layerNamed("Dynamic")) map_->createFixturesDynamic(layer, false);
    if (map_->dynamicPoints.empty()) engine::logError("play: the map has no spawn points");

    // Set before addControl, which writes the clock's first text from it.
    game_->timeLeft = battle::battleClock(player_->bonusTime);
    // The player outlives the battle and the result screen pays from these totals, so without the
    // reset the last battle's gold and experience would be paid again.
    player_->stars = 1;
    player_->score = 0;
    player_->battleGold = 0;
    player_->battleExp = 0;

    addControl();
    // The wave is built now so that its arrival in the battle allocates nothing.
    const int monsters = battle::monsterCount(player_->playMode, player_->selectId);
    // The count comes from the same rule and the same arguments as in updateBegin, so what is
    // prepared matches the wave that arrives.
    battleField().prepareMonsters(monsters);
    battleField().prepareEffects(monsters);
    scheduleOnce([this](float dt) { updateBegin(dt); }, kBeginDelay, kBeginKey);
}

// Makes the card for one line-up hero and adds it to controlList, which keeps it alive; the
// pointer returned is a plain one. The index sets the place from the left: card 0 stands at x 15,
// card 2 at 175. Null means that no card was made and the list is unchanged.
HeroControl* play::makeCard(HeroObject* hero, int index) {
    engine::RefPtr<HeroControl> card = HeroControl::create();
    if (!card) return nullptr;
    card->setPro(
        index, "mvitem.png", "mvitem.png",
        [this](engine::Ref* sender) { menuHeroCallback(dynamic_cast<HeroControl*>(sender)); },
        15 + 80 * index, 3);
    // The disabled look doubles as the mark of the chosen card, because menuHeroCallback disables
    // the card it selects.
    card->setDisabledImage(frame("mvitem_select.png"));
    // Makes the position given above the lower left corner of the card, not its centre.
    card->setAnchorPoint(engine::Vec2(0.f, 0.f));
    card->state = 1;
    card->heroRecord = hero;
    std::snprintf(buffer_, sizeof buffer_, "heroicon%d.png", hero->id);
    card->icon = getSprite(1, buffer_, 37.5f, 37.5f);
    if (card->icon) card->addChild(card->icon, kCardIconZ, 1);
    card->label = widgets::makeLabel(std::to_string(hero->count));
    card->label->setColor(kLivesColor);
    card->label->setPosition(55.f, 20.f);
    card->addChild(card->label, kCardIconZ);
    card->setEnabled(true);
    game_->controlList.push_back(card);
    return card.get();
}

void play::addControl() {
    auto cards = engine::Menu::create();
    cards->setPosition(0.f, 0.f);
    // Counts the cards made, not the places in the hero list, so the row has no gaps: if the first
    // of three heroes is not in the line-up, the other two get cards 0 and 1.
    int index = 0;
    for (const auto& hero : player_->heroList) {
        if (!hero || hero->status < 1) continue;
        // Starts this battle's count for the hero from nothing.
        hero->expGained = 0;
        HeroControl* card = makeCard(hero.get(), index);
        if (card == nullptr) continue;
        cards->addItem(game_->controlList.back(), 0, index);
        // addHero takes no argument, so the card is made the selected one before the call. The
        // final selection is made at the end of this method.
        game_->selectedControl = card;
        addHero();
        ++index;
    }
    cardMenu_ = cards.get();
    addChild(cards, 0, kCardMenuTag);

    addChild(getSprite(engine::Node::kInvalidTag, "mvexpct.png", 330.f, 440.f));
    addChild(getSprite(engine::Node::kInvalidTag, "mvgold.png", 250.f, 440.f));
    if (auto label = widgets::makeLabel(kCounterRoom)) {
        // Replaces the wide text with the real one and lines it up by its left edge, so the number
        // grows to the right.
        widgets::setTextLeft(label.get(), "0", kGoldX, kDisplayY);
        goldLabel_ = label.get();
        addChild(label, kDisplayZ, kGoldLabelTag);
    }
    addChild(getSprite(engine::Node::kInvalidTag, "mvexpct.png", 130.f, 440.f));
    addChild(getSprite(engine::Node::kInvalidTag, "mveat.png", 50.f, 440.f));
    if (auto label = widgets::makeLabel(kCounterRoom)) {
        widgets::setTextLeft(label.get(), std::to_string(player_->score), kScoreX, kDisplayY);
        scoreLabel_ = label.get();
        addChild(label, kDisplayZ, kScoreLabelTag);
    }
    if (auto label = widgets::makeLabel(battle::clockText(game_->timeLeft))) {
        widgets::placeLeft(label.get(), kClockX, kDisplayY);
        clockLabel_ = label.get();
        addChild(label, kDisplayZ, kClockLabelTag);
    }

    auto pause = engine::Menu::create();
    pause->setPosition(0.f, 0.f);
    if (auto item = makeButton("btpause.png", nullptr, 755.f, 440.f, [this] { menuPauseCallback(); }))
        pause->addItem(item, 0, kPauseItemTag);
    // A second pause item, in the lower right corner; it does the same as the one at the top.
    if (auto item =
            makeButton("mvitem.png", "mvitem_select.png", 755.f, 40.f, [this] { menuPauseCallback(); })) {
        if (auto sign = getSprite(engine::Node::kInvalidTag, "mapgo2.png", 37.5f, 37.5f))
            item->addChild(sign);
        pause->addItem(item, 0, kSecondPauseItemTag);
    }
    pauseMenu_ = pause.get();
    addChild(pause, 0, kPauseMenuTag);

    // Selects the first card with lives left, through the same path as a tap, so its click is
    // heard too. If no hero has lives, no card is highlighted.
    for (const auto& card : game_->controlList)
        if (card->heroRecord != nullptr && card->heroRecord->count > 0) {
            menuHeroCallback(card.get());
            break;
        }
}

// Runs once, after the opening delay. Touches and the back key are switched on here and not in
// setPlayer, so they do nothing before the wave is there.
void play::updateBegin(float) {
    unscheduleAllSelectors();
    begun_ = true;
    addMonter(battle::monsterCount(player_->playMode, player_->selectId));
    setTouchEnabled(true);
    setKeypadEnabled(true);
    scheduleFight();
}

// Shared by the first start and by continue, since a pause cancels both timers. The clock's second
// starts afresh each time.
void play::scheduleFight() {
    scheduleUpdate();
    schedule([this](float dt) { updateSecond(dt); }, 1.f, kSecondKey);
}

// Keeps one card highlighted: all are enabled and then the chosen one is disabled. A null card or
// a hero without lives leaves the earlier selection as it was, though the click still sounds.
void play::menuHeroCallback(HeroControl* card) {
    if (card != nullptr && card->heroRecord != nullptr && card->heroRecord->count > 0) {
        for (const auto& other : game_->controlList)
            other->setEnabled(true);
        game_->selectedControl = card;
        card->setEnabled(false);
    }
    click();
}

// --- the clock ----------------------------------------------------------------------------------

void play::updateSecond(float) {
    if (!game_ || player_ == nullptr) return;
    // Running out changes nothing but the clock: it stays at 00:00 for a second and starts again.
    if (game_->timeLeft < 1) {
        // The label is not redrawn here, so 00:00 stays up for one more second. With a full clock
        // of 300, the next figure shown is 299.
        game_->timeLeft = battle::battleClock(player_->bonusTime);
        return;
    }
    --game_->timeLeft;
    showClock();
}

void play::showClock() {
    // Placed again by its left edge on each change, so digits of different widths do not shift the
    // whole text.
    widgets::setTextLeft(clockLabel_, battle::clockText(game_->timeLeft), kClockX, kDisplayY);
}

// --- pause --------------------------------------------------------------------------------------

void play::setMenusEnabled(bool on) {
    // Switches each menu as a whole and leaves the items alone, so the chosen card is still the
    // disabled one when the menus come back.
    if (pauseMenu_ != nullptr) pauseMenu_->setEnabled(on);
    if (cardMenu_ != nullptr) cardMenu_->setEnabled(on);
}

void play::menuPauseCallback() {
    // A pause cannot be opened twice, nor once the battle is over or being left.
    if (paused_ || leaving_ || ended_ || !game_) return;
    paused_ = true;
    engine::Audio::get().stopAllEffects();
    setTouchEnabled(false);
    // Cancels the frame update and the clock, or the coming of the monsters if they are not there
    // yet.
    unscheduleAllSelectors();
    setMenusEnabled(false);

    if (auto mask = getSprite(kPauseMaskTag, "bgmask.png", 400.f, 240.f))
        addChild(mask, kPauseZ, kPauseMaskTag);
    auto buttons = engine::Menu::create();
    buttons->setPosition(400.f, 240.f);
    // Heights are measured from the menu's own place in the middle of the screen, so the rows
    // stand at y 340, 240 and 140.
    const struct {
        float y;
        int text;
        int tag;
        std::function<void()> action;
    } rows[] = {{100.f, kContText, kContItemTag, [this] { menuContCallback(); }},
                {0.f, rating::captionText(), kMoreItemTag, [this] { menuMoreCallback(); }},
                {-100.f, kLeaveText, kLeaveItemTag, [this] { menuCloseCallback(); }}};
    for (const auto& row : rows)
        if (auto item = makeButton("btnormal.png", nullptr, 0.f, row.y, row.action)) {
            if (auto caption = widgets::makeLabel(delegate_->getText(row.text))) {
                const engine::Size size = item->getContentSize();
                caption->setPosition(size.width / 2.f, size.height / 2.f + 3.f);
                item->addChild(caption, 10);
            }
            buttons->addItem(item, 0, row.tag);
        }
    addChild(buttons, kPauseZ, kPauseButtonsTag);
    click();
    // Ads come last, when the timers are stopped and the pause menu stands. The removal calls in
    // continue and in the exit answer the addAds made here.
    if (player_->showAds) {
        InterfaceJNI::showInterstitialAd();
        InterfaceJNI::addAds();
    }
}

void play::menuContCallback() {
    // Once leaving has begun the fight cannot be resumed, even though paused_ is still set.
    if (!paused_ || leaving_) return;
    paused_ = false;
    removeChildByTag(kPauseMaskTag, true);
    removeChildByTag(kPauseButtonsTag, true);
    setMenusEnabled(true);
    setTouchEnabled(true);
    // Clears whatever is scheduled, so that no timer runs twice after the restart below.
    unscheduleAllSelectors();
    // A pause before the monsters came cancelled their arrival too: they come now, as they would
    // have, instead of never.
    if (begun_)
        scheduleFight();
    else
        scheduleOnce([this](float dt) { updateBegin(dt); }, kBeginDelay, kBeginKey);
    click();
    InterfaceJNI::removeAds();
}

void play::menuMoreCallback() {
    if (!paused_ || leaving_) return;
    click();
    // Stores the records as they are in mid-battle; battleGold is still held apart from the sect's
    // gold at this point. Each save runs even if the one before it failed.
    bool saved = delegate_->saveMonphai(player_->monphaiList);
    saved = delegate_->saveHero(player_->heroList) && saved;
    saved = delegate_->saveItem(player_->itemList) && saved;
    engine::Node* buttons = getChildByTag(kPauseButtonsTag);
    rating::askAfterSave(buttons != nullptr ? buttons->getChildByTag(kMoreItemTag) : nullptr, delegate_,
                         saved);
}

// Works from the pause menu alone. paused_ stays set and leaving_ joins it, so the other two pause
// buttons do nothing while the door shuts.
void play::menuCloseCallback() {
    if (!paused_ || leaving_) return;
    leaving_ = true;
    if (engine::Menu* buttons = getChildByTag<engine::Menu>(kPauseButtonsTag)) buttons->setEnabled(false);
    click();
    delegate_->openDoor();
}

void play::keyBackClicked() {
    // The key opens the pause but does not close it: pressed during a pause it has no effect, and
    // neither has it before the monsters come.
    if (begun_ && !paused_ && !leaving_ && !ended_) menuPauseCallback();
}

// --- leaving early ------------------------------------------------------------------------------

void play::menuPlayExit() {
    menuPlayLoad(0);
}

// Each step ends by asking the door for the next: 0 asks for step 1, which pays and saves and asks
// for step 2, which swaps the screens. Any other number does nothing.
void play::menuPlayLoad(int step) {
    if (delegate_ == nullptr || player_ == nullptr) return;
    switch (step) {
    case 0:
        delegate_->loadDoor(1, 2);
        break;
    case 1:
        // Leaving early still pays the gold won so far: 500 in the sect and 40 from the battle
        // make 540. The battle's experience is not added here.
        if (player_->monphai != nullptr)
            player_->monphai->gold = amounts::add(player_->monphai->gold, player_->battleGold);
        // Every unit still on the field gives one life back to its hero, so two units with the
        // same id add two. The saves come after this, so they hold the returned lives.
        for (const auto& unit : game_->heroUnits)
            if (HeroObject* hero = player_->findHero(unit->id)) hero->count += 1;
        delegate_->saveMonphai(player_->monphaiList);
        delegate_->saveHero(player_->heroList);
        delegate_->loadDoor(2, 2);
        break;
    case 2: {
        // The city is made before the battle goes, and this screen is removed last, since nothing
        // after that call may use its members.
        delegate_->changeModel(screen::kCity, 0);
        delegate_->closeDoor();
        InterfaceJNI::removeAds();
        delegate_->removeModel(screen::kPlay, false, true);
        break;
    }
    default:
        break;
    }
}

// --- touches ------------------------------------------------------------------------------------

bool play::onTouchBegan(engine::Touch* touch) {
    // Without a map the touch is refused.
    if (!map_ || delegate_ == nullptr) return false;
    const engine::Vec2 p = delegate_->getPointScale(touch->getLocation());
    // Both points start at the finger, so the first move is measured from this touch and not from
    // where the last one ended. The same scaling is applied to moves, which keeps the points
    // comparable.
    map_->touchLast = p;
    map_->touchStart = p;
    return true;
}

void play::onTouchMoved(engine::Touch* touch) {
    if (!map_ || delegate_ == nullptr) return;
    map_->touchMoved(delegate_->getPointScale(touch->getLocation()));
}

void play::onTouchEnded(engine::Touch*) {}

void play::describe(nlohmann::json& state) const {
    if (player_ == nullptr) return;
    const PlayerClass& p = *player_;
    nlohmann::json j = {{"playMode", p.playMode},     {"selectId", p.selectId},   {"mapId", p.mapId},
                        {"battleGold", p.battleGold}, {"battleExp", p.battleExp}, {"score", p.score},
                        {"stars", p.stars},           {"paused", isPaused()},     {"begun", hasBegun()},
                        {"ended", hasEnded()}};
    // Null until setPlayer has built the battle; the time then reads 0 and the three lists stay
    // empty.
    const GameClass* game = getGame();
    j["timeLeft"] = game ? game->timeLeft : 0;
    nlohmann::json cards = nlohmann::json::array(), heroes = nlohmann::json::array(),
                   monsters = nlohmann::json::array();
    if (game) {
        // A card is reported as highlighted when it is disabled, which is how the selection is
        // stored.
        for (const auto& card : game->controlList)
            cards.push_back({{"heroId", card->heroRecord ? card->heroRecord->id : 0},
                             {"lives", card->label ? card->label->getString() : ""},
                             {"highlighted", !card->isEnabled()}});
        for (const auto& h : game->heroUnits)
            heroes.push_back({{"id", h->id},
                              {"type", h->type},
                              {"hp", h->hp},
                              {"upc1", h->upc1},
                              {"upc2", h->upc2},
                              {"upc3", h->upc3},
                              {"upc4", h->upc4},
                              {"speed", h->speed},
                              {"attacking", h->attacking},
                              {"walking", h->walking},
                              {"position", {h->getPosition().x, h->getPosition().y}}});
        // Empty places in the monster list are left out, so positions in the dump can differ from
        // those in the list.
        for (const auto& m : game->monsterUnits)
            if (m) monsters.push_back(m->describe());
    }
    j["cards"] = std::move(cards);
    j["heroUnits"] = std::move(heroes);
    j["monsterUnits"] = std::move(monsters);
    state["battle"] = std::move(j);
}
