/*
 * Lets the player choose the heroes for a battle, moving them between a scrolling strip (outList_)
 * and numbered slots (inList_), then starts that battle behind the door. A tap first makes a hero
 * the shown one, then actionteam moves it to the other side and brings the sect's power (lc), the
 * two strength figures and the buttons up to date. A hero's status records where it stands: 0 in
 * the strip, otherwise its slot number from 1. The heroes are the roster's own nodes, borrowed as
 * children of cells and slots, so releaseHeroes must detach them before the popup goes. setPlayer
 * must run before anything can be chosen, as it builds the labels, slots and strip.
 */
#include "game/battle/team.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/ui/Armature.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/StrengthText.h"
#include "game/data/HeroControl.h"
#include "game/data/HeroObject.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/platform/Seams.h"
#include "game/rules/BattleRules.h"
#include "game/rules/FightRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr lang::Caption kTitle{"Xuất chiến", "Line-up"};
// Texts: cancel, confirm.
constexpr int kCancelText = 18;
constexpr int kOkText = 19;
const engine::Color3B kOkColor{255, 0, 0};

constexpr float kPowerX = 305.f, kPowerY = 380.f;
constexpr float kOpponentsX = 462.f;
constexpr float kNameX = 100.f, kNameY = 356.f;
constexpr int kIconZ = 10;
constexpr int kLockZ = 100;
constexpr int kLockLabelZ = 110;
constexpr int kStarZ = 220;
constexpr int kArmatureZ = 50;
constexpr float kCellWidth = 80.f, kCellHeight = 75.f;

} // namespace

team::~team() {
    setKeypadEnabled(false);
    // The roster's heroes come out of the slots before the slots are torn down, so they are not
    // cleaned up along with them.
    releaseHeroes();
    for (const auto& slot : slotList_)
        slot->removeFromParentAndCleanup(true);
    slotList_.clear();
    if (table_) {
        // The table calls back into this object for its cells and touches. Both links are cut so
        // that a table with another holder does not call a destroyed popup.
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    removeAllChildrenWithCleanup(true);
}

bool team::init() {
    if (!FormPopup::init()) return false;
    if (!buildFrame("bgform.png", lang::pick(kTitle), engine::Vec2{160.f, 410.f})) return false;
    addPopupGlow(engine::Vec2{155.f, 245.f});
    return true;
}

void team::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    // Without a sect or a panel the controls below are not built, so the pointers to them stay
    // null and the lists stay empty.
    if (player_ == nullptr || player_->monphai == nullptr || panel_ == nullptr) {
        engine::logError("team: no sect in play; the line-up stays empty");
        return;
    }
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    power_ = addLabelLeft(panel_, "", engine::Vec2{kPowerX, kPowerY}, kLabelZ + 1, kPowerTag);
    if (power_ != nullptr) {
        power_->setColor(strength::kPowerColor);
        power_->setScale(strength::kScale);
    }
    opponents_ = addLabelLeft(panel_, "", engine::Vec2{kOpponentsX, kPowerY}, kLabelZ + 1, kOpponentsTag);
    if (opponents_ != nullptr) opponents_->setScale(strength::kScale);
    showPower();

    buildMenu(kButtonMenuTag);
    // Kept so that setEnable can turn this menu on and off together with the slots' menu.
    buttons_ = menu_;
    okItem_ = addButton(
        kOkItemTag, "btnormal.png", "btnormal_dis.png", engine::Vec2{550.f, 152.f},
        [this] { menuOkCallback(); }, getText(kOkText));
    // The caption is found by its type among the button's children, since addButton hands back
    // only the item.
    if (okItem_ != nullptr)
        for (const auto& child : okItem_->getChildren())
            if (auto* caption = dynamic_cast<engine::LabelBMFont*>(child.get())) caption->setColor(kOkColor);
    cancelItem_ = addButton(
        kCancelItemTag, "btnormal.png", "btnormal_dis.png", engine::Vec2{385.f, 152.f},
        [this] { menuCancelCallback(); }, getText(kCancelText));
    addCloseButton(kCloseItemTag);

    // The slots must exist before openList runs. It finds places through getSlot, which returns
    // null while slotList_ is empty, and each hero would then be dropped from the line-up with
    // status 0.
    makeSlots();
    openList();
    setKeypadEnabled(true);
}

