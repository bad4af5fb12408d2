/*
 * Puts one hero up for recruiting and takes the price from the sect. setPlayer builds the labels,
 * signs and buttons, picks the offer from the player's list with roster::summonOffer and passes it
 * to setHero, which shows it through openinfo. The labels are made once and rewritten in place, so
 * setPlayer has to run before an offer can appear. A successful recruit goes through the roster
 * rules; the delegate then hears of it, saves sects and heroes, and removes the screen.
 */
#include "game/heroes/openhero.h"

#include "engine/base/Log.h"
#include "engine/ui/Armature.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "game/data/HeroObject.h"
#include "game/data/Language.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/heroes/HeroHelpers.h"
#include "game/platform/InterfaceJNI.h"
#include "game/rules/HeroRules.h"
#include "game/shell/GameplayLayerDelegate.h"
#include "game/shell/RateButton.h"
#include "game/shell/ScreenIds.h"
#include "game/widgets/ListHelpers.h"

namespace {

constexpr lang::Caption kTitle{"Triệu hồi", "Summon"};

// Text ids.
constexpr int kFirstStatText = 0; // 0..3, upc1..upc4
constexpr int kRecruitText = 11;
constexpr int kPriceText = 12;

// A price's sign sits this far right of its line's width.
constexpr float kSignGap = 330.f;

} // namespace

openhero::~openhero() = default;

bool openhero::init() {
    return FormPopup::init() && buildForm(lang::pick(kTitle));
}

void openhero::setPlayer(PlayerClass* player) {
    FormPopup::setPlayer(player);
    if (player_ == nullptr || panel_ == nullptr) return;
    if (player_->showAds) InterfaceJNI::showInterstitialAd();

    name_ = addLabelLeft(panel_, "", engine::Vec2{100.f, 356.f}, kLabelZ, kNameTag);
    if (name_ != nullptr) name_->setColor(kGreen);
    panel_->addChild(getSprite(-1, "mvexpct.png", 380.f, 350.f));
    panel_->addChild(getSprite(-1, "mvlevel.png", 320.f, 350.f));
    level_ = addLabel(panel_, "", engine::Vec2{320.f, 353.f}, kLabelZ, kLevelTag);
    for (int i = 0; i < 4; ++i)
        stats_[i] = addLabelLeft(panel_, "", engine::Vec2{heroes::kStatLeft, heroes::kStatY[i]}, kLabelZ,
                                 kFirstStatTag + i);
    money_ = addLabelLeft(panel_, "", engine::Vec2{heroes::kStatLeft, 180.f}, kLabelZ, kMoneyTag);
    gold_ = addLabelLeft(panel_, "", engine::Vec2{heroes::kStatLeft, 150.f}, kLabelZ, kGoldTag);
    // The sign starts at the x that suits an empty line; showPrice moves it once the price has
    // given the line a width.
    auto sign = [this](const char* frame, float y, int tag) -> engine::Sprite* {
        auto sprite = getSprite(tag, frame, kSignGap, y);
        if (!sprite) return nullptr;
        sprite->setScale(0.6f);
        panel_->addChild(sprite, kLabelZ, tag);
        return sprite.get();
    };
    moneySign_ = sign("mvmoney.png", 177.f, kMoneySignTag);
    goldSign_ = sign("mvgold.png", 147.f, kGoldSignTag);
    // With 0 stars this creates all five pictures dim. openinfo calls again with the same tags,
    // which changes the pictures instead of adding more.
    heroes::showStars(panel_, 0, kFirstStarTag);

    buildMenu();
    addBuyButton(kRecruitItemTag, kRecruitText, [this] { menuOpenCallback(); });
    addButton(
        kRateItemTag, "btnormal.png", nullptr, engine::Vec2{550.f, 70.f}, [this] { menuGameCallback(); },
        getText(rating::captionText()));
    addCloseButton(kCloseItemTag);

    // Comes after the buttons, since setHero switches the recruit button on or off and one made
    // later would miss that.
    setHero(roster::summonOffer(player_->heroList));
    openPopup();
}

