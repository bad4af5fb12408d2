#pragma once
// The base of every screen and overlay. A screen is made in a fixed order by the controller:
// create() (fixed parts only) -> setTag(id) -> setDelegate(controller) -> setPlayer(player, where
// it builds what depends on the player; pop-ups start opening here) -> added and placed.
// The controller and the player are never owned: the controller outlives its screens, and the
// player lives as long as the controller.

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
} // namespace engine

class GameplayLayerDelegate;
class PlayerClass;

class GameLayer : public engine::Layer {
public:
    // Tags and timings every pop-up (the screen table's pop-up rows) shares.
    static constexpr int kMaskTag = 552;
    static constexpr int kPanelTag = 5;
    static constexpr int kTitlePlateTag = 5; // on the panel
    static constexpr int kTitleLabelTag = 1; // on the plate
    static constexpr int kGlowTag = 3;       // on the panel

    bool init() override;
    const char* typeName() const override { return "GameLayer"; }

    // What every screen's create() is: a new T after its init(), or null when init fails. A screen
    // with a private constructor befriends GameLayer.
    template <class T> static engine::RefPtr<T> make() {
        engine::RefPtr<T> layer(new T());
        if (!layer->init()) return nullptr;
        return layer;
    }

    virtual engine::Size getScreenSize() const { return screenSize_; }
    virtual void setScreenSize(const engine::Size& size) { screenSize_ = size; }

    void setDelegate(GameplayLayerDelegate* delegate) { delegate_ = delegate; }
    GameplayLayerDelegate* getDelegate() const { return delegate_; }

    // Stores the player; screens build their player-dependent content in their override.
    virtual void setPlayer(PlayerClass* player) { player_ = player; }
    PlayerClass* getPlayer() const { return player_; }

    // Stores the flag and switches the back key with it; screens also switch their menus.
    virtual void setEnable(bool on);
    bool isEnable() const { return enabled_; }

    // The door's loading steps, run on the current screen while the door covers it (the
    // controller's okDoor and loadOkDoor): the door has shut, then its bar has shown `step`. A
    // screen that loads nothing behind the door leaves both empty.
    virtual void doorShut() {}
    virtual void doorStep(int /*step*/) {}

    // What the state dump shows of this screen beyond its nodes: a screen with state of its own
    // adds it to `state` under its own key (the battle's "battle", the city's "raid"). Most
    // screens have nothing to add.
    virtual void describe(nlohmann::json& /*state*/) const {}

    // A sprite of the named frame at (x, y) with the tag, not yet added anywhere. An unknown
    // frame shows the engine's placeholder (and is logged once).
    engine::RefPtr<engine::Sprite> getSprite(int tag, const std::string& frameName, float x, float y);

    // Plays the frames prefix1.png .. prefix<count>.png at 0.12 s each on `target`, after stopping
    // its actions: for ever when `loop`, else once followed by onEnd(target).
    void playerRun(const std::string& prefix, int count, engine::Sprite* target, bool loop,
                   std::function<void(engine::Node*)> onEnd = {});

protected:
    // The pop-up frame, built on creation: the full-screen mask "bgmask.png" (tag 552, transparent)
    // added first, then the panel `panelFrame` (tag 5, scale 0) at the centre carrying the title
    // plate "mvtitle.png" (tag 5) at `platePosition` with `title` on it. Returns the panel, which
    // carries all further content (null when the panel frame is missing).
    engine::Sprite* buildPopupFrame(const std::string& panelFrame, const std::string& title,
                                    engine::Vec2 platePosition);
    // The turning glow behind a hero picture: "bghero.png" and "bghero_eff.png" (tag 3) at
    // `position` on the panel, the glow turning 90 degrees every 2 s for ever.
    void addPopupGlow(engine::Vec2 position);
    // The frame most pop-ups share: the panel "bgform.png" with its title plate at (155, 410) and
    // the turning glow at (155, 245). Returns the panel (null when it is missing).
    engine::Sprite* buildFormPopup(const std::string& title);
    // Opening, at the end of setPlayer: back key on, the mask fades in in 0.5 s, the panel scales
    // to 1.2 in 0.5 s and back to 1 in 0.2 s.
    void openPopup();
    // Closing (close button, or back key while enabled): disabled at once, the click is played,
    // an opening still under way stops where it got to, the mask fades out in 0.5 s, the panel
    // grows to 1.2 in 0.2 s and shrinks to 0 in 0.5 s, and then the screen asks the controller to
    // remove it (which hands the city back). So a pop-up closed while it opens still goes.
    void closePopup();
    // End of the opening sequences ("movefinish", which stops nothing) and of the closing one
    // ("closefinish").
    virtual void movefinish(engine::Node* node);
    virtual void closefinish(engine::Node* node);

    engine::Sprite* popupPanel() const;
    engine::Node* popupMask() const { return getChildByTag(kMaskTag); }

    // Set on creation from the Director's window size; never changes for a screen.
    engine::Size screenSize_;
    // The controller, from setDelegate until the screen is removed. Not owned.
    GameplayLayerDelegate* delegate_ = nullptr;
    // The player, from setPlayer until the screen is removed. Not owned.
    PlayerClass* player_ = nullptr;
    // True after creation; every button and touch handler does nothing while it is false.
    bool enabled_ = true;
};
