// Actions: exact ends, callbacks exactly once, stopped actions silent, repeats carry the remainder.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/scene/ActionManager.h"
#include "engine/scene/Actions.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// Runs scripted actions on a probe node in a live scene and checks when callbacks fire, where node
// values end and what the action manager still holds. Each test starts actions through the node,
// moves time with the fixture's frame helpers or the director, then reads the node back. The
// expected frame numbers follow from a 60 Hz step: a duration in seconds times 60, rounded up. The
// probe is created and added to the scene after the base setup has run, and its reference is
// dropped before the base teardown.
class Actions : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Probe::create();
        scene->addChild(node);
    }
    void TearDown() override {
        node = nullptr;
        EngineTest::TearDown();
    }
    RefPtr<Probe> node;
};

TEST_F(Actions, SequenceEndsInTheFrameWhereItsDurationHasPassed) {
    struct Case {
        std::vector<float> durations;
        int frame; // the frame in which the callback must run
    };
    // Total duration times 60, rounded up, gives the frame: 0.5 + 0.2 s is 42 frames, while three
    // steps of 0.12 s make 21.6 and so end in frame 22. A zero duration still needs one frame,
    // because starting an action does not run its callback.
    const Case cases[] = {
        {{0.5f, 0.2f}, 42}, {{0.25f, 0.25f}, 30},        {{0.3f}, 18},
        {{1.5f}, 90},       {{0.12f, 0.12f, 0.12f}, 22}, {{0.f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        std::vector<Sequence::Child> steps;
        for (float d : c.durations)
            steps.push_back(ScaleTo::create(d, 2.f));
        int calls = 0;
        steps.push_back(CallFunc::create([&] { ++calls; }));
        // The previous case left the scale at 2, so without this reset later cases would scale
        // from 2 to 2.
        node->setScale(1.f);
        node->runAction(Sequence::create(steps));
        // Stopping one frame short pins the end from both sides: nothing may have run yet, and the
        // next frame must run the callback and also remove the sequence.
        frames(c.frame - 1);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(node->numberOfRunningActions(), 1u);
        frames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        // Half a second more would expose a callback that fires again after the end.
        frames(30);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(Actions, IntervalActionsLandExactlyOnTheirTargets) {
    node->setPosition(10, 10);
    node->setOpacity(0);
    node->runAction(Spawn::create({MoveTo::create(0.7f, {333.3f, -12.5f}), FadeTo::create(0.3f, 200),
                                   RotateBy::create(0.5f, 45.f), ScaleTo::create(0.2f, 1.2f, -0.8f)}));
    // After 41 frames, about 0.683 s, the 0.5, 0.3 and 0.2 s children have ended but the 0.7 s
    // move has not. The finished values are compared exactly, so a last step that merely comes
    // close to its target fails.
    frames(41);
    EXPECT_NE(node->getPosition(), (Vec2{333.3f, -12.5f}));
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getRotation(), 45.f);
    EXPECT_EQ(node->getScaleX(), 1.2f);
    EXPECT_EQ(node->getScaleY(), -0.8f);
    frames(1);
    EXPECT_EQ(node->getPosition(), (Vec2{333.3f, -12.5f}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // A quarter second is 15 frames. The fade out starts from 200, and the fade in that follows
    // must reach 255 rather than return to that earlier opacity.
    node->runAction(FadeOut::create(0.25f));
    frames(15);
    EXPECT_EQ(node->getOpacity(), 0);
    node->runAction(FadeIn::create(0.25f));
    frames(15);
    EXPECT_EQ(node->getOpacity(), 255);
}

// Stops three identical sequences by pointer, by tag and all at once, 20 frames into a 30 frame
// delay.
TEST_F(Actions, StoppedActionsNeverCallBack) {
    int calls = 0;
    auto cb = [&] { ++calls; };
    auto a = node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(cb)}));
    auto b = node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(cb)}));
    b->setTag(9);
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create(cb)}))->setTag(10);
    frames(20);
    node->stopAction(a);
    EXPECT_EQ(node->getActionByTag(9), b);
    node->stopActionByTag(9);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->stopAllActions();
    // Runs well past the time at which all three callbacks would have been due.
    frames(60);
    EXPECT_EQ(calls, 0);
}

TEST_F(Actions, ACallbackThatStopsItsSequenceEndsItThere) {
    // The first callback stops everything: the second, due in the same frame, must not run.
    int second = 0, other = 0;
    auto other_node = Probe::create();
    scene->addChild(other_node);
    // Here the stop comes from inside the very sequence being stopped, and it also reaches a
    // second node whose callback is due in the same frame. That callback must stay silent too, so
    // a stop has to take effect at once and not after the frame.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
                                          n->stopAllActions();
                                          other_node->stopAllActions();
                                      }),
                                      CallFunc::create([&] { ++second; })}));
    other_node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++other; })}));
    frames(60);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(other, 0);
    // Both nodes lost their last action, so the manager must keep no entry for either.
    EXPECT_EQ(director()->getActionManager()->targetCount(), 0u);
}

TEST_F(Actions, ALongFrameRunsEveryCallbackOnceInOrder) {
    std::vector<int> order;
    node->runAction(
        Sequence::create({CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0.2f),
                          CallFunc::create([&] { order.push_back(2); }), MoveBy::create(0.3f, {1, 0}),
                          CallFunc::create([&] { order.push_back(3); })}));
    // One 2 s frame covers the whole 0.5 s sequence. Callbacks must still run in list order, and
    // the move must end at 1 without overshooting on the leftover time.
    director()->stepFrame(2.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(node->getPositionX(), 1.f);
}

