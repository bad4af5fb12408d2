#include "game/shell/GameControl.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/city/city.h"
#include "game/data/GameFiles.h"
#include "game/data/PlayerClass.h"
#include "game/rules/FightRules.h"
#include "game/shell/GameOverlays.h"
#include "game/shell/ScreenTable.h"

namespace {
// The strips beside the design screen: the near-black brown of the frames' darkest ink, so they
// read as the edge of the picture rather than as a gap.
constexpr engine::Color4B kBarColor{22, 16, 12, 255};
} // namespace

engine::RefPtr<GameControl> GameControl::create() {
    engine::RefPtr<GameControl> control(new GameControl());
    if (!control->init()) return nullptr;
    return control;
}

bool GameControl::init() {
    if (!GameLayer::init()) return false;
    applyWindowSize(engine::Director::getInstance()->getWinSize());
    ownedPlayer_ = std::make_unique<PlayerClass>();
    player_ = ownedPlayer_.get();
    beginLoading();
    return true;
}

GameControl::~GameControl() {
    // Leaving with a slot in play keeps what was won since the last save.
    shuttingDown_ = true;
    saveSlot();
    // The screens hold the player without owning it: they go first.
    removeAllChildrenWithCleanup(true);
    player_ = nullptr;
    ownedPlayer_.reset();
    engine::FontCache::purge();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::Audio::get().end();
}

void GameControl::applyWindowSize(const engine::Size& windowSize) {
    if (!(windowSize.width > 0.f) || !(windowSize.height > 0.f)) {
        engine::logWarning("GameControl: ignoring window size %gx%g", windowSize.width, windowSize.height);
        return;
    }
    setScreenSize(windowSize);
    setContentSize(windowSize);
    // One factor for both directions, so a round button stays round on a window of any shape: the
    // design screen fills the window's width or its height, centred, and the director paints the
    // strips left over on the other side.
    const float scale = scaleFor(windowSize);
    screenScaleX_ = scale;
    screenScaleY_ = scale;
    screenOrigin_ = {(windowSize.width - kDesignWidth * scale) / 2.f,
                     (windowSize.height - kDesignHeight * scale) / 2.f};
    setScale(scale, scale);
    engine::Director::getInstance()->setPictureArea(
        engine::Rect(screenOrigin_.x, screenOrigin_.y, kDesignWidth * scale, kDesignHeight * scale),
        kBarColor);
    for (const engine::RefPtr<engine::Node>& child : getChildren())
        place(child.get());
}

float GameControl::scaleFor(const engine::Size& windowSize) {
    return std::min(windowSize.width / kDesignWidth, windowSize.height / kDesignHeight);
}

void GameControl::place(engine::Node* layer) const {
    // The controller scales about the window centre, so a screen placed this far from the
    // controller's corner has its design centre (400, 240) on the window's centre.
    if (layer != nullptr)
        layer->setPosition(getContentSize().width / 2.f - 400.f, getContentSize().height / 2.f - 240.f);
}

// --- look-ups -----------------------------------------------------------------------------------

int GameControl::getExp(int lv) {
    return fight::expCurve(lv);
}

engine::Vec2 GameControl::getPointScale(engine::Vec2 p) {
    return {(p.x - screenOrigin_.x) / screenScaleX_, (p.y - screenOrigin_.y) / screenScaleY_};
}

void GameControl::openSound(const std::string& path) {
    if (ownedPlayer_ && ownedPlayer_->soundOn) engine::Audio::get().playEffect(path, false);
}

std::string GameControl::getText(int id) {
    // An id outside the text table reads as the empty text (the player logs it once).
    return ownedPlayer_ ? ownedPlayer_->getText(id) : std::string();
}

// --- saving -------------------------------------------------------------------------------------

bool GameControl::saveMonphai(const std::vector<engine::RefPtr<MPObject>>& sects) {
    // The sect file is written from the player's sect in play; the list is not needed.
    return saved(GameFiles::saveMonphai(*ownedPlayer_));
}

bool GameControl::saveHero(const std::vector<engine::RefPtr<HeroObject>>& heroes) {
    return saved(GameFiles::saveHero(*ownedPlayer_, heroes));
}

bool GameControl::saveItem(const std::vector<engine::RefPtr<ItemObject>>& items) {
    return saved(GameFiles::saveItem(*ownedPlayer_, items));
}

bool GameControl::saveLevels(int stage, int stars) {
    return saved(GameFiles::saveLevels(*ownedPlayer_, stage, stars));
}

bool GameControl::saveVip(int id) {
    return saved(GameFiles::saveVip(*ownedPlayer_, id));
}

bool GameControl::saveWin(int id) {
    return saved(GameFiles::saveWin(*ownedPlayer_, id));
}

bool GameControl::saveMap(const std::vector<engine::RefPtr<MapPObject>>& plots) {
    return saved(GameFiles::saveMap(*ownedPlayer_, plots));
}

