/*
 * Creates and places a monster sprite and turns its current fields into JSON.
 */
#include "game/data/MonterObject.h"

#include <nlohmann/json.hpp>

engine::RefPtr<MonterObject> MonterObject::create() {
    engine::RefPtr<MonterObject> record(new MonterObject());
    if (!record->init()) return nullptr;
    return record;
}

// The children are removed while hpBar and armature still hold their references, because members
// are destroyed after this body.
MonterObject::~MonterObject() {
    removeAllChildrenWithCleanup(true);
}

void MonterObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setPosition(static_cast<float>(x), static_cast<float>(y));
}

nlohmann::json MonterObject::describe() const {
    // Pairs that start with a string make a JSON object; the position pair starts with a number,
    // so it becomes the array [x, y].
    return {{"kind", kind},
            {"element", element},
            {"attack", attack},
            {"maxHp", maxHp},
            {"hp", hp},
            {"attackDelay", attackDelay},
            {"range", range},
            {"speed", speed},
            {"attacking", attacking},
            {"attackTimer", attackTimer},
            {"walking", walking},
            {"moveTimer", moveTimer},
            {"position", {getPositionX(), getPositionY()}}};
}
