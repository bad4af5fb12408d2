#pragma once
// The vertical list of entries the farming, ranking, achievement and VIP screens show on the right
// of their panel. The owner dresses every entry (an AppObject) itself and appends it to `rows`;
// the list puts the entries into the cells of its table and reports the touched entry's id as
// (0, id). The entries belong to the list: they die with it.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"

namespace engine {
class LabelBMFont;
} // namespace engine

class ActionDelegate;
class AppObject;

class ListApp : public engine::Sprite, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr float kCellWidth = 360.f;
    static constexpr float kCellHeight = 80.f;

    // How a row looks: its background, an icon at (50, 40) at 0.8, the name (left edge 100, y 55)
    // and a second line (left edge 100, y 25), with a currency sign just after the line.
    // Room for an entry's texts: from x 100 to the cloud scroll at the row's right end.
    static constexpr float kEntryTextWidth = 208.f;
    struct EntryLook {
        const char* background = "mvlist.png";
        std::string icon;
        std::string name;
        engine::Color3B nameColor{250, 0, 250};
        std::string line;
        engine::Color3B lineColor{255, 255, 255};
        const char* sign = nullptr; // "mvmoney.png" / "mvgold.png", or none
        // The widest the name is drawn; a screen that puts more after it on its line asks for less.
        float nameWidth = kEntryTextWidth;
    };
    // The entry labels carry this tag.
    static constexpr int kEntryLabelTag = 1;

    static engine::RefPtr<ListApp> create();
    // The list of a form's right half: 360 x 335 with its corner at (295, 40) on `panel`, reporting
    // to `owner`. Null when it cannot be made.
    static ListApp* addToForm(engine::Node* panel, ActionDelegate* owner);
    // Dresses a row as `look` says; answers the name label (null without a font).
    static engine::LabelBMFont* dressEntry(AppObject& entry, const EntryLook& look);

    ~ListApp() override;
    const char* typeName() const override { return "ListApp"; }
    bool init() override;

    void setDelegate(ActionDelegate* delegate) { delegate_ = delegate; }
    // Builds the table: `width` x `height` with its lower-left corner at (x, y), in the
    // coordinates of the node the list is added to (the list itself stays at (0, 0)).
    void setTable(int width, int height, int x, int y);
    engine::TableView* getTable() const { return table_.get(); }

    // Shows the rows and reports the first entry, so the owner shows it at once.
    void setPro();
    AppObject* getSelected() const { return selected_.get(); }
    bool isEnable() const { return enabled_; }

    // The entries, appended by the owner before setPro.
    std::vector<engine::RefPtr<AppObject>> rows;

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
    ListApp() = default;

private:
    void report(AppObject* entry);

    // Nothing turns it off: every touch is reported.
    bool enabled_ = true;
    ActionDelegate* delegate_ = nullptr; // the owning screen, not owned
    engine::RefPtr<AppObject> selected_;
    // Every cell this list has made; the table keeps them for reuse as long as it lives.
    std::vector<engine::RefPtr<engine::TableViewCell>> cells_;
    engine::RefPtr<engine::Node> holder_;
    engine::RefPtr<engine::TableView> table_;
};
