#include "game/city/GameWerther.h"

#include "engine/scene/Actions.h"
#include "engine/ui/Sprite.h"
#include "game/platform/Seams.h"

namespace {

constexpr const char* kCloudFrame = "cloud1.png";
constexpr float kOffLeft = -200.f;

// A cloud's fade in within `seconds`; it carries its own tag so the drift is left alone.
engine::RefPtr<engine::Action> fade(float seconds) {
    auto fade = engine::Sequence::create(
        {engine::FadeTo::create(seconds, 255),
         engine::CallFuncN::create([](engine::Node* n) { GameWerther::putfinish(n); })});
    fade->setTag(GameWerther::kFadeTag);
    return fade;
}

// A cloud's drift off the left edge along `move`, which ends the crossing.
engine::RefPtr<engine::Action> drift(const engine::RefPtr<engine::MoveTo>& move) {
    return engine::Sequence::create(
        {move, engine::CallFuncN::create([](engine::Node* n) { GameWerther::movefinish(n); })});
}

// A cloud's fade and drift for its later crossings, made with the cloud and run again at each
// start, so the weather takes no memory once the city is built.
class CloudMoves : public engine::Ref {
public:
    engine::RefPtr<engine::Action> fade;
    engine::RefPtr<engine::Action> drift;
    engine::MoveTo* move = nullptr;
};

engine::RefPtr<CloudMoves> makeMoves() {
    auto moves = engine::makeRef<CloudMoves>();
    moves->fade = fade(4.f);
    auto move = engine::MoveTo::create(50.f, {kOffLeft, 0.f});
    moves->move = move.get();
    moves->drift = drift(move);
    return moves;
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
        cloud->setPosition(1500.f + 600.f * static_cast<float>(i) + 700.f * r, 150.f + 800.f * r2);
        cloud->setOpacity(0);
        node->addChild(cloud, kCloudZ, kCloudTag);
        cloud->runAction(fade(static_cast<float>(i + 2)));
        cloud->runAction(
            drift(engine::MoveTo::create(static_cast<float>(8 * i + 30), {kOffLeft, cloud->getPositionY()})));
        cloud->setUserObject(makeMoves());
    }
}

void GameWerther::movefinish(engine::Node* cloud) {
    if (cloud == nullptr) return;
    cloud->stopAllActions();
    cloud->setOpacity(0);
    const float r = randomUnit();
    const float r2 = randomUnit();
    cloud->setPosition(2000.f + 1000.f * r, 150.f + 800.f * r2);
    if (auto* moves = dynamic_cast<CloudMoves*>(cloud->getUserObject())) {
        moves->move->setEndPosition({kOffLeft, cloud->getPositionY()});
        cloud->runAction(moves->fade.get());
        cloud->runAction(moves->drift.get());
        return;
    }
    cloud->runAction(fade(4.f));
    cloud->runAction(drift(engine::MoveTo::create(50.f, {kOffLeft, cloud->getPositionY()})));
}

void GameWerther::putfinish(engine::Node* cloud) {
    if (cloud != nullptr) cloud->stopActionByTag(kFadeTag);
}
