/*
 * Shows app entries in a vertical table and tells the owner which one is selected. The list is the
 * table's data source and delegate at once, so the table's size, count and cell questions are
 * answered here from rows. setTable comes first, then rows is filled, then setPro reloads the
 * table and selects the first entry. A touch and that first selection both go through report.
 */
#include "game/widgets/ListApp.h"

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/TableViewCell.h"
#include "game/data/AppObject.h"
#include "game/shell/ActionDelegate.h"
#include "game/widgets/ListHelpers.h"

engine::RefPtr<ListApp> ListApp::create() {
    engine::RefPtr<ListApp> list(new ListApp());
    if (!list->init()) return nullptr;
    return list;
}

bool ListApp::init() {
    if (!engine::Sprite::init()) return false;
    enabled_ = true;
    rows.clear();
    return true;
}

ListApp::~ListApp() {
    // The table is cut off from this object before rows is emptied, since its callbacks read rows.
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
    // The entries die with the list.
    for (const engine::RefPtr<AppObject>& entry : rows) {
        if (!entry) continue;
        entry->removeAllChildrenWithCleanup(true);
        entry->removeFromParentAndCleanup(true);
    }
    rows.clear();
    selected_ = nullptr;
    removeAllChildrenWithCleanup(true);
}

void ListApp::setTable(int width, int height, int x, int y) {
    // A second call replaces the table: the old one loses its links to this list before it is
    // removed, and the kept cells go with it.
    if (holder_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
        holder_->removeFromParentAndCleanup(true);
    }
    cells_.clear();
    holder_ = widgets::buildTable(this, this, this, engine::TableView::Direction::Vertical, width, height, x,
                                  y, table_);
    if (!holder_) {
        engine::logError("ListApp: the table could not be made");
        return;
    }
    holder_->setTag(0);
    table_->setTag(0);
    table_->setBounceable(true);
}

void ListApp::setPro() {
    if (table_) table_->reloadData();
    // The first row is reported as if it had been touched, so the owner has a selection from the
    // start. A disabled or empty list reports nothing.
    if (enabled_ && !rows.empty()) report(rows.front().get());
}

void ListApp::report(AppObject* entry) {
    if (entry == nullptr) return;
    // The reference keeps the entry alive even if it leaves rows, and it is set before the owner
    // is called.
    selected_ = engine::RefPtr<AppObject>(entry);
    if (delegate_ != nullptr) delegate_->actionDelegate(0, static_cast<int>(entry->id));
}

// --- table callbacks ----------------------------------------------------------------------------

void ListApp::scrollViewDidScroll(engine::TableView*) {}
void ListApp::scrollViewDidZoom(engine::TableView*) {}
void ListApp::tableCellHighlight(engine::TableView*, engine::TableViewCell*) {}
void ListApp::tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) {}

engine::Size ListApp::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned ListApp::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(rows.size());
}

engine::RefPtr<engine::TableViewCell> ListApp::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    return widgets::cellShowing(table, idx < rows.size() ? rows[idx].get() : nullptr, cells_);
}

void ListApp::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!enabled_ || cell == nullptr) return;
    const unsigned idx = cell->getIdx();
    // The cell's index dates from when the cell was filled, so it is checked against the present
    // rows.
    if (idx >= rows.size() || !rows[idx]) {
        engine::logWarning("ListApp: touched cell %u of %zu rows", idx, rows.size());
        return;
    }
    report(rows[idx].get());
}

// The panel holds the list after addChild; the returned pointer is only borrowed and lasts as long
// as the panel keeps its child.
ListApp* ListApp::addToForm(engine::Node* panel, ActionDelegate* owner) {
    if (panel == nullptr) return nullptr;
    engine::RefPtr<ListApp> list = create();
    if (!list) return nullptr;
    list->setTable(360, 335, 295, 40);
    list->setDelegate(owner);
    panel->addChild(list);
    return list.get();
}

// Returns the name label, or null if it could not be made. The name and the line share one tag, so
// the pointer is the sure way to reach the name.
engine::LabelBMFont* ListApp::dressEntry(AppObject& entry, const EntryLook& look) {
    entry.setPro(look.background, 0, 0);
    if (!look.icon.empty())
        if (auto icon = widgets::frameSprite(engine::Node::kInvalidTag, look.icon, 50.f, 40.f)) {
            icon->setScale(0.8f);
            entry.addChild(icon);
        }
    engine::LabelBMFont* name = nullptr;
    if (auto label = widgets::makeLabel(look.name)) {
        label->setMaxWidth(look.nameWidth);
        widgets::placeLeft(label.get(), 100.f, 55.f);
        label->setColor(look.nameColor);
        name = label.get();
        entry.addChild(label, 10, kEntryLabelTag);
    }
    if (auto label = widgets::makeLabel("")) {
        // A long line (an achievement's goal) goes on two smaller lines below the name.
        widgets::setTextFitted(label.get(), look.line, kEntryTextWidth);
        widgets::placeLeft(label.get(), 100.f, 25.f);
        label->setColor(look.lineColor);
        // Fitting may have scaled the label, so the drawn width is needed: 200 at scale 0.5 gives
        // 100 and puts the sign at x 220, which is 20 past the text that starts at 100.
        const float width = label->getContentSize().width * label->getScaleX();
        entry.addChild(label, 10, kEntryLabelTag);
        if (look.sign != nullptr)
            if (auto sign = widgets::frameSprite(engine::Node::kInvalidTag, look.sign, width + 120.f, 22.f)) {
                sign->setScale(0.6f);
                entry.addChild(sign);
            }
    }
    return name;
}
