/*
 * Keeps up to three image nodes as children of a menu item and shows at most one of them, chosen
 * from the enabled and selected flags. The image setters go through replaceImage, which swaps the
 * child and then refreshes visibility. The state overrides let MenuItem update its flag first and
 * refresh afterwards, so visibility follows the new state.
 */
#include "engine/ui/MenuItemSprite.h"

namespace engine {
namespace {
// Tags of the images among the item's children; the game's own children use other tags.
constexpr int kNormalTag = 0x7FFF0001;
constexpr int kSelectedTag = 0x7FFF0002;
constexpr int kDisabledTag = 0x7FFF0003;
} // namespace

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              RefPtr<Node> disabled, Callback callback) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    return item->initWithNormalSprite(std::move(normal), std::move(selected), std::move(disabled),
                                      std::move(callback))
               ? item
               : nullptr;
}

bool MenuItemSprite::initWithNormalSprite(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
                                          Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(std::move(normal));
    setSelectedImage(std::move(selected));
    setDisabledImage(std::move(disabled));
    return true;
}

// The slot and the child list each refer to the image, so both change together here. The final
// refresh also sets visibility on the incoming node, whatever it had before.
void MenuItemSprite::replaceImage(RefPtr<Node>& slot, RefPtr<Node> image, int tag) {
    // Setting the same image again keeps the existing child and its tag.
    if (slot == image) return;
    if (slot) removeChild(slot.get(), true);
    slot = std::move(image);
    if (slot) {
        // A node that already has a parent is detached first, because addChild takes one without a
        // parent.
        if (slot->getParent()) slot->removeFromParentAndCleanup(false);
        // Images fill the item from its lower-left corner.
        slot->setAnchorPoint(Vec2::ZERO);
        slot->setPosition(Vec2::ZERO);
        addChild(slot.get(), 0, tag);
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(RefPtr<Node> image) {
    replaceImage(normal_, std::move(image), kNormalTag);
    setContentSize(normal_ ? normal_->getContentSize() : Size::ZERO);
}
void MenuItemSprite::setSelectedImage(RefPtr<Node> image) {
    replaceImage(selectedImage_, std::move(image), kSelectedTag);
}
void MenuItemSprite::setDisabledImage(RefPtr<Node> image) {
    replaceImage(disabledImage_, std::move(image), kDisabledTag);
}

// A disabled item without a disabled image shows the normal one, even if a selected image exists.
// The result is null when the fallback is reached with no normal image, and updateImages then
// hides the rest.
Node* MenuItemSprite::visibleImage() const {
    if (!enabled_ && disabledImage_) return disabledImage_.get();
    if (enabled_ && selected_ && selectedImage_) return selectedImage_.get();
    return normal_.get();
}

void MenuItemSprite::updateImages() {
    Node* shown = visibleImage();
    for (Node* n : {normal_.get(), selectedImage_.get(), disabledImage_.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Disabling drops the pressed state, so enabling the item again shows the normal image.
    if (!enabled) selected_ = false;
    updateImages();
}

} // namespace engine
