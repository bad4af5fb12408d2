#pragma once
// A monster of a battle or a raider of the city; built by the screen, never saved, and gone with it.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Ref.h"
#include "engine/ui/Armature.h"
#include "engine/ui/Sprite.h"

class b2Body;

class MonterObject : public engine::Sprite {
public:
    static engine::RefPtr<MonterObject> create();
    ~MonterObject() override;
    // Shows the frame `frameName` centred at (x, y).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "MonterObject"; }
    // The monster as the state dump shows it: its numbers, what it is doing and where.
    nlohmann::json describe() const;

    int kind = 0;    // monster kind / level
    int element = 0; // element 1..5, icon "mvnh_%d.png"
    int attack = 0;
    int maxHp = 0;
    int attackDelay = 0; // frames of rest after an attack (the screens use 90)
    int range = 0;       // points
    float angle = 0.f;
    float dx = 0.f, dy = 0.f;
    float speed = 0.f;
    engine::RefPtr<engine::Sprite> hpBar;
    engine::RefPtr<engine::Armature> armature;
    b2Body* body = nullptr; // owned by the map's physics world
    bool attacking = false;
    int attackTimer = 0;
    bool walking = false;
    int moveTimer = 0;
    int hp = 0;

protected:
    MonterObject() = default;
};
