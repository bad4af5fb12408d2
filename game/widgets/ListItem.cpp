/*
 * Shows item records as the rows of a vertical table, either as a bag with counts or as a
 * catalogue with prices. setPro and setProType both release the old rows, set bagMode_, filter and
 * dress the given items and reload; the mode then decides how updateItem treats a changed count.
 * selected_ is a reference apart from rows_, so an item can drop out of the bag and still be the
 * one updateItem works on. Label wording comes from the delegate while rows are dressed, so
 * setDelegate belongs before either fill.
 */
#include "game/widgets/ListItem.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/TableViewCell.h"
#include "game/data/ItemObject.h"
#include "game/shell/ActionDelegate.h"
#include "game/widgets/ListHelpers.h"

namespace {
constexpr const char* kRowFrame = "mvlist.png";
constexpr float kTextLeft = 100.f;
constexpr float kNameY = 55.f;
// An item's name keeps left of the cloud scroll at the row's right end, as the other lists' do.
constexpr float kNameWidth = 208.f;
constexpr float kLineY = 25.f;

std::string iconFrame(int id) {
    return "itemicon" + std::to_string(id) + ".png";
}
} // namespace

engine::RefPtr<ListItem> ListItem::create() {
    engine::RefPtr<ListItem> list(new ListItem());
    if (!list->init()) return nullptr;
    return list;
}

bool ListItem::init() {
    if (!engine::Sprite::init()) return false;
    rows_.clear();
    selected_ = nullptr;
    enabled_ = true;
    return true;
}

