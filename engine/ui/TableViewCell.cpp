/*
 * Makes a cell and returns null when its init() fails.
 */
#include "engine/ui/TableViewCell.h"

namespace engine {

RefPtr<TableViewCell> TableViewCell::create() {
    auto cell = makeRef<TableViewCell>();
    return cell->init() ? cell : nullptr;
}

} // namespace engine
