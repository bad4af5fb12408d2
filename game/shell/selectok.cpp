/*
 * Shows the save slots and leads from a chosen one into the city. setPlayer builds one button per
 * slot from the player's sect list, and each press ends in chooseSlot, which locks the screen,
 * founds a sect if the slot has none and starts the loading chain. That chain is a row of timed
 * actions from loadingMP to endLoad, each step queueing the next on the mask sprite or, without
 * one, on the screen. The enabled flag guards the buttons throughout, and player_->monphai carries
 * the chosen sect through the steps. init must run before setPlayer, which hangs the slots on the
 * panel made there.
 */
#include "game/shell/selectok.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/GameFiles.h"
#include "game/data/Language.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/platform/Seams.h"
#include "game/rules/VipRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/shell/SoundSwitch.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
constexpr const char* kFont = "font_20_stroke.fnt";
// These ids are looked up through delegate_->getText. Without a delegate the loading text is empty
// and only the dots show.
constexpr int kLoadingText = 15;
constexpr int kUnnamedText = 42;
// Names of this many bytes or fewer count as not given yet.
constexpr std::size_t kShortName = 3;

// Where a slot button sits inside its menu, and the scale it grows to. The array index is the slot
// number minus one, the same index as in monphaiList.
struct SlotPlace {
    float x, y, grow;
};
constexpr SlotPlace kSlotPlaces[selectok::kSlotCount] = {
    {106, 255, 0.3f}, {312, 275, 0.6f}, {568, 114, 0.9f}};

engine::RefPtr<engine::LabelBMFont> makeLabel(const std::string& text, float x, float y) {
    engine::RefPtr<engine::LabelBMFont> label = engine::LabelBMFont::create(text, kFont);
    if (label) label->setPosition(x, y);
    return label;
}

// The menu item's callback passes its sender; the wrapper drops it so that actions can be plain
// lambdas without arguments.
engine::RefPtr<engine::MenuItemSprite> makeItem(const char* frame, std::function<void()> action) {
    return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr, nullptr,
                                          [action = std::move(action)](engine::Ref*) { action(); });
}

} // namespace

engine::RefPtr<selectok> selectok::create() {
    engine::RefPtr<selectok> screen(new selectok());
    if (!screen->init()) return nullptr;
    return screen;
}

bool selectok::init() {
    if (!GameLayer::init()) return false;
    enabled_ = true;
    if (auto wing = getSprite(kDoorTag, "door1.png", 400, 360)) addChild(wing, 0, kDoorTag);
    if (auto wing = getSprite(kDoorTag, "door2.png", 400, 120)) addChild(wing, 0, kDoorTag);
    if (auto panel = getSprite(kPanelTag, "mapcity.png", 400, 240)) {
        // The raw pointer stays valid because the screen's child list holds the panel. It is kept
        // because the title plate below carries the same tag, so a lookup by kPanelTag could not
        // tell the two apart.
        panel_ = panel.get();
        addChild(panel, 0, kPanelTag);
    }
    if (auto plate = getSprite(kPanelTag, "mvtitle.png", 400, 430)) {
        if (auto title = makeLabel(lang::pick({"Tạo", "Create"}), 124, 45))
            plate->addChild(title, 100, kTitleLabelTag);
        addChild(plate, 0, kPanelTag);
    }
    // Ads go away as the screen is made; setPlayer brings them back when the player's showAds is
    // set.
    InterfaceJNI::removeAds();
    return true;
}

selectok::~selectok() {
    setKeypadEnabled(false);
    // The sects belong to the player's list: they only leave the buttons.
    for (engine::MenuItemSprite* slot : slots_) {
        if (slot == nullptr) continue;
        // The sects are gathered first and detached afterwards, since detaching one while walking
        // getChildren() would change the list under the loop.
        std::vector<engine::Node*> sects;
        for (const auto& child : slot->getChildren())
            if (dynamic_cast<MPObject*>(child.get()) != nullptr) sects.push_back(child.get());
        for (engine::Node* sect : sects)
            sect->removeFromParentAndCleanup(true);
    }
    removeAllChildrenWithCleanup(true);
}

