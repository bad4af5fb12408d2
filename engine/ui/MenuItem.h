#pragma once
// A button in a Menu: enabled or not, selected while a finger that began on it is on it, and
// activated when that finger lifts on it. The callback gets the item as its sender.

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = {});
    const char* typeName() const override { return "MenuItem"; }

    virtual bool initWithCallback(Callback callback);
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    // Calls the callback when enabled (the menu calls it; tests and the runner may too).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The item's box in its parent's space: what a touch must land in.
    Rect rect() const { return boundingBox(); }

protected:
    MenuItem();

    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace engine
