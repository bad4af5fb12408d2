#pragma once
// The base of the pop-ups over the city. A pop-up is its own content on one shared form: the
// frame (mask, panel, title plate and, on the common "bgform.png" panel, the turning glow), one
// menu on the panel with its buttons, the left-hand offer (a name, a price line and its currency
// sign) where the screen sells something, the opening and closing animations, enabling, the back
// key and the text look-up. A screen builds its frame in init() and the rest in setPlayer(), as a
// list of its elements at their positions, and ends setPlayer() with openPopup().
//
//     class openshop : public FormPopup {
//     public:
//         static engine::RefPtr<openshop> create() { return make<openshop>(); }
//         bool init() override { return FormPopup::init() && buildForm("Cửa hàng"); }
//         void setPlayer(PlayerClass* player) override {
//             FormPopup::setPlayer(player);
//             buildOffer({"mvmoney.png", kNameTag, kPriceTag, kSignTag});
//             buildMenu();
//             addBuyButton(kBuyItemTag, kBuyText, [this] { menuBuy1Callback(); });
//             addCloseButton(kCloseItemTag);
//             ...
//             openPopup();
//         }
//     private:
//         friend class GameLayer; // make<openshop>()
//         openshop() = default;
//     };

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/shell/ActionDelegate.h"
#include "game/shell/GameLayer.h"

namespace engine {
class LabelBMFont;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
} // namespace engine

class FormPopup : public GameLayer, public ActionDelegate {
public:
    // Tags on the panel that most forms share; a screen names its own where it differs.
    static constexpr int kMenuTag = 111;
    static constexpr int kNameTag = 50;  // the offer's name
    static constexpr int kPriceTag = 51; // the offer's price line
    static constexpr int kSignTag = 49;  // the offer's currency sign
    // The buttons among the menu's children, so scripts and tests find them.
    static constexpr int kBuyItemTag = 1;
    static constexpr int kCloseItemTag = 2;
    static constexpr int kLabelZ = 300;

    // Colours every form uses: a name, a price the sect can pay and one it cannot.
    static const engine::Color3B kGreen;
    static const engine::Color3B kRed;
    static const engine::Color3B kNameColor; // an entry's name in the lists on the right

    bool init() override;
    const char* typeName() const override { return "FormPopup"; }

    // The flag, the back key and the panel's menu.
    void setEnable(bool on) override;
    // The back key closes the pop-up as its close button does, while enabled.
    void keyBackClicked() override;
    // Closing: the shared animation, then the controller removes the screen.
    virtual void menuCloseCallback();

    // --- ActionDelegate -------------------------------------------------------------------------
    // Reports from the screen's widgets; a form without widgets ignores them.
    void actionDelegate(int kind, int value) override {}
    std::string getText(int id) override;

    engine::Sprite* getPanel() const { return panel_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItemSprite* getBuyItem() const { return buyItem_; }

protected:
    // Where the left-hand offer's parts go and which tags they carry.
    struct OfferDef {
        const char* currencyFrame = "mvgold.png";
        int nameTag = kNameTag;
        int priceTag = kPriceTag;
        int signTag = kSignTag;
    };

    // --- the frame (init) -----------------------------------------------------------------------
    // The common form: "bgform.png" with its title plate at (155, 410) and the turning glow behind
    // the picture at (155, 245).
    bool buildForm(const std::string& title);
    // The small panel "bgitem.png" with its title plate at (225, 240).
    bool buildItemForm(const std::string& title);
    // Any other panel picture, with its title plate where the screen wants it.
    bool buildFrame(const std::string& panelFrame, const std::string& title, engine::Vec2 platePosition);

    // --- the menu (setPlayer) -------------------------------------------------------------------
    // One menu at (0, 0) on the panel; the buttons below go into it.
    engine::Menu* buildMenu(int tag = kMenuTag);
    // A button with its picture (and disabled picture, may be null) at `position`; a caption is
    // centred at (75, 38) on it, as on every "btnormal.png" button. Every button is a child of the
    // menu under `itemTag`, so scripts and tests find it.
    engine::MenuItemSprite* addButton(int itemTag, const char* frame, const char* disabledFrame,
                                      engine::Vec2 position, std::function<void()> action,
                                      const std::string& caption = {});
    // The buy button: "btnormal.png", disabled until an offer is shown that the sect can pay.
    engine::MenuItemSprite* addBuyButton(int itemTag, int captionText, std::function<void()> action,
                                         engine::Vec2 position = {155.f, 70.f});
    // The close button "close.png", calling menuCloseCallback().
    engine::MenuItemSprite* addCloseButton(int itemTag, engine::Vec2 position = {660.f, 400.f});

    // --- the left-hand offer (setPlayer) --------------------------------------------------------
    // The name label (green, at (50, 356)), the price line (at (50, 150)) and the currency sign
    // (scale 0.6, at (70, 147)), all empty.
    void buildOffer(const OfferDef& def);
    // Shows an offer: the name with its left edge at 100, the price line with its left edge at 50
    // in green when `affordable` and red otherwise, and the sign just after the line. The buy
    // button follows `affordable && canBuy`. Answers whether the offer can be bought.
    bool showOffer(const std::string& name, const std::string& priceLine, bool affordable,
                   bool canBuy = true);
    // The currency sign shows money or gold ("mvmoney.png" / "mvgold.png"), or hides.
    void setCurrency(const char* frame);
    void hideCurrency();

    // --- labels and sounds ----------------------------------------------------------------------
    // A label in the game's font on `parent` (the panel when null), centred at `position`.
    engine::LabelBMFont* addLabel(engine::Node* parent, const std::string& text, engine::Vec2 position,
                                  int z = kLabelZ, int tag = -1);
    // The same with its left edge at position.x; it keeps that edge when its text changes through
    // widgets::setTextLeft.
    engine::LabelBMFont* addLabelLeft(engine::Node* parent, const std::string& text, engine::Vec2 position,
                                      int z = kLabelZ, int tag = -1);
    // "sound/click.ogg" through the controller.
    void click();
    // A handler that got past its disabled button finds the sale impossible: one log line naming
    // the screen and why, the button disabled again, nothing changed. Always answers false.
    bool refuse(const std::string& why);

    // After the closing animation: the screen's own last work (such as taking the ads away),
    // before the controller removes it.
    virtual void onClosed() {}
    void closefinish(engine::Node* node) override;

    // The panel (child, tag 5) that carries everything but the mask; set by the build calls.
    engine::Sprite* panel_ = nullptr;
    // The panel's menu, from buildMenu; switched with the enabled flag.
    engine::Menu* menu_ = nullptr;
    // The buy button, from addBuyButton.
    engine::MenuItemSprite* buyItem_ = nullptr;
    // The left-hand offer, from buildOffer.
    engine::LabelBMFont* offerName_ = nullptr;
    engine::LabelBMFont* offerPrice_ = nullptr;
    engine::Sprite* offerSign_ = nullptr;
};
