/*
 * Lists the achievements with the sect's progress and pays the reward of a claimed one. setPlayer
 * builds the display, then openbag reads the entries from the sect's slot file, dresses them as
 * rows and hands them to the list; a selection comes back through actionDelegate, and
 * menuBuy1Callback pays for the entry selected then. One test, claimable, decides the bright row,
 * the enabled button and the payment, so the three follow the same rule. In an entry, upc1 is the
 * money reward, upc2 the gold reward and gold the number of the item given.
 */
#include "game/heroes/openwin.h"

#include <climits>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/Amounts.h"
#include "game/data/AppObject.h"
#include "game/data/GameFiles.h"
#include "game/data/ItemObject.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/data/Translations.h"
#include "game/platform/InterfaceJNI.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListApp.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr lang::Caption kTitle{"Thành tựu", "Feats"};
constexpr const char* kBright = "mvlist.png";
constexpr const char* kDim = "mvlist_dis.png";
const engine::Color3B kProgressColor{0, 186, 255};

// Text ids.
constexpr int kRewardText = 10; // the claim caption and the prefix of both reward lines
constexpr int kItemText = 14;
constexpr int kClaimedText = 24;
constexpr int kClaimDoneText = 25;

} // namespace

// --- the conditions -----------------------------------------------------------------------------

bool openwin::isMet(int id, const MPObject& sect) {
    // The limits are inclusive, and several ids can read one counter: at 20 wins, 1 and 6 are met
    // and 7 is not. An id without a case is never met, so it can never be claimed.
    switch (id) {
    case 1:
        return sect.win >= 10;
    case 2:
        return sect.lvplay >= 15;
    case 3:
        return sect.countopen >= 3;
    case 4:
        return sect.countbuy >= 1;
    // 5 and 7 have no fixed rule of their own; their descriptions ask for sect level 10 and for
    // 50 wins.
    case 5:
        return sect.lv >= 10;
    case 6:
        return sect.win >= 20;
    case 7:
        return sect.win >= 50;
    case 8:
        return sect.vip >= 1;
    default:
        return false;
    }
}

// Gives the number shown in brackets after the name. Each id reads the same counter as in isMet,
// so a change to one switch needs the same change in the other.
int openwin::progressOf(int id, const MPObject& sect) {
    switch (id) {
    case 1:
    case 6:
    case 7:
        return sect.win;
    case 2:
        return sect.lvplay;
    case 3:
        // Only the shown number is raised: isMet tests the bare counter, so its limit of 3 appears
        // to the player as 5.
        return amounts::add(sect.countopen, 2, 0, INT_MAX); // the two starting heroes count
    case 4:
        return sect.countbuy;
    case 5:
        return sect.lv;
    case 8:
        return sect.vip;
    default:
        return 0;
    }
}

// --- building -----------------------------------------------------------------------------------

bool openwin::init() {
    return FormPopup::init() && buildForm(lang::pick(kTitle));
}

// The widgets are made before openbag because a selection reported by the list writes its name,
// item and rewards into them.
void openwin::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    name_ = addLabel(panel_, "", engine::Vec2{50.f, 356.f}, kLabelZ, kNameTag);
    if (name_ != nullptr) name_->setColor(kGreen);
    if (auto item = getSprite(kItemTag, "mvitem.png", 155.f, 180.f)) {
        item_ = item.get();
        panel_->addChild(item, 10);
    }
    if (auto icon = getSprite(kMoneyIconTag, "mvmoney.png", 70.f, 297.f)) {
        icon->setScale(0.6f);
        moneyIcon_ = icon.get();
        panel_->addChild(icon);
    }
    if (auto icon = getSprite(kGoldIconTag, "mvgold.png", 70.f, 267.f)) {
        icon->setScale(0.6f);
        goldIcon_ = icon.get();
        panel_->addChild(icon);
    }
    // The lines stand at y 300, 270, 240 and 210. The first two share their rows with the money
    // and gold icons, the third captions the item, and the fourth is emptied on every selection.
    for (int i = 0; i < 4; ++i)
        lines_[i] = addLabel(panel_, "", engine::Vec2{50.f, 300.f - 30.f * static_cast<float>(i)}, kLabelZ,
                             kFirstLineTag + i);
    buildMenu(kMenuTag);
    addBuyButton(kClaimItemTag, kRewardText, [this] { menuBuy1Callback(); });
    addCloseButton(kCloseItemTag);

    openbag(1);
    openPopup();
}