// With a null player it returns before any menu exists, so slots_ and soundItem_ stay null.
void selectok::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    if (player_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::addAds();
    // Stays false until endLoad, so the player does not count as loaded while a slot is still
    // being chosen.
    player_->slotLoaded = false;

    for (const auto& sect : player_->monphaiList)
        sect->setPro(sect->iscreate ? "mvherostand.png" : "mvmonterstand.png", 80, 25);

    engine::RefPtr<engine::Menu> slotMenu = engine::Menu::create();
    slotMenu->setPosition(0.f, 0.f);
    // Index k is zero-based, but tags and chooseSlot count from one: k = 0 shows monphaiList[0],
    // gets tag 1 and calls chooseSlot(1). A slot beyond the end of the list still gets a button,
    // drawn as disabled and without a sect.
    for (int k = 0; k < kSlotCount; ++k) {
        MPObject* sect = static_cast<std::size_t>(k) < player_->monphaiList.size()
                             ? player_->monphaiList[static_cast<std::size_t>(k)].get()
                             : nullptr;
        const bool created = sect != nullptr && sect->iscreate;
        auto slot = makeItem(created ? "btselect.png" : "btselect_dis.png", [this, k] { chooseSlot(k + 1); });
        std::string level;
        if (sect != nullptr && !created && GameFiles::slotHasFiles(sect->id)) {
            const std::string text = delegate_ != nullptr ? delegate_->getText(kDamagedText) : std::string();
            if (auto label = makeLabel(text, 80, -10)) {
                label->setColor({255, 0, 0});
                slot->addChild(label, 0, kSlotDamagedTag);
            }
        }
        if (created) {
            char buffer[55];
            std::snprintf(buffer, sizeof buffer, "Lv.%d", sect->lv);
            level = buffer;
            // With a delegate, "Lan" (3 bytes) is replaced by the unnamed text while "Lanh" (4
            // bytes) is shown as it is. Without a delegate even a short name is shown.
            const std::string name = sect->name.size() <= kShortName && delegate_ != nullptr
                                         ? delegate_->getText(kUnnamedText)
                                         : sect->name;
            if (auto label = makeLabel(name, 80, -10)) {
                label->setColor({0, 255, 0});
                slot->addChild(label, 0, kSlotNameTag);
            }
        }
        slot->setContentSize({160.f, 160.f});
        slot->setAnchorPoint({0.5f, 0.36f});
        slot->setPosition(kSlotPlaces[k].x, kSlotPlaces[k].y);
        if (sect != nullptr) {
            // A sect still shown by a slot screen that is going away moves over to this one.
            if (sect->getParent() != nullptr) sect->removeFromParentAndCleanup(true);
            slot->addChild(sect);
        }
        if (auto label = makeLabel(level, 80, -40)) slot->addChild(label, 0, kSlotLevelTag);
        // Each button starts at nothing and grows for one second to its own size, 0.3, 0.6 or 0.9,
        // so the slots end up different in scale.
        slot->setScale(0.f);
        slot->runAction(engine::ScaleTo::create(kSlotPlaces[k].grow, 1.f));
        slots_[k] = slot.get();
        slotMenu->addItem(slot, 0, k + 1);
    }

    engine::RefPtr<engine::Menu> buttons = engine::Menu::create();
    buttons->setPosition(0.f, 0.f);
    auto sound = makeItem(sound::switchFrame(player_->soundOn), [this] { menuSoundCallback(); });
    sound->setPosition(690.f, 440.f);
    soundItem_ = sound.get();
    buttons->addItem(sound, 0, kSoundItemTag);
    auto close = makeItem("close.png", [this] { menuCloseCallback(); });
    close->setPosition(760.f, 440.f);
    buttons->addItem(close, 0, kCloseItemTag);
    addChild(buttons, 200, kMenuTag);
    // setEnable looks for the slot menu in this same holder, so the two choices must stay alike.
    if (panel_ != nullptr)
        panel_->addChild(slotMenu, 200, kSlotMenuTag);
    else
        addChild(slotMenu, 200, kSlotMenuTag);
    setKeypadEnabled(true);
}

