#include "engine/ui/Menu.h"

#include "engine/scene/TouchDispatcher.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return createWithArray({});
}

RefPtr<Menu> Menu::createWithItems(std::initializer_list<RefPtr<MenuItem>> items) {
    return createWithArray(std::vector<RefPtr<MenuItem>>(items));
}

RefPtr<Menu> Menu::createWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    RefPtr<Menu> menu(new Menu());
    return menu->initWithArray(items) ? menu : nullptr;
}

Menu::~Menu() = default;

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<RefPtr<MenuItem>>& items) {
    if (!Layer::init()) return false;
    setTouchPriority(TouchDispatcher::kMenuPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setPosition(Vec2::ZERO);
    for (const auto& item : items)
        addItem(item);
    return true;
}

void Menu::addItem(const RefPtr<MenuItem>& item, int z, int tag) {
    if (!item) return;
    addChild(item.get(), z, tag == kInvalidTag ? item->getTag() : tag);
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && tracked_) {
        tracked_->unselected();
        tracked_ = nullptr;
    }
}

MenuItem* Menu::itemForTouch(const Vec2& windowPoint) const {
    const Vec2 local = convertToNodeSpace(windowPoint);
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (!enabled_ || tracked_ || !isShownOnScreen()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    tracked_.reset(item);
    onItem_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracked_) return;
    const bool on = itemForTouch(touch->getLocation()) == tracked_.get();
    if (on == onItem_) return;
    onItem_ = on;
    if (on)
        tracked_->selected();
    else
        tracked_->unselected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracked_) return;
    RefPtr<MenuItem> item = std::move(tracked_);
    item->unselected();
    // Checked again at the end: the menu or item may have been disabled or hidden meanwhile.
    if (enabled_ && isShownOnScreen() && item->getParent() == this &&
        itemForTouch(touch->getLocation()) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!tracked_) return;
    RefPtr<MenuItem> item = std::move(tracked_);
    item->unselected();
}

void Menu::onExit() {
    if (tracked_) {
        tracked_->unselected();
        tracked_ = nullptr;
    }
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (tracked_ && tracked_.get() == child) {
        tracked_->unselected();
        tracked_ = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (const auto& c : getChildren())
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = getContentSize().width * 0.5f - width * 0.5f;
    for (const auto& c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w * 0.5f, getContentSize().height * 0.5f);
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (const auto& c : getChildren())
        height += c->getContentSize().height * c->getScaleY() + padding;
    float y = getContentSize().height * 0.5f + height * 0.5f;
    for (const auto& c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(getContentSize().width * 0.5f, y - h * 0.5f);
        y -= h + padding;
    }
}

} // namespace engine
