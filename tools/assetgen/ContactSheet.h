#pragma once

#include "AtlasPacker.h"

#include <string>
#include <vector>

namespace assetgen {

// A review picture: every frame scaled into a grid cell with its name underneath.
class ContactSheet {
public:
    static bool write(const std::string& path, const std::vector<Frame>& frames);
};

} // namespace assetgen
