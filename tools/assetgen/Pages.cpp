/*
 * Collects the frames of several files with a callback for each, then packs them onto shared pages
 * and runs the callbacks. Callers first fill entries_ through add() or addSheet(); write() is
 * const, so it packs the same entries however often it runs. Inside it, pageOf ties entry i to its
 * page by index, so groups must keep the order of entries_.
 */
#include "Pages.h"

#include "PvrCcz.h"

#include <cstdio>
#include <filesystem>

namespace assetgen {

void Pages::add(const std::string& dir, std::vector<Frame> frames, Writer write) {
    entries_.push_back({dir, std::move(frames), std::move(write)});
}

void Pages::addSheet(const std::string& dir, std::vector<Frame> frames, const std::string& plistFile) {
    std::vector<std::string> names;
    // The names are copied out here because the frames are moved away in the call below; the
    // callback runs later, in write(), so it holds its own copies.
    for (const auto& f : frames)
        names.push_back(f.name);
    add(dir, std::move(frames), [plistFile, names](const PackedSheet& page, const std::string& pageName) {
        return writeText(plistFile, AtlasPacker::plist(page, pageName, names));
    });
}

bool Pages::write(const std::string& outDir, const std::string& prefix) const {
    std::vector<std::vector<Frame>> groups;
    for (const auto& e : entries_)
        groups.push_back(e.frames);
    std::vector<PackedSheet> pages;
    std::vector<int> pageOf;
    if (!AtlasPacker::packPages(groups, pages, pageOf)) {
        std::fprintf(stderr, "assetgen: a file's frames do not fit one %dx%d page\n", AtlasPacker::kMaxSide,
                     AtlasPacker::kMaxPageHeight);
        return false;
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Canvas texture = AtlasPacker::compose(pages[p]);
        const std::string file = prefix + std::to_string(p) + ".pvr.ccz";
        if (!writeFile(outDir + "/" + file,
                       PvrCcz::encode(texture.width(), texture.height(), texture.rgba())))
            return false;
    }
    // Pages an earlier run made beyond these would be packed and shipped with the game for nothing.
    for (std::size_t p = pages.size();; ++p) {
        // The error_code form of remove reports failure instead of throwing, and the first number
        // with no file ends the loop.
        std::error_code error;
        if (!std::filesystem::remove(outDir + "/" + prefix + std::to_string(p) + ".pvr.ccz", error)) break;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int p = pageOf[i];
        const std::string file = prefix + std::to_string(p) + ".pvr.ccz";
        if (!entries_[i].write(pages[static_cast<std::size_t>(p)], relativeTo(entries_[i].dir, file)))
            return false;
    }
    return true;
}

std::string Pages::relativeTo(const std::string& dir, const std::string& file) {
    // Skip the folders both start with, then climb out of the rest of dir.
    std::size_t common = 0;
    // For dir "ui/a/" and file "ui/p0.pvr.ccz", common is 3, one slash is left in dir, and the
    // result is "../p0.pvr.ccz".
    for (std::size_t i = 0; i < dir.size() && i < file.size() && dir[i] == file[i]; ++i)
        if (dir[i] == '/') common = i + 1;
    std::string up;
    for (std::size_t i = common; i < dir.size(); ++i)
        if (dir[i] == '/') up += "../";
    return up + file.substr(common);
}

} // namespace assetgen
