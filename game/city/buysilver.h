#pragma once
// The rice market (pop-up id 12): three offer tiles that turn the sect's money into gold at fixed
// rates, and the buy button. Buying saves the sects at once and the screen gives way to a
// confirmation dialog; the city comes back when the dialog closes. Nothing is offered once the
// sect holds 10000 gold.

#include "engine/base/Ref.h"
#include "game/shell/FormPopup.h"

namespace engine {
class LabelBMFont;
class MenuItemSprite;
} // namespace engine

class buysilver : public FormPopup {
public:
    static constexpr int kOffers = 3;
    // Purchases stop while the sect holds this much gold or more.
    static constexpr int kGoldLimit = 10000;

    // On the panel.
    static constexpr int kMessageTag = 70;
    static constexpr int kFirstIconTag = 10;    // 10, 11, 12
    static constexpr int kFirstCaptionTag = 15; // 15, 16, 17
    static constexpr int kMenuTag = 110;
    // The buttons among the menu's children, so scripts and tests find them.
    static constexpr int kFirstTileItemTag = 1; // 1, 2, 3
    static constexpr int kBuyItemTag = 4;
    static constexpr int kCloseItemTag = 5;

    // The three offers (n = 1..3): what they cost in money and give in gold.
    static int costOf(int offer);
    static int goldOf(int offer);

    static engine::RefPtr<buysilver> create() { return make<buysilver>(); }
    bool init() override;
    const char* typeName() const override { return "buysilver"; }

    void setPlayer(PlayerClass* player) override;

    void menubuysilver1Callback() { chooseOffer(1); }
    void menubuysilver2Callback() { chooseOffer(2); }
    void menubuysilver3Callback() { chooseOffer(3); }
    void menuNap1Callback();
    // The message line, the rice icons and the captions, then the opening animation.
    void openList();

    int getChoice() const { return choice_; }
    engine::MenuItemSprite* getTile(int offer) const;
    engine::LabelBMFont* getMessage() const { return message_; }

protected:
    void onClosed() override;

private:
    friend class GameLayer;
    buysilver() = default;
    void chooseOffer(int offer);
    void showMessage(int textId);
    bool atGoldLimit() const;

    // 0 until an offer is chosen, then 1..3.
    int choice_ = 0;
    engine::MenuItemSprite* tiles_[kOffers] = {};
    engine::LabelBMFont* message_ = nullptr; // on the panel, tag 70
};