// Builds the slots in rows of four, 85 points apart. Slot 6 has i = 5, so it stands at x = 340 +
// 85 * 1 = 425 and y = 320 - 85 * 1 = 235. The slot number runs from 1 and is one more than the
// index in slotList_.
void team::makeSlots() {
    auto slots = engine::Menu::create();
    slots->setPosition(0.f, 0.f);
    const int level = player_->monphai->lv;
    for (int i = 0; i < battle::kSlots; ++i) {
        const int number = i + 1;
        engine::RefPtr<HeroControl> slot = HeroControl::create();
        slot->setPro(
            number, "mvitem.png", "mvitem.png",
            [this](engine::Ref* sender) { menuTeamCallback(dynamic_cast<HeroControl*>(sender)); },
            340 + 85 * (i % 4), 320 - 85 * (i / 4));
        slot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The enabled flag also marks a slot as taken: off means empty, and putInSlot turns it on.
        // actionteam relies on this when it looks for a free place.
        slot->setEnabled(false);
        if (battle::slotLocked(number, level)) {
            // Any state other than 0 keeps the slot out of actionteam's search, so a locked slot
            // is not mistaken for an empty one.
            slot->state = -1;
            slot->lockSprite = getSprite(kLockTag, "icon1lock.png", 37.5f, 37.5f);
            slot->addChild(slot->lockSprite, kLockZ, kLockTag);
            const int opensAfter = battle::slotLockLevel(number);
            // The number is shown only when it is above 0; otherwise the label is left blank.
            slot->label = widgets::makeLabel(opensAfter > 0 ? std::to_string(opensAfter) : "");
            slot->label->setPosition(55.f, 20.f);
            slot->addChild(slot->label, kLockLabelZ, kLockLabelTag);
        }
        // The slot number serves as the tag, which actionteam copies into the hero's status and
        // menuTeamCallback uses to find the hero again.
        slots->addItem(slot, 0, number);
        slotList_.push_back(slot);
    }
    slots_ = slots.get();
    panel_->addChild(slots, 0, kSlotMenuTag);
}

// Turns a slot number into its control. 0 (a hero in the strip) and numbers past the last slot
// give null, so a saved status can be passed in unchecked.
HeroControl* team::getSlot(int slot) const {
    return slot >= 1 && slot <= static_cast<int>(slotList_.size()) ? slotList_[slot - 1].get() : nullptr;
}

// Gives a roster hero a fresh frame and icon for this popup. What an earlier screen hung on it is
// removed first, and it is taken off its old parent without cleanup because it stays in use.
void team::dressHero(HeroObject* hero) {
    hero->removeAllChildrenWithCleanup(true);
    if (hero->getParent() != nullptr) hero->removeFromParentAndCleanup(false);
    hero->overlaySprite = nullptr;
    hero->setPro("mvitem.png", 0, 0);
    // The picture is chosen by id: hero 7 gets heroicon7.png.
    std::snprintf(buffer_, sizeof buffer_, "heroicon%d.png", hero->id);
    hero->overlaySprite = getSprite(kIconTag, buffer_, 37.5f, 37.5f);
    hero->addChild(hero->overlaySprite, kIconZ, kIconTag);
}

void team::openList() {
    name_ = addLabelLeft(panel_, " ", engine::Vec2{kNameX, kNameY}, kLabelZ, kNameTag);
    panel_->addChild(getSprite(engine::Node::kInvalidTag, "mvlevel.png", 70.f, 150.f));
    level_ = addLabel(panel_, "", engine::Vec2{70.f, 153.f}, kLabelZ, kLevelTag);
    for (int n = 0; n < 5; ++n) {
        auto star =
            getSprite(kFirstStarTag + n, "mvstar0_small.png", 120.f + 30.f * static_cast<float>(n), 150.f);
        stars_[n] = star.get();
        panel_->addChild(star, kStarZ);
    }

    // A hero saved in a slot that is locked (or that another hero already holds) comes out of the
    // line-up.
    const std::vector<HeroObject*> standing = battle::openingLineUp(player_->heroList, player_->monphai->lv);
    for (const auto& hero : player_->heroList) {
        // A negative count marks a hero that is not owned; it appears in neither the strip nor the
        // slots.
        if (!hero || hero->count < 0) continue;
        dressHero(hero.get());
        HeroControl* slot = getSlot(hero->status);
        // Both tests are needed: the slot must exist, and openingLineUp must have accepted this
        // hero for it.
        if (slot != nullptr && std::find(standing.begin(), standing.end(), hero.get()) != standing.end()) {
            putInSlot(hero.get(), slot);
            inList_.push_back(hero);
        } else {
            hero->status = 0;
            outList_.push_back(hero);
        }
    }
    // Confirm and cancel work only while at least one hero is in the line-up.
    setButtonsEnabled(!inList_.empty());

    // The first owned hero is shown (the roster's first record may not be recruited yet).
    HeroObject* first = !player_->heroList.empty() ? player_->heroList.front().get() : nullptr;
    for (const auto& hero : player_->heroList)
        if (hero && hero->count >= 0) {
            first = hero.get();
            break;
        }
    openhero(first);

    // The table is built after outList_ is filled, because the strip reads its cell count and
    // heroes from that list.
    tableHolder_ = widgets::buildTable(panel_, this, this, engine::TableView::Direction::Horizontal, 630, 75,
                                       25, 30, table_);
    reloadTable();
    openPopup();
}