TEST_F(Actions, RepeatsCountRunsAndRepeatForeverCarriesTheRemainder) {
    int repeated = 0, forever = 0;
    node->runAction(Repeat::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++repeated; })}), 3));
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.3f), CallFunc::create([&] { ++forever; })})));
    // Seventeen frames are about 0.283 s, just short of the 0.3 s round; the eighteenth completes
    // it.
    frames(17);
    EXPECT_EQ(forever, 0);
    frames(1);
    EXPECT_EQ(forever, 1);
    // Subtracting the 18 frames already run brings the total to 100 s. 100 / 0.3 is 333.3, hence
    // 333 full rounds; time lost at each restart would add up and lower the count.
    director()->advance(100.0 - 18 * kFrame);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(forever, 333); // no drift over 100 s
    // The counted repeat has left after its third run, while the endless one remains.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);

    auto spin = RepeatForever::create(RotateBy::create(1.f, 360.f));
    node->setRotation(0);
    node->runAction(spin);
    director()->stepFrame(2.5f); // two and a half turns in one frame
    // 2.5 s at 360 degrees per second is 900: rounds add up within one frame, and rotation is not
    // wrapped at 360.
    EXPECT_NEAR(node->getRotation(), 900.f, 1e-3);
}

// The inner sequence starts from a callback in frame 30 and must not be charged for that frame:
// 0.2 s is 12 frames, so it ends in frame 42, not 41.
TEST_F(Actions, AnActionStartedDuringAFrameRunsItsFullDuration) {
    int ended = 0, startedAt = -1, endedAt = -1;
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
                                          startedAt = static_cast<int>(director()->getFrameCount());
                                          node->runAction(Sequence::create(
                                              {DelayTime::create(0.2f), CallFunc::create([&] {
                                                   ++ended;
                                                   endedAt = static_cast<int>(director()->getFrameCount());
                                               })}));
                                      })}));
    frames(60);
    EXPECT_EQ(startedAt, 30);
    EXPECT_EQ(endedAt, 42);
    EXPECT_EQ(ended, 1);
}

TEST_F(Actions, TheManagerPlaysActionsAsTheActionsThemselvesDo) {
    // The manager runs its own flat copy of sequences, repeats and the common interval actions;
    // the same action stepped as an object on a twin node must give the same node every frame.
    using Make = std::function<RefPtr<Action>()>;
    // Factories rather than actions, because an action holds its target and progress, and each
    // node needs its own instance.
    const std::pair<const char*, Make> cases[] = {
        {"nested sequences and repeats",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.2f, {10, 5}),
                  Repeat::create(
                      Sequence::create({ScaleBy::create(0.1f, 1.5f), RotateTo::create(0.15f, -120.f)}), 3),
                  Sequence::create({FadeOut::create(0.1f), FadeIn::create(0.25f)}),
                  MoveTo::create(0.3f, {-4, 9})});
         }},
        {"a spawn inside a repeat forever",
         [] {
             return RepeatForever::create(Sequence::create(
                 {Spawn::create({MoveBy::create(0.25f, {3, 0}), FadeTo::create(0.1f, 40)}),
                  DelayTime::create(0.05f), RotateBy::create(0.2f, 33.f), ScaleTo::create(0.1f, 0.5f, 2.f)}));
         }},
        {"a long repeat of one step", [] { return Repeat::create(RotateBy::create(0.05f, 7.f), 400); }},
        {"a repeat forever of one step",
         [] {
             return RepeatForever::create(MoveBy::create(0.3f, {1, -1}));
         }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        auto twin = Probe::create();
        scene->addChild(twin);
        for (Node* n : {static_cast<Node*>(node.get()), static_cast<Node*>(twin.get())}) {
            n->setPosition(1, 2), n->setScale(1.f), n->setRotation(10.f), n->setOpacity(200);
        }
        node->runAction(make());
        RefPtr<Action> alone = make();
        // Started directly on the twin, so the manager does not drive this one and the loop below
        // has to step it.
        alone->startWithTarget(twin.get());
        // Uneven frames make the two paths split time differently: 0.31 s can cross several short
        // steps at once. The six add up to about 0.463 s, so 120 frames cover roughly 9.3 s.
        const float dts[] = {1 / 60.f, 1 / 60.f, 0.07f, 1 / 60.f, 0.31f, 1 / 30.f};
        for (int frame = 0; frame < 120; ++frame) {
            const float dt = dts[frame % 6];
            director()->stepFrame(dt);
            // A finished action is neither stepped nor stopped again, so the twin keeps its final
            // values while the manager's node is still compared.
            if (!alone->isDone()) {
                alone->step(dt);
                if (alone->isDone()) alone->stop();
            }
            SCOPED_TRACE(frame);
            ASSERT_NEAR(node->getPositionX(), twin->getPositionX(), 1e-3f);
            ASSERT_NEAR(node->getPositionY(), twin->getPositionY(), 1e-3f);
            ASSERT_NEAR(node->getScaleX(), twin->getScaleX(), 1e-4f);
            ASSERT_NEAR(node->getScaleY(), twin->getScaleY(), 1e-4f);
            ASSERT_NEAR(node->getRotation(), twin->getRotation(), 1e-2f);
            ASSERT_NEAR(node->getOpacity(), twin->getOpacity(), 1);
        }
        // Both outcomes occur: the nested case lasts 1.6 s and finishes, while 400 rounds of 0.05
        // s need 20 s and are still running, as are the endless ones.
        EXPECT_EQ(node->numberOfRunningActions() == 0, alone->isDone());
        // Unfinished actions would otherwise carry on into the next case, which reuses this node.
        node->stopAllActions();
        twin->removeFromParent();
    }
}

TEST_F(Actions, RunningTheSameActionTwiceIsIgnored) {
    auto move = MoveBy::create(0.5f, {30, 0});
    node->runAction(move);
    node->runAction(move);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);
}

} // namespace
