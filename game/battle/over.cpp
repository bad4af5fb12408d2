/*
 * Turns a finished battle into stored progress in one pass and then plays the result back as a
 * chain of slides. setPlayer writes the outcome into the player's records, settles and saves them,
 * and builds the nodes that the later callbacks bring on. A tap on a box runs giftSlide_, which
 * ends in onGilfFinish; that runs stripSlide_, which ends in menuBonusFinish, where the buttons
 * and the back key come alive. settle has to run before the builders, because they copy
 * giftAmount_, goldText_ and expText_ into their labels. Leaving is a path of its own: the door
 * calls back and menuPlayLoad swaps the screens.
 */
#include "game/battle/over.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/Amounts.h"
#include "game/data/HeroObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/InterfaceJNI.h"
#include "game/platform/Seams.h"
#include "game/rules/FightRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/RateButton.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr const char* kClick = "sound/click.ogg";
// Longer than a short string: made once, not at the tap.
const std::string kPowerUp = "sound/powerup.ogg";
// The number of the continue button's caption, looked up through the delegate's getText.
constexpr int kContText = 29;

constexpr float kBoxY = 220.f;
// The strip's cells use the same three x positions, so each cell ends up straight below a box: the
// boxes stop at y 275 and the cells at y 170.
constexpr float kBoxX[3] = {200.f, 400.f, 600.f};
// Seconds each box takes to grow. All three start together, so they reach full size from left to
// right, at 0.5, 0.7 and 0.9 s.
constexpr float kBoxGrow[3] = {0.5f, 0.7f, 0.9f};
// Measured inside the box or cell, since the icon is its child and moves with it.
constexpr float kIconCentre = 37.5f;
constexpr int kStripZ = 10;
constexpr int kAmountZ = 20;

engine::RefPtr<engine::Sprite> frame(const char* name) {
    return engine::Sprite::createWithSpriteFrameName(name);
}

} // namespace

// Makes nothing but the mask, and a missing mask does not fail the screen. The rest waits for
// setPlayer, because it is built from the battle's results.
bool over::init() {
    if (!GameLayer::init()) return false;
    if (auto mask = getSprite(kMaskTag, "bgmask.png", 400.f, 240.f)) addChild(mask, 0, kMaskTag);
    return true;
}

