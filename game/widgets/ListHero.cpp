/*
 * Turns hero records into the cards of a horizontal table. setPro and addHero fill rows_ and dress
 * each record in place; the table then pulls the row count and the cells through the callbacks,
 * and a touch goes from cell index to row to hero id to the delegate. Other widgets can take the
 * same records, so each row remembers the icon it put on, and that icon decides whether the strip
 * may still undress the record. Rows may be filled before or after setTable, which reloads, but
 * addHero does not reload: reloadHero has to follow it.
 */
#include "game/widgets/ListHero.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/TableViewCell.h"
#include "game/data/HeroObject.h"
#include "game/shell/ActionDelegate.h"
#include "game/widgets/ListHelpers.h"

namespace {
constexpr const char* kCardFrame = "mvitem.png";
const engine::Color3B kNoLives{255, 0, 0};
const engine::Color3B kLives{0, 255, 0};

engine::Color3B countColor(int count) {
    return count < 1 ? kNoLives : kLives;
}
} // namespace

engine::RefPtr<ListHero> ListHero::create() {
    engine::RefPtr<ListHero> list(new ListHero());
    if (!list->init()) return nullptr;
    return list;
}

bool ListHero::init() {
    if (!engine::Sprite::init()) return false;
    rows_.clear();
    enabled_ = true;
    return true;
}

ListHero::~ListHero() {
    // The records outlive the strip: leave them bare for whoever shows them next.
    clearRows();
    // The table_ member keeps the table alive beyond this body, so its pointers back to the strip
    // are cut here.
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void ListHero::setTable(int width, int height, int x, int y) {
    // buildTable yields holder and table together or neither, so a set holder_ means table_ can be
    // used. The old table loses its links to the strip before it leaves the tree.
    if (holder_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
        holder_->removeFromParentAndCleanup(true);
    }
    // The new table starts without cells to reuse. rows_ stays as it is, and the reload below
    // moves the same records into new cells.
    cells_.clear();
    holder_ = widgets::buildTable(this, this, this, engine::TableView::Direction::Horizontal, width, height,
                                  x, y, table_);
    if (table_) table_->reloadData();
}

engine::RefPtr<engine::Sprite> ListHero::getSprite(int tag, const std::string& frameName, float x, float y) {
    return widgets::frameSprite(tag, frameName, x, y);
}

// --- rows -------------------------------------------------------------------------------------

bool ListHero::ownsCell(const engine::Node* node) const {
    return std::any_of(cells_.begin(), cells_.end(), [node](const auto& cell) { return cell.get() == node; });
}

// The pointer leads into rows_ and is good only until the vector grows or is cleared.
ListHero::Row* ListHero::findRow(const HeroObject* hero) {
    for (Row& row : rows_)
        if (row.record.get() == hero) return &row;
    return nullptr;
}

void ListHero::releaseRow(Row& row) {
    HeroObject* hero = row.record.get();
    // Dressing begins by removing all children, so an icon that is no longer the hero's child
    // shows that the record has been dressed again elsewhere.
    if (hero == nullptr || !row.icon || row.icon->getParent() != hero) return;
    engine::Node* parent = hero->getParent();
    if (parent != nullptr && !ownsCell(parent)) return;
    // The hero holds a second reference to the icon; it is dropped only if it is still this
    // strip's.
    if (hero->overlaySprite == row.icon) hero->overlaySprite = nullptr;
    // The card's children are finished with and get a full cleanup, while the record lives on and
    // is detached without one.
    hero->removeAllChildrenWithCleanup(true);
    if (parent != nullptr) hero->removeFromParentAndCleanup(false);
}

void ListHero::clearRows() {
    // Releasing reads each row's record and icon, so it has to come before the rows are dropped.
    for (Row& row : rows_)
        releaseRow(row);
    rows_.clear();
}

void ListHero::dressCard(Row& row) {
    HeroObject* hero = row.record.get();
    // Clears whatever the record wore before, which leaves one child per tag and tells an earlier
    // holder that its icon is gone.
    hero->removeAllChildrenWithCleanup(true);
    hero->setPro(kCardFrame, 0, 0);

    row.icon = getSprite(kIconTag, "heroicon" + std::to_string(hero->id) + ".png", 37.5f, 37.5f);
    if (row.icon) hero->addChild(row.icon, 10, kIconTag);
    hero->overlaySprite = row.icon;

    if (auto label = widgets::makeLabel(std::to_string(hero->count))) {
        label->setPosition(35.f, 15.f);
        label->setColor(countColor(hero->count));
        // updateCount finds the label by this tag.
        hero->addChild(label, 10, kCountTag);
    }
}

void ListHero::setPro(const std::vector<engine::RefPtr<HeroObject>>& heroes) {
    // Old cards come off before new ones go on: a hero in both lists is stripped once and then
    // dressed afresh. The table is reloaded once, after the last card.
    clearRows();
    for (const engine::RefPtr<HeroObject>& hero : heroes)
        if (hero && hero->count >= 0) // a negative count: not recruited yet, no card
            addHero(hero.get());
    reloadHero();
}

void ListHero::addHero(HeroObject* hero) {
    if (hero == nullptr) return;
    // One record can sit in one cell only: a hero that already has a card keeps it.
    if (Row* row = findRow(hero)) {
        // Dressing again makes a new icon, and the row must store that one or releaseRow would no
        // longer recognise the card.
        dressCard(*row);
        return;
    }
    rows_.push_back(Row{engine::RefPtr<HeroObject>(hero), nullptr});
    dressCard(rows_.back());
}

void ListHero::updateCount(HeroObject* hero) {
    if (hero == nullptr) return;
    auto* label = hero->getChildByTag<engine::LabelBMFont>(kCountTag);
    if (label == nullptr) {
        // A hero without a card (not recruited when the strip was built) has nothing to refresh.
        return;
    }
    // The label is centred on a fixed point, so a longer number needs no new position.
    label->setString(std::to_string(hero->count));
    label->setColor(countColor(hero->count));
}

void ListHero::reloadHero() {
    if (table_) table_->reloadData();
}

// --- table callbacks ----------------------------------------------------------------------------

void ListHero::scrollViewDidScroll(engine::TableView*) {}
void ListHero::scrollViewDidZoom(engine::TableView*) {}
void ListHero::tableCellHighlight(engine::TableView*, engine::TableViewCell*) {}
void ListHero::tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) {}

engine::Size ListHero::cellSizeForTable(engine::TableView*) {
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned ListHero::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(rows_.size());
}

engine::RefPtr<engine::TableViewCell> ListHero::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // An index past the rows gets an empty cell, not a null one.
    return widgets::cellShowing(table, idx < rows_.size() ? rows_[idx].record.get() : nullptr, cells_);
}

void ListHero::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!enabled_ || cell == nullptr) return;
    const unsigned idx = cell->getIdx();
    // Rows can change without a reload, so a cell's index is checked before use.
    if (idx >= rows_.size()) {
        engine::logWarning("ListHero: touched cell %u of %zu rows", idx, rows_.size());
        return;
    }
    // The id is copied first: the owner may refill the strip during the call, and nothing here
    // reads rows_ afterwards.
    const int id = rows_[idx].record->id;
    if (delegate_ != nullptr) delegate_->actionDelegate(0, id);
}
