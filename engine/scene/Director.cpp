#include "engine/scene/Director.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/KeypadDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TouchDispatcher.h"

namespace engine {

namespace {
constexpr Size kDesignSize{800.f, 480.f};
} // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes freed during static destruction still reach their managers.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(makeRef<Scheduler>()), actionManager_(makeRef<ActionManager>()),
      touchDispatcher_(new TouchDispatcher()), keypadDispatcher_(new KeypadDispatcher()) {
    ActionManager* am = actionManager_.get();
    scheduler_->scheduleUpdate(am, Scheduler::kPrioritySystem, false, [am](float dt) { am->update(dt); });
    // Room for a screen change's worth of removals before the first growth.
    detached_.reserve(64);
    releasing_.reserve(64);
}

void Director::reset() {
    if (inFrame_) logError("Director::reset called inside a frame");
    next_ = nullptr;
    hasNext_ = false;
    if (running_) {
        RefPtr<Scene> old = std::move(running_);
        running_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        // Behind what was removed before it, whose destructors may still reach the scene's
        // controller (the owner of the player).
        releaseAtFrameEnd(std::move(old));
    }
    releaseDetachedNodes();
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->setDispatchEvents(false);
    touchDispatcher_->setDispatchEvents(true);
    keypadDispatcher_->removeAllDelegates();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.f);
    clock_.reset();
    renderer_ = nullptr;
    pictureArea_ = Rect();
    winSize_ = kDesignSize;
    pending_ = 0.0;
    animationInterval_ = kFixedStep;
    deltaTime_ = 0.f;
    frameCount_ = 0;
    animating_ = true;
}

void Director::setScene(RefPtr<Scene> scene) {
    RefPtr<Scene> old = std::move(running_);
    running_ = nullptr;
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        // After the nodes removed before it: their destructors may reach into it.
        releaseAtFrameEnd(std::move(old));
    }
    running_ = std::move(scene);
    if (running_) {
        running_->onEnter();
        if (running_ && running_->isRunning()) running_->onEnterTransitionDidFinish();
    }
}

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) {
        logWarning("Director::runWithScene without a scene");
        return;
    }
    replaceScene(std::move(scene));
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (inFrame_) {
        // A later call in the same frame overwrites an earlier one, so the last scene wins. Null
        // is a valid request that leaves nothing running, which is why hasNext_ exists beside
        // next_.
        next_ = std::move(scene);
        hasNext_ = true;
        return;
    }
    setScene(std::move(scene));
}

void Director::setWinSize(const Size& size) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(size.width > 0.f) || !(size.height > 0.f)) {
        logWarning("Director::setWinSize: ignoring %gx%g", static_cast<double>(size.width),
                   static_cast<double>(size.height));
        return;
    }
    winSize_ = size;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) animationInterval_ = seconds;
}

void Director::advance(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    if (!animating_) {
        clock_.advance(seconds);
        return;
    }
    pending_ += seconds;
    // Whole frames that fit, with a little slack: 0.7 s is 42 frames even though 0.7 × 60 is a hair
    // below 42 in binary.
    const double frames = std::floor(pending_ / kFixedStep + 1e-6);
    // The remainder is settled before any frame runs, so callbacks see only the leftover. From
    // zero, advance(0.025) is 1.5 steps: one frame runs and about 0.0083 s stays for the next
    // call.
    pending_ -= frames * kFixedStep;
    // The slack above can count a frame that is a hair short, which would leave a tiny negative
    // remainder.
    if (pending_ < 0.0) pending_ = 0.0;
    for (double i = 0; i < frames; i += 1.0) {
        if (!animating_) {
            // A callback stopped the loop: the rest of the time passes without frames.
            clock_.advance((frames - i) * kFixedStep);
            break;
        }
        clock_.advance(kFixedStep);
        runFrame(static_cast<float>(kFixedStep));
    }
}

void Director::stepFrame(float dt) {
    if (!animating_) return;
    // A negative or non-finite dt still gives a frame, of zero length, so the scheduler runs and
    // the frame count grows.
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    clock_.advance(dt);
    runFrame(dt);
}

void Director::runFrame(float dt) {
    deltaTime_ = dt;
    ++frameCount_;
    inFrame_ = true;
    scheduler_->update(dt);
    inFrame_ = false;
    if (hasNext_) {
        hasNext_ = false;
        setScene(std::move(next_));
        next_ = nullptr;
    }
    releaseDetachedNodes();
}

void Director::releaseAtFrameEnd(RefPtr<Node> node) {
    if (node) detached_.push_back(std::move(node));
}

void Director::releaseDetachedNodes() {
    // A destructor that removes nodes of its own adds to the other list; the loop takes those too.
    if (inRelease_) return;
    inRelease_ = true;
    while (!detached_.empty()) {
        releasing_.swap(detached_);
        releasing_.clear();
    }
    inRelease_ = false;
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame();
    if (running_) running_->visit(*renderer_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    drawBars();
    renderer_->endFrame();
}

void Director::setPictureArea(const Rect& area, Color4B barColor) {
    pictureArea_ = area;
    barColor_ = barColor;
}

void Director::drawBars() {
    if (pictureArea_.size.width <= 0.f || pictureArea_.size.height <= 0.f) return;
    // Up to four strips around the area: the full-height ones left and right, then the ones above
    // and below between them. A strip thinner than a tenth of a point is rounding, not a bar.
    const float left = pictureArea_.getMinX(), right = pictureArea_.getMaxX();
    const float bottom = pictureArea_.getMinY(), top = pictureArea_.getMaxY();
    const Rect strips[] = {{0.f, 0.f, left, winSize_.height},
                           {right, 0.f, winSize_.width - right, winSize_.height},
                           {left, 0.f, right - left, bottom},
                           {left, top, right - left, winSize_.height - top}};
    Vertex quads[4 * 4];
    int count = 0;
    for (const Rect& strip : strips) {
        if (strip.size.width < 0.1f || strip.size.height < 0.1f) continue;
        makeQuad(quads + 4 * count, strip, AffineTransform::IDENTITY, Rect(0.f, 0.f, 1.f, 1.f), barColor_);
        ++count;
    }
    if (count > 0) renderer_->drawQuads(nullptr, quads, count);
}

} // namespace engine
