/*
 * Sets up a root node that pivots about the window's centre and copies the window size once, in
 * init.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    auto s = makeRef<Scene>();
    return s->init() ? s : nullptr;
}

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
