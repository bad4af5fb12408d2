/*
 * Creates centre-anchored menu items and runs their callback when they are activated.
 */
#include "engine/ui/MenuItem.h"

namespace engine {

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    RefPtr<MenuItem> item(new MenuItem());
    return item->initWithCallback(std::move(callback)) ? item : nullptr;
}

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!init()) return false;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Runs a copy, since the callback may call setCallback and replace callback_ while it is
    // executing.
    Callback fn = callback_;
    fn(this);
}

} // namespace engine
