#pragma once

#include "AtlasPacker.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Frames of many files (sprite sheets, armatures, a font) that meet on the same screens, packed
// onto shared pages so that the renderer can draw them in one call. Each file keeps its frames
// together on one page, as its format names one picture; the files go onto the first page with
// room for them in the order they were added, so what should share a page is added together.
class Pages {
public:
    // Writes the file that names the page: `pageName` is the page's path from `dir`.
    using Writer = std::function<bool(const PackedSheet& page, const std::string& pageName)>;

    // `dir`: the folder of that file inside the assets folder, ending with '/' (or "").
    void add(const std::string& dir, std::vector<Frame> frames, Writer write);
    // The same for a sprite sheet: the plist written to `plistFile` (a file in `dir`) lists these
    // frames on their page.
    void addSheet(const std::string& dir, std::vector<Frame> frames, const std::string& plistFile);
    // Packs, writes every page below outDir as "<prefix><n>.pvr.ccz" (removing higher numbers left
    // by an earlier run), then every file.
    bool write(const std::string& outDir, const std::string& prefix) const;

    // `file` (relative to the assets folder) as seen from the folder `dir`.
    static std::string relativeTo(const std::string& dir, const std::string& file);

private:
    struct Entry {
        std::string dir;
        std::vector<Frame> frames;
        Writer write;
    };
    std::vector<Entry> entries_;
};

} // namespace assetgen
