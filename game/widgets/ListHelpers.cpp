/*
 * Builds the scrolling table a list widget shows, makes and places the labels and sprites its rows
 * wear, and supplies the cells they sit in. A widget calls buildTable once per layout and keeps
 * both the returned holder and the table; later the table asks its source for cells, and the
 * source passes that on to cellShowing. Nothing is remembered between calls: table, holder and
 * cell list all live in the caller. The functions that place or fill a label do nothing on null,
 * so a failed makeLabel can be handed straight to them.
 */
#include "game/widgets/ListHelpers.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "game/shell/GameControl.h"

namespace widgets {

engine::RefPtr<engine::Node> buildTable(engine::Node* widget, engine::TableViewDataSource* source,
                                        engine::TableViewDelegate* delegate,
                                        engine::TableView::Direction direction, int width, int height, int x,
                                        int y, engine::RefPtr<engine::TableView>& table) {
    // Cleared before the early returns, so a caller that gets a null holder never keeps an older
    // table beside it.
    table = nullptr;
    if (widget == nullptr) return nullptr;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The controller's one factor, which the holder undoes so that the table's own scale is that
    // of the window's pixels.
    float sx = GameControl::scaleFor(window);
    // A window that has not been sized yet would make the holder's scale infinite.
    if (!(sx > 0.f)) sx = 1.f;
    const float sy = sx;

    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    engine::RefPtr<engine::TableView> view = engine::TableView::create(source, engine::Size(w, h));
    if (!view) return nullptr;
    engine::RefPtr<engine::Node> holder = engine::Node::create();
    holder->setPosition(0.f, 0.f);
    holder->setScale(1.f / sx, 1.f / sy);

    view->setDelegate(delegate);
    view->setDirection(direction);
    view->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    view->setScale(sx, sy);
    // Worked in x with w 360, s 2 and x 295: the position is (720 - 360) / 2 + 590 = 770, the
    // centre lies at 770 + 180 = 950, and half the scaled width, 360, puts the left edge at 590.
    // The holder's 1/2 turns that back into 295.
    view->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The table scales about its centre: this puts its lower-left corner on window pixel
    // (x s, y s) from the design screen's corner, which is design point (x, y).
    view->setPosition((w * sx - w) / 2.f + static_cast<float>(x) * sx,
                      (h * sy - h) / 2.f + static_cast<float>(y) * sy);
    holder->addChild(view, 200);
    widget->addChild(holder, 200);
    table = view;
    return holder;
}

engine::RefPtr<engine::LabelBMFont> makeLabel(const std::string& text) {
    return engine::LabelBMFont::create(text, kFont);
}

void placeLeft(engine::LabelBMFont* label, float x, float y) {
    if (label != nullptr) label->setPosition(x + label->getContentSize().width * label->getScaleX() / 2.f, y);
}

void setTextLeft(engine::LabelBMFont* label, const std::string& text, float x, float y) {
    if (label == nullptr) return;
    // New text changes the width, so the centre has to be worked out again; otherwise the label
    // would grow to both sides.
    label->setString(text);
    placeLeft(label, x, y);
}

void setTextFitted(engine::LabelBMFont* label, const std::string& text, float maxWidth, float twoLineScale) {
    if (label == nullptr) return;
    // Width limit and scale left by an earlier fit are undone first, or the measurements below
    // would be of the old fit.
    label->setMaxWidth(0.f);
    label->setScale(1.f);
    label->setString(text);
    if (label->getContentSize().width <= maxWidth) return;
    // The last space that leaves the first line within the two-line width, measured on the label.
    const float lineWidth = maxWidth / twoLineScale;
    // Each pass measures the text up to one space, and the first that is too wide ends the search.
    // With maxWidth 208 and scale 0.75 a line may measure 277.3 unscaled. The cut stays npos when
    // there is no space or the first word alone is too wide.
    std::string::size_type cut = std::string::npos;
    for (std::string::size_type at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        label->setString(text.substr(0, at));
        if (label->getContentSize().width > lineWidth) break;
        cut = at;
    }
    if (cut != std::string::npos) {
        // The break replaces the space at the cut. Only the first line is known to fit so far, so
        // the wider of the two is measured again.
        label->setString(text.substr(0, cut) + "\n" + text.substr(cut + 1));
        const float widest = label->getContentSize().width;
        if (widest <= lineWidth) {
            label->setScale(std::min(twoLineScale, maxWidth / widest));
            return;
        }
    }
    // The label still holds a prefix or a broken text from measuring, so the whole text goes back
    // before the width limit is applied.
    label->setString(text);
    label->setMaxWidth(maxWidth);
}

std::string valueLine(const std::string& prefix, int value) {
    return prefix + ": " + std::to_string(value);
}

engine::Color3B qualityColor(long long grade) {
    switch (grade) {
    case 2:
        return {0, 138, 255};
    case 3:
        return {255, 0, 192};
    case 4:
        return {255, 78, 0};
    case 5:
        return {255, 252, 0};
    default:
        return engine::Color3B::WHITE;
    }
}

engine::RefPtr<engine::Sprite> frameSprite(int tag, const std::string& frameName, float x, float y) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) return nullptr;
    sprite->setTag(tag);
    sprite->setPosition(x, y);
    return sprite;
}

engine::RefPtr<engine::TableViewCell> cellShowing(engine::TableView* table, engine::Sprite* record,
                                                  std::vector<engine::RefPtr<engine::TableViewCell>>& cells) {
    engine::RefPtr<engine::TableViewCell> cell = table != nullptr ? table->dequeueCell() : nullptr;
    if (cell) {
        cell->removeAllChildrenWithCleanup(false);
    } else {
        cell = engine::TableViewCell::create();
        // The caller's list is also how it later recognises a cell as its own.
        cells.push_back(cell);
    }
    if (record != nullptr) {
        // A node has one parent at a time, so the record leaves its old cell or other parent
        // first. The caller must hold a reference to it across the move.
        if (record->getParent() != nullptr) record->removeFromParentAndCleanup(false);
        cell->addChild(record);
    }
    return cell;
}

} // namespace widgets
