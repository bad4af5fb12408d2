#pragma once
// The vertical list of item rows. In bag mode (setPro) it shows the items the player holds with
// their counts (the hero screen's bag); in catalogue mode (setProType) every item of one category
// with its price (the shop). Each row is the player's ItemObject itself, dressed with the row
// picture, its icon and labels; the list never owns the records and leaves them bare when it
// goes. A touched row becomes the selected item and reports (0, item id) to the owner.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"

class ActionDelegate;
class ItemObject;

class ListItem : public engine::Sprite, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    // Children of a dressed row. The catalogue's price line shares tag 1 with the name.
    static constexpr int kNameTag = 1;
    static constexpr int kCountTag = 2;
    static constexpr int kPriceTag = 1;
    static constexpr float kCellWidth = 360.f;
    static constexpr float kCellHeight = 80.f;
    // Text ids asked of the owner.
    static constexpr int kCountText = 4;
    static constexpr int kPriceText = 5;

    static engine::RefPtr<ListItem> create();
    ~ListItem() override;
    const char* typeName() const override { return "ListItem"; }
    bool init() override;

    void setDelegate(ActionDelegate* delegate) { delegate_ = delegate; }
    void setEnable(bool on) { enabled_ = on; }
    bool isEnable() const { return enabled_; }
    // Builds the table: `width` x `height` with its lower-left corner at (x, y), in the
    // coordinates of the node the list is added to (the list itself stays at (0, 0)).
    void setTable(int width, int height, int x, int y);
    engine::TableView* getTable() const { return table_.get(); }

    // Bag mode: a row for every item held (count >= 1).
    void setPro(const std::vector<engine::RefPtr<ItemObject>>& items);
    // Catalogue mode: a row for every item of category `type`, whatever its count. When the list
    // is enabled and the category has items, the first one is selected and reported.
    void setProType(const std::vector<engine::RefPtr<ItemObject>>& items, int type);
    // Changes the selected item's count by `delta` and keeps the bag in step: an item whose count
    // falls below 1 leaves it, one that is held again comes back at the end. In catalogue mode
    // only the count changes.
    void updateItem(int delta);

    // The item last touched or chosen; the owner may set it itself (the hero screen does before
    // it opens an equipped item).
    ItemObject* getSelected() const { return selected_.get(); }
    void setSelected(ItemObject* item) { selected_.reset(item); }
    bool isBagMode() const { return bagMode_; }

    std::size_t rowCount() const { return rows_.size(); }
    ItemObject* rowAt(std::size_t index) const {
        return index < rows_.size() ? rows_[index].record.get() : nullptr;
    }

    engine::RefPtr<engine::Sprite> getSprite(int tag, const std::string& frameName, float x, float y);

    // Table callbacks.
    void scrollViewDidScroll(engine::TableView* table) override;
    void scrollViewDidZoom(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;

protected:
    ListItem() = default;

private:
    struct Row {
        engine::RefPtr<ItemObject> record;
        // The icon this list put on the record: while it is still the record's child, the record
        // wears this list's dressing and nobody else has taken it over.
        engine::RefPtr<engine::Sprite> icon;
    };
    // Row picture, icon and name, shared by both modes.
    void dressRow(Row& row);
    void dressBagRow(Row& row);
    void dressCatalogueRow(Row& row);
    // Strips and detaches a record only while it still wears this list's dressing and sits in one
    // of its cells (or nowhere), so a record another list or screen has taken over is left alone.
    void releaseRow(Row& row);
    bool ownsCell(const engine::Node* node) const;
    void clearRows();
    std::vector<Row>::iterator findRow(const ItemObject* item);
    std::string text(int id) const;
    void reload();

    // The rows reference records of the player's itemList; cleared by setPro, setProType and on
    // destruction.
    std::vector<Row> rows_;
    // Every cell this list has made; the table keeps them for reuse as long as it lives.
    std::vector<engine::RefPtr<engine::TableViewCell>> cells_;
    engine::RefPtr<ItemObject> selected_;
    bool bagMode_ = true;
    bool enabled_ = true;
    ActionDelegate* delegate_ = nullptr; // the owning screen, not owned
    engine::RefPtr<engine::Node> holder_;
    engine::RefPtr<engine::TableView> table_;
};
