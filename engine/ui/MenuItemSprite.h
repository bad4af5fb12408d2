#pragma once
// A menu item drawn with images: normal, selected (shown while pressed) and disabled (shown while
// disabled). The selected and disabled images may be null; the normal one then stands in. The
// item's content size is the normal image's.

#include "engine/ui/MenuItem.h"
#include "engine/ui/Sprite.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
                                         Callback callback);
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected, Callback callback) {
        return create(std::move(normal), std::move(selected), nullptr, std::move(callback));
    }
    const char* typeName() const override { return "MenuItemSprite"; }

    virtual bool initWithNormalSprite(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
                                      Callback callback);

    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabledImage_.get(); }
    void setNormalImage(RefPtr<Node> image);
    void setSelectedImage(RefPtr<Node> image);
    void setDisabledImage(RefPtr<Node> image);
    // The image on show now.
    Node* visibleImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    void updateImages();
    void replaceImage(RefPtr<Node>& slot, RefPtr<Node> image, int tag);

    RefPtr<Node> normal_;
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabledImage_;
};

} // namespace engine
