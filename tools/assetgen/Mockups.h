#pragma once

#include "Armatures.h"
#include "Catalog.h"

#include <string>

namespace assetgen {

// Review pictures only (never shipped): a few screens put together from the drawn frames at the
// design positions the game uses, to judge sizes and colours in place.
class Mockups {
public:
    static bool write(const std::string& dir, const Catalog& catalog, const Armatures& armatures);
};

} // namespace assetgen
