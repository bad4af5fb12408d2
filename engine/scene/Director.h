#pragma once
// The frame loop and the services every node reaches: the running scene, the window size, the
// scheduler, the action manager, the input dispatchers and the clock. One per process.
//
// Tests, the headless runner and benchmarks drive it with advance(seconds), which steps fixed
// 1/60 s frames and keeps the fraction for the next call; the SDL host calls stepFrame(dt) with
// real frame times and drawScene() with its renderer.
//
// A node taken out of the tree leaves it at once: look-ups, z-order, touch dispatch and its exit
// and cleanup calls see it gone. Only the last reference waits: the parent hands it to the
// Director, which lets go at the end of the frame (after timers, actions and updates) or at
// reset(). So a callback may remove its own node or screen and still finish on a live object;
// input that arrives between frames is released at the end of the next one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

class Director {
public:
    static constexpr double kFixedStep = 1.0 / 60.0;

    static Director* getInstance();

    // Back to a fresh start for the next test: the scene is exited, cleaned up and dropped (and
    // with it every node removed and not yet let go), every timer, action and input delegate
    // goes, the clock restarts, animation runs, the window is the 800 × 480 design size. Not to
    // be called from inside a frame or a callback.
    void reset();

    // Enters `scene` now (when nothing runs yet) or replaces the running one.
    void runWithScene(RefPtr<Scene> scene);
    // Exits and cleans up the running scene and enters `scene`. Called during a frame (from a
    // timer, action or update), the switch happens at the end of that frame.
    void replaceScene(RefPtr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }

    void setWinSize(const Size& size);
    const Size& getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }
    Clock& getClock() { return clock_; }
    const Clock& getClock() const { return clock_; }

    // Steps as many fixed 1/60 s frames as fit into the time given plus the remainder of earlier
    // calls. While animation is stopped no frame runs, but the clock still moves (the world goes
    // on while the game is in the background).
    void advance(double seconds);
    // One frame of `dt` seconds: clock, actions, updates, timers. Ignored while animation is stopped.
    void stepFrame(float dt);
    // Draws the running scene into the renderer set with setRenderer (nothing without one).
    void drawScene();
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    // The part of the window the scene's picture is meant for (window points, y up); drawScene
    // paints what lies outside it with `barColor`, over anything the scene drew there. An empty
    // area (the default, and after reset()) paints nothing.
    void setPictureArea(const Rect& area, Color4B barColor = Color4B(0, 0, 0, 255));
    const Rect& getPictureArea() const { return pictureArea_; }
    Renderer* getRenderer() const { return renderer_; }

    // The dt of the last frame.
    float getDeltaTime() const { return deltaTime_; }
    uint64_t getFrameCount() const { return frameCount_; }
    // Time left over by advance() that did not fill a frame.
    double getPendingTime() const { return pending_; }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // The host's target frame interval (the fixed step of advance() is always 1/60 s).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // True while a frame is being stepped.
    bool isInFrame() const { return inFrame_; }

    // Holds a node just taken out of the tree until the frame's end (Node's removals call it).
    void releaseAtFrameEnd(RefPtr<Node> node);
    // Lets go of the nodes held since the last frame's end; what their destructors remove in
    // turn goes too. Frames and reset() call it; a test that runs no frame may as well.
    void releaseDetachedNodes();
    // Nodes removed and not yet let go.
    std::size_t detachedNodeCount() const { return detached_.size(); }

private:
    Director();
    ~Director() = delete; // lives for the whole process
    void setScene(RefPtr<Scene> scene);
    void runFrame(float dt); // the clock has already moved
    void drawBars();

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    TouchDispatcher* touchDispatcher_;
    KeypadDispatcher* keypadDispatcher_;
    Clock clock_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_; // replaceScene during a frame
    // Removed nodes, in the order they left; the two lists swap while releasing, and both keep
    // their storage, so a frame that removes nothing costs a size check.
    std::vector<RefPtr<Node>> detached_;
    std::vector<RefPtr<Node>> releasing_;
    bool inRelease_ = false;
    bool hasNext_ = false;
    Renderer* renderer_ = nullptr;
    Rect pictureArea_;
    Color4B barColor_{0, 0, 0, 255};
    Size winSize_{800.f, 480.f};
    double pending_ = 0.0;
    double animationInterval_ = kFixedStep;
    float deltaTime_ = 0.f;
    uint64_t frameCount_ = 0;
    bool animating_ = true;
    bool inFrame_ = false;
};

} // namespace engine