// Makes a hero the shown one, which is the hero actionteam and outteam then act on, and redraws
// the figure, name, level and stars for it.
void team::openhero(HeroObject* hero) {
    if (!enabled_ || hero == nullptr || panel_ == nullptr) return;
    shown_ = hero;
    // The old figure goes first, so one figure at a time stands under this tag, and none if the
    // new one cannot be made.
    panel_->removeChildByTag(kArmatureTag, true);
    if (auto figure = engine::Armature::create(hero->aname)) {
        figure->setAnchorPoint(engine::Vec2(0.5f, 0.1f));
        figure->setPosition(155.f, 200.f);
        figure->getAnimation()->playByIndex(0);
        panel_->addChild(figure, kArmatureZ, kArmatureTag);
    }
    if (name_ != nullptr) {
        widgets::setTextLeft(name_, hero->name, kNameX, kNameY);
        name_->setColor(widgets::qualityColor(hero->star));
    }
    if (level_ != nullptr) level_->setString(std::to_string(hero->lv));
    // Stars are lit from the left: with star 3, n = 0, 1 and 2 are lit and the last two stay dark.
    for (int n = 0; n < 5; ++n)
        if (stars_[n] != nullptr)
            stars_[n]->setSpriteFrame(hero->star >= n + 1 ? "mvstar1_small.png" : "mvstar0_small.png");
}

// Shows the hero standing in the given slot. If no hero has that number the shown hero stays as it
// was, so menuTeamCallback turns away empty slots before calling this.
void team::openteam(int slot) {
    for (const auto& hero : inList_)
        if (hero->status == slot) {
            openhero(hero.get());
            return;
        }
}

// --- moving heroes ------------------------------------------------------------------------------

void team::putInSlot(HeroObject* hero, HeroControl* slot) {
    // A node has one parent at a time, so the hero leaves its strip cell before it joins the slot.
    // The status is left to the caller.
    if (hero->getParent() != nullptr) hero->removeFromParentAndCleanup(false);
    slot->setEnabled(true);
    slot->heroRecord = hero;
    hero->setPosition(0.f, 0.f);
    slot->addChild(hero, 0);
}

// Empties the hero's slot and sets its status to 0. The slot is looked up through the status, so
// the reset has to come last.
void team::takeFromSlot(HeroObject* hero) {
    if (HeroControl* slot = getSlot(hero->status)) {
        slot->setEnabled(false);
        if (slot->heroRecord == hero) slot->heroRecord = nullptr;
    }
    if (hero->getParent() != nullptr) hero->removeFromParentAndCleanup(false);
    hero->status = 0;
}

void team::changePower(int delta) {
    MPObject* sect = player_->monphai;
    // The floor is applied to the sum, so taking a hero out cannot bring the power below it.
    sect->lc = battle::withPowerFloor(sect->lc + delta);
    showPower();
}

battle::StrengthLine team::strengthLine() const {
    if (player_ == nullptr || player_->monphai == nullptr) return {};
    std::vector<HeroObject*> lineUp;
    // The line-up is read from the roster's statuses, not from inList_. Whoever moves a hero must
    // therefore change its status before calling showPower, or the figures describe the old
    // line-up.
    for (const auto& hero : player_->heroList)
        if (hero && hero->count >= 0 && hero->status >= 1) lineUp.push_back(hero.get());
    return battle::lineUpStrengthLine(lineUp, player_->heroList, player_->itemList, player_->monphai->lv,
                                      player_->monphai->lc, player_->playMode, player_->selectId);
}

