/*
 * Shows one stage as a panel with four sub-level buttons, their state markers and stars, and a
 * line weighing the player's team against the opponents. setPro builds all of it from the stage
 * and the player's progress, so the player and its sect must be set first, and then starts the
 * slide into view. The buttons stay off until the slide ends. The first choice or close sets
 * done_, which blocks later ones, and is reported to the delegate; the chosen sub-level itself
 * travels in the player's selectId.
 */
#include "game/battle/LevelView.h"

#include <cstdio>
#include <functional>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/battle/StrengthText.h"
#include "game/data/LevelObject.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/rules/BattleRules.h"
#include "game/rules/FightRules.h"
#include "game/shell/ActionDelegate.h"
#include "game/widgets/ListHelpers.h"

namespace {

const engine::Vec2 kHidden{1000.f, 600.f};
const engine::Vec2 kShown{400.f, 240.f};
// Slightly shorter than the slide, so on closing the panel has faded out before the end of the
// slide reports it closed.
constexpr float kFade = 0.19f;
constexpr float kSlide = 0.2f;
constexpr float kButtonY = 125.f;
constexpr int kMarkerZ = 100;
// The strength line runs between the stage's name and the sub-levels: the combat power from the
// left edge, the opponents' from the middle, each held within its half.
constexpr float kStrengthY = 184.f;
// The left half ends at 20 + 195 = 215, which leaves 20 points before the opponents' figure starts
// at 235.
constexpr float kPowerX = 20.f;
constexpr float kOpponentsX = 235.f;
constexpr float kStrengthWidth = 195.f;
// The button of the sub-level the line weighs.
constexpr const char* kWeighedFrame = "mvitem_select.png";
// The played markers come in one after another.
constexpr float kPlayedDelay[] = {0.2f, 0.35f, 0.5f, 0.65f};

// The sub-levels stand 92 points apart and their stars 27, so the last one's stars end left of the
// seal in the panel's lower right corner (100 and 30 put its third star on the seal).
constexpr float kStarSpread = 27.f;

// k runs from 1 to 4 and gives 70, 162, 254 and 346.
float buttonX(int k) {
    return 70.f + 92.f * static_cast<float>(k - 1);
}

int starsOf(const LevelObject& level, int k) {
    switch (k) {
    case 1:
        return level.star1;
    case 2:
        return level.star2;
    case 3:
        return level.star3;
    default:
        return level.star4;
    }
}

engine::RefPtr<engine::MenuItemSprite> makeButton(const char* frame, float x, float y,
                                                  std::function<void()> action) {
    auto item = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frame), nullptr,
                                               [action = std::move(action)](engine::Ref*) { action(); });
    if (item) item->setPosition(x, y);
    return item;
}

} // namespace

engine::RefPtr<LevelView> LevelView::create() {
    engine::RefPtr<LevelView> view(new LevelView());
    if (!view->initWithSpriteFrameName("bgitem.png")) return nullptr;
    return view;
}

// Null for a k outside 1 to 4, and also for a button that could not be made, so callers check the
// result.
engine::MenuItemSprite* LevelView::getSubLevel(int k) const {
    return k >= 1 && k <= 4 ? subLevels_[k - 1] : nullptr;
}

// Does nothing without a level, a player and the player's sect. It adds children and removes none,
// so it is meant to be called once on a new panel.
void LevelView::setPro(LevelObject* level) {
    if (level == nullptr || player_ == nullptr || player_->monphai == nullptr) return;
    stage_ = level->id;
    const int progress = player_->monphai->lvplay;
    // Sub-level 0 is the base that menuGo adds the chosen k to, so selectId must stay untouched
    // while the panel is open.
    player_->selectId = battle::stageSelectId(stage_, 0);

    setPosition(kHidden);
    setOpacity(0);
    if (auto name = widgets::makeLabel(level->name)) {
        widgets::placeLeft(name.get(), 20.f, 220.f);
        addChild(name, 300, kNameTag);
    }

    auto menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    const std::function<void()> go[4] = {[this] { menuGo1Callback(); }, [this] { menuGo2Callback(); },
                                         [this] { menuGo3Callback(); }, [this] { menuGo4Callback(); }};
    for (int k = 1; k <= 4; ++k)
        if (auto item = makeButton("mvitem.png", buttonX(k), kButtonY, go[k - 1])) {
            subLevels_[k - 1] = item.get();
            menu->addItem(item, 0, k);
        }
    if (auto close = makeButton("close.png", 440.f, 240.f, [this] { menuCloseCallback(); }))
        menu->addItem(close, 0, kCloseItemTag);
    // Off during the slide in; the callback at the end of the slide turns it on. Locked buttons
    // are disabled one by one below, so they stay off when the menu comes on.
    menu->setEnabled(false);
    menu_ = menu.get();
    addChild(menu, 5, kMenuTag);
    showStrength();

    for (int k = 1; k <= 4; ++k) {
        const float x = buttonX(k);
        engine::RefPtr<engine::Sprite> marker;
        switch (battle::subLevelState(stage_, k, progress)) {
        case battle::SubLevel::Played:
            marker = engine::Sprite::createWithSpriteFrameName("mvstatus1.png");
            break;
        case battle::SubLevel::Next:
            marker = engine::Sprite::createWithSpriteFrameName("btoption2.png");
            marker->setScale(0.8f);
            break;
        case battle::SubLevel::Locked:
            marker = engine::Sprite::createWithSpriteFrameName("icon1lock.png");
            if (subLevels_[k - 1] != nullptr) subLevels_[k - 1]->setEnabled(false);
            break;
        }
        marker->setPosition(x, kButtonY);
        addChild(marker, kMarkerZ, kFirstMarkerTag + k);
        if (battle::subLevelState(stage_, k, progress) == battle::SubLevel::Played)
            lvaction(marker.get(), kPlayedDelay[k - 1]);

        // With 2 stars earned, n = 0 and 1 get the full picture and n = 2 the empty one. The
        // middle star stands 10 points higher than its neighbours.
        const int stars = starsOf(*level, k);
        const engine::Vec2 at[3] = {{x - kStarSpread, 50.f}, {x, 60.f}, {x + kStarSpread, 50.f}};
        for (int n = 0; n < 3; ++n) {
            auto star = engine::Sprite::createWithSpriteFrameName(stars > n ? "mvstar1_small.png"
                                                                            : "mvstar0_small.png");
            star->setPosition(at[n]);
            // Three tags for each sub-level: the second star (n = 1) of sub-level 2 gets
            // kFirstStarTag + 4.
            addChild(star, kMarkerZ, kFirstStarTag + 3 * (k - 1) + n);
        }
    }

    // The fade and the slide are separate actions, so they run side by side; only the slide's
    // sequence carries the callback.
    runAction(engine::FadeTo::create(kFade, 255));
    runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSlide, kShown), engine::CallFuncN::create([this](engine::Node*) {
             if (menu_ != nullptr && !done_) menu_->setEnabled(true);
         })}));
}