// The callbacks of the menus and slides capture this, so keys, timers and children are let go
// here, while the members they use still exist.
over::~over() {
    setKeypadEnabled(false);
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

void over::click() {
    if (delegate_ != nullptr) delegate_->openSound(kClick);
}

// True when all four lists were stored. Without a delegate or a player nothing is written and the
// answer is false.
bool over::saveAll() {
    if (delegate_ == nullptr || player_ == nullptr) return false;
    bool saved = delegate_->saveMonphai(player_->monphaiList);
    // The call stands to the left of && so that it runs even after a failed save; with saved in
    // front, one failure would skip the lists after it.
    saved = delegate_->saveHero(player_->heroList) && saved;
    saved = delegate_->saveItem(player_->itemList) && saved;
    saved = delegate_->saveMap(player_->mapList) && saved;
    return saved;
}

// --- the outcome ---------------------------------------------------------------------------------

void over::setPlayer(PlayerClass* player) {
    GameLayer::setPlayer(player);
    // settle and the builders use these three pointers without asking again, so without one of
    // them the screen stays at its mask.
    if (player_ == nullptr || player_->monphai == nullptr || delegate_ == nullptr) {
        engine::logError("over: no sect in play; nothing is recorded");
        return;
    }
    if (player_->showAds) InterfaceJNI::showInterstitialAd();
    MPObject& sect = *player_->monphai;

    // The card turns after a defeat as well. A quarter turn every 2.5 s makes one full turn in 10
    // s, and the fade runs beside it as a separate action.
    if (auto card = getSprite(kCardTag, "cardwin.png", 400.f, 410.f)) {
        card->setOpacity(0);
        card->runAction(engine::FadeIn::create(1.2f));
        card->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.5f, -90.f)));
        addChild(card, 0, kCardTag);
    }

    // Only a stage battle stands for a sub-level of the stage map: a boss fight's selectId lies
    // 10 or more beyond the sect's progress and a ranking fight's is the rival's, so neither may
    // write a star or open the next sub-level.
    const bool stage = player_->playMode == fight::kStage;
    const bool won = player_->lastWin;
    if (won) {
        // Progress moves only when the newest sub-level is won: with lvplay at 7, winning 7 makes
        // it 8, while winning 5 again leaves it at 7.
        if (stage && player_->selectId == sect.lvplay) sect.lvplay = player_->selectId + 1;
        sect.win = amounts::add(sect.win, 1);
    } else {
        sect.lost = amounts::add(sect.lost, 1);
    }
    if (stage) delegate_->saveLevels(player_->selectId, player_->stars);

    // Starts at y 550 and drops to 410 while it shrinks from 1.4 to its normal size, both actions
    // running side by side.
    if (auto banner = getSprite(kBannerTag, won ? "gochienthang.png" : "gothatbai.png", 400.f, 550.f)) {
        banner->setScale(1.4f);
        banner->runAction(engine::ScaleTo::create(0.28f, 1.f));
        banner->runAction(engine::MoveTo::create(0.3f, {400.f, 410.f}));
        addChild(banner, 0, kBannerTag);
    }

    // The empty stars stand at x 330, 400 and 470. The earned ones are added afterwards at the
    // same places, so they cover the empty ones from the left.
    for (int i = 0; i < 3; ++i)
        if (auto empty =
                getSprite(kEmptyStarTag + i, "mvstar0.png", 330.f + 70.f * static_cast<float>(i), 355.f))
            addChild(empty, 0, kEmptyStarTag + i);
    for (int i = 0; i < player_->stars; ++i) {
        auto star = getSprite(kStarTag + i, "mvstar1.png", 330.f + 70.f * static_cast<float>(i), 355.f);
        if (!star) continue;
        star->setOpacity(0);
        star->setScale(2.5f);
        // Each star takes 0.3 s longer than the one before it: 0.6, 0.9, then 1.2 s. Spawn fades
        // and shrinks it over the same time.
        const float time = 0.6f + 0.3f * static_cast<float>(i);
        star->runAction(
            engine::Spawn::create({engine::FadeIn::create(time), engine::ScaleTo::create(time, 1.f)}));
        addChild(star, 0, kStarTag + i);
    }
    // Payment and save both come before the boxes are made, so no tap can fall between them. The
    // result of this save is not looked at; the rating button saves the same lists again.
    settle();
    saveAll();
    onOpenGilf();
    buildEndMenu();
    buildStrip();
}

// Must run once per battle, since a second call would pay everything again. It relies on setPlayer
// having checked the player, the sect and the delegate.
void over::settle() {
    MPObject& sect = *player_->monphai;
    // lvplay may already have moved on in setPlayer: after a first win of sub-level 7 the rule is
    // given 7 and 8. The kind is drawn before the amount, and payGift chooses its branch by it.
    giftKind_ =
        fight::giftKind(player_->lastWin, player_->selectId, sect.lvplay, player_->playMode, randomUnit);
    giftFrame_ = payGift();

    // Bonuses come from the slot's files: the sums stay in the game's range.
    sect.gold = amounts::add(sect.gold, std::int64_t{player_->battleGold} + player_->harvestBonus);
    // The battle's share comes first and the bonus in brackets: 120 and 30 read "+120(+30)" while
    // 150 goes to the sect. The text shows what was earned, even where the sum was held at its
    // limit.
    std::snprintf(goldText_, sizeof goldText_, "+%d(+%d)", player_->battleGold, player_->harvestBonus);
    // Widening the first number makes the whole sum 64 bits wide, so two large values cannot
    // overflow before amounts::add limits the result.
    sect.exp = amounts::add(sect.exp, std::int64_t{player_->battleExp} + player_->expBonus);
    GameplayLayerDelegate* control = delegate_;
    // Comes after the payment, so this battle's experience counts towards the level.
    fight::levelUp(sect.lv, sect.exp, [control](int lv) { return control->getExp(lv); });
    std::snprintf(expText_, sizeof expText_, "+%d(+%d)", player_->battleExp, player_->expBonus);

    for (const auto& hero : player_->heroList)
        if (hero->status >= 1) fight::levelUpHero(*hero, [control](int lv) { return control->getExp(lv); });
}