bool GameControl::saveSlot() {
    if (!ownedPlayer_ || !ownedPlayer_->slotLoaded) return true;
    // One save operation writes the sect, heroes, items and plots together.
    return saved(GameFiles::saveMonphai(*ownedPlayer_));
}

bool GameControl::saved(bool ok) {
    if (ok) {
        failureTold_ = false;
        return true;
    }
    if (failureTold_ || shuttingDown_) return false;
    failureTold_ = true;
    // The exit overlay shows the failure on its own bar.
    if (getChildByTag(kExitTag) != nullptr) return false;
    // After the caller is done: it may be about to open a dialog of its own.
    scheduleOnce([this](float) { tellSaveFailure(); }, 0.f, "tell save failure");
    return false;
}

void GameControl::tellSaveFailure() {
    if (getChildByTag(kDialogTag) != nullptr) {
        failurePending_ = true; // shown when that dialog closes
        return;
    }
    if (GameLayer* current = screenToHandBack()) current->setEnable(false);
    openDialog(0, getText(saving::kFailedText), getText(saving::kRetryText));
}

// --- screens ------------------------------------------------------------------------------------

// An id without a screen opens nothing and hands the city straight back.
void GameControl::changeModel(int id, int arg) {
    if (const screen::Row* row = screen::find(id)) {
        row->begin(*this, *row, arg);
        return;
    }
    engine::logDebug("GameControl: no screen %d to open", id);
    // The city disables itself before it asks for a pop-up: a tap must never leave the player on a
    // dead screen.
    if (currentModel_ == screen::kCity) setEnable(true);
}

void GameControl::removeModel(int id, bool keepCityDisabled, bool backToCity) {
    removeChildByTag(id, true);
    if (!screen::isPopup(id)) return;
    // A pop-up that gives way to the next screen (the navigation bar, the stage map, the ranking)
    // asks to keep the city disabled. If that screen never opened, the pop-up was still the current
    // one: the city is all that is left, so it becomes current and takes input again.
    const bool nothingOpened = keepCityDisabled && !backToCity && currentModel_ == id;
    if (backToCity || nothingOpened) currentModel_ = screen::kCity;
    if (!keepCityDisabled || nothingOpened)
        if (GameLayer* city = getScreen<GameLayer>(screen::kCity)) city->setEnable(true);
}

void GameControl::setEnable(bool on) {
    if (!on) return;
    if (GameLayer* current = screenToHandBack()) current->setEnable(true);
}

GameLayer* GameControl::screenToHandBack() const {
    const screen::Row* row = screen::find(currentModel_);
    return row != nullptr && row->handedBack ? getScreen<GameLayer>(currentModel_) : nullptr;
}

void GameControl::sendModel(int code) {
    if (city* hub = getScreen<city>(screen::kCity)) hub->setModel(code);
}

// --- overlays -----------------------------------------------------------------------------------

void GameControl::openDialog(int kind, const std::string& line1, const std::string& line2) {
    removeChildByTag(kDialogTag, true);
    engine::RefPtr<GameLayer> dialog =
        GameOverlays::createDialog(this, ownedPlayer_.get(), kind, line1, line2);
    if (!dialog) return;
    addChild(dialog, kOverlayZ, kDialogTag);
    place(dialog.get());
}

void GameControl::closeDialog() {
    removeChildByTag(kDialogTag, true);
    if (failurePending_) {
        failurePending_ = false;
        tellSaveFailure();
        return;
    }
    setEnable(true);
}

void GameControl::openExit() {
    removeChildByTag(kExitTag, true);
    engine::RefPtr<GameLayer> exit = GameOverlays::createExit(this, ownedPlayer_.get());
    if (!exit) return;
    addChild(exit, kOverlayZ, kExitTag);
    place(exit.get());
}

void GameControl::closeExit() {
    const int step = GameOverlays::exitStep(getScreen<GameLayer>(kExitTag));
    removeChildByTag(kExitTag, true);
    // Only the city opens the exit overlay.
    city* hub = getScreen<city>(screen::kCity);
    if (hub == nullptr) return;
    if (step == kExitSaved) {
        // Saving finished: the city opens the main menu and removes itself.
        hub->closeComplete();
        return;
    }
    hub->setEnable(true);
}

void GameControl::openDoor() {
    removeChildByTag(kDoorTag, true);
    engine::RefPtr<GameLayer> door = GameOverlays::createDoor(this);
    if (!door) return;
    addChild(door, kDoorZ, kDoorTag);
    GameOverlays::doorOpen(door.get());
    place(door.get());
}

void GameControl::okDoor() {
    if (GameLayer* current = getScreen<GameLayer>(currentModel_)) current->doorShut();
}

void GameControl::loadDoor(int step, int total) {
    GameOverlays::doorLoad(getScreen<GameLayer>(kDoorTag), step, total);
}

void GameControl::loadOkDoor(int step) {
    if (GameLayer* current = getScreen<GameLayer>(currentModel_)) current->doorStep(step);
}

void GameControl::closeDoor() {
    GameOverlays::doorClose(getScreen<GameLayer>(kDoorTag));
}
