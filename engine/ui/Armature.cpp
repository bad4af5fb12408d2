/*
 * Plays frame-by-frame movements on a single child sprite. Armature::init takes the shared data
 * and resolves the frames of each movement once; ArmatureAnimation then turns elapsed time into a
 * frame index, and showFrame puts that picture on the sprite. Play, stop, pause and resume change
 * the playing state first and then call runningChanged, which passes it to the scheduler as idle
 * or busy. Events go out from update only, and since a callback may start or stop a movement,
 * update checks generation_ after a report before it goes on.
 */
#include "engine/ui/Armature.h"

#include "engine/base/Log.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/ArmatureDataManager.h"

#include <algorithm>

namespace engine {

RefPtr<Armature> Armature::create(const std::string& name) {
    auto a = makeRef<Armature>();
    return a->init(name) ? a : nullptr;
}

Armature::~Armature() = default;

// On failure the object has neither display_ nor animation_, so it must be discarded, as create
// does.
bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    auto data = ArmatureDataManager::getInstance()->shareArmatureData(name);
    if (!data) {
        if (logOnce("missing armature: " + name)) logWarning("missing armature: %s", name.c_str());
        return false;
    }
    name_ = name;
    data_ = std::move(data);
    // One list is added per movement, in the same order, so a movement index is valid for both
    // frames_ and data_->movements.
    for (const auto& m : data_->movements) {
        std::vector<RefPtr<SpriteFrame>> list;
        for (const auto& f : m.frames)
            list.push_back(Sprite::frameOrPlaceholder(f));
        frames_.push_back(std::move(list));
    }
    Size size(data_->width, data_->height);
    if (size.width <= 0 || size.height <= 0) size = frames_.front().front()->getOriginalSize();
    setContentSize(size);
    setAnchorPoint(Vec2(data_->anchorX, data_->anchorY));
    display_ = Sprite::create();
    display_->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(display_.get());
    animation_ = std::make_unique<ArmatureAnimation>(this);
    showFrame(0, 0);
    return true;
}

// An unknown movement, or one without frames, leaves the picture alone. The frame index is
// clamped: asking for 9 in a list of 4 shows index 3.
void Armature::showFrame(int movement, int frame) {
    if (movement < 0 || static_cast<std::size_t>(movement) >= frames_.size()) return;
    const auto& list = frames_[static_cast<std::size_t>(movement)];
    if (list.empty()) return;
    const auto i = static_cast<std::size_t>(std::clamp(frame, 0, static_cast<int>(list.size()) - 1));
    // A movement holds each picture for several frame steps: only a new one is set.
    if (display_->isFrameDisplayed(list[i].get()) && !list[i]->isPlaceholder()) return;
    display_->setDisplayFrame(list[i]);
    if (list[i]->isPlaceholder())
        display_->setSpriteFrame(data_->movements[static_cast<std::size_t>(movement)].frames[i]);
}

// Does nothing while the node is not running, since onEnter brings the scheduler up to date later.
void Armature::runningChanged() {
    if (!isRunning()) return;
    const bool idle = !animation_->isPlaying();
    if (idle == idle_) return;
    idle_ = idle;
    getScheduler()->setUpdateIdle(this, idle);
}

void Armature::onEnter() {
    Node::onEnter();
    // An idle_ left at true from an earlier stay would match an armature at rest, so
    // runningChanged would report nothing and the new update would be called every frame.
    scheduleUpdate();
    // A fresh entry is busy; it rests at once if no movement plays.
    idle_ = false;
    runningChanged();
}

void Armature::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

int ArmatureAnimation::getMovementCount() const {
    return static_cast<int>(armature_->data_->movements.size());
}

