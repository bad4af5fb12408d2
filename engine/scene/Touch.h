#pragma once
// One finger on the screen, in window points with y up. The dispatcher owns it for as long as
// the finger is down; delegates that keep it past the callback must retain it.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, const Vec2& location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int getID() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // The dispatcher moves the finger.
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

// A targeted touch handler. Returning true from onTouchBegan claims the touch: its moved, ended
// and cancelled events then go to this delegate (and, if it swallows, to no one else).
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
    // The mouse wheel turned by `notches` (x to the right, y away from the player) with the
    // pointer at `location` (window points, y up). True when this handler took it (a list
    // scrolled); only handlers that scroll take it.
    virtual bool onWheel(const Vec2& location, const Vec2& notches) { return false; }
};

} // namespace engine