void LevelView::showStrength() {
    const int progress = player_->monphai->lvplay;
    // Ends on the highest sub-level that is not locked: with 1 and 2 played, 3 next and 4 locked,
    // it is 3. Should all be locked, it stays 1.
    weighed_ = 1;
    for (int k = 1; k <= battle::kSubLevels; ++k)
        if (battle::subLevelState(stage_, k, progress) != battle::SubLevel::Locked) weighed_ = k;
    const battle::ExpectedTeam team = battle::expectedTeam(player_->heroList, player_->itemList,
                                                           player_->monphai->lv, player_->monphai->lc);
    line_ =
        battle::strengthLine(team.heroes, team.power, fight::kStage, battle::stageSelectId(stage_, weighed_));

    // Both figures are drawn a little smaller, as on the line-up, and smaller still where a large
    // number would run past its half of the row.
    auto show = [this](const std::string& text, float x, int tag) {
        auto label = widgets::makeLabel(text);
        if (!label) return label;
        const float width = label->getContentSize().width;
        // The label shrinks to fit only if it is too wide at the usual scale; one 390 points wide
        // that overflows is drawn at 195 / 390 = 0.5.
        label->setScale(width * strength::kScale > kStrengthWidth ? kStrengthWidth / width
                                                                  : strength::kScale);
        widgets::placeLeft(label.get(), x, kStrengthY);
        addChild(label, 300, tag);
        return label;
    };
    if (auto power = show(strength::powerText(*player_, team.power), kPowerX, kPowerTag))
        power->setColor(strength::kPowerColor);
    if (auto opponents = show(strength::opponentsText(*player_, line_), kOpponentsX, kOpponentsTag))
        opponents->setColor(strength::opponentsColor(line_));
    // Changes the picture only; the button keeps its action and its place in the menu.
    if (engine::MenuItemSprite* button = getSubLevel(weighed_))
        button->setNormalImage(engine::Sprite::createWithSpriteFrameName(kWeighedFrame));
}

// Hides the marker at double size until its delay is over; lvstep then fades it in while it
// shrinks to full size. The fourth marker settles after 0.65 + 0.25 = 0.9 seconds.
void LevelView::lvaction(engine::Sprite* marker, float delay) {
    if (marker == nullptr) return;
    marker->setOpacity(0);
    marker->setScale(2.f);
    marker->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay),
                                  engine::CallFuncN::create([this](engine::Node* node) { lvstep(node); })}));
}

void LevelView::lvstep(engine::Node* marker) {
    if (marker == nullptr) return;
    marker->runAction(engine::FadeTo::create(0.25f, 255));
    marker->runAction(engine::ScaleTo::create(0.25f, 1.f));
}

// done_ is set before selectId is raised, so a second tap cannot add its k on top of the first and
// select another sub-level.
void LevelView::menuGo(int k) {
    if (done_ || player_ == nullptr || player_->monphai == nullptr) return;
    // A locked sub-level's button is off; a call that still arrives starts no battle.
    if (battle::subLevelState(stage_, k, player_->monphai->lvplay) == battle::SubLevel::Locked) {
        engine::logWarning("LevelView: sub-level %d of stage %d is locked", k, stage_);
        return;
    }
    done_ = true;
    player_->selectId += k;
    beginGo();
}

// Must stay the last call on the way out of menuGo, because no member may be touched once the
// delegate has been told.
void LevelView::beginGo() {
    // The stage map removes this panel while it hears the choice.
    if (delegate_ != nullptr) delegate_->actionDelegate(kChosen, 0);
}

void LevelView::menuCloseCallback() {
    if (done_) return;
    done_ = true;
    if (menu_ != nullptr) menu_->setEnabled(false);
    // Drops whatever is left of the entrance, so its move and fade do not pull against the ones
    // started here.
    stopAllActions();
    runAction(engine::FadeTo::create(kFade, 0));
    runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSlide, kHidden), engine::CallFuncN::create([this](engine::Node*) {
             // Reported only after the slide out, so the delegate can remove the panel without
             // cutting the movement short.
             if (delegate_ != nullptr) delegate_->actionDelegate(kClosed, 0);
         })}));
}
