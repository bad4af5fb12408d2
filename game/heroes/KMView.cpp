/*
 * Draws a hero's four gem buttons and sells upgrades for the one selected. setPro keeps the player
 * and hero, clears the old children, builds labels and menu, and selects gem 1. Each choice passes
 * through selectGem, which switches the gem buttons and hands the gem's current level to openKM,
 * where the cost, the bonus lines and the upgrade button's state are worked out. A paid upgrade
 * changes hero and sect through the roster rules, tells the delegate, and then runs selectGem
 * again to show the new level.
 */
#include "game/heroes/KMView.h"

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/data/HeroObject.h"
#include "game/data/MPObject.h"
#include "game/data/PlayerClass.h"
#include "game/heroes/HeroHelpers.h"
#include "game/rules/HeroRules.h"
#include "game/shell/ActionDelegate.h"
#include "game/widgets/ListHelpers.h"

namespace {

const engine::Color3B kHeadingColor{255, 0, 210};
const engine::Color3B kRed{255, 0, 0};
const engine::Color3B kGreen{0, 255, 0};
constexpr float kLeft = 310.f;
constexpr int kLineZ = 10;

// Text ids.
constexpr int kAttackText = 0;
constexpr int kHealthText = 1;
constexpr int kUpgradeText = 81;
constexpr int kHeroLevelText = 82;
constexpr int kHeadingText = 83;
constexpr int kCostText = 84;
constexpr int kCostWordText = 85;
constexpr int kToText = 86;

constexpr engine::Vec2 kGemAt[4] = {{340.f, 320.f}, {425.f, 320.f}, {510.f, 320.f}, {595.f, 320.f}};
const char* const kGemDim[4] = {"kmicon1_dis.png", "kmicon2_dis.png", "kmicon3_dis.png", "kmicon4_dis.png"};
const char* const kGemBright[4] = {"kmicon1.png", "kmicon2.png", "kmicon3.png", "kmicon4.png"};

// A gem at level 3 on a hero at level 7 gives "3/7"; the second number is the ceiling openKM
// applies to the upgrade button.
std::string levelOf(int level, int heroLevel) {
    return std::to_string(level) + "/" + std::to_string(heroLevel);
}

} // namespace

engine::RefPtr<KMView> KMView::create() {
    engine::RefPtr<KMView> view(new KMView());
    if (!view->init()) return nullptr;
    return view;
}

bool KMView::init() {
    if (!engine::Sprite::init()) return false;
    selected_ = 0;
    return true;
}

KMView::~KMView() {
    removeAllChildrenWithCleanup(true);
}

engine::RefPtr<engine::Sprite> KMView::getSprite(int tag, const std::string& frameName, float x, float y) {
    return widgets::frameSprite(tag, frameName, x, y);
}

// Without a delegate the captions come out empty. setPro reads the heading and the button caption
// while it builds the panel, so setDelegate has to come first.
std::string KMView::text(int id) const {
    return delegate_ != nullptr ? delegate_->getText(id) : std::string();
}

// Slots count from 1, the array from 0. Null means a slot outside 1..4, a panel not built yet or a
// button that could not be made.
engine::MenuItemSprite* KMView::getGemItem(int slot) const {
    return slot >= 1 && slot <= 4 ? gemItems_[slot - 1] : nullptr;
}

engine::LabelBMFont* KMView::addLine(const std::string& line, float y, int tag) {
    auto label = widgets::makeLabel(line);
    if (!label) return nullptr;
    widgets::placeLeft(label.get(), kLeft, y);
    addChild(label, kLineZ, tag);
    return label.get();
}

void KMView::setPro(PlayerClass* player, HeroObject* hero, int x, int y) {
    setPosition(static_cast<float>(x), static_cast<float>(y));
    player_ = player;
    hero_.reset(hero);
    // The children go here, so the pointers to them are cleared at once, ahead of the early return
    // below; left set, they would lead to nodes no longer on the panel.
    removeAllChildrenWithCleanup(true);
    menu_ = nullptr;
    upgradeItem_ = nullptr;
    cost_ = attackBonus_ = healthBonus_ = nullptr;
    costSign_ = nullptr;
    for (auto& item : gemItems_)
        item = nullptr;
    if (player_ == nullptr || !hero_) {
        engine::logWarning("KMView: no %s to show gems for", player_ == nullptr ? "player" : "hero");
        return;
    }

    if (auto* line = addLine(widgets::valueLine(text(kHeroLevelText), hero_->lv), 380.f, -1))
        line->setColor(kHeadingColor);
    // The cost and bonus lines start empty and are filled when gem 1 is selected at the end.
    // openKM reads back the y given here, so this is the place to move them.
    cost_ = addLine("", 150.f, kCostTag);
    if (auto sign = getSprite(kCostSignTag, "mvgold.png", kLeft + 20.f, 147.f)) {
        sign->setScale(0.6f);
        costSign_ = sign.get();
        addChild(sign, 300, kCostSignTag);
    }
    if (auto* heading = addLine(text(kHeadingText), 240.f, -1)) heading->setColor(kHeadingColor);
    attackBonus_ = addLine("", 210.f, kAttackBonusTag);
    healthBonus_ = addLine("", 180.f, kHealthBonusTag);

    engine::RefPtr<engine::Menu> menu = engine::Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 0, kMenuTag);
    menu_ = menu.get();
    // The selected gem's button is the disabled one, and its disabled picture is the bright one.
    void (KMView::*const select[4])() = {&KMView::menuKM1Callback, &KMView::menuKM2Callback,
                                         &KMView::menuKM3Callback, &KMView::menuKM4Callback};
    for (int k = 0; k < 4; ++k) {
        // Copied into the lambda by value, so each button keeps its own gem's method after the
        // loop has moved on.
        auto handler = select[k];
        gemItems_[k] = heroes::addMenuButton(menu_, k + 1, kGemDim[k], kGemBright[k], kGemAt[k],
                                             [this, handler] { (this->*handler)(); });
        if (gemItems_[k] == nullptr) continue;
        if (auto label = widgets::makeLabel(levelOf(roster::gemLevel(*hero_, k + 1), hero_->lv))) {
            label->setPosition(35.f, 15.f);
            gemItems_[k]->addChild(label, 10, kGemLevelTag);
        }
    }
    upgradeItem_ = heroes::addMenuButton(
        menu_, kUpgradeItemTag, "btnormal.png", "btnormal_dis.png", engine::Vec2{460.f, 70.f},
        [this] { menuUpCallback(); }, text(kUpgradeText));
    // Has to come last: it switches the buttons and writes into the labels made above.
    menuKM1Callback();
}

