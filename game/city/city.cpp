/*
 * Runs the home map: its heroes, tree plots, buildings, raids, counters and buttons. setPlayer
 * builds everything in a fixed order around two shared objects, run_ for the units and the raid
 * state and map_ for the picture, the box2d world and the ready flags. After a short delay
 * updateBegin starts the input and the clocks: update moves world and units each frame,
 * updateSecond handles the waits. Taps go through the map and come back as actionDelegate calls.
 * Other screens are opened through the delegate with the city disabled, and their changes return
 * as refresh codes in setModel.
 */
#include "game/city/city.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Touch.h"
#include "engine/ui/Armature.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TMXTiledMap.h"
#include "game/battle/MapClass.h"
#include "game/city/GameWerther.h"
#include "game/data/Amounts.h"
#include "game/data/GameClass.h"
#include "game/data/MapObject.h"
#include "game/data/MapPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/platform/Seams.h"
#include "game/rules/FarmRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/shell/SoundSwitch.h"
#include "game/widgets/FloatingGain.h"
#include "game/widgets/ListHero.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kFont = "font_20_stroke.fnt";
constexpr const char* kPicture = "mappng0.png";
constexpr const char* kTileMap = "map/city.tmx";
// Keys of the two timers: the repeating one-second tick and the single delayed start.
constexpr const char* kSecondKey = "city.second";
constexpr const char* kBeginKey = "city.begin";

// On the boss and gift labels red means still waiting and green means ready.
const engine::Color3B kRed{255, 0, 0};
const engine::Color3B kGreen{0, 255, 0};

// Text ids.
constexpr int kGiftReadyText = 54;
constexpr int kAllSummonedText = 79;
constexpr int kGiftLine1Text = 87;
constexpr int kGiftWordText = 88;
constexpr int kBossText = 91;
// Building kinds.
constexpr int kSummonKind = 1;
// Also the last index into kBuildingText: kind 5 reads entry 4, the same text 91 that the boss
// label shows when its wait is over.
constexpr int kBossKind = 5;
// Name text of the building kinds 1..5.
constexpr int kBuildingText[] = {62, 63, 64, 65, 91};

constexpr int kPlotZ = 10;
constexpr int kBossMap = 6;
constexpr int kBossMode = 2;

// The boss gate's wait as minutes and seconds ("09:53"), which a player reads at a glance where a
// bare count of seconds ("593") does not say how long it is.
void bossWaitText(char* out, std::size_t size, unsigned seconds) {
    // Minutes are not split into hours, so a long wait simply grows the first number: 3725 seconds
    // reads "62:05".
    std::snprintf(out, size, "%02u:%02u", seconds / 60u, seconds % 60u);
}

engine::RefPtr<engine::MenuItemSprite> makeButton(const char* frame, const char* disabled, float x, float y,
                                                  std::function<void()> action) {
    // A null disabled frame gives the button no picture of its own for the disabled state. The
    // action is moved into the item's callback, which drops the sender argument.
    auto item = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr,
                                               disabled ? engine::Sprite::createWithSpriteFrameName(disabled)
                                                        : nullptr,
                                               [action = std::move(action)](engine::Ref*) { action(); });
    if (item) item->setPosition(x, y);
    return item;
}

} // namespace

engine::RefPtr<city> city::create() {
    engine::RefPtr<city> screen(new city());
    if (!screen->init()) return nullptr;
    return screen;
}

bool city::init() {
    if (!GameLayer::init()) return false;
    enabled_ = true;
    InterfaceJNI::removeAds();
    return true;
}

