#pragma once

#include "Catalog.h"

#include <string>
#include <vector>

namespace assetgen {

// The list of every sprite-frame name the game asks for (manifest.txt beside the sources).
class Manifest {
public:
    // One name per line; blank lines and lines starting with '#' are skipped.
    static bool read(const std::string& path, std::vector<std::string>& names);
    // Every listed name must be drawn in exactly one atlas and every drawn frame must be listed;
    // prints each problem and returns false if there was any.
    static bool check(const std::vector<std::string>& names, const std::vector<Sheet>& sheets);
};

} // namespace assetgen
