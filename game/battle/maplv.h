#pragma once
// The stage map (pop-up id 10): the chapter of the sect's progress on the map picture, its three
// stars, and a button for every stage the sect has reached, the one that holds the next sub-level
// pulsing. A tapped stage opens its panel (LevelView); choosing a sub-level there makes it the next
// stage battle and gives way to the line-up. The stages come from the slot's level file, which is
// made from the content file the first time the map opens.
//
// The back key acts as the close button of what is on top: the panel while it is open, else the map.

#include <vector>

#include "engine/base/Ref.h"
#include "game/data/LevelObject.h"
#include "game/shell/FormPopup.h"

namespace engine {
class Menu;
class MenuItemSprite;
} // namespace engine

class LevelView;

class maplv : public FormPopup {
public:
    static constexpr int kCloseMenuTag = 101;
    static constexpr int kStageMenuTag = 102;
    static constexpr int kChapterStarTag = 500; // the three chapter stars on the panel
    static constexpr int kLevelViewTag = 20;    // the open stage panel, on the screen
    static constexpr int kCloseItemTag = 1;
    // On a stage button: its number and the pulsing marker.
    static constexpr int kStageLabelTag = 1;
    static constexpr int kMarkerTag = 2;

    static engine::RefPtr<maplv> create() { return make<maplv>(); }
    ~maplv() override;
    bool init() override;
    const char* typeName() const override { return "maplv"; }
    // The state dump's "stageMap": the progress, the listed stages and, while it is open, the stage panel.
    void describe(nlohmann::json& state) const override;

    void setPlayer(PlayerClass* player) override;
    // The flag, the back key and both menus.
    void setEnable(bool on) override;
    void keyBackClicked() override;

    // The chapter stars and a button per listed stage.
    void openList();
    // A stage was tapped: its panel opens over the map.
    void menuMapCallback(engine::MenuItemSprite* button);
    // The panel reports: (1, 0) a sub-level was chosen, (0, 0) it closed.
    void actionDelegate(int code, int value) override;

    // The listed stages, in order; each is the picture of its button.
    const std::vector<engine::RefPtr<LevelObject>>& getLevels() const { return levels_; }
    engine::MenuItemSprite* getStageButton(int stage) const;
    LevelView* getLevelView() const;

private:
    friend class GameLayer;
    maplv() = default;

    engine::Menu* closeMenu_ = nullptr; // on the panel, tag 101
    engine::Menu* stageMenu_ = nullptr; // on the panel, tag 102
    // The listed stages and their buttons, in order; they live as long as the screen.
    std::vector<engine::RefPtr<LevelObject>> levels_;
    std::vector<engine::MenuItemSprite*> buttons_;
};