city::~city() {
    // Timers and input stop first, so nothing can call back into the city while it is taken apart.
    // After that the order matters: body pointers are cleared, the world destroyed, the records
    // rescued, the children removed, and map_ freed last because the steps before it still read
    // its background.
    unscheduleAllSelectors();
    unscheduleUpdate();
    setTouchEnabled(false);
    setKeypadEnabled(false);
    if (map_) {
        // No copy may keep a pointer into the world once it is gone (tombs have static bodies,
        // which the map does not know as units).
        if (run_) {
            // Plots share this list with the heroes and carry id 0, so they are passed by here.
            for (const auto& hero : run_->heroUnits)
                if (hero->id != 0) hero->body = nullptr;
            for (const auto& hero : run_->deadHeroes)
                hero->body = nullptr;
        }
        map_->destroyWorld();
    }
    run_.reset();
    weather_.reset();
    // The plot records outlive the city: take them off the plots for the next city.
    if (player_ != nullptr)
        for (const auto& record : player_->mapList)
            if (record && map_ && record->getParent() != nullptr &&
                record->getParent()->getParent() == map_->background.get())
                record->removeFromParentAndCleanup(true);
    // The plot records must be off their plots by now, since this cleans up everything that still
    // hangs under the background.
    if (map_ && map_->background) map_->background->removeAllChildrenWithCleanup(true);
    removeAllChildrenWithCleanup(true);
    strip_ = nullptr;
    map_.reset();
}

// --- building ---------------------------------------------------------------------------------

void city::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    if (player_ == nullptr || player_->monphai == nullptr || delegate_ == nullptr) {
        engine::logError("city: no sect in play; the city stays empty");
        return;
    }

    // Made before the heroes and plots, which are entered in its unit lists. The raid time is the
    // player's bonus on top of 30.
    run_ = std::make_unique<GameClass>();
    run_->timeLeft = player_->bonusTime + 30;

    if (auto strip = ListHero::create()) {
        strip->setTable(static_cast<int>(kStripArea.size.width), static_cast<int>(kStripArea.size.height),
                        static_cast<int>(kStripArea.origin.x), static_cast<int>(kStripArea.origin.y));
        strip->setPro(player_->heroList);
        strip->setDelegate(this);
        strip_ = strip.get();
        addChild(strip, 5, kStripTag);
    }

    map_ = std::make_unique<MapClass>();
    map_->setDelegate(this);
    map_->iniMap(this, kPicture, kTileMap);
    // A box2d body is created by its world, so the world comes before the tile layers are turned
    // into fixtures. A layer absent from the tile map is skipped.
    map_->physicWorld();
    engine::TMXTiledMap* tiles = map_->tileMap.get();
    if (tiles != nullptr) {
        if (auto* layer = tiles->layerNamed("Dynamic")) map_->createFixturesDynamic(layer, false);
        if (auto* layer = tiles->layerNamed("Static")) map_->createFixturesStatic(layer, true);
        if (auto* layer = tiles->layerNamed("Tree")) map_->createFixturesTree(layer, true);
    }

    weather_ = std::make_unique<GameWerther>();
    weather_->setBg(map_->background.get());

    addLabel("", 400, 400, 301, kRaidTag);
    showRaidClock();

    // A record with a negative count gets no figure on the map, though the strip was given the
    // whole list.
    for (const auto& record : player_->heroList)
        if (record && record->count >= 0) addHero(record.get());

    // These builders walk the map's treePlots and staticObjects, so they have to run after the
    // layers above are read.
    buildPlots();
    buildRipeMarkers();
    buildBuildings();
    if (auto gains = widgets::FloatingGain::create()) {
        gains_ = gains.get();
        addChild(gains, 150, kGainTag);
    }
    buildTopBar();
    buildMenu();
    prepareRaid();

    MPObject* sect = player_->monphai;
    now_ = unixNow();
    // bossLabel_ was set by buildBuildings and is null when the map has no boss building; then
    // only the ready flag is kept. The wait ends at the very second stored in timeboss, because
    // only an earlier time counts as waiting.
    if (bossLabel_ != nullptr) {
        if (now_ < sect->timeboss) {
            map_->bossReady = false;
            bossWaitText(buffer_, sizeof buffer_, sect->timeboss - now_);
            bossLabel_->setString(buffer_);
            bossLabel_->setColor(kRed);
        } else {
            map_->bossReady = true;
            bossLabel_->setString(getText(kBossText));
            bossLabel_->setColor(kGreen);
        }
    } else {
        map_->bossReady = now_ >= sect->timeboss;
    }

    giftLabel_ = addLabel("", 750, 300, 100, kGiftTag);
    if (now_ < sect->timeturbin) {
        std::snprintf(buffer_, sizeof buffer_, "%d", static_cast<int>(sect->timeturbin - now_));
        giftLabel_->setString(buffer_);
        giftLabel_->setColor(kRed);
        map_->giftReady = false;
    } else {
        giftLabel_->setString(getText(kGiftReadyText));
        giftLabel_->setColor(kGreen);
        map_->giftReady = true;
    }
    // The button follows the flag from the start; later updateSecond switches it on and
    // menuAtkCallback switches it off.
    if (giftItem_ != nullptr) giftItem_->setEnabled(map_->giftReady);

    scheduleOnce([this](float) { updateBegin(); }, kStartDelay, kBeginKey);
}

