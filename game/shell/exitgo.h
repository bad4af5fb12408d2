#pragma once
// The save-and-exit overlay (tag 104) that the city's close button opens: a progress bar while
// the sect, heroes, items and plots are saved one after another (0.8 s each). When all four are
// written the step counter is 10 and the controller returns to the main menu; the close button or
// the back key cancels part-way and hands the city back (files already written stay written). A
// save that fails stops the overlay there and says so; closing it hands the city back.

#include "engine/base/Ref.h"
#include "game/shell/GameLayer.h"

namespace engine {
class Sprite;
} // namespace engine

class exitgo : public GameLayer {
public:
    static constexpr int kMaskTag = 552;
    static constexpr int kFrameTag = 22;
    static constexpr int kTextTag = 1;
    static constexpr int kMenuTag = 110;
    static constexpr int kSaveSteps = 4;
    // The counter once every part is saved.
    static constexpr int kSaved = 10;
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kStepTime = 0.8f;

    static engine::RefPtr<exitgo> create();
    ~exitgo() override;
    bool init() override;
    const char* typeName() const override { return "exitgo"; }

    // Builds the overlay and starts saving once the mask is in.
    void setPlayer(PlayerClass* player) override;
    // Flag, back key and the close button's menu.
    void setEnable(bool on) override;

    void menuCloseCallback();
    void keyBackClicked() override;

    // 0..4 while saving, 10 once everything is saved.
    int getStep() const { return step_; }
    // A save step failed; the overlay waits for the close button.
    bool hasFailed() const { return failed_; }
    engine::Sprite* getBar() const { return bar_; }

private:
    exitgo() = default;
    void maskfinish();
    void saveStep();
    void moveBar();
    void saveFailed();

    // Parts saved so far; 10 once saving finished. Lives as long as the overlay.
    int step_ = 0;
    bool failed_ = false;
    // The progress bar; a child of the overlay.
    engine::Sprite* bar_ = nullptr;
};
