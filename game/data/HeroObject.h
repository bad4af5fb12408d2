#pragma once
// A hero: one row of the slot's hero file. The roster records live in the player's heroList for as
// long as the slot is loaded; the battle makes its own copies as units on the field.

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Armature.h"
#include "engine/ui/Sprite.h"

class b2Body;

class HeroObject : public engine::Sprite {
public:
    static engine::RefPtr<HeroObject> create();
    ~HeroObject() override;
    // Shows the frame `frameName` with its lower-left corner at (x, y).
    virtual void setPro(const std::string& frameName, int x, int y);
    const char* typeName() const override { return "HeroObject"; }

    // Saved in the hero file.
    int lc = 0; // combat power
    int id = 0; // 1-based; heroList[id - 1]
    std::string name;
    std::string aname; // armature "player/spine/<aname>"
    int type = 0;      // element 1..5
    int lv = 0;
    int exp = 0;
    int price = 0;   // gold for one more life
    int priceom = 0; // summoning price in money
    int priceog = 0; // summoning price in gold
    int upc1 = 0;    // damage per hit
    int upc2 = 0;    // maximum health
    int upc3 = 0;    // frames between attacks
    int upc4 = 0;    // attack range in points
    int count = 0;   // lives held; -1: not recruited yet
    int star = 0;
    int it1 = 0, it2 = 0, it3 = 0;          // items worn, 0: none
    int status = 0;                         // place in the fighting line-up, 0: not in it
    int km1 = 0, km2 = 0, km3 = 0, km4 = 0; // gem slot levels

    // Run time only, while the record is shown or fights.
    engine::RefPtr<engine::Sprite> overlaySprite; // icon in a list cell, health bar on a map
    engine::RefPtr<engine::Armature> armature;    // the skeletal animation child
    b2Body* body = nullptr;                       // owned by the map's physics world
    bool attacking = false;
    int attackTimer = 0; // frames
    bool walking = false;
    int moveTimer = 0; // frames; in the city also the revive countdown
    int hp = 0;
    float speed = 0.f; // size of the walking impulse
    float angle = 0.f; // radians
    float dx = 0.f, dy = 0.f;
    int expGained = 0; // earned in this battle or raid, paid into exp when it ends

protected:
    HeroObject() = default;
};
