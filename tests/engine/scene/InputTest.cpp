// Touch dispatch by priority with swallowing and claimed-touch routing; the back key.

#include <gtest/gtest.h>

#include "engine/scene/KeypadDispatcher.h"
#include "engine/scene/TouchDispatcher.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

// A handler that logs what it hears as "name:event" and claims when told to.
class Recorder : public Layer {
public:
    // The log is borrowed, not owned, so it must outlive the recorder. Recorders that share one
    // log put their events into a single sequence, which lets a test check the order between
    // handlers. A recorder built without this function has a null log_ and must be given one
    // before its first event.
    static RefPtr<Recorder> create(std::string name, std::vector<std::string>* log, bool claims) {
        auto r = makeRef<Recorder>();
        r->init();
        r->name_ = std::move(name);
        r->log_ = log;
        r->claims_ = claims;
        return r;
    }
    // The return value is the claim. A recorder that returns false here hears nothing more of that
    // touch, so its log stops at "began".
    bool onTouchBegan(Touch*) override {
        log_->push_back(name_ + ":began");
        return claims_;
    }
    void onTouchMoved(Touch*) override { log_->push_back(name_ + ":moved"); }
    void onTouchEnded(Touch*) override { log_->push_back(name_ + ":ended"); }
    void onTouchCancelled(Touch*) override { log_->push_back(name_ + ":cancelled"); }
    void keyBackClicked() override { log_->push_back(name_ + ":back"); }

    std::string name_;
    std::vector<std::string>* log_ = nullptr;
    bool claims_ = false;
};

class Input : public EngineTest {
protected:
    TouchDispatcher& touches() { return *director()->getTouchDispatcher(); }
    KeypadDispatcher& keys() { return *director()->getKeypadDispatcher(); }
    // Both events use the same id and point, with no move between them. The end finishes the
    // touch, which is why a test can tap again with the same id.
    void tap(int id = 1, Vec2 p = {10, 10}) {
        touches().touchBegan(id, p);
        touches().touchEnded(id, p);
    }
    std::vector<std::string> log;
};

TEST_F(Input, SwallowingMenuHidesWhatItClaimsFromLayers) {
    auto layer = Recorder::create("layer", &log, true);
    auto menu = Recorder::create("menu", &log, true);
    touches().addTargetedDelegate(layer.get(), 0, false);
    // The last argument turns swallowing on. Once the menu claims the touch, the layer is not
    // offered the began and therefore gets no ended either, although it would have claimed.
    touches().addTargetedDelegate(menu.get(), TouchDispatcher::kMenuPriority, true);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"menu:began", "menu:ended"}));

    // A menu that claims nothing (no item under the finger) lets the layer have the touch.
    log.clear();
    // The menu is still registered as swallowing. Swallowing takes effect only together with a
    // claim, so a declined touch travels on to the layer.
    menu->claims_ = false;
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"menu:began", "layer:began", "layer:ended"}));
    touches().removeAllDelegates();
}

TEST_F(Input, NonSwallowingClaimsShareTheTouchAndNewestEqualPriorityGoesFirst) {
    auto city = Recorder::create("city", &log, true);
    auto popup = Recorder::create("popup", &log, true);
    touches().addTargetedDelegate(city.get(), 0, false);
    touches().addTargetedDelegate(popup.get(), 0, false);
    // Both handlers claim and neither swallows, so both stay attached to the touch. Moves and the
    // end then reach them in the same order as the began.
    touches().touchBegan(1, {5, 5});
    touches().touchMoved(1, {6, 5});
    touches().touchEnded(1, {7, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"popup:began", "city:began", "popup:moved", "city:moved",
                                             "popup:ended", "city:ended"}));
    touches().removeAllDelegates();
}

TEST_F(Input, AClaimedTouchKeepsItsHandler) {
    auto first = Recorder::create("first", &log, true);
    auto declined = Recorder::create("declined", &log, false);
    // Lower numbers are asked first, so this handler at -10 hears the began before the one at 0.
    // It declines, which leaves "first" as the only claimant of touch 3.
    touches().addTargetedDelegate(declined.get(), -10, false);
    touches().addTargetedDelegate(first.get(), 0, false);
    touches().touchBegan(3, {1, 1});
    // Someone registered after the touch began, even ahead of it in priority, does not get it.
    auto late = Recorder::create("late", &log, true);
    // At -200 and swallowing, this handler would win any new touch. The claimants of touch 3 were
    // settled at its began, so "late" must be absent from the log.
    touches().addTargetedDelegate(late.get(), -200, true);
    touches().touchMoved(3, {2, 2});
    touches().touchEnded(3, {2, 2});
    touches().touchEnded(3, {2, 2}); // a second end for a finished finger is ignored
    EXPECT_EQ(log, (std::vector<std::string>{"declined:began", "first:began", "first:moved", "first:ended"}));
    EXPECT_EQ(touches().activeTouchCount(), 0u);

    // Two fingers, each with its own handler, and a cancel for the one still down.
    log.clear();
    touches().removeAllDelegates();
    touches().addTargetedDelegate(first.get(), 0, true);
    touches().touchBegan(1, {0, 0});
    // The claim flag is read only at a began. Finger 1 stays with "first" and still delivers its
    // end there, while finger 2 is offered to "first", declined, and passed on to "late" at
    // priority 5.
    first->claims_ = false;
    touches().addTargetedDelegate(late.get(), 5, true);
    touches().touchBegan(2, {0, 0});
    touches().touchEnded(1, {0, 0});
    // Finger 1 has already ended, so only finger 2 is left to cancel and "first" hears nothing
    // here.
    touches().cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"first:began", "first:began", "late:began", "first:ended",
                                             "late:cancelled"}));
    touches().removeAllDelegates();
}

