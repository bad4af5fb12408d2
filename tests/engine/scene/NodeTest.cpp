// The node tree: draw order, transforms, cascading appearance, running state and cleanup.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using namespace enginetest;

namespace {

using NodeTree = EngineTest;

void drawTree(Node& root) {
    NullRenderer r;
    r.beginFrame();
    root.visit(r, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    r.endFrame();
}

TEST_F(NodeTree, DrawsNegativeZFirstThenSelfThenTheRestTiesInArrivalOrder) {
    std::vector<int> log;
    auto root = Probe::create(0, &log);
    root->addChild(Probe::create(1, &log), 1);
    root->addChild(Probe::create(2, &log), -1);
    root->addChild(Probe::create(3, &log), 0);
    root->addChild(Probe::create(4, &log), 0);
    root->addChild(Probe::create(5, &log), -1);
    auto hidden = Probe::create(6, &log);
    hidden->setVisible(false);
    hidden->addChild(Probe::create(7, &log));
    root->addChild(hidden, 0);
    drawTree(*root);
    EXPECT_EQ(log, (std::vector<int>{2, 5, 0, 3, 4, 1}));

    // Moving to a z already taken goes behind the siblings there; the same z keeps its place.
    log.clear();
    root->reorderChild(root->getChildByTag(3), 1);
    root->getChildByTag(4)->setLocalZOrder(0);
    drawTree(*root);
    EXPECT_EQ(log, (std::vector<int>{2, 5, 0, 4, 1, 3}));
}

TEST_F(NodeTree, ZOrderChangesSortedOnceAFrameKeepTiesInArrivalOrder) {
    // Units on a map re-apply their z every frame, most of them unchanged and many tied. The
    // children are sorted lazily, but the order must be the one that moving each child at once
    // behind its new z-siblings gives: (z, time of its last change or arrival).
    std::vector<int> log;
    auto root = Probe::create(-1, &log);
    struct Model {
        int tag, z;
        long arrival;
    };
    std::vector<Model> model;
    long clock = 0;
    for (int tag = 0; tag < 60; ++tag) {
        const int z = tag % 7;
        root->addChild(Probe::create(tag, &log), z);
        model.push_back({tag, z, ++clock});
    }
    unsigned seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int frame = 0; frame < 20; ++frame) {
        for (Model& m : model) {
            // Half keep their z (which must not move them), the rest move among a few values.
            const int z = next() % 2 ? m.z : static_cast<int>(next() % 5);
            root->getChildByTag(m.tag)->setLocalZOrder(z);
            if (z != m.z) m.z = z, m.arrival = ++clock;
        }
        std::vector<Model> expected = model;
        std::sort(expected.begin(), expected.end(), [](const Model& a, const Model& b) {
            return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
        });
        std::vector<int> want{-1};
        for (const Model& m : expected)
            want.push_back(m.tag);
        log.clear();
        drawTree(*root);
        ASSERT_EQ(log, want) << "frame " << frame;
        // Reading the children between draws gives the same order.
        std::vector<int> read{-1};
        for (const auto& c : root->getChildren())
            read.push_back(c->getTag());
        ASSERT_EQ(read, want) << "frame " << frame;
    }
}

TEST_F(NodeTree, AnchorPivotsScaleAndRotationAndLayersPlaceTheirCorner) {
    auto n = Probe::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    EXPECT_EQ(n->boundingBox(), (Rect{150, 75, 100, 50}));
    n->setScale(2.f);
    EXPECT_EQ(n->boundingBox(), (Rect{100, 50, 200, 100}));
    n->setScale(1.f);
    n->setRotation(90); // clockwise: the right edge turns to the bottom
    Vec2 right = n->nodeToParentTransform().apply(Vec2{100, 25});
    EXPECT_NEAR(right.x, 200.f, 1e-3);
    EXPECT_NEAR(right.y, 50.f, 1e-3);
    Vec2 back = n->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 100.f, 1e-3);
    EXPECT_NEAR(back.y, 25.f, 1e-3);
    // Mirroring with a negative scale keeps the anchor in place.
    n->setRotation(0);
    n->setScaleX(-1.f);
    EXPECT_EQ(n->boundingBox(), (Rect{150, 75, 100, 50}));
}