// --- the list -----------------------------------------------------------------------------------

bool openwin::claimable(const AppObject& entry) const {
    // The null checks stand before isMet, which needs a real sect; without one nothing can be
    // claimed.
    return !entry.isget && player_ != nullptr && player_->monphai != nullptr &&
           isMet(static_cast<int>(entry.id), *player_->monphai);
}

// Needs player_ to be set, which openbag checks before it dresses any row; a missing sect shows as
// progress 0.
void openwin::dressEntry(AppObject& entry) {
    const int id = static_cast<int>(entry.id);
    ListApp::EntryLook look;
    look.background = claimable(entry) ? kBright : kDim;
    look.icon = "mvstar1.png";
    look.name = entry.name;
    look.line = entry.text;
    std::string progress;
    if (entry.isget) {
        progress = getText(kClaimedText);
    } else {
        // buffer_ is shared by several methods, so the text is copied into progress before
        // anything else can write over it.
        std::snprintf(buffer_, sizeof buffer_, "(%d)",
                      player_->monphai != nullptr ? progressOf(id, *player_->monphai) : 0);
        progress = buffer_;
    }
    // The progress follows the name on its line, and both keep within the row's text room.
    engine::RefPtr<engine::LabelBMFont> label = widgets::makeLabel(progress);
    // The progress label is made first because its width decides the room left for the name: a
    // label 40 wide leaves kEntryTextWidth - 60.
    if (label) look.nameWidth = ListApp::kEntryTextWidth - 20.f - label->getContentSize().width;
    const engine::LabelBMFont* title = ListApp::dressEntry(entry, look);
    // The content size ignores scaling, so it is multiplied by the scale to get the drawn width. A
    // title 200 wide at scale 0.5 counts as 100, which puts the progress at x 220.
    const float titleWidth = title != nullptr ? title->getContentSize().width * title->getScaleX() : 0.f;
    if (label) {
        label->setColor(kProgressColor);
        widgets::placeLeft(label.get(), titleWidth + 120.f, 55.f);
        entry.addChild(label, 10, kEntryProgressTag);
    }
}

void openwin::openbag(int) {
    if (player_ == nullptr) return;
    list_ = ListApp::addToForm(panel_, this);
    if (list_ == nullptr) return;
    // Without a sect in play there is no slot file to read.
    if (player_->monphai == nullptr) {
        list_->setPro();
        return;
    }
    // The file name carries the sect's id, so each sect keeps its own claims.
    const std::string saveName = GameFiles::slotFileName(GameFiles::kWinSave, player_->monphai->id);
    const pugi::xml_document doc = GameFiles::loadOrCreate(saveName, GameFiles::kWinFile);
    std::vector<engine::RefPtr<AppObject>> entries = GameFiles::readApps(doc);
    // Must come before the rows are dressed, since dressEntry takes the name and text for its
    // labels from the entry.
    translations::apply(entries, GameFiles::kWinFile);
    for (const engine::RefPtr<AppObject>& entry : entries) {
        if (!entry) continue;
        dressEntry(*entry);
        // The row keeps its own reference, so the entry outlives the local vector.
        list_->rows.push_back(entry);
    }
    list_->setPro();
}

// --- showing and claiming -----------------------------------------------------------------------

