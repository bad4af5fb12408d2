// Timers and per-frame updates: remainders, one-shots, keys, pausing, frame order.

#include <gtest/gtest.h>

#include "engine/scene/Actions.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

class Timers : public EngineTest {
protected:
    // The base setup comes first because the node is added to its scene. Timers advance only for
    // nodes in the running scene, so each test starts with a node that ticks.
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

TEST_F(Timers, IntervalTimersKeepTheRemainderAndNeverDrift) {
    struct Case {
        // The expected values follow from 60 frames a second. For 0.7 s the first firing is on
        // frame 0.7 * 60 = 42, and 100 / 0.7 = 142.86 gives 142 whole firings.
        float interval;
        int firstFrame;
        int firingsIn100s;
    };
    const Case cases[] = {
        {1.f, 60, 100}, {0.25f, 15, 400}, {0.3f, 18, 333}, {0.05f, 3, 2000}, {0.7f, 42, 142}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        int n = 0;
        std::vector<float> dts;
        node->schedule(
            [&](float dt) {
                ++n;
                dts.push_back(dt);
            },
            c.interval, "t");
        frames(c.firstFrame - 1);
        EXPECT_EQ(n, 0);
        frames(1);
        EXPECT_EQ(n, 1);
        // This runs the rest of the 100 seconds, 99.3 s in the 0.7 case. A timer that slipped one
        // frame per firing would need four frames instead of three for 0.05 s and reach only about
        // 1500 firings, not 2000.
        director()->advance(100.0 - c.firstFrame * kFrame);
        EXPECT_EQ(n, c.firingsIn100s);
        EXPECT_FLOAT_EQ(dts.front(), c.interval); // the callback is told the interval
        // The callback captures n and dts by reference, so the timer has to go before they leave
        // scope at the end of the loop body.
        node->unschedule("t");
    }
}

TEST_F(Timers, LongFramesFireOncePerIntervalSpanned) {
    int n = 0;
    node->schedule([&](float) { ++n; }, 1.f, "t");
    // Three whole intervals fit into 3.5 s and 0.5 s is carried over, so the next half second
    // completes the fourth.
    director()->stepFrame(3.5f);
    EXPECT_EQ(n, 3);
    director()->stepFrame(0.5f);
    EXPECT_EQ(n, 4);
}

TEST_F(Timers, OneShotFiresOnceAfterItsDelay) {
    int n = 0;
    node->scheduleOnce([&](float) { ++n; }, 1.5f, "once");
    frames(89);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(node->isScheduled("once"));
    frames(1);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    frames(200);
    EXPECT_EQ(n, 1);
}

TEST_F(Timers, RepeatAndDelayCountFirings) {
    int n = 0;
    // The repeat count of 2 is on top of the first firing, giving three in all, on frames 60, 90
    // and 120.
    node->schedule([&](float) { ++n; }, 0.5f, 2, 1.0f, "r"); // at 1.0, 1.5, 2.0
    frames(59);
    EXPECT_EQ(n, 0);
    frames(1);
    EXPECT_EQ(n, 1);
    frames(60);
    EXPECT_EQ(n, 3);
    frames(120);
    EXPECT_EQ(n, 3);
}

TEST_F(Timers, KeysReplaceAndUnscheduleInsideTheirOwnCallback) {
    int a = 0, b = 0;
    node->schedule([&](float) { ++a; }, 0.5f, "k");
    node->schedule([&](float) { ++b; }, 0.5f, "k"); // replaces the first
    frames(30);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    // A callback that reschedules its own key: the old one stops, the new one counts from now.
    int c = 0, d = 0;
    node->schedule(
        [&](float) {
            ++c;
            // This replaces the timer whose callback is running. It happens on frame 15, so the
            // new one-second timer is due on frame 75, after 59 quiet frames.
            node->schedule([&](float) { ++d; }, 1.f, "self");
        },
        0.25f, "self");
    frames(15);
    EXPECT_EQ(c, 1);
    frames(59);
    EXPECT_EQ(d, 0);
    frames(1);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(c, 1);

    int e = 0;
    node->schedule(
        [&](float) {
            ++e;
            // The call also removes the "k" and "self" timers left from above, which is why the
            // scheduler ends up with none.
            node->unscheduleAllSelectors();
        },
        0.f, "stop");
    frames(5);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
}

TEST_F(Timers, AFrameRunsActionsThenUpdatesByPriorityThenTimers) {
    std::vector<std::string> order;
    struct Updater : Probe {
        std::vector<std::string>* order = nullptr;
        std::string name;
        void update(float) override { order->push_back(name); }
    };
    auto late = makeRef<Updater>();
    late->order = &order;
    late->name = "update+5";
    auto early = makeRef<Updater>();
    early->order = &order;
    early->name = "update-5";
    scene->addChild(late);
    scene->addChild(early);
    // Registration runs in exactly the reverse of the expected order: timer, +5, -5, action. The
    // result can therefore only come from the frame's phases and the priorities.
    node->schedule([&](float) { order.push_back("timer"); }, 0.f, "t");
    late->scheduleUpdateWithPriority(5);
    early->scheduleUpdateWithPriority(-5);
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.f), CallFunc::create([&] { order.push_back("action"); })})));
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update-5", "update+5", "timer"}));
    late->unscheduleUpdate();
    order.clear();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"action", "update-5", "timer"}));
}

TEST_F(Timers, StoppedAnimationFreezesFramesButNotTheWallClock) {
    director()->getClock().setUnix(1000);
    int n = 0;
    node->schedule([&](float) { ++n; }, 1.f, "t");
    director()->stopAnimation();
    director()->advance(10.0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(director()->getClock().unixNow(), 1010);
    director()->startAnimation();
    director()->advance(1.0);
    // The ten stopped seconds are not made up afterwards; only the second after the restart
    // counts, giving one firing and 60 frames.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(director()->getClock().unixNow(), 1011);
    EXPECT_EQ(director()->getFrameCount(), 60u);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), static_cast<float>(kFrame));
}

TEST_F(Timers, AdvanceKeepsTheFractionOfAFrame) {
    director()->advance(0.01);
    EXPECT_EQ(director()->getFrameCount(), 0u);
    director()->advance(0.01);
    EXPECT_EQ(director()->getFrameCount(), 1u);
    director()->advance(0.5);
    // The total is 0.7 s, or 42 frames. Dropping the fraction at each call would give 0 + 0 + 30 +
    // 10 = 40.
    director()->advance(0.2 - 0.02);
    EXPECT_EQ(director()->getFrameCount(), 42u);
}

} // namespace
