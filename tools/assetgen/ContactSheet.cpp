/*
 * Lays the frames out row by row in a grid 14 cells wide, each picture centred over a checkerboard
 * with its name on a dark strip below, then encodes the canvas as PNG and returns the result of
 * writeFile.
 */
#include "ContactSheet.h"

#include "Ink.h"

#include <algorithm>

namespace assetgen {

bool ContactSheet::write(const std::string& path, const std::vector<Frame>& frames) {
    constexpr int kCell = 128, kLabel = 14, kColumns = 14;
    // Rounds up: 15 frames give (15 + 13) / 14 = 2 rows. An empty list gives 0, which the canvas
    // height below lifts to 1 so the sheet still has pixels.
    const int rows = static_cast<int>((frames.size() + kColumns - 1) / kColumns);
    Canvas sheet(kColumns * kCell, std::max(1, rows) * (kCell + kLabel));
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.36, 0.38, 0.40);
    cairo_paint(cr);
    for (size_t i = 0; i < frames.size(); ++i) {
        const int col = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
        const double x0 = col * kCell, y0 = row * (kCell + kLabel);
        // Checker behind each cell so transparent parts show.
        for (int cy = 0; cy < kCell; cy += 16)
            for (int cx = 0; cx < kCell; cx += 16) {
                cairo_rectangle(cr, x0 + cx, y0 + cy, 16, 16);
                const double v = ((cx + cy) / 16) % 2 ? 0.55 : 0.62;
                cairo_set_source_rgb(cr, v, v, v);
                cairo_fill(cr);
            }
        const Canvas& c = *frames[i].canvas;
        // Shrinks to fit 124 pixels but does not enlarge: a 248x100 frame gets 0.5 and is drawn
        // 124x50 at offset 2, 39.
        const double scale = std::min(1.0, std::min((kCell - 4.0) / c.width(), (kCell - 4.0) / c.height()));
        cairo_save(cr);
        cairo_translate(cr, x0 + (kCell - c.width() * scale) / 2, y0 + (kCell - c.height() * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, c.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_rectangle(cr, x0, y0 + kCell, kCell, kLabel);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_fill(cr);
        Ink::text(cr, Typeface::Sans, 10, frames[i].name, x0 + kCell / 2.0, y0 + kCell + kLabel / 2.0,
                  Ink::kWhite);
    }
    return writeFile(path, sheet.png());
}

} // namespace assetgen
