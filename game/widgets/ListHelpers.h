#pragma once
// Pieces the hero strip, the item list and the item panel share: the table that works in window
// pixels under the scaled screen, labels placed by their left edge, count and price lines, and
// the quality colours.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/ui/TableView.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
} // namespace engine

namespace widgets {

inline constexpr const char* kFont = "font_20_stroke.fnt";

// A table of `width` x `height` design points whose lower-left corner sits at design point (x, y)
// of the widget's parent. The controller scales the whole screen to the window, and the table
// scrolls and clips in window pixels, so it goes under a holder that undoes the screen's scale and
// is scaled back up itself. Returns the holder (added to `widget` at z 200); `table` receives the
// table (added to the holder at z 200). Null when the table cannot be made.
engine::RefPtr<engine::Node> buildTable(engine::Node* widget, engine::TableViewDataSource* source,
                                        engine::TableViewDelegate* delegate,
                                        engine::TableView::Direction direction, int width, int height, int x,
                                        int y, engine::RefPtr<engine::TableView>& table);

// A label in the game's font, not yet added anywhere.
engine::RefPtr<engine::LabelBMFont> makeLabel(const std::string& text);
// Puts the label's left edge at x and its centre at y (labels are centred on their position).
void placeLeft(engine::LabelBMFont* label, float x, float y);
// Sets the text and keeps the left edge at x, centre y.
void setTextLeft(engine::LabelBMFont* label, const std::string& text, float x, float y);

// Shows `text` on `label` within `maxWidth`: on one line when it fits; else broken at spaces into
// two lines drawn at `twoLineScale` (so the pair takes little more height than one line), or, when
// two lines cannot hold it, on one line scaled down to the width. Never cut.
void setTextFitted(engine::LabelBMFont* label, const std::string& text, float maxWidth,
                   float twoLineScale = 0.75f);

// "prefix: value", the count, price and stat lines.
std::string valueLine(const std::string& prefix, int value);

// The colour of an item's lv or a hero's star grade: 2 blue, 3 pink, 4 orange, 5 yellow, else white.
engine::Color3B qualityColor(long long grade);

// The cell for a row showing `record` (may be null): a reused cell of `table` emptied without
// cleanup (the record leaving it keeps its actions), or a new one kept in `cells`. The record
// moves into it from wherever it stands.
engine::RefPtr<engine::TableViewCell> cellShowing(engine::TableView* table, engine::Sprite* record,
                                                  std::vector<engine::RefPtr<engine::TableViewCell>>& cells);

// A sprite of the named frame with a tag and a position, not yet added anywhere (the engine's
// placeholder, logged once, when the frame is missing).
engine::RefPtr<engine::Sprite> frameSprite(int tag, const std::string& frameName, float x, float y);

} // namespace widgets