void selectok::setEnable(bool on) {
    GameLayer::setEnable(on);
    setKeypadEnabled(on);
    if (auto* buttons = getChildByTag<engine::Menu>(kMenuTag)) buttons->setEnabled(on);
    engine::Node* holder = panel_ != nullptr ? static_cast<engine::Node*>(panel_) : this;
    if (auto* slotMenu = holder->getChildByTag<engine::Menu>(kSlotMenuTag)) slotMenu->setEnabled(on);
}

// Slots count from one: 1 gives slots_[0], while 0 and 4 give null. The result is also null before
// setPlayer has built the buttons.
engine::MenuItemSprite* selectok::getSlotButton(int slot) const {
    return slot >= 1 && slot <= kSlotCount ? slots_[slot - 1] : nullptr;
}

void selectok::menuHero1Callback() {
    chooseSlot(1);
}
void selectok::menuHero2Callback() {
    chooseSlot(2);
}
void selectok::menuHero3Callback() {
    chooseSlot(3);
}

void selectok::menuSoundCallback() {
    if (!enabled_) return;
    sound::toggle(delegate_, player_, soundItem_);
}

void selectok::menuCloseCallback() {
    if (!enabled_ || delegate_ == nullptr) return;
    delegate_->openSound(kClick);
    // The menu is opened before this screen asks for its own removal, and no member is touched
    // after removeModel.
    delegate_->changeModel(screen::kMenu, 0);
    delegate_->removeModel(screen::kSelect, false, true);
}

void selectok::keyBackClicked() {
    menuCloseCallback();
}

void selectok::chooseSlot(int slot) {
    if (!enabled_ || player_ == nullptr) return;
    // The test for slot < 1 comes first, so a negative number never reaches the unsigned cast.
    // With two sects in the list, slot 3 is logged and the screen stays usable, because nothing
    // has been locked yet.
    if (slot < 1 || static_cast<std::size_t>(slot) > player_->monphaiList.size()) {
        engine::logWarning("selectok: no sect for slot %d", slot);
        return;
    }
    // Locking comes before founding and loading, so a second press is turned away by the enabled_
    // test above.
    setEnable(false);
    if (delegate_ != nullptr) delegate_->openSound(kClick);
    player_->monphai = player_->monphaiList[static_cast<std::size_t>(slot - 1)].get();
    beginMP();
    if (!player_->monphai->iscreate) openhero(player_->monphai);
    // openhero returns nothing, so the flag is read again: foundSect leaves iscreate true on
    // success and sets it back to false on failure.
    if (!player_->monphai->iscreate) {
        refuseSlot();
        return;
    }
    loadingMP();
}

// Undoes what chooseSlot and beginMP set up: the mask, the message and the chosen sect. Without a
// delegate there is no dialog to wait for, so the screen is enabled at once.
void selectok::refuseSlot() {
    removeChildByTag(kMaskTag, true);
    removeChildByTag(kMessageTag, true);
    player_->monphai = nullptr;
    // The screen stays disabled under the dialog; closing it hands the screen back.
    if (delegate_ != nullptr)
        delegate_->openDialog(0, delegate_->getText(saving::kFailedText), std::string());
    else
        setEnable(true);
}

void selectok::showMessage(const char* dots) {
    auto* label = getChildByTag<engine::LabelBMFont>(kMessageTag);
    if (label == nullptr) return;
    const std::string text = delegate_ != nullptr ? delegate_->getText(kLoadingText) : std::string();
    label->setString(text + dots);
}

engine::Sprite* selectok::mask() const {
    return getChildByTag<engine::Sprite>(kMaskTag);
}

