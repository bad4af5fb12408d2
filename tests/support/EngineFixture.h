/*
 * Gives each test a reset director running an empty scene, and probe nodes that record how they
 * are drawn. A test hangs probes in the scene, moves time on with frames(), then reads the draw
 * log or a probe's last opacity and colour. The live count ties the two together: teardown fails
 * the test if a probe is still alive.
 */
#pragma once
// A fresh director with a running scene for every test, and a few probe nodes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

constexpr double kFrame = 1.0 / 60.0;

// Counts live probes so tests can see that removed subtrees are really freed.
inline int& liveProbes() {
    static int n = 0;
    return n;
}

class Probe : public engine::Node {
public:
    // The log is not owned, so it must outlive the probe's draws; probes sharing one log leave
    // their tags there in draw order.
    static engine::RefPtr<Probe> create(int tag = engine::Node::kInvalidTag,
                                        std::vector<int>* drawLog = nullptr) {
        auto p = engine::makeRef<Probe>();
        p->init();
        p->setTag(tag);
        p->drawLog_ = drawLog;
        return p;
    }
    Probe() { ++liveProbes(); }
    ~Probe() override { --liveProbes(); }
    void draw(engine::Renderer&, const engine::AffineTransform&, uint8_t opacity,
              engine::Color3B color) override {
        if (drawLog_) drawLog_->push_back(getTag());
        lastOpacity = opacity;
        lastColor = color;
    }
    uint8_t lastOpacity = 0;
    engine::Color3B lastColor;

private:
    std::vector<int>* drawLog_ = nullptr;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        // The fixture's own reference goes first, or it would keep the scene and its probes alive
        // past the count below.
        scene = nullptr;
        director()->reset();
        EXPECT_EQ(liveProbes(), 0) << "a probe outlived the test";
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int n) { director()->advance(n * kFrame); }

    engine::RefPtr<engine::Scene> scene;
};

} // namespace enginetest