// --- the gift ------------------------------------------------------------------------------------

void over::onOpenGilf() {
    // The boxes differ in place and growing time alone; whichever is tapped shows the same gift.
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    for (int i = 0; i < 3; ++i) {
        auto box = engine::MenuItemSprite::create(frame("mvitem.png"), nullptr, [this](engine::Ref* sender) {
            menuOpenGiftCallback(dynamic_cast<engine::MenuItemSprite*>(sender));
        });
        if (!box) continue;
        box->setPosition(kBoxX[i], kBoxY);
        if (auto icon = getSprite(kBoxIconTag, "icon5.png", kIconCentre, kIconCentre))
            box->addChild(icon, 0, kBoxIconTag);
        // The settled amount waits on every box for the one that is tapped.
        std::snprintf(buffer_, sizeof buffer_, "+%d", giftAmount_);
        if (auto amount = widgets::makeLabel(buffer_)) {
            amount->setPosition(kIconCentre, -12.f);
            amount->setVisible(false);
            box->addChild(amount, kAmountZ, kBoxAmountTag);
        }
        // ScaleTo grows from the current size, so the box has to start at nothing.
        box->setScale(0.f);
        box->runAction(engine::ScaleTo::create(kBoxGrow[i], 1.f));
        menu->addItem(box, 0, i);
    }
    // Made here but started by the tap. It moves the menu and not a single box, so all three rise
    // together by 55.
    giftSlide_ = engine::Sequence::create(
        {engine::MoveTo::create(0.5f, {0.f, 55.f}), engine::CallFunc::create([this] { onGilfFinish(); })});
    addChild(menu, 0, kGiftMenuTag);
}

// Draws the amount for giftKind_, adds it to the record it belongs to and names the picture to
// show. When there is no hero or item to take the gift, nothing is added and the closed box's
// picture is returned. giftIcon_ stays 0 for money and gold.
std::string over::payGift() {
    MPObject& sect = *player_->monphai;
    switch (giftKind_) {
    case fight::kGiftLives: {
        giftAmount_ = fight::giftLives(randomUnit);
        for (const auto& hero : player_->heroList) {
            // The whole gift goes to the first hero of the line-up in list order; it is not shared
            // out.
            if (hero->status < 1) continue;
            hero->count = amounts::add(hero->count, giftAmount_, -1, amounts::kMax);
            giftIcon_ = hero->id;
            std::snprintf(buffer_, sizeof buffer_, "heroicon%d.png", hero->id);
            // The returned string is a copy, which matters because onOpenGilf writes the amount's
            // text into the same buffer_ next.
            return buffer_;
        }
        engine::logWarning("over: no hero in the line-up for the gift of lives");
        return "icon5.png";
    }
    case fight::kGiftItem: {
        const int index = fight::giftItem(player_->itemList.size(), randomUnit);
        giftAmount_ = fight::giftItemAmount(randomUnit);
        // Item positions count from 1, so anything below 1 means that no item was found. Position
        // 3 is element 2 of the list and shows "itemicon3.png".
        if (index < 1) {
            engine::logWarning("over: no item to give");
            return "icon5.png";
        }
        ItemObject& item = *player_->itemList[static_cast<std::size_t>(index - 1)];
        item.count = amounts::add(item.count, giftAmount_);
        giftIcon_ = index;
        std::snprintf(buffer_, sizeof buffer_, "itemicon%d.png", index);
        return buffer_;
    }
    case fight::kGiftMoney:
        giftAmount_ = fight::giftMoney(player_->lastWin, player_->playMode, randomUnit);
        sect.money = amounts::add(sect.money, giftAmount_);
        return "mvmoney.png";
    // Catches every kind not named above, so each path returns a frame name and giftFrame_ is
    // never left empty.
    default:
        giftAmount_ = fight::giftGold(randomUnit);
        sect.gold = amounts::add(sect.gold, giftAmount_);
        return "mvgold.png";
    }
}