void openwin::actionDelegate(int, int) {
    if (list_ == nullptr || player_ == nullptr) return;
    AppObject* entry = list_->getSelected();
    if (entry == nullptr) return;
    if (name_ != nullptr) widgets::setTextLeft(name_, entry->name, 100.f, name_->getPositionY());
    if (item_ != nullptr) {
        // The item number goes straight into the sprite name: 7 shows itemicon7.png.
        std::snprintf(buffer_, sizeof buffer_, "itemicon%d.png", entry->gold);
        item_->setSpriteFrame(buffer_);
    }
    const std::string reward = getText(kRewardText);
    if (lines_[0] != nullptr) {
        std::snprintf(buffer_, sizeof buffer_, "%s: +%d", reward.c_str(), entry->upc1);
        widgets::setTextLeft(lines_[0], buffer_, 50.f, lines_[0]->getPositionY());
        // Read after the new text is set, so the icon follows its length: a text 120 wide starting
        // at x 50 ends at 170, and the icon goes to 190.
        if (moneyIcon_ != nullptr) moneyIcon_->setPositionX(lines_[0]->getContentSize().width + 70.f);
    }
    if (lines_[1] != nullptr) {
        std::snprintf(buffer_, sizeof buffer_, "%s: +%d", reward.c_str(), entry->upc2);
        widgets::setTextLeft(lines_[1], buffer_, 50.f, lines_[1]->getPositionY());
        if (goldIcon_ != nullptr) goldIcon_->setPositionX(lines_[1]->getContentSize().width + 70.f);
    }
    if (lines_[2] != nullptr) {
        std::snprintf(buffer_, sizeof buffer_, "%s:", getText(kItemText).c_str());
        widgets::setTextLeft(lines_[2], buffer_, 50.f, lines_[2]->getPositionY());
    }
    if (lines_[3] != nullptr) widgets::setTextLeft(lines_[3], "", 50.f, lines_[3]->getPositionY());
    // Decided again for each selection, so moving to a claimed or unmet entry turns the button
    // off.
    if (buyItem_ != nullptr) buyItem_->setEnabled(claimable(*entry));
}

void openwin::menuBuy1Callback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || list_ == nullptr) return;
    AppObject* entry = list_->getSelected();
    MPObject* sect = player_->monphai;
    if (entry == nullptr || sect == nullptr) return;
    // The button is the guard, but a call that still arrives for a claimed achievement or one
    // whose condition is not met must not pay its reward (again).
    if (!claimable(*entry)) {
        refuse("achievement " + std::to_string(entry->id) + " cannot be claimed (claimed " +
               std::to_string(entry->isget) + ")");
        return;
    }
    setEnable(false);
    click();
    // Marked before anything is paid: from here claimable is false for this entry, and a repeated
    // call ends in the refusal above.
    entry->isget = true;
    // The row takes the same dim background that dressEntry gives a claimed entry.
    entry->setPro(kDim, 0, 0);
    sect->money = amounts::add(sect->money, entry->upc1);
    sect->gold = amounts::add(sect->gold, entry->upc2);
    bool itemPaid = false;
    if (entry->gold >= 1) {
        // Item numbers start at 1 and the list at 0, so item 3 is element 2. The check for at
        // least 1 also keeps the subtraction from wrapping to a huge index; an entry with 0 gives
        // no item.
        const auto index = static_cast<std::size_t>(entry->gold - 1);
        if (index < player_->itemList.size() && player_->itemList[index]) {
            player_->itemList[index]->count = amounts::add(player_->itemList[index]->count, 1);
            itemPaid = true;
        } else {
            // The claim still stands with its money and gold; only the item is left out, and the
            // items are not saved.
            engine::logWarning("openwin: achievement %u names no item %d", entry->id, entry->gold);
        }
    }
    if (buyItem_ != nullptr) buyItem_->setEnabled(false);
    // Sent once both balances have changed, so the refresh can show the money and the gold
    // together.
    delegate_->sendModel(refresh::kMoneyGold);
    delegate_->saveWin(static_cast<int>(entry->id));
    delegate_->saveMonphai(player_->monphaiList);
    // The item goes into the file with the claim: a claim on record whose item was never written
    // would be lost for good if the game ended before the next save of the items.
    if (itemPaid) delegate_->saveItem(player_->itemList);
    delegate_->openDialog(0, getText(kClaimDoneText), entry->name);
}
