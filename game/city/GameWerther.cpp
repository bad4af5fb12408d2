/*
 * Each cloud runs two independent actions at once, a fade and a move to the left. When the move
 * ends, its callback puts the cloud back on the right and starts both again, so the loop keeps
 * itself going without a timer or a stored list. The callbacks are static and get the node they
 * run on, so they do not need this object.
 */
#include "game/city/GameWerther.h"

#include "engine/scene/Actions.h"
#include "engine/ui/Sprite.h"
#include "game/platform/Seams.h"

namespace {

constexpr const char* kCloudFrame = "cloud1.png";
constexpr float kOffLeft = -200.f;

// Fades the cloud in within `seconds`; the fade carries its own tag so the drift is left alone.
void fadeIn(engine::Node* cloud, float seconds) {
    auto fade = engine::Sequence::create(
        {engine::FadeTo::create(seconds, 255),
         engine::CallFuncN::create([](engine::Node* n) { GameWerther::putfinish(n); })});
    fade->setTag(GameWerther::kFadeTag);
    cloud->runAction(fade);
}

void driftLeft(engine::Node* cloud, float seconds) {
    // Keeps the cloud's present height as the target height, so the position must be set before
    // this call.
    cloud->runAction(engine::Sequence::create(
        {engine::MoveTo::create(seconds, {kOffLeft, cloud->getPositionY()}),
         engine::CallFuncN::create([](engine::Node* n) { GameWerther::movefinish(n); })}));
}

} // namespace

void GameWerther::setBg(engine::Node* node) {
    bg_ = node;
    if (node == nullptr) return;
    for (int i = 0; i < kCloudCount; ++i) {
        const float r = randomUnit();
        const float r2 = randomUnit();
        auto cloud = engine::Sprite::createWithSpriteFrameName(kCloudFrame);
        if (!cloud) continue;
        cloud->setTag(kCloudTag);
        // The step of 600 per cloud spreads them out: cloud 2 with r = 0.5 starts at x = 1500 +
        // 1200 + 350 = 3050.
        cloud->setPosition(1500.f + 600.f * static_cast<float>(i) + 700.f * r, 150.f + 800.f * r2);
        cloud->setOpacity(0);
        node->addChild(cloud, kCloudZ, kCloudTag);
        fadeIn(cloud.get(), static_cast<float>(i + 2));
        // The drifts take 30, 38 and 46 seconds, so the clouds do not return together.
        driftLeft(cloud.get(), static_cast<float>(8 * i + 30));
    }
}

void GameWerther::movefinish(engine::Node* cloud) {
    if (cloud == nullptr) return;
    // Ends a fade that may still be running before the new pair starts.
    cloud->stopAllActions();
    cloud->setOpacity(0);
    const float r = randomUnit();
    const float r2 = randomUnit();
    cloud->setPosition(2000.f + 1000.f * r, 150.f + 800.f * r2);
    fadeIn(cloud, 4.f);
    driftLeft(cloud, 50.f);
}

void GameWerther::putfinish(engine::Node* cloud) {
    if (cloud != nullptr) cloud->stopActionByTag(kFadeTag);
}