void city::buildPlots() {
    // Plots and saved records are matched by index alone: plot 4 shows mapList[4]. Their order in
    // the tile map therefore has to stay in step with the saved list.
    for (std::size_t i = 0; i < map_->treePlots.size(); ++i) {
        HeroObject* plot = map_->treePlots[i].get();
        // Id 0 marks a unit as a plot. update skips such units, so plots stand among the heroes in
        // heroUnits without ever acting.
        plot->id = 0;
        if (i >= player_->mapList.size() || !player_->mapList[i]) {
            // A map file shorter than the tile map: the plot stays bare, and raiders pass it by.
            engine::logWarning("city: no map record for plot %zu", i);
            plot->hp = 0;
            run_->heroUnits.push_back(map_->treePlots[i]);
            continue;
        }
        MapPObject* record = player_->mapList[i].get();
        // A node has one parent at a time, and the record may still hang on a plot of an earlier
        // city, so it is taken off before it is added here.
        record->removeFromParentAndCleanup(true);
        const engine::Size size = plot->getContentSize();
        const int cx = static_cast<int>(size.width / 2.f);
        const int cy = static_cast<int>(size.height / 2.f);
        // A planted plot starts with full health each time the city is built; upc2 keeps the full
        // value and hp the current one. An empty plot has hp 0.
        if (record->hero >= 1) {
            std::snprintf(buffer_, sizeof buffer_, "hero%d_%d.png", record->hero, record->step);
            record->setPro(buffer_, cx, cy);
            plot->upc2 = farm::plotHealth(record->hero);
            plot->hp = plot->upc2;
        } else {
            record->setPro("mapgo2_dis.png", cx, cy);
            plot->hp = 0;
        }
        plot->addChild(record, kPlotZ, 0);
        run_->heroUnits.push_back(map_->treePlots[i]);
    }
}

void city::buildBuildings() {
    for (const auto& object : map_->staticObjects) {
        const engine::Size size = object->getContentSize();
        std::snprintf(buffer_, sizeof buffer_, "npc%d_", object->kind);
        playerRun(buffer_, 4, object.get(), true);
        if (auto plate = getSprite(kPlateTag, "mvtitle.png", size.width / 2.f, size.height + 30.f)) {
            plate->setScale(0.8f);
            object->addChild(plate, 5, kPlateTag);
        }
        const int kind = object->kind;
        // Kinds count from 1 and the table from 0, so kind 2 takes text 63. A kind outside 1..5
        // gets an empty name but keeps its plate.
        const std::string name = kind >= 1 && kind <= 5 ? getText(kBuildingText[kind - 1]) : std::string();
        auto label = engine::LabelBMFont::create(name, kFont);
        if (!label) continue;
        label->setPosition(size.width / 2.f, size.height + 34.f);
        object->addChild(label, 10, kNameTag);
        if (kind == kBossKind) {
            label->setColor(kRed);
            // The first boss building found owns the countdown; a further one would keep its plain
            // name.
            if (bossLabel_ == nullptr) bossLabel_ = label.get();
        }
    }
}

