#pragma once
// The door transition (overlay tag 200) that covers a screen change. The wings close in 0.25 s;
// 2.5 s later the loading bar appears and the controller starts the current screen's loading
// steps (okDoor, which runs the screen's doorShut). Each step shows its progress with
// setLoad(step, total); when the bar has moved the controller runs the next step (loadOkDoor, the
// screen's doorStep). The last step calls closeDoor: the wings open again and the door removes
// itself. Any number of steps works.

#include "engine/base/Ref.h"
#include "game/shell/GameLayer.h"

class door : public GameLayer {
public:
    static constexpr int kMaskTag = 0;
    static constexpr int kUpperTag = 1;
    static constexpr int kLowerTag = 2;
    static constexpr int kBarTag = 111;
    static constexpr int kPieceTag = 30;
    static constexpr int kTextTag = 97; // on the upper wing
    static constexpr float kMoveTime = 0.25f;
    static constexpr float kShutWait = 2.5f;
    static constexpr float kStepTime = 0.3f;
    // The wing text is the first of the two hints this often.
    static constexpr float kFirstHintChance = 0.7f;

    static engine::RefPtr<door> create();
    ~door() override;
    bool init() override;
    const char* typeName() const override { return "door"; }

    void setOpen();
    void setLoad(int step, int total);
    void setClose();
    // 2.5 s after opening: the loading bar, then the controller's okDoor.
    void update(float dt) override;

    // The step last handed to setLoad.
    int getLoadStep() const { return loadStep_; }

private:
    door() = default;
    void loadfinish();
    // The door's own end of its opening, with no node; the pop-up base's closefinish(node) stays
    // visible beside it.
    using GameLayer::closefinish;
    void closefinish();

    int loadStep_ = 0;
};
