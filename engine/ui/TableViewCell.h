#pragma once
// One row (or column) of a TableView. The data source fills it; the table moves it to its reuse
// queue when it scrolls out of view and hands it back through dequeueCell().

#include "engine/scene/Node.h"

namespace engine {

class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = ~0u;

    static RefPtr<TableViewCell> create();
    const char* typeName() const override { return "TableViewCell"; }

    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    // Called when the cell goes to the reuse queue.
    virtual void reset() { idx_ = kInvalidIndex; }

private:
    unsigned idx_ = kInvalidIndex;
};

} // namespace engine
