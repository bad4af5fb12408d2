// Callbacks that remove the node calling back, or its whole screen: nothing freed is touched,
// nothing is skipped or run twice. Meant to run under ASan/UBSan as well.

#include <gtest/gtest.h>

#include "engine/scene/Actions.h"
#include "engine/scene/KeypadDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TouchDispatcher.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// A screen as the game builds them: a layer with a panel and a button-like child.
class Screen : public Layer {
public:
    static RefPtr<Screen> create(std::function<bool(Screen*)> onTouch = nullptr) {
        auto s = makeRef<Screen>();
        s->init();
        s->onTouch_ = std::move(onTouch);
        auto panel = Probe::create(5);
        auto button = Probe::create(1);
        panel->addChild(button);
        s->addChild(panel);
        s->panel = panel.get();
        s->button = button.get();
        return s;
    }
    Screen() { ++liveProbes(); }
    // Game screens stop their timers and switch input off in their destructors.
    ~Screen() override {
        unscheduleAllSelectors();
        setTouchEnabled(false);
        setKeypadEnabled(false);
        --liveProbes();
    }
    bool onTouchBegan(Touch*) override {
        ++touches;
        return onTouch_ ? onTouch_(this) : false;
    }
    void onTouchEnded(Touch*) override { ++ended; }
    void keyBackClicked() override {
        ++backs;
        if (onBack) onBack(this);
    }

    Probe* panel = nullptr;
    Probe* button = nullptr;
    int touches = 0, ended = 0, backs = 0;
    std::function<void(Screen*)> onBack;

private:
    std::function<bool(Screen*)> onTouch_;
};

using RemovalSafety = EngineTest;

TEST_F(RemovalSafety, TouchHandlerRemovesItsOwnScreen) {
    int below = 0;
    auto under = Screen::create([&](Screen*) { return ++below, false; });
    auto top = Screen::create([](Screen* self) {
        self->removeFromParentAndCleanup(true); // drops the last owner while we are inside it
        return true;
    });
    scene->addChild(under);
    scene->addChild(top);
    under->setTouchEnabled(true);
    top->setTouchEnabled(true);
    Screen* topRaw = top.get();
    top = nullptr; // only the scene owns it now
    director()->getTouchDispatcher()->touchBegan(1, {1, 1});
    EXPECT_EQ(below, 1); // not swallowing: the screen below still hears the touch
    director()->getTouchDispatcher()->touchEnded(1, {1, 1});
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0].get(), static_cast<Node*>(under.get()));
    EXPECT_FALSE(director()->getTouchDispatcher()->hasDelegate(topRaw));
}

TEST_F(RemovalSafety, SwallowingButtonRemovesTheScreenThatHoldsIt) {
    // A button handler at menu priority that closes the screen holding both it and another
    // handler of the same screen: the other handler must not be called any more.
    auto screen = Screen::create([](Screen*) { return true; });
    scene->addChild(screen);
    screen->setTouchEnabled(true);
    struct Button : Layer {
        Screen* screen = nullptr;
        int presses = 0;
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchEnded(Touch*) override {
            ++presses;
            screen->getParent()->removeChild(screen);
        }
    };
    auto button = makeRef<Button>();
    button->init();
    button->screen = screen.get();
    screen->panel->addChild(button);
    button->setTouchEnabled(true);
    button->setTouchPriority(TouchDispatcher::kMenuPriority);
    button.reset(); // owned by the panel only
    screen.reset(); // owned by the scene only
    director()->getTouchDispatcher()->touchBegan(1, {1, 1});
    director()->getTouchDispatcher()->touchEnded(1, {1, 1});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(director()->getTouchDispatcher()->delegateCount(), 0u);
    frames(1); // removed between frames: freed at the end of the next one
    EXPECT_EQ(liveProbes(), 0);
}