void over::menuOpenGiftCallback(engine::MenuItemSprite* box) {
    // One box only: the menu is disabled at once, and a tap that still arrives is ignored.
    if (giftOpened_ || box == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    // From here on the getters, and with them the state dump, report the gift instead of zeros.
    giftOpened_ = true;
    if (delegate_ != nullptr) delegate_->openSound(kPowerUp);

    if (auto* picture = box->getChildByTag<engine::Sprite>(kBoxIconTag)) picture->setSpriteFrame(giftFrame_);
    if (auto* amount = box->getChildByTag(kBoxAmountTag)) amount->setVisible(true);
    if (auto* menu = getChildByTag<engine::Menu>(kGiftMenuTag)) {
        menu->setEnabled(false);
        // Runs on the menu that holds the boxes. Its last step is what calls onGilfFinish, so
        // without this line the rewards would never appear.
        menu->runAction(giftSlide_.get());
    }
}

// --- the rewards ---------------------------------------------------------------------------------

void over::addCell(engine::Node* strip, float x, const char* icon, const char* amount) {
    // The cell sits at height 0 of the strip, and the strip's own movement carries it up. A
    // missing picture costs this cell alone, as the others have their own x. A null amount gives a
    // cell without a label, as the third one is.
    auto cell = getSprite(kCellTag, "mvitem.png", x, 0.f);
    if (!cell) return;
    if (auto picture = getSprite(kBoxIconTag, icon, kIconCentre, kIconCentre))
        cell->addChild(picture, 0, kBoxIconTag);
    if (amount != nullptr)
        if (auto label = widgets::makeLabel(amount)) {
            label->setPosition(35.f, -12.f);
            cell->addChild(label, kAmountZ, kBoxAmountTag);
        }
    strip->addChild(cell, 0, kCellTag);
}

void over::buildStrip() {
    engine::RefPtr<engine::Node> strip = engine::Node::create();
    strip->setPosition(0.f, 0.f);
    // Hidden because its cells already stand on the bottom edge of the screen; onGilfFinish shows
    // it at the moment it starts to rise.
    strip->setVisible(false);
    addCell(strip.get(), 200.f, "mvgold.png", goldText_);
    addCell(strip.get(), 400.f, "mvexpall.png", expText_);
    addCell(strip.get(), 600.f, "icon5.png", nullptr);
    stripSlide_ = engine::Sequence::create({engine::MoveTo::create(0.5f, {0.f, 170.f}),
                                            engine::CallFunc::create([this] { menuBonusFinish(); })});
    addChild(strip, kStripZ, kStripTag);
}

void over::buildEndMenu() {
    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->setVisible(false);
    // Hiding and disabling go together here, and menuBonusFinish lifts both once the strip has
    // arrived.
    menu->setEnabled(false);
    auto button = [&](const char* picture, float x, float y, int text, int tag, void (over::*action)()) {
        auto item = engine::MenuItemSprite::create(frame(picture), nullptr,
                                                   [this, action](engine::Ref*) { (this->*action)(); });
        // The cast gives both returns the same type, which the lambda needs to deduce its result.
        // The pointer handed back is a plain one; the menu holds the item.
        if (!item) return static_cast<engine::MenuItemSprite*>(nullptr);
        item->setPosition(x, y);
        // A text number below 0 means a button without a caption, as for the close button.
        if (text >= 0)
            if (auto caption = widgets::makeLabel(delegate_->getText(text))) {
                const engine::Size size = item->getContentSize();
                caption->setPosition(size.width / 2.f, size.height / 2.f + 3.f);
                item->addChild(caption, 10);
            }
        menu->addItem(item, 0, tag);
        return item.get();
    };
    againItem_ = button("btnormal.png", 300.f, 55.f, kContText, kAgainItemTag, &over::menuAgainCallback);
    button("btnormal.png", 500.f, 55.f, rating::captionText(), kMoreItemTag, &over::menuMoreCallback);
    closeItem_ = button("close.png", 760.f, 440.f, -1, kCloseItemTag, &over::menuCloseCallback);
    addChild(menu, 0, kEndMenuTag);
}

// Reached from the last step of giftSlide_. The boxes stay where they stopped, out of reach of
// further taps.
void over::onGilfFinish() {
    if (auto* menu = getChildByTag<engine::Menu>(kGiftMenuTag)) {
        menu->setEnabled(false);
        menu->stopAllActions();
    }
    if (auto* strip = getChildByTag(kStripTag)) {
        strip->setVisible(true);
        strip->runAction(stripSlide_.get());
    }
}

void over::menuBonusFinish() {
    // The line-up's records let go of what the battle hung on them.
    for (const auto& hero : player_->heroList) {
        if (hero->status < 1) continue;
        // The records belong to the player and outlive the battle, so their pointers are cleared
        // together with the children and do not point at nodes that are gone.
        hero->removeAllChildrenWithCleanup(true);
        hero->overlaySprite = nullptr;
        hero->armature = nullptr;
    }
    if (auto* menu = getChildByTag<engine::Menu>(kEndMenuTag)) {
        menu->setVisible(true);
        menu->setEnabled(true);
    }
    // The back key leaves at once without looking at the gift steps, so it is switched on only
    // after the last of them.
    setKeypadEnabled(true);
}

// --- leaving -------------------------------------------------------------------------------------

void over::menuAgainCallback() {
    // The button, the close button and the back key all end here, and leaving_ is not cleared
    // again, so the door is asked to shut once.
    if (leaving_ || delegate_ == nullptr) return;
    leaving_ = true;
    click();
    if (againItem_ != nullptr) againItem_->setEnabled(false);
    if (closeItem_ != nullptr) closeItem_->setEnabled(false);
    setKeypadEnabled(false);
    // Nothing is removed yet: the door reports back through doorShut and doorStep, and
    // menuPlayLoad does the swap then.
    delegate_->openDoor();
}

void over::menuCloseCallback() {
    menuAgainCallback();
}

void over::keyBackClicked() {
    menuAgainCallback();
}

void over::menuMoreCallback() {
    click();
    // Saved before the rating page is asked for, and the result is passed on with the request.
    const bool saved = saveAll();
    engine::Node* menu = getChildByTag(kEndMenuTag);
    rating::askAfterSave(menu != nullptr ? menu->getChildByTag(kMoreItemTag) : nullptr, delegate_, saved);
}

void over::menuOverBegin() {
    menuPlayLoad(0);
}

// Step 0 asks the door for its single load step; the call that follows carries another number and
// swaps the screens.
void over::menuPlayLoad(int step) {
    if (delegate_ == nullptr) return;
    if (step == 0) {
        delegate_->loadDoor(1, 1);
        return;
    }
    // Removing this screen is the last thing done here.
    GameplayLayerDelegate* control = delegate_;
    // The local copy keeps these calls from reading delegate_ out of this screen while it is being
    // taken down. The battle goes before the new city is made.
    control->removeModel(screen::kPlay, false, true);
    control->changeModel(screen::kCity, 0);
    control->closeDoor();
    control->removeModel(screen::kOver, false, true);
}

void over::describe(nlohmann::json& state) const {
    if (player_ == nullptr) return;
    // The outcome is read straight from the player, but the gift goes through the getters and so
    // stays 0 until a box is open.
    state["result"] = {{"won", player_->lastWin},
                       {"giftKind", getGiftKind()},
                       {"giftIcon", getGiftIcon()},
                       {"giftAmount", getGiftAmount()}};
}
