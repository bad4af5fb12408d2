/*
 * Loads the expected frame names from a text file and compares them with the frames held by the
 * sheets. read fills the list that check takes, and check looks for mismatches in both directions,
 * going on after a problem so that one run reports them all on stderr.
 */
#include "Manifest.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

namespace assetgen {

// Appends to names without clearing it, so entries already in the vector stay.
bool Manifest::read(const std::string& path, std::vector<std::string>& names) {
    std::ifstream f(path);
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot read manifest %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(f, line)) {
        // Cuts the '\r' of CRLF files and trailing blanks, which would otherwise become part of
        // the name; blanks inside a name stay.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        names.push_back(line.substr(start));
    }
    return true;
}

bool Manifest::check(const std::vector<std::string>& names, const std::vector<Sheet>& sheets) {
    bool ok = true;
    // A name drawn twice in one sheet gets that plist twice, so it also fails the size test below.
    std::map<std::string, std::vector<std::string>> where;
    for (const auto& s : sheets)
        for (const auto& f : s.frames)
            where[f.name].push_back(s.plist);
    std::set<std::string> listed;
    for (const auto& n : names) {
        if (!listed.insert(n).second) {
            std::fprintf(stderr, "assetgen: manifest lists %s twice\n", n.c_str());
            ok = false;
        }
        auto it = where.find(n);
        if (it == where.end()) {
            std::fprintf(stderr, "assetgen: %s is listed in the manifest but not drawn\n", n.c_str());
            ok = false;
        } else if (it->second.size() != 1) {
            std::fprintf(stderr, "assetgen: %s is drawn in %zu atlases\n", n.c_str(), it->second.size());
            ok = false;
        }
    }
    for (const auto& [name, atlases] : where)
        if (!listed.count(name)) {
            std::fprintf(stderr, "assetgen: %s (in %s) is drawn but missing from the manifest\n",
                         name.c_str(), atlases.front().c_str());
            ok = false;
        }
    return ok;
}

} // namespace assetgen