void team::showPower() {
    if (power_ == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    // The line shows the sect's combat power as it always has. The opponents' strength is worked
    // from the fight's own numbers, for both sides, and shown in the same units as the combat
    // power (scaled by the line-up's own strength), so the two figures can be weighed directly.
    widgets::setTextLeft(power_, strength::powerText(*player_, player_->monphai->lc), kPowerX, kPowerY);
    if (opponents_ == nullptr) return;
    const battle::StrengthLine line = strengthLine();
    widgets::setTextLeft(opponents_, strength::opponentsText(*player_, line), kOpponentsX, kPowerY);
    opponents_->setColor(strength::opponentsColor(line));
}

void team::setButtonsEnabled(bool on) {
    if (okItem_ != nullptr) okItem_->setEnabled(on);
    if (cancelItem_ != nullptr) cancelItem_->setEnabled(on);
}

// Puts a hero back in front of the first one with a higher id: 6 goes between 4 and 9, and the
// highest id goes to the end. This holds the order only while the list is already sorted by id.
void team::insertOut(HeroObject* hero) {
    // The strip keeps roster order.
    auto at =
        std::find_if(outList_.begin(), outList_.end(), [hero](const auto& h) { return h->id > hero->id; });
    outList_.insert(at, engine::RefPtr<HeroObject>(hero));
}

// Matches by pointer, not by id. The list's reference is dropped here, so callers hold one of
// their own while they still use the hero.
void team::removeFrom(std::vector<engine::RefPtr<HeroObject>>& list, HeroObject* hero) {
    list.erase(std::remove_if(list.begin(), list.end(), [hero](const auto& h) { return h.get() == hero; }),
               list.end());
}

void team::reloadTable() {
    if (table_) table_->reloadData();
}

// Moves the shown hero to the other side: one with a status goes out through outteam, one waiting
// in the strip takes the first free slot.
void team::actionteam() {
    if (!enabled_ || shown_ == nullptr) return;
    // This reference keeps the hero alive while it leaves one list and parent and joins another.
    engine::RefPtr<HeroObject> hero(shown_);
    if (hero->status != 0) {
        outteam();
        return;
    }
    // Only an owned hero waiting in the strip can go in.
    if (std::none_of(outList_.begin(), outList_.end(), [&](const auto& h) { return h == hero; })) return;
    HeroControl* free = nullptr;
    // Takes the lowest-numbered slot that is neither locked nor taken. When there is none, the
    // function returns before anything has changed.
    for (const auto& slot : slotList_)
        if (slot->state == 0 && !slot->isEnabled()) {
            free = slot.get();
            break;
        }
    if (free == nullptr) return;
    putInSlot(hero.get(), free);
    // Must come before changePower, which redraws the opponents' figure from the heroes' statuses.
    hero->status = free->getTag();
    changePower(battle::heroContribution(*hero, player_->itemList));
    delegate_->sendModel(refresh::kLevelExp);
    removeFrom(outList_, hero.get());
    inList_.push_back(hero);
    reloadTable();
    setButtonsEnabled(true);
}

void team::outteam() {
    if (!enabled_ || shown_ == nullptr || shown_->status == 0) return;
    engine::RefPtr<HeroObject> hero(shown_);
    if (std::none_of(inList_.begin(), inList_.end(), [&](const auto& h) { return h == hero; })) return;
    // Sets the status to 0 before changePower runs, so the redrawn strength no longer counts this
    // hero.
    takeFromSlot(hero.get());
    changePower(-battle::heroContribution(*hero, player_->itemList));
    delegate_->sendModel(refresh::kLevelExp);
    removeFrom(inList_, hero.get());
    insertOut(hero.get());
    reloadTable();
    if (inList_.empty()) setButtonsEnabled(false);
}

void team::menuTeamCallback(HeroControl* slot) {
    // A slot that is off holds no hero, so a call for it is ignored.
    if (!enabled_ || slot == nullptr || !slot->isEnabled()) return;
    click();
    openteam(slot->getTag());
    actionteam();
}

// Sends the whole line-up back to the strip. The power is lowered hero by hero, but the floor, the
// redraw and the refresh come once, after the last one.
void team::menuCancelCallback() {
    if (!enabled_) return;
    click();
    MPObject* sect = player_->monphai;
    for (const auto& hero : inList_) {
        takeFromSlot(hero.get());
        sect->lc -= battle::heroContribution(*hero, player_->itemList);
        insertOut(hero.get());
    }
    sect->lc = battle::withPowerFloor(sect->lc);
    showPower();
    delegate_->sendModel(refresh::kLevelExp);
    // Cleared only after the loop, which walks this list while takeFromSlot and insertOut move its
    // heroes.
    inList_.clear();
    reloadTable();
    setButtonsEnabled(false);
}

// --- the strip ----------------------------------------------------------------------------------

engine::Size team::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned team::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(outList_.size());
}

engine::RefPtr<engine::TableViewCell> team::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    return widgets::cellShowing(table, idx < outList_.size() ? outList_[idx].get() : nullptr, cells_);
}