TEST_F(Input, TouchLocationsTrackTheFinger) {
    struct Tracker : Layer {
        bool onTouchBegan(Touch*) override { return true; }
        // The values are copied out during the callback and each move overwrites them, so the
        // checks below see the last move.
        void onTouchMoved(Touch* t) override {
            delta = t->getDelta();
            start = t->getStartLocation();
        }
        Vec2 delta, start;
    };
    auto t = makeRef<Tracker>();
    touches().addTargetedDelegate(t.get(), 0, true);
    touches().touchBegan(1, {10, 20});
    touches().touchMoved(1, {15, 18});
    touches().touchMoved(1, {25, 10});
    // The delta is measured from the previous point: (25 - 15, 10 - 18) = (10, -8). Measured from
    // the start it would be (15, -10).
    EXPECT_EQ(t->delta, (Vec2{10, -8}));
    EXPECT_EQ(t->start, (Vec2{10, 20}));
    touches().removeAllDelegates();
}

TEST_F(Input, LayerSwitchesRegisterOnlyWhileRunning) {
    auto layer = Recorder::create("layer", &log, true);
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    EXPECT_FALSE(touches().hasDelegate(layer.get())); // not in the scene yet
    scene->addChild(layer);
    EXPECT_TRUE(touches().hasDelegate(layer.get()));
    EXPECT_TRUE(keys().hasDelegate(layer.get()));
    tap();
    keys().dispatchBack();
    // Switching off inside a running scene unregisters at once, so the second tap and back key add
    // nothing to the log.
    layer->setTouchEnabled(false);
    layer->setKeypadEnabled(false);
    tap();
    keys().dispatchBack();
    EXPECT_EQ(log, (std::vector<std::string>{"layer:began", "layer:ended", "layer:back"}));
    // Both switches go on again so that leaving the scene has registrations to remove.
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->removeChild(layer);
    EXPECT_FALSE(touches().hasDelegate(layer.get()));
    EXPECT_FALSE(keys().hasDelegate(layer.get()));
    EXPECT_TRUE(layer->isTouchEnabled()); // the switch survives; registration follows the scene
}

TEST_F(Input, BackKeyReachesEveryEnabledDelegateOnce) {
    auto a = Recorder::create("a", &log, false);
    auto b = Recorder::create("b", &log, false);
    auto c = Recorder::create("c", &log, false);
    for (auto& l : {a, b, c}) {
        scene->addChild(l);
        l->setKeypadEnabled(true);
    }
    b->setKeypadEnabled(false);
    keys().dispatchBack();
    EXPECT_EQ(log, (std::vector<std::string>{"a:back", "c:back"}));
}

TEST_F(Input, BackKeyDelegatesAddedOrRemovedDuringTheKeyWaitForTheNext) {
    // The first screen's back key opens the next screen and closes the third: the new screen must
    // not hear this key press, and the closed one must not either.
    struct Opener : Recorder {
        // These references keep both screens alive whether or not they are in the scene: "opens"
        // before it is added and "closes" after it is removed. A key wrongly delivered to the
        // closed screen would show up in the log.
        RefPtr<Recorder> opens, closes;
        Scene* scene = nullptr;
        void keyBackClicked() override {
            Recorder::keyBackClicked();
            scene->addChild(opens);
            opens->setKeypadEnabled(true);
            closes->removeFromParent();
        }
    };
    auto opener = makeRef<Opener>();
    opener->init();
    opener->name_ = "opener";
    opener->log_ = &log;
    opener->scene = scene.get();
    opener->opens = Recorder::create("opened", &log, false);
    opener->closes = Recorder::create("closed", &log, false);
    scene->addChild(opener);
    scene->addChild(opener->closes);
    // The opener is enabled before the screen it closes, so it hears the key first. In the other
    // order, the closed screen would get the key before its removal.
    opener->setKeypadEnabled(true);
    opener->closes->setKeypadEnabled(true);
    keys().dispatchBack();
    EXPECT_EQ(log, (std::vector<std::string>{"opener:back"}));
    // With the opener switched off, the second press does not run its callback again and try to
    // add a screen that already has a parent. Only "opened" is left to hear it.
    opener->setKeypadEnabled(false);
    keys().dispatchBack();
    EXPECT_EQ(log, (std::vector<std::string>{"opener:back", "opened:back"}));
    opener->opens = opener->closes = nullptr;
}

} // namespace
