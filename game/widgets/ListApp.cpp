#include "game/widgets/ListApp.h"

#include "engine/base/Log.h"
#include "engine/ui/TableViewCell.h"
#include "game/data/AppObject.h"
#include "game/widgets/ListHelpers.h"
#include "game/shell/ActionDelegate.h"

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
    if (enabled_ && !rows.empty()) report(rows.front().get());
}

void ListApp::report(AppObject* entry) {
    if (entry == nullptr) return;
    selected_ = engine::RefPtr<AppObject>(entry);
    // The owner may tear the list down from inside the call.
    engine::RefPtr<ListApp> keep(this);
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
    if (idx >= rows.size() || !rows[idx]) {
        engine::logWarning("ListApp: touched cell %u of %zu rows", idx, rows.size());
        return;
    }
    report(rows[idx].get());
}
