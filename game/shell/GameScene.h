#pragma once
// The one scene of the game: an empty scene holding the screen controller (tag 0, z-order 0).

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class GameScene : public engine::Layer {
public:
    static engine::RefPtr<GameScene> create();
    bool init() override;
    const char* typeName() const override { return "GameScene"; }

    // The scene the engine runs: a fresh scene with a new GameControl in it (null if either
    // could not be made).
    static engine::RefPtr<engine::Scene> scene();
};
