#pragma once
// The result screen (id 40), laid over the battle 1.5 s after one side is gone. It records the
// outcome in the sect (and, after a stage battle, the stage's star and the next sub-level), shows
// the banner and the battle's star, lets the player open one of three gift boxes, pays the
// battle's gold and sect experience with the VIP bonuses, levels up the line-up heroes, saves
// everything, and goes back through the door to a new city, taking the battle screen with it.
//
// The steps follow each other through the end of their slides: setPlayer shows the boxes; a tap
// opens one (menuOpenGiftCallback), the boxes slide away (onGilfFinish) and the rewards strip
// slides in (menuBonusFinish), which shows the end buttons.
//
// The outcome is settled and saved when the screen is built, in setPlayer: the gift is drawn and
// paid, the gold and experience paid and the line-up levelled up, then everything is saved, so a
// crash at any moment of the result loses nothing. Which box is tapped never mattered to the
// draw, and nothing else draws a random number before the tap, so the gift is the one the tap
// would have drawn. The boxes, the strip and the end buttons only show what was settled: their
// nodes and slides are made with the screen, and its frames take no memory.

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "game/shell/GameLayer.h"

namespace engine {
class Menu;
class MenuItemSprite;
} // namespace engine

class over : public GameLayer {
public:
    // Tags on the screen.
    static constexpr int kCardTag = 1; // the turning "cardwin.png"
    static constexpr int kGiftMenuTag = 2;
    static constexpr int kStripTag = 3;  // the rewards strip
    static constexpr int kBannerTag = 4; // victory or defeat
    static constexpr int kEndMenuTag = 6;
    static constexpr int kEmptyStarTag = 100; // 100..102
    static constexpr int kStarTag = 109;      // 109 + i for the battle's stars
    // On a gift box: its picture ("icon5.png" until opened, then the gift's icon) and amount.
    static constexpr int kBoxIconTag = 0;
    static constexpr int kBoxAmountTag = 1;
    // The strip's three cells.
    static constexpr int kCellTag = 10;
    // Items of the end menu.
    static constexpr int kAgainItemTag = 1;
    static constexpr int kMoreItemTag = 2;
    static constexpr int kCloseItemTag = 3;

    static engine::RefPtr<over> create() { return make<over>(); }
    bool init() override;
    ~over() override;
    const char* typeName() const override { return "over"; }
    // The state dump's "result": the outcome and the gift drawn from the box (kind 0 until one is opened).
    void describe(nlohmann::json& state) const override;

    // Records, settles and saves the outcome, builds every step's nodes and starts the
    // presentation: card, banner, stars, the gift boxes.
    void setPlayer(PlayerClass* player) override;
    // The three closed gift boxes, growing in one after the other.
    void onOpenGilf();
    // A box was tapped: the gift is shown on it; the others stay closed.
    void menuOpenGiftCallback(engine::MenuItemSprite* box);
    // The boxes have slid up: the strip shows the battle's gold and experience.
    void onGilfFinish();
    // The strip is in: the end buttons come.
    void menuBonusFinish();

    // Continue (also the close button and the back key): back to the city through the door.
    void menuAgainCallback();
    void menuCloseCallback();
    void keyBackClicked() override;
    // Saves and opens the rating page.
    void menuMoreCallback();
    // The door's one load step: the battle and this screen go, a new city comes.
    void menuOverBegin();
    void menuPlayLoad(int step);
    void doorShut() override { menuOverBegin(); }
    void doorStep(int step) override { menuPlayLoad(step); }

    // The gift shown on the box (kind 0 until one is opened): kind 1..4, the number of its icon
    // (the hero's id, the item's position; 0 for money and gold) and the amount.
    int getGiftKind() const { return giftOpened_ ? giftKind_ : 0; }
    int getGiftIcon() const { return giftOpened_ ? giftIcon_ : 0; }
    int getGiftAmount() const { return giftOpened_ ? giftAmount_ : 0; }

private:
    friend class GameLayer;
    over() = default;
    void click();
    bool saveAll();
    // The gift, the battle's gold and experience and the line-up's levels, paid in that order.
    void settle();
    // The gift of kind giftKind_ is drawn and paid; returns the frame of its icon.
    std::string payGift();
    // The rewards strip (hidden below the screen) and the end buttons (hidden), with their slides.
    void buildStrip();
    void buildEndMenu();
    // A cell of the strip: "mvitem.png" with an icon and, when `amount` is given, "+a(+b)".
    void addCell(engine::Node* strip, float x, const char* icon, const char* amount);

    int giftKind_ = 0;
    int giftIcon_ = 0;
    int giftAmount_ = 0;
    std::string giftFrame_; // the gift's icon, shown on the tapped box
    // The texts of the strip's cells, as settled.
    char goldText_[32] = {};
    char expText_[32] = {};
    engine::RefPtr<engine::Action> giftSlide_;
    engine::RefPtr<engine::Action> stripSlide_;
    // The end buttons, disabled once continue is pressed.
    engine::MenuItemSprite* againItem_ = nullptr;
    engine::MenuItemSprite* closeItem_ = nullptr;
    bool giftOpened_ = false;
    bool leaving_ = false;
    char buffer_[45] = {};
};