void city::buildTopBar() {
    auto add = [this](const char* frame, float x, float y, int z, int tag) -> engine::Sprite* {
        auto sprite = getSprite(tag, frame, x, y);
        if (!sprite) return nullptr;
        addChild(sprite, z, tag);
        return sprite.get();
    };
    add("mvexpct.png", 120, 450, 0, -1);
    // Anchored at the left middle, so that showLevel's horizontal scale makes the bar grow to the
    // right from a fixed left end.
    if (engine::Sprite* bar = add("mvexp.png", 49, 450, 0, kExpBarTag)) bar->setAnchorPoint({0.f, 0.5f});
    add("mvlevel.png", 50, 450, 0, -1);
    // The counters are laid out for ten digits first, so a longer number later takes no memory.
    constexpr const char* kWidest = "0000000000";
    addLabel(kWidest, 50, 453, 100, kLevelTag);
    add("mvexpct.png", 360, 450, 0, -1);
    add("mvmoney.png", 300, 450, 0, -1);
    addLabel(kWidest, kMoneyLeft, 453, 100, kMoneyTag);
    add("mvexpct.png", 560, 450, 0, -1);
    add("mvgold.png", 500, 450, 0, -1);
    addLabel(kWidest, kGoldLeft, 453, 100, kGoldTag);
    // Replaces the ten-digit placeholders with the real values and sets the starting point for
    // later gains.
    showLevel();
    showMoney();
}

void city::buildMenu() {
    auto buttons = engine::Menu::create();
    buttons->setPosition(0.f, 0.f);
    auto add = [&](engine::RefPtr<engine::MenuItemSprite> item, int tag) -> engine::MenuItemSprite* {
        if (!item) return nullptr;
        buttons->addItem(item, 0, tag);
        return item.get();
    };
    add(makeButton("btoption3.png", nullptr, 50, 50, [this] { menuMenuCallback(); }), kNavItemTag);
    giftItem_ = add(makeButton("btoption9.png", "btoption9_dis.png", 750, 350, [this] { menuAtkCallback(); }),
                    kGiftItemTag);
    add(makeButton("btadd.png", nullptr, 630, 450, [this] { menuSilverCallback(); }), kSilverItemTag);
    add(makeButton("btoption7.png", nullptr, 50, 310, [this] { menuRankCallback(); }), kRankItemTag);
    add(makeButton("btoption8.png", nullptr, 50, 230, [this] { menuPutnameCallback(); }), kPutnameItemTag);
    add(makeButton("btoption2.png", nullptr, 750, 50, [this] { menuMapCallback(); }), kMapItemTag);
    // The picture is chosen from the saved sound setting, so the button is right from the first
    // frame.
    soundItem_ = add(
        makeButton(sound::switchFrame(player_->soundOn), nullptr, 690, 440, [this] { menuSoundCallback(); }),
        kSoundItemTag);
    add(makeButton("close.png", nullptr, 760, 440, [this] { menuCloseCallback(); }), kCloseItemTag);
    menu_ = buttons.get();
    addChild(buttons, 200, kMenuTag);
}

engine::LabelBMFont* city::addLabel(const std::string& text, float x, float y, int z, int tag) {
    auto label = engine::LabelBMFont::create(text, kFont);
    if (!label) return nullptr;
    label->setPosition(x, y);
    addChild(label, z, tag);
    return label.get();
}

// The position set is the label's centre, so half the drawn width is added to keep the left edge
// fixed. With left 320 and a width of 60 at scale 1, the centre goes to 350. It has to be called
// after each change of text, since the width changes too.
void city::placeLeft(engine::LabelBMFont* label, float left, float y) {
    if (label != nullptr)
        label->setPosition(left + label->getContentSize().width * label->getScaleX() / 2.f, y);
}

