/*
 * Makes sect records, null if init() fails; setPro() changes picture and position but no sect
 * figures.
 */
#include "game/data/MPObject.h"

engine::RefPtr<MPObject> MPObject::create() {
    engine::RefPtr<MPObject> record(new MPObject());
    if (!record->init()) return nullptr;
    return record;
}

void MPObject::setPro(const std::string& frameName, int x, int y) {
    setSpriteFrame(frameName);
    setPosition(static_cast<float>(x), static_cast<float>(y));
}