// The mask is added fully transparent and above both menus (z 300 against 200); loadingMP fades it
// in. The message label must exist before showMessage, which finds it by tag and does nothing when
// it is absent.
void selectok::beginMP() {
    if (auto cover = getSprite(kMaskTag, "bgmask.png", 400, 240)) {
        cover->setOpacity(0);
        addChild(cover, 300, kMaskTag);
    }
    if (auto label = makeLabel("", 400, 240)) addChild(label, 300, kMessageTag);
    showMessage(".");
}

void selectok::openhero(MPObject* sect) {
    if (sect != nullptr) foundSect(*sect);
}

bool selectok::foundSect(MPObject& sect) {
    // The cast cuts the draw to a whole number and 0 becomes 3, so the type is 1, 2 or 3: a draw
    // of 0.2 gives 0.6, then 0, then 3; 0.5 gives 1; 0.9 gives 2.
    const int type = static_cast<int>(3.f * randomUnit());
    sect.type = type == 0 ? 3 : type;
    sect.lv = 1;
    sect.exp = 0;
    sect.money = kStartMoney;
    sect.gold = kStartGold;
    // Set before foundSlot because the sect's row is written there and has to say "founded". If
    // writing fails only this flag is taken back; the other starting values stay in memory.
    sect.iscreate = true;
    sect.lc = 0;
    sect.lvplay = 1;
    sect.win = 0;
    sect.lost = 0;
    sect.countopen = 0;
    sect.countbuy = 0;
    // The sect row is written with the new files, in one step: a sect whose files exist without its
    // row would look empty at the next start. The name is given later on the naming screen.
    if (GameFiles::foundSlot(sect, randomUnit)) return true;
    sect.iscreate = false;
    return false;
}

// The steps below run on the mask, one after another; without a mask picture they run on the
// screen itself with the same timings.
namespace {
engine::Node* stepHolder(engine::Node* maskNode, engine::Node* screen) {
    return maskNode != nullptr ? maskNode : screen;
}
} // namespace

// The chain takes four waits of kDotTime (0.5 s): the fade ends at 0.5 s with "..", "..." follows
// at 1.0 s, the files are read at 1.5 s and the city opens at 2.0 s, plus the time the reading
// takes.
void selectok::loadingMP() {
    setEnable(false);
    engine::Node* holder = stepHolder(mask(), this);
    holder->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kDotTime, 255), engine::CallFunc::create([this] { beginLoad(); })}));
}

void selectok::beginLoad() {
    engine::Node* holder = stepHolder(mask(), this);
    // Must come before runAction, or it would cancel the step being queued. When the screen itself
    // is the holder, its other actions stop too.
    holder->stopAllActions();
    showMessage("..");
    holder->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kDotTime), engine::CallFunc::create([this] { stepLoad1(); })}));
}

void selectok::stepLoad1() {
    showMessage("...");
    stepHolder(mask(), this)
        ->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kDotTime), engine::CallFunc::create([this] { stepLoad2(); })}));
}

void selectok::stepLoad2() {
    engine::Node* holder = stepHolder(mask(), this);
    holder->stopAllActions();
    // The slot's heroes, items and plots replace whatever an earlier slot left in the lists.
    if (player_ != nullptr) {
        GameFiles::loadSlot(*player_);
        // The bonuses of a VIP pack bought in an earlier run live in the slot's VIP file only.
        vip::restoreBonuses(*player_);
    }
    holder->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kDotTime), engine::CallFunc::create([this] { endLoad(); })}));
}

void selectok::endLoad() {
    engine::Node* holder = stepHolder(mask(), this);
    holder->stopAllActions();
    if (player_ != nullptr) {
        // The player's state is complete before changeModel opens the city, and removal of this
        // screen comes last.
        player_->slotLoaded = true;
        player_->selectId = 1;
        player_->mapId = 1;
        player_->playMode = 1;
    }
    if (delegate_ != nullptr) {
        delegate_->changeModel(screen::kCity, 0);
        delegate_->removeModel(screen::kSelect, false, true);
    }
}