TEST_F(RemovalSafety, BackKeyClosesItsScreen) {
    auto a = Screen::create();
    auto b = Screen::create();
    a->onBack = [](Screen* self) { self->removeFromParent(); };
    scene->addChild(a);
    scene->addChild(b);
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    Screen* bRaw = b.get();
    a.reset();
    b.reset();
    director()->getKeypadDispatcher()->dispatchBack();
    EXPECT_EQ(bRaw->backs, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(RemovalSafety, ActionCallbackRemovesItsNodeAndTheWholeScreen) {
    auto screen = Screen::create();
    auto other = Screen::create();
    scene->addChild(screen);
    scene->addChild(other);
    int after = 0, otherRuns = 0, panelRuns = 0;
    // The button's sequence closes the screen; the panel's action, due in the same frame and
    // stepped later in the pass, must not run; the other screen's must.
    screen->button->runAction(Sequence::create({DelayTime::create(0.5f), CallFuncN::create([&](Node* n) {
                                                    n->removeFromParentAndCleanup(true);
                                                    scene->removeChild(screen.get());
                                                    screen.reset();
                                                }),
                                                CallFunc::create([&] { ++after; })}));
    screen->panel->runAction(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++panelRuns; })}));
    screen->schedule([&](float) { ++panelRuns; }, 0.5f, "late");
    other->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++otherRuns; })}));
    frames(60);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(panelRuns, 0);
    EXPECT_EQ(otherRuns, 1);
    EXPECT_FALSE(screen);
    other.reset();
    scene->removeAllChildren();
    frames(1);
    EXPECT_EQ(liveProbes(), 0);
}

TEST_F(RemovalSafety, TimerCallbackRemovesItsScreenAndSiblingTimersStop) {
    auto screen = Screen::create();
    scene->addChild(screen);
    int firstRuns = 0, siblingRuns = 0, survivorRuns = 0;
    auto survivor = Probe::create();
    scene->addChild(survivor);
    // Scheduled in this order, all due on the same frame.
    screen->schedule(
        [&](float) {
            ++firstRuns;
            screen->removeFromParent();
            screen.reset();
        },
        1.f, "close");
    screen->button->schedule([&](float) { ++siblingRuns; }, 1.f, "blink");
    screen->panel->scheduleOnce([&](float) { ++siblingRuns; }, 1.f, "once");
    survivor->schedule([&](float) { ++survivorRuns; }, 1.f, "tick");
    frames(180);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(siblingRuns, 0);
    EXPECT_EQ(survivorRuns, 3);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 1u);
    survivor.reset();
    scene->removeAllChildren();
    frames(1);
    EXPECT_EQ(liveProbes(), 0);
}

TEST_F(RemovalSafety, UpdateThatRemovesTheNextUpdaterSkipsIt) {
    struct Killer : Probe {
        RefPtr<Node> victim;
        int* runs = nullptr;
        void update(float) override {
            ++*runs;
            if (victim) victim->removeFromParent();
            victim = nullptr;
        }
    };
    int killerRuns = 0, victimRuns = 0;
    auto killer = makeRef<Killer>();
    auto victim = makeRef<Killer>();
    killer->runs = &killerRuns;
    victim->runs = &victimRuns;
    scene->addChild(killer);
    scene->addChild(victim);
    killer->scheduleUpdate();
    victim->scheduleUpdate();
    killer->victim = victim;
    victim.reset(); // the scene and the scheduler own it now
    frames(3);
    EXPECT_EQ(killerRuns, 3);
    EXPECT_EQ(victimRuns, 0);
    EXPECT_EQ(liveProbes(), 1); // freed once the pass was over
    killer.reset();
    scene->removeAllChildren();
}

TEST_F(RemovalSafety, ReplacingTheSceneFromATimerWaitsForTheEndOfTheFrame) {
    auto screen = Screen::create();
    scene->addChild(screen);
    auto next = Scene::create();
    int laterTimer = 0;
    screen->scheduleOnce([&](float) { director()->replaceScene(next); }, 0.5f, "go");
    screen->scheduleOnce([&](float) { ++laterTimer; }, 0.5f, "same-frame");
    screen.reset();
    Scene* old = scene.get();
    scene.reset();
    frames(30);
    EXPECT_EQ(laterTimer, 1); // the frame finishes on the old scene
    EXPECT_EQ(director()->getRunningScene(), next.get());
    EXPECT_NE(director()->getRunningScene(), old);
    EXPECT_EQ(liveProbes(), 0);
}

