#pragma once
// The horizontal strip of hero cards (the city's hero bar). Each card is the player's HeroObject
// itself, dressed with the card picture, its icon and its count, and handed to the table as the
// content of a cell. The strip never owns the records: it references them while it lives and
// leaves them bare when it goes. A touched card reports (0, hero id) to the owner.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"

class ActionDelegate;
class HeroObject;

class ListHero : public engine::Sprite, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kIconTag = 0;
    static constexpr int kCountTag = 1;
    static constexpr float kCellWidth = 80.f;
    static constexpr float kCellHeight = 75.f;

    static engine::RefPtr<ListHero> create();
    ~ListHero() override;
    const char* typeName() const override { return "ListHero"; }
    bool init() override;

    void setDelegate(ActionDelegate* delegate) { delegate_ = delegate; }
    void setEnable(bool on) { enabled_ = on; }
    bool isEnable() const { return enabled_; }
    // Builds the table: `width` x `height` with its lower-left corner at (x, y), in the
    // coordinates of the node the strip is added to (the strip itself stays at (0, 0)).
    void setTable(int width, int height, int x, int y);
    engine::TableView* getTable() const { return table_.get(); }

    // A card for every hero held or dead (count >= 0); heroes not recruited yet get none.
    void setPro(const std::vector<engine::RefPtr<HeroObject>>& heroes);
    // Appends one card (a hero that already has a card is only dressed again).
    void addHero(HeroObject* hero);
    // Shows the hero's count again, red below 1, green otherwise.
    void updateCount(HeroObject* hero);
    void reloadHero();

    std::size_t rowCount() const { return rows_.size(); }
    HeroObject* rowAt(std::size_t index) const {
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
    ListHero() = default;

private:
    struct Row {
        engine::RefPtr<HeroObject> record;
        // The icon this strip put on the record: while it is still the record's child, the
        // record wears this strip's dressing and no other list or map has taken it over.
        engine::RefPtr<engine::Sprite> icon;
    };
    void dressCard(Row& row);
    // Strips and detaches a record only while it still wears this strip's card and sits in one
    // of its cells (or nowhere), so a record that has moved on to another list or a map is left alone.
    void releaseRow(Row& row);
    bool ownsCell(const engine::Node* node) const;
    void clearRows();
    Row* findRow(const HeroObject* hero);

    // The rows reference records of the player's heroList; cleared by setPro and on destruction.
    std::vector<Row> rows_;
    // Every cell this strip has made; the table keeps them for reuse as long as it lives.
    std::vector<engine::RefPtr<engine::TableViewCell>> cells_;
    bool enabled_ = true;
    ActionDelegate* delegate_ = nullptr; // the owning screen, not owned
    engine::RefPtr<engine::Node> holder_;
    engine::RefPtr<engine::TableView> table_;
};