// Floats the difference from the last shown value, less what showGainAt has already floated
// elsewhere. If 500 gold was shown and a gift of 150 was claimed, the new total 650 leaves 650 -
// 500 - 150 = 0 for the counter. A negative shown value means there is nothing to compare with
// yet, and no gain floats.
void city::showMoney() {
    if (player_ == nullptr || player_->monphai == nullptr) return;
    const MPObject* sect = player_->monphai;
    if (auto* money = getChildByTag<engine::LabelBMFont>(kMoneyTag)) {
        std::snprintf(buffer_, sizeof buffer_, "%d", sect->money);
        money->setString(buffer_);
        placeLeft(money, kMoneyLeft, 453.f);
        if (shownMoney_ >= 0 && gains_ != nullptr)
            gains_->show(sect->money - shownMoney_ - claimedMoney_,
                         engine::Vec2{money->getPositionX(), 420.f}, money->getColor());
    }
    if (auto* gold = getChildByTag<engine::LabelBMFont>(kGoldTag)) {
        std::snprintf(buffer_, sizeof buffer_, "%d", sect->gold);
        gold->setString(buffer_);
        placeLeft(gold, kGoldLeft, 453.f);
        if (shownGold_ >= 0 && gains_ != nullptr)
            gains_->show(sect->gold - shownGold_ - claimedGold_, engine::Vec2{gold->getPositionX(), 420.f},
                         gold->getColor());
    }
    shownMoney_ = sect->money;
    shownGold_ = sect->gold;
    // Claims count for one refresh only; left standing, they would be taken off the next gain as
    // well.
    claimedMoney_ = 0;
    claimedGold_ = 0;
}

void city::showGain(int amount, const engine::Node* node, bool gold) {
    if (node == nullptr) return;
    const engine::Size size = node->getContentSize();
    // The middle of the node's top edge goes through world space into the city's own space, so the
    // gain rises from the right spot even on a scrolled map.
    const engine::Vec2 top = node->convertToWorldSpace(engine::Vec2{size.width / 2.f, size.height});
    showGainAt(amount, convertToNodeSpace(top), gold);
}

// Records the amount as claimed and floats it at once. Call it before the kMoneyGold refresh;
// after it, the counter would already have floated the same amount.
void city::showGainAt(int amount, engine::Vec2 at, bool gold) {
    if (gold)
        claimedGold_ += amount;
    else
        claimedMoney_ += amount;
    const auto* counter = getChildByTag<engine::LabelBMFont>(gold ? kGoldTag : kMoneyTag);
    if (gains_ != nullptr)
        gains_->show(amount, at, counter != nullptr ? counter->getColor() : engine::Color3B{255, 255, 255});
}

void city::showLevel() {
    if (player_ == nullptr || player_->monphai == nullptr || delegate_ == nullptr) return;
    const MPObject* sect = player_->monphai;
    if (auto* bar = getChildByTag(kExpBarTag)) {
        // A level with no experience to gain (level 0) would divide by zero: show an empty bar.
        const int need = delegate_->getExp(sect->lv);
        // 30 experience of 120 needed gives a scale of 0.25.
        bar->setScaleX(need > 0 ? static_cast<float>(sect->exp) / static_cast<float>(need) : 0.f);
    }
    if (auto* level = getChildByTag<engine::LabelBMFont>(kLevelTag)) {
        std::snprintf(buffer_, sizeof buffer_, "%d", sect->lv);
        level->setString(buffer_);
    }
}

// --- enabling and refresh codes -----------------------------------------------------------------

void city::setEnable(bool on) {
    GameLayer::setEnable(on);
    setTouchEnabled(on);
    if (menu_ != nullptr) menu_->setEnabled(on);
    if (strip_ != nullptr) strip_->setEnable(on);
    if (on) InterfaceJNI::removeAds();
}

void city::setModel(int code) {
    // Refresh codes may arrive when setPlayer found no sect and built nothing; they are then
    // dropped.
    if (player_ == nullptr || player_->monphai == nullptr || !run_) return;
    switch (code) {
    case refresh::kMoneyGold:
        showMoney();
        break;
    case refresh::kLevelExp:
        showLevel();
        break;
    case refresh::kPlantTree:
        plantTree();
        break;
    case refresh::kHeroLives:
        livesBought();
        break;
    case refresh::kHeroSummoned:
        heroSummoned();
        break;
    case refresh::kTeamClosed:
        // The line-up showed the same hero records and left them bare: the strip dresses them again.
        if (strip_ != nullptr) strip_->setPro(player_->heroList);
        break;
    default:
        break;
    }
}