TEST_F(RemovalSafety, AScreenRemovedInItsOwnCallbackLivesUntilTheFrameEnds) {
    auto screen = Screen::create();
    scene->addChild(screen);
    Screen* raw = screen.get();
    bool removed = false, aliveAfter = false;
    screen->button->runAction(Sequence::create({DelayTime::create(0.5f), CallFuncN::create([&](Node* button) {
                                                    Node* self = button->getParent()->getParent();
                                                    self->removeFromParentAndCleanup(true);
                                                    screen.reset(); // the scene held the last other reference
                                                    // Out of the tree at once, but still there to finish on.
                                                    EXPECT_EQ(self->getParent(), nullptr);
                                                    EXPECT_FALSE(self->isRunning());
                                                    EXPECT_FALSE(scene->isAncestorOf(self));
                                                    raw->touches = 7;
                                                    removed = true;
                                                })}));
    // Updates run after the actions of the same frame: the screen is still alive for them.
    struct Watcher : Probe {
        std::function<void()> onUpdate;
        void update(float) override { onUpdate(); }
    };
    auto watcher = makeRef<Watcher>();
    watcher->onUpdate = [&] {
        if (!removed || aliveAfter) return;
        aliveAfter = raw->touches == 7 && liveProbes() == 4 && director()->detachedNodeCount() == 1;
    };
    scene->addChild(watcher);
    watcher->scheduleUpdate();
    frames(30);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(aliveAfter);
    // Freed once that frame was over: only the watcher is left, and nothing waits.
    EXPECT_EQ(liveProbes(), 1);
    EXPECT_EQ(director()->detachedNodeCount(), 0u);
    watcher = nullptr;
}

TEST_F(RemovalSafety, RemovalsBetweenFramesWaitForTheNextFrameEndOrAReset) {
    // A touch removes its screen; a cell-like node leaves one parent for another meanwhile.
    auto top = Screen::create([](Screen* self) {
        self->removeFromParentAndCleanup(true);
        return true;
    });
    auto moved = Probe::create();
    top->panel->addChild(moved);
    scene->addChild(top);
    top->setTouchEnabled(true);
    top = nullptr;
    director()->getTouchDispatcher()->touchBegan(1, {1, 1});
    moved->removeFromParentAndCleanup(false);
    scene->addChild(moved);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(liveProbes(), 4);
    frames(1);
    EXPECT_EQ(liveProbes(), 1); // the screen went, the node that found a new parent stays
    EXPECT_EQ(moved->getParent(), scene.get());
    EXPECT_TRUE(moved->isRunning());

    // A destructor that removes nodes of its own: they go in the same release.
    struct Owner : Probe {
        RefPtr<Node> other;
        ~Owner() override {
            if (other) other->removeFromParent();
        }
    };
    auto owner = makeRef<Owner>();
    owner->other = moved;
    scene->addChild(owner);
    owner->removeFromParent();
    owner = nullptr;
    moved = nullptr;
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(liveProbes(), 0);

    // A test or a shutdown that runs no frame: reset lets go of what waits.
    auto left = Probe::create();
    scene->addChild(left);
    left->removeFromParent();
    left = nullptr;
    EXPECT_EQ(director()->detachedNodeCount(), 1u);
    director()->reset();
    EXPECT_EQ(director()->detachedNodeCount(), 0u);
    EXPECT_EQ(liveProbes(), 0);
}

TEST_F(RemovalSafety, ResetDropsEverything) {
    auto screen = Screen::create();
    scene->addChild(screen);
    screen->setTouchEnabled(true);
    screen->setKeypadEnabled(true);
    screen->button->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    screen->schedule([](float) {}, 1.f, "t");
    screen.reset();
    scene.reset();
    director()->reset();
    EXPECT_EQ(liveProbes(), 0);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getTouchDispatcher()->delegateCount(), 0u);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
    director()->advance(1.0); // the action manager still runs after a reset
    auto n = Probe::create();
    auto fresh = Scene::create();
    director()->runWithScene(fresh);
    fresh->addChild(n);
    n->runAction(MoveTo::create(0.5f, {5, 5}));
    frames(30);
    EXPECT_EQ(n->getPosition(), (Vec2{5, 5}));
    n.reset();
    scene = fresh;
}

} // namespace
