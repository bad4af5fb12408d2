/*
 * Packs named pictures into one texture and describes where each one landed. The pack step tries
 * power-of-two widths from 64 up to kMaxSide on shelves and keeps the sheet with the smallest
 * area. The compose step then paints that sheet, and plist writes its rectangles as text, so both
 * must be given the same sheet that pack filled. Packed frames share ownership of their canvases,
 * so a sheet stays usable after the caller's frame list is gone.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {

// Shelf packing into a strip of the given width; returns the height used or -1 when a frame is
// wider than the strip.
int shelfPack(const std::vector<const Frame*>& order, int width, std::vector<PackedFrame>& out) {
    out.clear();
    int x = 0, y = 0, shelf = 0;
    for (const Frame* f : order) {
        const int w = f->canvas->width(), h = f->canvas->height();
        // Padding counts towards the width, so a strip of 64 takes a frame 62 wide but not one of
        // 63.
        if (w + AtlasPacker::kPadding > width) return -1;
        if (x + w + AtlasPacker::kPadding > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // The one-pixel shift splits the padding around the frame: neighbours end up two pixels
        // apart and the sheet's edge stays one pixel away. At width 64, a 30 x 20 frame lands at
        // (1,1); a 40 x 10 one no longer fits beside it and goes to (1,23), and the height used is
        // 34.
        out.push_back({f->name, x + 1, y + 1, w, h, f->canvas});
        x += w + AtlasPacker::kPadding;
        shelf = std::max(shelf, h + AtlasPacker::kPadding);
    }
    return y + shelf;
}

// Never returns less than 16; 34 becomes 64. An empty frame list uses height 0, so pack succeeds
// with an empty 64 x 16 sheet.
int roundUpPow2(int v) {
    int p = 16;
    while (p < v)
        p *= 2;
    return p;
}

} // namespace

bool AtlasPacker::pack(const std::vector<Frame>& frames, PackedSheet& sheet) {
    std::vector<const Frame*> order;
    for (const auto& f : frames)
        order.push_back(&f);
    // Tallest first, then widest, then by name, so the layout never depends on drawing order.
    std::stable_sort(order.begin(), order.end(), [](const Frame* a, const Frame* b) {
        if (a->canvas->height() != b->canvas->height()) return a->canvas->height() > b->canvas->height();
        if (a->canvas->width() != b->canvas->width()) return a->canvas->width() > b->canvas->width();
        return a->name < b->name;
    });
    long bestArea = -1;
    for (int width = 64; width <= kMaxSide; width *= 2) {
        std::vector<PackedFrame> placed;
        const int used = shelfPack(order, width, placed);
        // kMaxSide is itself a power of two, so a height that passes here cannot exceed it after
        // rounding up.
        if (used < 0 || used > kMaxSide) continue;
        const int height = roundUpPow2(used);
        const long area = static_cast<long>(width) * height;
        // Same area: the squarer texture wins.
        if (bestArea < 0 || area < bestArea ||
            (area == bestArea && std::max(width, height) < std::max(sheet.width, sheet.height))) {
            bestArea = area;
            sheet.width = width;
            sheet.height = height;
            sheet.frames = std::move(placed);
        }
    }
    // When no width works, sheet is left as the caller passed it.
    return bestArea > 0;
}

Canvas AtlasPacker::compose(const PackedSheet& sheet) {
    Canvas out(sheet.width, sheet.height);
    cairo_t* cr = out.cr();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const auto& f : sheet.frames) {
        cairo_set_source_surface(cr, f.canvas->surface(), f.x, f.y);
        cairo_rectangle(cr, f.x, f.y, f.w, f.h);
        cairo_fill(cr);
    }
    return out;
}

std::string AtlasPacker::plist(const PackedSheet& sheet, const std::string& textureFileName) {
    std::vector<const PackedFrame*> byName;
    for (const auto& f : sheet.frames)
        byName.push_back(&f);
    std::sort(byName.begin(), byName.end(), [](auto* a, auto* b) { return a->name < b->name; });

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    s += "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    char buf[256];
    for (const auto* f : byName) {
        s += "\t\t<key>" + f->name + "</key>\n\t\t<dict>\n";
        std::snprintf(buf, sizeof buf, "\t\t\t<key>frame</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n",
                      f->x, f->y, f->w, f->h);
        s += buf;
        // Frames are packed whole and upright, so the offset is zero and the source size equals
        // the packed size.
        s += "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n";
        s += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        std::snprintf(buf, sizeof buf,
                      "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{%d,%d}}</string>\n", f->w,
                      f->h);
        s += buf;
        std::snprintf(buf, sizeof buf, "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{%d,%d}</string>\n", f->w,
                      f->h);
        s += buf;
        s += "\t\t</dict>\n";
    }
    s += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
    s += "\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    std::snprintf(buf, sizeof buf, "\t\t<key>size</key>\n\t\t<string>{%d,%d}</string>\n", sheet.width,
                  sheet.height);
    s += buf;
    s += "\t\t<key>textureFileName</key>\n\t\t<string>" + textureFileName + "</string>\n";
    s += "\t</dict>\n</dict>\n</plist>\n";
    return s;
}

} // namespace assetgen