void city::closeComplete() {
    if (delegate_ == nullptr) return;
    // The menu is opened before the city is removed, and the city is not used after its removal.
    delegate_->changeModel(screen::kMenu, 0);
    delegate_->removeModel(screen::kCity, false, true);
}

std::string city::getText(int id) {
    return delegate_ != nullptr ? delegate_->getText(id) : std::string();
}

void city::click() {
    if (delegate_ != nullptr) delegate_->openSound(kClick);
}

// --- reports from the strip and the map -------------------------------------------------------

void city::actionDelegate(int kind, int value) {
    if (!enabled_ || delegate_ == nullptr || !run_) return;
    switch (kind) {
    case 0:
        setEnable(false);
        click();
        delegate_->changeModel(screen::kHero, value);
        break;
    case MapClass::kTapPlot:
        tapClaimed_ = true;
        openPlot(value);
        break;
    case MapClass::kTapStatic:
        tapClaimed_ = true;
        openBuilding(value);
        break;
    default:
        break;
    }
}

void city::openBuilding(int kind) {
    click();
    MPObject* sect = player_->monphai;
    switch (kind) {
    case kSummonKind:
        setEnable(false);
        // Summoning needs more hero records than countopen + 2: with countopen 3 a sixth record
        // must exist, and with five the dialog says that all are summoned. The bounds 0 and
        // INT_MAX keep the sum from turning negative, which the cast to size_t would make a huge
        // count.
        if (player_->heroList.size() > static_cast<std::size_t>(amounts::add(sect->countopen, 2, 0, INT_MAX)))
            delegate_->changeModel(screen::kOpenHero, 0);
        else
            delegate_->openDialog(0, getText(kAllSummonedText), "");
        break;
    case 2:
    case 3:
    case 4:
        // The shop, the VIP packs and the achievements stand on the map as kinds 2, 3 and 4.
        setEnable(false);
        // Relies on three consecutive screen ids: kind 2 opens kOpenShop itself, kind 4 the id two
        // above it.
        delegate_->changeModel(screen::kOpenShop + (kind - 2), 0);
        break;
    case kBossKind:
        // While the wait runs, the tap only clicks; leaving before setEnable(false) keeps the city
        // usable.
        if (!map_->bossReady) break;
        setEnable(false);
        // The sum is cut to a whole number: with lvplay 4 and a random 0.37 it is 10 + 4 + 3.7 =
        // 17.7, so 17. This, the mode and the map are set before the line-up opens, which reads
        // the coming battle from the player.
        player_->selectId = static_cast<int>(10.f + static_cast<float>(sect->lvplay) + 10.f * randomUnit());
        player_->playMode = kBossMode;
        player_->mapId = kBossMap;
        delegate_->changeModel(screen::kTeam, 0);
        break;
    default:
        break;
    }
}

// --- timers ---------------------------------------------------------------------------------

void city::updateBegin() {
    // Clears the old timers first; done after the schedule call below, it would remove the
    // one-second timer too.
    unscheduleAllSelectors();
    setKeypadEnabled(true);
    setTouchEnabled(true);
    scheduleUpdate();
    schedule([this](float) { updateSecond(); }, 1.0f, kSecondKey);
}

void city::update(float dt) {
    if (!map_ || !run_) return;
    // The world moves first, so the units decide from this frame's positions.
    map_->stepWorld(dt);
    // A copy may fall or revive while others act: hold each for its turn.
    for (std::size_t i = 0; i < run_->heroUnits.size(); ++i) {
        // The index is checked against the list's current size on each pass, so units added or
        // removed by an action do not break the loop as they could an iterator.
        engine::RefPtr<HeroObject> hero = run_->heroUnits[i];
        if (hero->id == 0 || hero->hp == 0) continue;
        if (hero->attacking) continue;
        // The pause between actions is counted in frames, not seconds: a value of 30 skips thirty
        // calls, and the unit acts on the next one.
        if (hero->attackTimer > 0) {
            --hero->attackTimer;
            continue;
        }
        // Without raiders on the map the heroes stroll; the first raider turns all free ones to
        // fighting.
        if (run_->monsterUnits.empty())
            wander(hero.get());
        else
            heroFight(hero.get());
    }
    raidFrame(dt);
}

