#include "AtlasPacker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

namespace assetgen {

namespace {

// Skyline packing into a strip of the given width: each frame (with its padding) goes where its
// top edge ends highest up the strip, leftmost on a tie, resting on what is already there.
// Returns the height used, or -1 when a frame is wider than the strip.
int skylinePack(const std::vector<const Frame*>& order, int width, std::vector<PackedFrame>& out) {
    struct Segment {
        int x, y, w; // the filled height y over [x, x + w)
    };
    std::vector<Segment> sky{{0, 0, width}};
    out.clear();
    int used = 0;
    for (const Frame* f : order) {
        const int w = f->canvas->width() + AtlasPacker::kPadding,
                  h = f->canvas->height() + AtlasPacker::kPadding;
        if (w > width) return -1;
        std::size_t best = sky.size();
        int bestY = 0, bestTop = 0;
        for (std::size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            if (x + w > width) break;
            int y = 0;
            for (std::size_t k = i; k < sky.size() && sky[k].x < x + w; ++k)
                y = std::max(y, sky[k].y);
            if (best == sky.size() || y + h < bestTop) {
                best = i;
                bestY = y;
                bestTop = y + h;
            }
        }
        const int x = sky[best].x;
        out.push_back(
            {f->name, x + 1, bestY + 1, f->canvas->width(), f->canvas->height(), f->canvas, f->trim});
        used = std::max(used, bestTop);
        // The new segment covers [x, x + w), starting where sky[best] starts: what it hides
        // goes, and the last segment it reaches into keeps what sticks out.
        std::vector<Segment> next;
        for (const Segment& seg : sky) {
            const int end = seg.x + seg.w;
            if (end <= x || seg.x >= x + w) {
                next.push_back(seg);
                continue;
            }
            if (seg.x == x) next.push_back({x, bestTop, w});
            if (end > x + w) next.push_back({x + w, seg.y, end - x - w});
        }
        // Neighbours of one height become one segment.
        sky.clear();
        for (const Segment& seg : next) {
            if (!sky.empty() && sky.back().y == seg.y && sky.back().x + sky.back().w == seg.x)
                sky.back().w += seg.w;
            else
                sky.push_back(seg);
        }
    }
    return used;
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

bool AtlasPacker::pack(const std::vector<Frame>& frames, PackedSheet& sheet, int maxHeight) {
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
        const int used = skylinePack(order, width, placed);
        if (used < 0 || used > maxHeight) continue;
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
    return bestArea > 0;
}

bool AtlasPacker::packPages(const std::vector<std::vector<Frame>>& groups, std::vector<PackedSheet>& pages,
                            std::vector<int>& pageOfGroup) {
    // First fit in the given order: each group goes onto the first page that still holds it with
    // what it has.
    std::vector<std::vector<Frame>> contents;
    pages.clear();
    pageOfGroup.assign(groups.size(), -1);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        bool placed = false;
        for (std::size_t p = 0; p < contents.size() && !placed; ++p) {
            std::vector<Frame> trial = contents[p];
            trial.insert(trial.end(), groups[g].begin(), groups[g].end());
            PackedSheet sheet;
            if (!pack(trial, sheet, kMaxPageHeight)) continue;
            contents[p] = std::move(trial);
            pages[p] = std::move(sheet);
            pageOfGroup[g] = static_cast<int>(p);
            placed = true;
        }
        if (placed) continue;
        PackedSheet sheet;
        if (!pack(groups[g], sheet, kMaxPageHeight)) return false;
        contents.push_back(groups[g]);
        pages.push_back(std::move(sheet));
        pageOfGroup[g] = static_cast<int>(pages.size() - 1);
    }
    return true;
}

Frame AtlasPacker::trimmed(const Frame& frame) {
    const Canvas& c = *frame.canvas;
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1; // the visible box, inclusive
    for (int y = 0; y < c.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < c.width(); ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    if (x1 < 0) { // nothing shows: a small box in the middle
        x0 = c.width() / 2 - 1, x1 = x0 + 1;
        y0 = c.height() / 2 - 1, y1 = y0 + 1;
    }
    // Widen by a pixel where the margins left and right (or above and below) differ in parity, so
    // the box's centre sits on the source's centre plus whole pixels.
    auto even = [](int& lo, int& hi, int size) {
        if ((size - (hi - lo + 1)) % 2 == 0) return;
        if (lo > 0)
            --lo;
        else
            ++hi;
    };
    even(x0, x1, c.width());
    even(y0, y1, c.height());
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    auto out = std::make_shared<Canvas>(w, h);
    cairo_t* cr = out->cr();
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, c.surface(), -x0, -y0);
    cairo_paint(cr);
    return {frame.name, out, {x0, y0, c.width(), c.height()}};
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
    std::vector<std::string> names;
    for (const auto& f : sheet.frames)
        names.push_back(f.name);
    return plist(sheet, textureFileName, names);
}

std::string AtlasPacker::plist(const PackedSheet& sheet, const std::string& textureFileName,
                               const std::vector<std::string>& names) {
    const std::set<std::string> wanted(names.begin(), names.end());
    std::vector<const PackedFrame*> byName;
    for (const auto& f : sheet.frames)
        if (wanted.count(f.name)) byName.push_back(&f);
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
        // A trimmed frame says where its box sat: the offset is the box's centre from the
        // source's centre with y up, the colour rect the box in the source with y down.
        const bool trimmed = f->trim.sourceWidth > 0;
        const int sw = trimmed ? f->trim.sourceWidth : f->w, sh = trimmed ? f->trim.sourceHeight : f->h;
        const int tx = trimmed ? f->trim.x : 0, ty = trimmed ? f->trim.y : 0;
        std::snprintf(buf, sizeof buf, "\t\t\t<key>offset</key>\n\t\t\t<string>{%d,%d}</string>\n",
                      tx + f->w / 2 - sw / 2, sh / 2 - ty - f->h / 2);
        s += buf;
        s += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        std::snprintf(buf, sizeof buf,
                      "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n", tx, ty,
                      f->w, f->h);
        s += buf;
        std::snprintf(buf, sizeof buf, "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{%d,%d}</string>\n", sw,
                      sh);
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
