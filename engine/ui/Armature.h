#pragma once
// The skeletal-animation stand-in: a node of the armature's content size and anchor showing one
// sprite frame of the current movement, centred in its box. Movements play at their own frame rate,
// looping or not, and report movement events to one callback:
//   0 start          when a movement begins (reported on the next frame step)
//   1 complete       a non-looping movement reached its end; its last frame stays
//   2 loop complete  each finished cycle of a looping movement
// The callback may remove or free the armature, or start another movement; nothing is reported for
// the old movement after that.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/private/ArmatureReader.h"
#include "engine/scene/Node.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Armature;

enum MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

class ArmatureAnimation {
public:
    using MovementEventCallback =
        std::function<void(Armature*, int movementType, const std::string& movementId)>;

    explicit ArmatureAnimation(Armature* armature) : armature_(armature) {}

    // `loop` -1 keeps the movement's own setting, 0 plays once, 1 loops. The other arguments are
    // accepted for callers written against blending animations and ignored.
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                     int tweenEasing = 0);
    void play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1,
              int tweenEasing = 0);
    void stop();
    void pause();
    void resume();
    void setSpeedScale(float scale) { speed_ = scale > 0 ? scale : 0; }
    float getSpeedScale() const { return speed_; }

    void setMovementEventCallFunc(MovementEventCallback callback) { callback_ = std::move(callback); }

    int getMovementCount() const;
    const std::string& getCurrentMovementID() const { return movementId_; }
    int getCurrentMovementIndex() const { return index_; }
    // The frame on show within the current movement.
    int getCurrentFrameIndex() const { return frame_; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isComplete() const { return complete_; }

    // Called by the armature every frame.
    void update(float dt);

private:
    // Reports one event of the current movement. The first report of an update takes `keep`, so
    // the armature outlives a callback that frees it until the update returns.
    void emit(int type, RefPtr<Armature>& keep);

    Armature* armature_;
    MovementEventCallback callback_;
    int index_ = -1;
    std::string movementId_;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    double elapsed_ = 0;
    int frame_ = 0;
    float speed_ = 1;
    unsigned generation_ = 0; // bumped by every play and stop, so callbacks can replace the movement
};

class Armature : public Node {
public:
    // Null (with one log line per name) when no armature of that name is registered.
    static RefPtr<Armature> create(const std::string& name);
    ~Armature() override;
    const char* typeName() const override { return "Armature"; }

    virtual bool init(const std::string& name);
    using Node::init;

    ArmatureAnimation* getAnimation() const { return animation_.get(); }
    const std::string& getName() const { return name_; }
    const ArmatureData& getData() const { return *data_; }
    // The sprite that shows the current frame.
    Sprite* getDisplay() const { return display_.get(); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override { animation_->update(dt); }

private:
    friend class ArmatureAnimation;
    // Frames of each movement, looked up once (missing names show the placeholder).
    void showFrame(int movement, int frame);
    // Tells the scheduler whether the update has anything to do, so an armature that plays no
    // movement is skipped by every frame until a movement starts.
    void runningChanged();

    std::string name_;
    std::shared_ptr<const ArmatureData> data_; // shared with the registry; set by init
    std::vector<std::vector<RefPtr<SpriteFrame>>> frames_;
    RefPtr<Sprite> display_;
    std::unique_ptr<ArmatureAnimation> animation_;
    bool idle_ = false; // what the scheduler was last told
};

} // namespace engine
