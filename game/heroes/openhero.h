#pragma once
// The summoning screen (pop-up id 6): the next hero the sect does not own yet, always the first in
// list order, with its armature, level, stars, four stats and both prices, and the recruit button.
// Recruiting pays both prices, starts the hero afresh with one life, saves the sects and heroes,
// and the city takes the hero into its strip and onto its map. No hero left: nothing is offered.

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class LabelBMFont;
class Sprite;
} // namespace engine

class HeroObject;

class openhero : public FormPopup {
public:
    // On the panel.
    static constexpr int kArmatureTag = 49;
    static constexpr int kNameTag = 50;
    static constexpr int kLevelTag = 51;
    static constexpr int kFirstStatTag = 52; // 52..55, upc1..upc4
    static constexpr int kMoneyTag = 56;
    static constexpr int kMoneySignTag = 57;
    static constexpr int kGoldTag = 58;
    static constexpr int kGoldSignTag = 59;
    static constexpr int kFirstStarTag = 60; // 60..64
    // Items of the menu (tag 111).
    static constexpr int kRecruitItemTag = 1;
    static constexpr int kRateItemTag = 2;
    static constexpr int kCloseItemTag = 3;

    static engine::RefPtr<openhero> create() { return make<openhero>(); }
    ~openhero() override;
    bool init() override;
    const char* typeName() const override { return "openhero"; }

    // Builds the labels and buttons and offers the first hero not owned yet.
    void setPlayer(PlayerClass* player) override;
    // Makes `offer` the hero on offer and shows it.
    void setHero(HeroObject* offer);
    void openinfo();

    void menuOpenCallback();
    void menuGameCallback();
    // Closing switches the whole screen off at once, back key and menu included.
    void menuCloseCallback() override;

    HeroObject* getOffer() const { return offer_.get(); }

private:
    friend class GameLayer; // make<openhero>()
    openhero() = default;

    // A price line and its sign, "prefix: price", red when the sect holds less than the price.
    void showPrice(engine::LabelBMFont* line, engine::Sprite* sign, int price, int held);

    // The hero on offer, an element of the player's heroList, or null when none is left.
    engine::RefPtr<HeroObject> offer_;
    engine::LabelBMFont* name_ = nullptr;
    engine::LabelBMFont* level_ = nullptr;
    engine::LabelBMFont* stats_[4] = {};
    engine::LabelBMFont* money_ = nullptr;
    engine::LabelBMFont* gold_ = nullptr;
    engine::Sprite* moneySign_ = nullptr;
    engine::Sprite* goldSign_ = nullptr;
};