TEST_F(NodeTree, ScaledControllerLandsTheDesignCornerOnTheWindowCorner) {
    director()->setWinSize({1280, 720});
    auto controller = Layer::create();
    const float sx = 1280.f / 800.f, sy = 720.f / 480.f;
    controller->setScale(sx, sy);
    auto screen = Layer::create();
    screen->setPosition(400 * sx - 400, 240 * sy - 240);
    controller->addChild(screen);
    scene->addChild(controller);
    for (auto [design, window] :
         {std::pair{Vec2{800, 480}, Vec2{1280, 720}}, std::pair{Vec2{0, 0}, Vec2{0, 0}},
          std::pair{Vec2{400, 240}, Vec2{640, 360}}}) {
        Vec2 w = screen->convertToWorldSpace(design);
        EXPECT_NEAR(w.x, window.x, 1e-3);
        EXPECT_NEAR(w.y, window.y, 1e-3);
        Vec2 d = screen->convertToNodeSpace(window);
        EXPECT_NEAR(d.x, design.x, 1e-3);
        EXPECT_NEAR(d.y, design.y, 1e-3);
    }
}

TEST_F(NodeTree, OpacityAndColourCascadeToChildren) {
    auto parent = Probe::create();
    auto child = Probe::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    NullRenderer r;
    parent->visit(r, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    EXPECT_EQ(child->lastOpacity, 64);
    EXPECT_EQ(parent->lastOpacity, 128);
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTree, TimersAndActionsRunOnlyInTheRunningScene) {
    auto n = Probe::create();
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.f, "tick");
    n->runAction(MoveBy::create(1.f, {60, 0}));
    frames(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_FALSE(n->isRunning());

    scene->addChild(n);
    EXPECT_TRUE(n->isRunning());
    frames(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(n->getPositionX(), 10.f, 1e-3);

    // Removed without cleanup: paused, not stopped; back in the scene it carries on.
    RefPtr<Node> keep = n;
    n->removeFromParentAndCleanup(false);
    frames(10);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    scene->addChild(n);
    frames(50);
    EXPECT_EQ(ticks, 60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
}

TEST_F(NodeTree, CleanupStopsActionsAndTimersOfTheWholeSubtree) {
    auto screen = Probe::create(1);
    auto panel = Probe::create(2);
    auto icon = Probe::create(3);
    panel->addChild(icon);
    screen->addChild(panel);
    scene->addChild(screen);
    int fired = 0;
    for (Node* n : {static_cast<Node*>(screen.get()), static_cast<Node*>(panel.get()),
                    static_cast<Node*>(icon.get())}) {
        n->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++fired; })}));
        n->schedule([&](float) { ++fired; }, 0.25f, "t");
        n->scheduleUpdate();
    }
    auto* sched = director()->getScheduler();
    EXPECT_EQ(sched->timerCount(), 3u);
    scene->removeChild(screen); // cleanup is the default
    EXPECT_EQ(panel->numberOfRunningActions() + icon->numberOfRunningActions() +
                  screen->numberOfRunningActions(),
              0u);
    EXPECT_EQ(sched->timerCount(), 0u);
    EXPECT_FALSE(icon->isScheduled("t"));
    frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(icon->isRunning());
    EXPECT_EQ(icon->getParent(), panel.get());
    screen = panel = icon = nullptr;
    EXPECT_EQ(liveProbes(), 0); // nothing kept the subtree alive
}

TEST_F(NodeTree, TagLookupAndRemovalOfMissingTagsAreQuiet) {
    auto p = Probe::create();
    auto a = Probe::create();
    p->addChild(a, 0, 7);
    p->addChild(Probe::create(), 0, 7);
    EXPECT_EQ(p->getChildByTag(7), a.get());
    EXPECT_EQ(p->getChildByTag<Probe>(7), a.get());
    EXPECT_EQ(p->getChildByTag(8), nullptr);
    p->removeChildByTag(8);
    EXPECT_EQ(p->getChildrenCount(), 2u);
    p->removeChildByTag(7);
    EXPECT_EQ(p->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), nullptr);
    // A node with a parent cannot be added twice, and a node cannot contain its ancestor.
    auto q = Probe::create();
    q->addChild(a);
    q->addChild(a);
    EXPECT_EQ(q->getChildrenCount(), 1u);
    a->addChild(q);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    p->removeAllChildren();
    EXPECT_EQ(p->getChildrenCount(), 0u);
}

} // namespace