void city::updateSecond() {
    if (!map_ || !run_ || player_ == nullptr || player_->monphai == nullptr) return;
    MPObject* sect = player_->monphai;
    // Read once, so the gift and the boss are measured against the same second.
    now_ = unixNow();
    // Runs only while the gift is waiting; once the flag is set, the label and button are left
    // alone until the gift is taken.
    if (!map_->giftReady && giftLabel_ != nullptr) {
        if (now_ < sect->timeturbin) {
            std::snprintf(buffer_, sizeof buffer_, "%d", static_cast<int>(sect->timeturbin - now_));
            giftLabel_->setString(buffer_);
        } else {
            giftLabel_->setString(getText(kGiftReadyText));
            giftLabel_->setColor(kGreen);
            if (giftItem_ != nullptr) giftItem_->setEnabled(true);
            map_->giftReady = true;
        }
    }
    // The flag is set even without a boss label, so the wait ends on a map that shows none.
    if (!map_->bossReady) {
        if (now_ < sect->timeboss) {
            if (bossLabel_ != nullptr) {
                bossWaitText(buffer_, sizeof buffer_, sect->timeboss - now_);
                bossLabel_->setString(buffer_);
            }
        } else {
            if (bossLabel_ != nullptr) {
                bossLabel_->setString(getText(kBossText));
                bossLabel_->setColor(kGreen);
            }
            map_->bossReady = true;
        }
    }
    reviveSecond();
    raidSecond();
    growTrees();
}

// --- touches and keys ---------------------------------------------------------------------------

bool city::onTouchBegan(engine::Touch* touch) {
    if (!enabled_ || !map_ || delegate_ == nullptr) return false;
    map_->touchBegan(delegate_->getPointScale(touch->getLocation()));
    return true;
}

void city::onTouchMoved(engine::Touch* touch) {
    if (!enabled_ || !map_ || delegate_ == nullptr) return;
    const engine::Vec2 p = delegate_->getPointScale(touch->getLocation());
    // Drags in the band at the bottom belong to the hero strip and must not scroll the map beneath
    // it.
    if (p.y < kStripBand) return;
    map_->touchMoved(p);
}

void city::onTouchEnded(engine::Touch* touch) {
    if (!enabled_ || !map_ || delegate_ == nullptr) return;
    const engine::Vec2 p = delegate_->getPointScale(touch->getLocation());
    // A finger that ended farther than kTapSlop from its start was dragging, so nothing is opened.
    // A distance of exactly kTapSlop is still a tap.
    if (map_->touchStart.distance(p) > kTapSlop) return;
    if (strip_ != nullptr && kStripArea.containsPoint(p)) return;
    tapClaimed_ = false;
    // The map is asked first, then the name plates, then the tombs, and each later step runs only
    // if the tap is unclaimed. enabled_ is tested as well, since a screen opened by an earlier
    // step turns the city off.
    map_->touchEnded(p);
    // Takes the raw window position, unlike the other two, because the plates are compared in
    // world space.
    if (!tapClaimed_ && enabled_) tapBanner(touch->getLocation());
    if (!tapClaimed_ && enabled_) tapTomb(p);
    tapClaimed_ = false;
}

void city::tapBanner(engine::Vec2 window) {
    // The name plate stands above the building's picture, outside the box the map tests; players
    // tap the name, so the plate and its label open the building too.
    auto holds = [window](const engine::Node* node) {
        if (node == nullptr || !node->isVisible()) return false;
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0.f, 0.f));
        const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        // The two converted corners are sorted by min and fabs, so a node drawn mirrored still
        // gives a box of positive size.
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                            std::fabs(b.y - a.y))
            .containsPoint(window);
    };
    for (const auto& object : map_->staticObjects) {
        if (!holds(object->getChildByTag(kPlateTag)) && !holds(object->getChildByTag(kNameTag))) continue;
        // Goes the same way as a tap on the building itself, so the claim is set too, even for a
        // boss gate that is still waiting.
        actionDelegate(MapClass::kTapStatic, object->kind);
        return;
    }
}