// An index out of range changes nothing, so the current movement plays on. A valid one restarts
// from frame 0 even if it is already playing, and lifts a pause.
void ArmatureAnimation::playByIndex(int index, int, int, int loop, int) {
    const auto& movements = armature_->data_->movements;
    if (index < 0 || static_cast<std::size_t>(index) >= movements.size()) {
        if (logOnce("armature movement: " + armature_->name_ + ":" + std::to_string(index)))
            logWarning("armature %s has no movement %d", armature_->name_.c_str(), index);
        return;
    }
    const auto& m = movements[static_cast<std::size_t>(index)];
    ++generation_;
    index_ = index;
    movementId_ = m.name;
    loop_ = loop < 0 ? m.loop : loop != 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    startPending_ = true;
    elapsed_ = 0;
    frame_ = 0;
    armature_->showFrame(index_, 0);
    armature_->runningChanged();
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop,
                             int tweenEasing) {
    const auto& movements = armature_->data_->movements;
    for (std::size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].name == name) {
            playByIndex(static_cast<int>(i), durationTo, durationTween, loop, tweenEasing);
            return;
        }
    }
    if (logOnce("armature movement: " + armature_->name_ + ":" + name))
        logWarning("armature %s has no movement \"%s\"", armature_->name_.c_str(), name.c_str());
}

// The picture, index and elapsed time stay as they are and no event is reported; a start not yet
// reported is dropped. resume() does not undo this, only a new play does.
void ArmatureAnimation::stop() {
    ++generation_;
    playing_ = false;
    startPending_ = false;
    armature_->runningChanged();
}

void ArmatureAnimation::pause() {
    paused_ = true;
    armature_->runningChanged();
}

void ArmatureAnimation::resume() {
    paused_ = false;
    armature_->runningChanged();
}

void ArmatureAnimation::emit(int type, RefPtr<Armature>& keep) {
    if (!callback_) return;
    if (!keep) keep.reset(armature_);
    // Copies: the callback may replace itself or start another movement.
    auto fn = callback_;
    const std::string id = movementId_;
    fn(armature_, type, id);
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || index_ < 0) return;
    // Every report below is of the movement playing now: one that starts another returns.
    RefPtr<Armature> keep;
    const unsigned gen = generation_;
    if (startPending_) {
        startPending_ = false;
        emit(START, keep);
        if (gen != generation_ || !playing_) return;
    }
    const auto& m = armature_->data_->movements[static_cast<std::size_t>(index_)];
    const int count = static_cast<int>(m.frames.size());
    const double cycle = static_cast<double>(count) / static_cast<double>(m.fps);
    elapsed_ += static_cast<double>(dt) * speed_;
    // A hair of slack so n frames at fps end on the step where n / fps seconds have passed.
    constexpr double kSlack = 1e-6;
    if (!loop_) {
        if (elapsed_ + kSlack >= cycle) {
            frame_ = count - 1;
            armature_->showFrame(index_, frame_);
            // The state is settled before the report, so a movement started by the callback is not
            // overwritten afterwards.
            playing_ = false;
            complete_ = true;
            armature_->runningChanged();
            emit(COMPLETE, keep);
            return;
        }
    } else {
        // A long step reports each cycle it spans. 12 frames at 24 fps make a 0.5 s cycle, so a
        // step of 1.2 s from zero reports twice, leaves 0.2 s and shows frame 4 (0.2 × 24 = 4.8,
        // truncated).
        while (elapsed_ + kSlack >= cycle && cycle > 0) {
            elapsed_ -= cycle;
            // The slack can end a cycle a hair early, which would leave a tiny negative remainder.
            if (elapsed_ < 0) elapsed_ = 0;
            emit(LOOP_COMPLETE, keep);
            if (gen != generation_ || !playing_) return;
        }
    }
    // Truncation, clamped at 0, is the floor clamped at 0, without a call to floor every step.
    const int frame = std::clamp(static_cast<int>((elapsed_ + kSlack) * m.fps), 0, count - 1);
    // The display already shows frame_ of this movement (playByIndex showed its first).
    if (frame == frame_) return;
    frame_ = frame;
    armature_->showFrame(index_, frame_);
}

} // namespace engine
