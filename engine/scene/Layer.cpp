/*
 * Keeps a layer's touch and keypad registrations in step with its state. The enable setters and
 * onEnter() go through syncRegistration(), which compares what is wanted, enabled and running,
 * with what is registered and acts only on a difference.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"
#include "engine/scene/TouchDispatcher.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    auto l = makeRef<Layer>();
    return l->init() ? l : nullptr;
}

Layer::~Layer() {
    // Normally gone already (onExit unregisters); a layer must never be left behind as a raw delegate.
    Director* d = Director::getInstance();
    if (touchRegistered_) d->getTouchDispatcher()->removeDelegate(this);
    if (keypadRegistered_) d->getKeypadDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // The window size is read once here; a later Director::setWinSize() does not resize the layer.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                       swallowsTouches_);
}

void Layer::unregisterTouch() {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::syncRegistration() {
    const bool wantTouch = touchEnabled_ && isRunning();
    if (wantTouch != touchRegistered_) {
        // Recorded before the virtual call, so an override that leads back here finds nothing left
        // to do.
        touchRegistered_ = wantTouch;
        if (wantTouch)
            registerWithTouchDispatcher();
        else
            unregisterTouch();
    }
    const bool wantKeypad = keypadEnabled_ && isRunning();
    if (wantKeypad != keypadRegistered_) {
        keypadRegistered_ = wantKeypad;
        auto* k = Director::getInstance()->getKeypadDispatcher();
        if (wantKeypad)
            k->addDelegate(this);
        else
            k->removeDelegate(this);
    }
}

void Layer::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    syncRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    // The dispatcher is given the priority at registration, so a registered layer has to register
    // anew. Otherwise the stored value is used the next time it registers.
    if (touchRegistered_) {
        unregisterTouch();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    if (touchRegistered_) {
        unregisterTouch();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool on) {
    keypadEnabled_ = on;
    syncRegistration();
}

void Layer::onEnter() {
    // Comes first because syncRegistration() depends on isRunning().
    Node::onEnter();
    syncRegistration();
}

void Layer::onExit() {
    // Off the dispatchers before the children go, so no touch reaches a half-exited screen.
    const bool touch = touchEnabled_, keypad = keypadEnabled_;
    // With both flags off, syncRegistration() unregisters whatever isRunning() says. They are
    // restored afterwards so that entering again registers the layer as before.
    touchEnabled_ = keypadEnabled_ = false;
    syncRegistration();
    touchEnabled_ = touch;
    keypadEnabled_ = keypad;
    Node::onExit();
}

} // namespace engine