void team::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!enabled_ || cell == nullptr) return;
    const unsigned idx = cell->getIdx();
    // The index comes from the cell and may lie past the end once the strip has become shorter.
    if (idx >= outList_.size()) return;
    click();
    openhero(outList_[idx].get());
    // A hero from the strip has status 0, so this puts it in a slot and reloads the strip; idx may
    // then stand for another hero.
    actionteam();
}

// --- confirming, the door and closing -----------------------------------------------------------

void team::setEnable(bool on) {
    FormPopup::setEnable(on);
    if (buttons_ != nullptr) buttons_->setEnabled(on);
    if (slots_ != nullptr) slots_->setEnabled(on);
}

void team::menuOkCallback() {
    if (!enabled_) return;
    // The button is off while the line-up is empty; a call that still arrives starts no battle.
    if (inList_.empty()) {
        refuse("no hero in the line-up");
        return;
    }
    click();
    // The menus go off before the door moves, so a second tap does not open it again.
    setEnable(false);
    delegate_->openDoor();
}

void team::menuPlayBegin() {
    menuPlayLoad(0);
}

// Does one step of the work behind the door and asks for the next, starting from 0. Steps without
// a case of their own only pass the turn on, and the last step returns without asking for another.
void team::menuPlayLoad(int step) {
    if (delegate_ == nullptr || player_ == nullptr) return;
    switch (step) {
    case 1:
        // Decoded behind the door, so the battle's first frame does not stall on its map.
        battle::addGroundAtlas(player_->mapId, true);
        break;
    case 3:
        // The heroes' statuses are already set here, so the list handed over for saving carries
        // the confirmed line-up.
        delegate_->saveMonphai(player_->monphaiList);
        delegate_->saveHero(player_->heroList);
        delegate_->saveItem(player_->itemList);
        delegate_->saveMap(player_->mapList);
        break;
    case 4:
        if (player_->monphai != nullptr)
            battle::stampCooldown(*player_->monphai, player_->playMode, unixNow());
        break;
    case kLoadSteps: {
        delegate_->removeModel(screen::kCity, false, false);
        delegate_->changeModel(screen::kPlay, 0);
        delegate_->closeDoor();
        // The line-up screen is removed last, and the return follows at once so that no member is
        // used after that.
        delegate_->removeModel(screen::kTeam, true, false);
        return;
    }
    default:
        break;
    }
    delegate_->loadDoor(step + 1, kLoadSteps);
}

void team::menuCloseCallback() {
    closePopup();
}

// The heroes are detached before the message goes out, so whoever receives it finds them free of
// this popup.
void team::onClosed() {
    releaseHeroes();
    if (delegate_ != nullptr) delegate_->sendModel(refresh::kTeamClosed);
}

// Hands the heroes back to the roster: icons removed, parents dropped, lists and slots emptied.
// The statuses are left alone, so the line-up outlives the popup. It runs on closing and again in
// the destructor, where empty lists leave nothing more to detach.
void team::releaseHeroes() {
    for (auto* list : {&outList_, &inList_})
        for (const auto& hero : *list) {
            hero->removeAllChildrenWithCleanup(true);
            hero->overlaySprite = nullptr;
            if (hero->getParent() != nullptr) hero->removeFromParentAndCleanup(false);
        }
    for (const auto& slot : slotList_)
        slot->heroRecord = nullptr;
    outList_.clear();
    inList_.clear();
    shown_ = nullptr;
}

void team::describe(nlohmann::json& state) const {
    if (player_ == nullptr) return;
    const battle::StrengthLine line = strengthLine();
    nlohmann::json j = {
        {"power", player_->monphai ? player_->monphai->lc : 0},
        {"strength", line.team},
        {"opponents", line.opponents},
        {"outmatched", line.outmatched},
        {"expected", line.expected},
        {"enabled", isEnable()},
        {"shownHero", getShownHero() ? nlohmann::json(getShownHero()->id) : nlohmann::json()}};
    nlohmann::json slots = nlohmann::json::array();
    for (int n = 1; n <= battle::kSlots; ++n) {
        const HeroControl* slot = getSlot(n);
        // Before setPlayer has built the slots there are none to report, and the array stays
        // empty.
        if (slot == nullptr) continue;
        slots.push_back(
            {{"slot", n},
             {"locked", slot->state < 0},
             {"hero", slot->heroRecord ? nlohmann::json(slot->heroRecord->id) : nlohmann::json()}});
    }
    j["slots"] = std::move(slots);
    nlohmann::json out = nlohmann::json::array();
    for (const auto& h : getOutList())
        out.push_back(h->id);
    j["outList"] = std::move(out);
    j["canConfirm"] = getOkItem() != nullptr && getOkItem()->isEnabled();
    state["lineUp"] = std::move(j);
}
