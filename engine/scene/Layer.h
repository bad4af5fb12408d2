#pragma once
// A full-window node that can take touches and the back key. Its content size is the window size
// and its position names its lower-left corner; scale and rotation pivot about its centre.
// Touches (priority 0, not swallowing, by default) and the back key are registered only while the
// layer is enabled for them and running.

#include "engine/scene/KeypadDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Touch.h"

namespace engine {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static RefPtr<Layer> create();
    ~Layer() override;
    bool init() override;
    const char* typeName() const override { return "Layer"; }

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool on);
    int getTouchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows);

    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool on);

    // Return true to claim the touch (its moved/ended then come here).
    bool onTouchBegan(Touch* touch) override { return false; }
    void onTouchMoved(Touch* touch) override {}
    void onTouchEnded(Touch* touch) override {}
    void onTouchCancelled(Touch* touch) override {}
    void keyBackClicked() override {}

    void onEnter() override;
    void onExit() override;

protected:
    // Registers with the touch dispatcher; override to register differently.
    virtual void registerWithTouchDispatcher();
    void unregisterTouch();

private:
    void syncRegistration();

    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadRegistered_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = false;
};

} // namespace engine