void openhero::setHero(HeroObject* offer) {
    offer_.reset(offer);
    if (panel_ == nullptr) return;
    // Done before the check for an empty offer, so that no earlier hero's figure stays on a form
    // that has none to show.
    panel_->removeChildByTag(kArmatureTag, true);
    if (!offer_) {
        // Every hero is owned: the labels stay empty and the recruit button stays off.
        if (buyItem_ != nullptr) buyItem_->setEnabled(false);
        return;
    }
    if (auto armature = engine::Armature::create(offer_->aname)) {
        armature->setPosition(155.f, 170.f);
        armature->getAnimation()->playByIndex(0);
        panel_->addChild(armature, 50, kArmatureTag);
    }
    const MPObject* sect = player_ != nullptr ? player_->monphai : nullptr;
    if (buyItem_ != nullptr) buyItem_->setEnabled(sect != nullptr && roster::canRecruit(*offer_, *sect));
    openinfo();
}

void openhero::showPrice(engine::LabelBMFont* line, engine::Sprite* sign, int price, int held) {
    if (line == nullptr) return;
    widgets::setTextLeft(line, widgets::valueLine(getText(kPriceText), price), heroes::kStatLeft,
                         line->getPositionY());
    // Holding exactly the price is enough: 500 held against 500 is green, 499 is red.
    line->setColor(held < price ? kRed : kGreen);
    // The line starts at x 310, so a width of 100 puts the sign at 430, 20 past its right edge.
    if (sign != nullptr) sign->setPositionX(line->getContentSize().width + kSignGap);
}

void openhero::openinfo() {
    if (!offer_) return;
    const HeroObject& shown = *offer_;
    if (name_ != nullptr) widgets::setTextLeft(name_, shown.name, 100.f, name_->getPositionY());
    if (level_ != nullptr) level_->setString(std::to_string(shown.lv));
    heroes::showStars(panel_, shown.star, kFirstStarTag);
    const int stats[4] = {shown.upc1, shown.upc2, shown.upc3, shown.upc4};
    for (int i = 0; i < 4; ++i)
        heroes::showStatLine(stats_[i], getText(kFirstStatText + i), stats[i]);
    // A missing sect counts as holding 0, so a price above 0 turns red. Money and gold are judged
    // apart, and one line can be green while the other is red.
    const MPObject* sect = player_ != nullptr ? player_->monphai : nullptr;
    showPrice(money_, moneySign_, shown.priceom, sect != nullptr ? sect->money : 0);
    showPrice(gold_, goldSign_, shown.priceog, sect != nullptr ? sect->gold : 0);
}

void openhero::menuOpenCallback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    MPObject& sect = *player_->monphai;
    // The button is the guard, but a press that still arrives with no hero on offer, for a hero
    // already recruited or one the sect cannot pay takes nothing.
    if (!offer_ || !roster::canRecruit(*offer_, sect)) {
        refuse(offer_ ? "hero " + std::to_string(offer_->id) + " cannot be recruited (money " +
                            std::to_string(sect.money) + ", gold " + std::to_string(sect.gold) + ")"
                      : std::string("no hero on offer"));
        return;
    }
    // Shut off before anything is paid, so that a further press stops at the enabled_ test and
    // cannot recruit twice.
    setEnable(false);
    click();
    roster::recruit(*offer_, sect);
    delegate_->sendModel(refresh::kMoneyGold);
    // Set ahead of the kHeroSummoned message, so that it already names the new hero when the
    // message arrives.
    player_->selectId = offer_->id;
    delegate_->sendModel(refresh::kHeroSummoned);
    // Recruiting touches the sect that pays and the hero that joins, so both lists are saved; with
    // only one on disk, the payment and the hero would no longer match.
    delegate_->saveMonphai(player_->monphaiList);
    delegate_->saveHero(player_->heroList);
    // The screen goes at once, without its closing animation; it is destroyed inside the call.
    delegate_->removeModel(screen::kOpenHero, false, true);
}

void openhero::menuGameCallback() {
    if (!enabled_ || delegate_ == nullptr || player_ == nullptr) return;
    click();
    heroes::saveAndRate(*delegate_, *player_,
                        menu_ != nullptr ? menu_->getChildByTag(kRateItemTag) : nullptr);
}

void openhero::menuCloseCallback() {
    if (!enabled_) return;
    closePopup();
    // Locked once closing has begun, so that the buttons take no more presses while the form goes
    // away.
    setEnable(false);
}