void city::keyBackClicked() {
    if (enabled_) menuCloseCallback();
}

// --- buttons --------------------------------------------------------------------------------

void city::menuMenuCallback() {
    if (!enabled_ || delegate_ == nullptr) return;
    // Switched off before the other screen opens, so a quick second tap on any button stops at its
    // enabled_ test. The other buttons that leave the city do the same.
    setEnable(false);
    click();
    delegate_->changeModel(screen::kMenuBt, 0);
}

void city::menuAtkCallback() {
    if (!enabled_ || delegate_ == nullptr || !map_ || player_ == nullptr || player_->monphai == nullptr)
        return;
    // The button is off until the gift is ready again; a call that still arrives must not pay twice.
    if (!map_->giftReady) return;
    MPObject* sect = player_->monphai;
    setEnable(false);
    click();
    // Between 100 and 200: a random 0.5 gives 150. score only carries the amount to the dialog
    // text and is set back to 0 below.
    player_->score = static_cast<int>(100.f + 100.f * randomUnit());
    const int before = sect->gold;
    sect->gold = amounts::add(sect->gold, player_->score);
    // Floats what the gold really rose by, which may differ from score if the addition is bounded.
    // It comes before the refresh, so the counter does not float the same gain again.
    if (giftItem_ != nullptr)
        showGainAt(sect->gold - before, giftItem_->getPosition() + engine::Vec2{0.f, 40.f}, true);
    setModel(refresh::kMoneyGold);
    now_ = unixNow();
    // Stored as the moment when the wait ends, not as a length, so the countdown is right again
    // when the city is rebuilt.
    sect->timeturbin = now_ + kGiftPause;
    if (giftLabel_ != nullptr) {
        std::snprintf(buffer_, sizeof buffer_, "%u", kGiftPause);
        giftLabel_->setString(buffer_);
        giftLabel_->setColor(kRed);
    }
    map_->giftReady = false;
    if (giftItem_ != nullptr) giftItem_->setEnabled(false);
    std::snprintf(buffer_, sizeof buffer_, "%d %s", player_->score, getText(kGiftWordText).c_str());
    const std::string line2 = buffer_;
    player_->score = 0;
    delegate_->openDialog(0, getText(kGiftLine1Text), line2);
}

void city::menuSilverCallback() {
    if (!enabled_ || delegate_ == nullptr) return;
    click();
    setEnable(false);
    delegate_->changeModel(screen::kSilver, 0);
}

void city::menuRankCallback() {
    if (!enabled_ || delegate_ == nullptr) return;
    click();
    setEnable(false);
    delegate_->changeModel(screen::kRank, 0);
}

void city::menuPutnameCallback() {
    if (!enabled_ || delegate_ == nullptr) return;
    click();
    setEnable(false);
    delegate_->changeModel(screen::kPutname, 0);
}

void city::menuMapCallback() {
    if (!enabled_ || delegate_ == nullptr) return;
    click();
    setEnable(false);
    delegate_->changeModel(screen::kMaplv, 0);
}

void city::menuSoundCallback() {
    if (!enabled_) return;
    // Stays in the city, so unlike its neighbours it does not disable the screen.
    sound::toggle(delegate_, player_, soundItem_);
}

void city::menuCloseCallback() {
    if (!enabled_ || delegate_ == nullptr) return;
    setEnable(false);
    click();
    delegate_->openExit();
}

void city::describe(nlohmann::json& state) const {
    // Without a run the state gets no "raid" entry at all, which differs from a raid with empty
    // lists.
    const GameClass* run = getRun();
    if (run == nullptr) return;
    nlohmann::json raiders = nlohmann::json::array();
    for (const auto& m : run->monsterUnits)
        if (m) raiders.push_back(m->describe());
    nlohmann::json dead = nlohmann::json::array();
    // Fallen heroes are given by id only, while raiders describe themselves in full.
    for (const auto& h : run->deadHeroes)
        if (h) dead.push_back(h->id);
    state["raid"] = {
        {"timeLeft", run->timeLeft}, {"monsterUnits", std::move(raiders)}, {"deadHeroes", std::move(dead)}};
}