// The level is read from the hero on each call, so selecting the gem already shown refreshes the
// panel after an upgrade.
void KMView::selectGem(int slot) {
    if (!hero_) return;
    for (int k = 1; k <= 4; ++k)
        if (engine::MenuItemSprite* item = getGemItem(k)) item->setEnabled(k != slot);
    openKM(slot, roster::gemLevel(*hero_, slot));
}

void KMView::menuKM1Callback() {
    selectGem(1);
}
void KMView::menuKM2Callback() {
    selectGem(2);
}
void KMView::menuKM3Callback() {
    selectGem(3);
}
void KMView::menuKM4Callback() {
    selectGem(4);
}

// Shows the step from `level` to the one above it and changes neither gold nor gem. At level 4 the
// line names level 5 and the price is gemCost(4).
void KMView::openKM(int slot, int level) {
    if (!hero_ || player_ == nullptr) return;
    selected_ = slot;
    const int cost = roster::gemCost(level);
    if (cost_ != nullptr) {
        widgets::setTextLeft(cost_,
                             text(kCostText) + " " + std::to_string(level + 1) + " " + text(kCostWordText) +
                                 ": " + std::to_string(cost),
                             kLeft, cost_->getPositionY());
        if (costSign_ != nullptr) costSign_->setPositionX(cost_->getContentSize().width + 330.f);
    }
    const MPObject* sect = player_->monphai;
    const bool affordable = sect != nullptr && sect->gold >= cost;
    if (cost_ != nullptr) cost_->setColor(affordable ? kGreen : kRed);
    // The colour speaks for the gold alone, the button also for the ceiling: a level 10 gem on a
    // level 10 hero can show a green cost beside a disabled button.
    if (upgradeItem_ != nullptr) upgradeItem_->setEnabled(affordable && level < hero_->lv);

    const roster::GemStep step = roster::gemStep(slot);
    // Both numbers are totals, not the gain of one step: at level 3 with 5 per level the line
    // reads +15 to +20.
    auto bonus = [&](engine::LabelBMFont* line, int nameText, int perLevel) {
        if (line == nullptr) return;
        widgets::setTextLeft(line,
                             text(nameText) + ": +" + std::to_string(level * perLevel) + " " + text(kToText) +
                                 " +" + std::to_string((level + 1) * perLevel),
                             kLeft, line->getPositionY());
    };
    bonus(attackBonus_, kAttackText, step.upc1);
    bonus(healthBonus_, kHealthText, step.upc2);
}

void KMView::menuUpCallback() {
    if (!hero_ || player_ == nullptr || player_->monphai == nullptr) return;
    // Copied before the delegate is called, so the label and the selection below stay with the gem
    // that was paid for even if selected_ changes meanwhile.
    const int slot = selected_;
    // The button is the guard, but a press that still arrives for a gem at its hero's level or
    // one the sect cannot pay takes nothing.
    if (!roster::upgradeGem(*hero_, *player_->monphai, slot)) {
        engine::logWarning("KMView: gem %d cannot rise (level %d of %d, gold %d)", slot,
                           roster::gemLevel(*hero_, slot), hero_->lv, player_->monphai->gold);
        // Stays off until the next openKM works out its state again.
        if (upgradeItem_ != nullptr) upgradeItem_->setEnabled(false);
        return;
    }
    // The owner may redraw anything from inside the call.
    if (delegate_ != nullptr) delegate_->actionDelegate(kUpgraded, 0);
    // Looked up only after the delegate call, since a setPro made inside it would have replaced
    // the buttons.
    if (engine::MenuItemSprite* item = getGemItem(slot))
        if (auto* label = item->getChildByTag<engine::LabelBMFont>(kGemLevelTag))
            label->setString(levelOf(roster::gemLevel(*hero_, slot), hero_->lv));
    // Price, bonus lines and button state all depend on the new level and the gold that is left.
    selectGem(slot);
}