ListItem::~ListItem() {
    // The records outlive the list: leave them bare for whoever shows them next.
    clearRows();
    // table_ is released only after this body ends, so the table must stop pointing at the list
    // now.
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void ListItem::setTable(int width, int height, int x, int y) {
    // holder_ and table_ are set or null together, which makes the table calls valid here. Cutting
    // the links first keeps the outgoing table from calling back into the list.
    if (holder_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
        holder_->removeFromParentAndCleanup(true);
    }
    // These cells belonged to the old table. The rows are kept and shown again by the reload.
    cells_.clear();
    holder_ = widgets::buildTable(this, this, this, engine::TableView::Direction::Vertical, width, height, x,
                                  y, table_);
    reload();
}

engine::RefPtr<engine::Sprite> ListItem::getSprite(int tag, const std::string& frameName, float x, float y) {
    return widgets::frameSprite(tag, frameName, x, y);
}

std::string ListItem::text(int id) const {
    return delegate_ != nullptr ? delegate_->getText(id) : std::string();
}

void ListItem::reload() {
    if (table_) table_->reloadData();
}

// --- rows -------------------------------------------------------------------------------------

bool ListItem::ownsCell(const engine::Node* node) const {
    return std::any_of(cells_.begin(), cells_.end(), [node](const auto& cell) { return cell.get() == node; });
}

// Compares record addresses, not item ids. The iterator is void once rows_ grows or an element is
// erased.
std::vector<ListItem::Row>::iterator ListItem::findRow(const ItemObject* item) {
    return std::find_if(rows_.begin(), rows_.end(),
                        [item](const Row& row) { return row.record.get() == item; });
}

void ListItem::releaseRow(Row& row) {
    ItemObject* item = row.record.get();
    // An icon that has left the item means another widget has dressed the record since, and its
    // children are no longer this list's to remove.
    if (item == nullptr || !row.icon || row.icon->getParent() != item) return;
    engine::Node* parent = item->getParent();
    // No parent is fine: a row that was never scrolled into view has no cell. A parent that is not
    // one of these cells means the record now stands elsewhere.
    if (parent != nullptr && !ownsCell(parent)) return;
    // The dressing is thrown away with cleanup; the record itself is only detached, as it goes on
    // being used.
    item->removeAllChildrenWithCleanup(true);
    if (parent != nullptr) item->removeFromParentAndCleanup(false);
}

void ListItem::clearRows() {
    for (Row& row : rows_)
        releaseRow(row);
    rows_.clear();
}

void ListItem::dressRow(Row& row) {
    ItemObject* item = row.record.get();
    // Starting bare keeps a record shown before, by this list or another, from wearing two sets of
    // labels. It also means the count or price line must be added after this method, never before.
    item->removeAllChildrenWithCleanup(true);
    item->setPro(kRowFrame, 0, 0);
    // The icon needs no tag because the row holds it directly. Its y of 40 is the middle of the 80
    // high row.
    row.icon = getSprite(engine::Node::kInvalidTag, iconFrame(item->id), 50.f, 40.f);
    if (row.icon) {
        row.icon->setScale(0.8f);
        item->addChild(row.icon);
    }
    if (auto name = widgets::makeLabel(item->name)) {
        // The limit is set before placing, since placeLeft works from the label's size and scale.
        // Text from 100 with width 208 ends at 308 at the latest, in a row 360 wide.
        name->setMaxWidth(kNameWidth);
        widgets::placeLeft(name.get(), kTextLeft, kNameY);
        item->addChild(name, 10, kNameTag);
    }
}

void ListItem::dressBagRow(Row& row) {
    dressRow(row);
    ItemObject* item = row.record.get();
    if (auto count = widgets::makeLabel(widgets::valueLine(text(kCountText), item->count))) {
        widgets::placeLeft(count.get(), kTextLeft, kLineY);
        // updateItem looks the count label up by this tag to change it in place.
        item->addChild(count, 10, kCountTag);
    }
}

void ListItem::dressCatalogueRow(Row& row) {
    dressRow(row);
    ItemObject* item = row.record.get();
    // Money wins: an item with a money price is sold for money only.
    const bool forMoney = item->priceom >= 1;
    // With priceom 3 and priceog 50 the row shows 3 and the money sign; with priceom 0 it shows 50
    // and the gold sign.
    const int price = forMoney ? item->priceom : item->priceog;
    auto line = widgets::makeLabel(widgets::valueLine(text(kPriceText), price));
    // The sign is placed by the line's width, so without a line there is no sign either.
    if (!line) return;
    widgets::placeLeft(line.get(), kTextLeft, kLineY);
    item->addChild(line, 10, kPriceTag);
    if (auto coin = getSprite(engine::Node::kInvalidTag, forMoney ? "mvmoney.png" : "mvgold.png",
                              line->getContentSize().width + 120.f, 22.f)) {
        coin->setScale(0.6f);
        item->addChild(coin);
    }
}

void ListItem::setPro(const std::vector<engine::RefPtr<ItemObject>>& items) {
    clearRows();
    bagMode_ = true;
    for (const engine::RefPtr<ItemObject>& item : items) {
        // A record listed twice gets one row, because one node cannot sit in two cells.
        if (!item || item->count < 1 || findRow(item.get()) != rows_.end()) continue;
        rows_.push_back(Row{item, nullptr});
        dressBagRow(rows_.back());
    }
    reload();
}

void ListItem::setProType(const std::vector<engine::RefPtr<ItemObject>>& items, int type) {
    // Records are released before any is dressed again, so an item that appears in both the old
    // and the new rows ends up with fresh dressing only.
    clearRows();
    bagMode_ = false;
    for (const engine::RefPtr<ItemObject>& item : items) {
        if (!item || item->type != type || findRow(item.get()) != rows_.end()) continue;
        rows_.push_back(Row{item, nullptr});
        dressCatalogueRow(rows_.back());
    }
    reload();
    // An empty category sends nothing, so the owner keeps showing what it showed.
    if (!enabled_ || rows_.empty()) return;
    // The selection is set before the owner is told, so getSelected and updateItem already work on
    // this item inside the callback.
    selected_ = rows_.front().record;
    if (delegate_ != nullptr) delegate_->actionDelegate(0, selected_->id);
}

void ListItem::updateItem(int delta) {
    if (!selected_) {
        engine::logWarning("ListItem: updateItem(%d) with no item selected", delta);
        return;
    }
    ItemObject* item = selected_.get();
    // The count is kept in the shared record, so it changes even if the item has no row here.
    item->count += delta;
    if (!bagMode_) return; // the catalogue lists every item of its category, held or not

    // From a count of 1, a delta of -1 gives 0 and the row goes; a later +1 finds no row and
    // appends one. Between the two, selected_ still holds the record.
    auto row = findRow(item);
    if (item->count < 1) {
        if (row == rows_.end()) return;
        // The row has to be released while it exists: erasing it first would lose the icon that
        // proves the dressing is this list's.
        releaseRow(*row);
        rows_.erase(row);
        // The table asks for the number of rows again on reload, which keeps its indices in step
        // with the shortened vector.
        reload();
        return;
    }
    if (row == rows_.end()) {
        // Held again (usually a +1 from 0): back into the bag, at the end.
        rows_.push_back(Row{selected_, nullptr});
        // Dressing works on the stored row, so that the new icon is recorded in rows_ and not in a
        // temporary.
        dressBagRow(rows_.back());
        reload();
        return;
    }
    auto* count = item->getChildByTag<engine::LabelBMFont>(kCountTag);
    if (count == nullptr || row->icon == nullptr || row->icon->getParent() != item) {
        // The record was dressed by someone else meanwhile: dress it as this bag's row again.
        dressBagRow(*row);
        reload();
        return;
    }
    // The rows are the same, so changing the label is enough and no reload is needed. Going from 9
    // to 10 widens the text, and the left edge stays at 100.
    widgets::setTextLeft(count, widgets::valueLine(text(kCountText), item->count), kTextLeft, kLineY);
}

// --- table callbacks ----------------------------------------------------------------------------

void ListItem::scrollViewDidScroll(engine::TableView*) {}
void ListItem::scrollViewDidZoom(engine::TableView*) {}
void ListItem::tableCellHighlight(engine::TableView*, engine::TableViewCell*) {}
void ListItem::tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) {}

engine::Size ListItem::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned ListItem::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(rows_.size());
}

engine::RefPtr<engine::TableViewCell> ListItem::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // An index beyond the rows yields an empty cell.
    return widgets::cellShowing(table, idx < rows_.size() ? rows_[idx].record.get() : nullptr, cells_);
}

void ListItem::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!enabled_ || cell == nullptr) return;
    const unsigned idx = cell->getIdx();
    // Guards the lookup below against a cell whose index no longer matches a row.
    if (idx >= rows_.size()) {
        engine::logWarning("ListItem: touched cell %u of %zu rows", idx, rows_.size());
        return;
    }
    // Selected first, reported second, as in setProType: the owner can ask for the item while it
    // handles the id.
    selected_ = rows_[idx].record;
    if (delegate_ != nullptr) delegate_->actionDelegate(0, selected_->id);
}
