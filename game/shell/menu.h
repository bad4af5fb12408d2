#pragma once
// The title screen (id 1): play, three rating buttons, the sound and language switches and the
// close button, with the bobbing logo, the turning glow and the hero figure "zhouyu1". It has no
// enabled flag: its buttons always react. The close button and the back key hand the exit to the
// Java side (on the desktop the bridge asks the host to quit).

#include "engine/base/Ref.h"
#include "game/shell/GameLayer.h"

namespace engine {
class MenuItemSprite;
} // namespace engine

class GameplayLayerDelegate;

class menu : public GameLayer {
public:
    static constexpr int kDoorTag = 30;
    static constexpr int kMenuTag = 6;
    static constexpr int kLogoTag = 2;
    static constexpr int kGlowTag = 3;
    static constexpr int kCaptionTag = 5;
    static constexpr int kHeroTag = 4;
    // The buttons among the menu's children, so scripts and tests can find them.
    static constexpr int kPlayItemTag = 1;
    static constexpr int kRateItemTag = 2; // 2, 3, 4 from left to right
    static constexpr int kSoundItemTag = 5;
    static constexpr int kCloseItemTag = 6;
    static constexpr int kLanguageItemTag = 7;
    static constexpr const char* kHeroArmature = "zhouyu1";
    // The figure opens with this movement and idles in movement 0 after it.
    static constexpr int kHeroFirstMovement = 4;
    static constexpr const char* kMakerCaption = "Mặc Ngọc";

    static engine::RefPtr<menu> create();
    ~menu() override;
    bool init() override;
    const char* typeName() const override { return "menu"; }

    void setPlayer(PlayerClass* player) override;

    void menuStartCallback();
    void menuRateCallback();
    void menuSoundCallback();
    // The language switch: English or back to Vietnamese, shown at once by the menu's own logo and
    // by every screen opened afterwards.
    void menuLanguageCallback();
    void menuCloseCallback();
    void keyBackClicked() override;
    // The hero figure finished a movement (1 = complete): it goes back to its idle loop.
    void onMovementEvent(int eventType);

    engine::MenuItemSprite* getSoundItem() const { return soundItem_; }
    engine::MenuItemSprite* getLanguageItem() const { return languageItem_; }

private:
    menu() = default;

    // The sound switch, kept to change its picture; a child of the menu (tag 6).
    engine::MenuItemSprite* soundItem_ = nullptr;
    // The language switch, beside it.
    engine::MenuItemSprite* languageItem_ = nullptr;
};
