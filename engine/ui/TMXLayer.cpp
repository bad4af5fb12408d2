/*
 * Turns a tile layer's gids and flips into textured quads once, at creation, and replays them
 * every frame. create copies the layer's data and then runs layOut, which asks findSource for the
 * picture and uv rectangle of each filled cell, builds a quad and gathers neighbouring quads of
 * one texture into a batch. draw transforms the stored quads into a scratch buffer and submits it
 * batch by batch. Gids and flips share one row-major index with row 0 at the top, while positions
 * have y up, so rows are mirrored wherever a position is computed.
 */
#include "engine/ui/TMXLayer.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Where one cell's tile comes from and how big it is drawn.
struct Source {
    // Not owned: the tileset list the layer holds keeps the texture alive.
    const Texture* texture = nullptr;
    Rect uv;                        // normalised, v down
    float width = 0, height = 0;    // drawn size before any diagonal flip, points
    float offsetX = 0, offsetY = 0; // the tileset's drawing offset, x right, y down
};

// The gid's tile in `tilesets` (sorted by firstGid), or false when none holds it.
bool findSource(const std::vector<TMXLayer::Tileset>& tilesets, unsigned gid, const Size& grid, Source& out) {
    // Finds the first tileset that starts after the gid; the one before it is the candidate. With
    // firstGids 1 and 101, gid 100 gives the first tileset at index 99 and gid 101 the second at
    // index 0.
    const auto it = std::upper_bound(tilesets.begin(), tilesets.end(), gid, [](unsigned g, const auto& ts) {
        return g < static_cast<unsigned>(ts.info.firstGid);
    });
    // The list is empty, or the gid lies below the lowest firstGid.
    if (it == tilesets.begin()) return false;
    const TMXLayer::Tileset& ts = *(it - 1);
    const TmxTileset& info = ts.info;
    const unsigned index = gid - static_cast<unsigned>(info.firstGid);
    out.offsetX = static_cast<float>(info.offsetX);
    out.offsetY = static_cast<float>(info.offsetY);
    if (info.isImageCollection()) {
        // Ids in an image collection may have gaps, so the tile is looked up by id instead of
        // being checked against a count.
        const auto tile = info.tiles.find(static_cast<int>(index));
        const auto texture = ts.tileTextures.find(static_cast<int>(index));
        if (tile == info.tiles.end() || texture == ts.tileTextures.end() || !texture->second) return false;
        const TmxTile& t = tile->second;
        // The size stated in the file wins over the texture's own, so the uv fractions hold even
        // when the loaded texture has another resolution.
        const int imageW = t.imageWidth > 0 ? t.imageWidth : texture->second->getPixelsWide();
        const int imageH = t.imageHeight > 0 ? t.imageHeight : texture->second->getPixelsHigh();
        if (imageW <= 0 || imageH <= 0) return false;
        int x = 0, y = 0, w = imageW, h = imageH;
        // A tile may use only part of its picture; without a positive width and height the whole
        // picture is taken.
        if (t.width > 0 && t.height > 0) x = t.x, y = t.y, w = t.width, h = t.height;
        if (x + w > imageW || y + h > imageH) return false;
        out.texture = texture->second.get();
        out.uv = Rect(static_cast<float>(x) / static_cast<float>(imageW),
                      static_cast<float>(y) / static_cast<float>(imageH),
                      static_cast<float>(w) / static_cast<float>(imageW),
                      static_cast<float>(h) / static_cast<float>(imageH));
        out.width = static_cast<float>(w), out.height = static_cast<float>(h);
    } else {
        const int tw = info.tileWidth, th = info.tileHeight;
        const int imageW =
            info.imageWidth > 0 ? info.imageWidth : (ts.texture ? ts.texture->getPixelsWide() : 0);
        const int imageH =
            info.imageHeight > 0 ? info.imageHeight : (ts.texture ? ts.texture->getPixelsHigh() : 0);
        if (tw <= 0 || th <= 0 || imageW <= 0 || imageH <= 0) return false;
        // The margin lies on both sides, and one spacing is added back because the last column has
        // no gap after it. Four 16-pixel tiles with spacing 2 and margin 1 need 72 pixels: (72 - 2
        // + 2) / 18 = 4, where 70 / 18 would lose a column.
        const int columns = (imageW - 2 * info.margin + info.spacing) / (tw + info.spacing);
        const int rows = (imageH - 2 * info.margin + info.spacing) / (th + info.spacing);
        if (columns <= 0 || rows <= 0) return false;
        // Up to 65536 x 65536 one-pixel tiles: more than 32 bits hold.
        std::uint64_t count = std::uint64_t{static_cast<unsigned>(columns)} * static_cast<unsigned>(rows);
        // The stated tile count can only lower the limit, which leaves out unused slots at the end
        // of the sheet.
        if (info.tileCount > 0) count = std::min<std::uint64_t>(count, static_cast<unsigned>(info.tileCount));
        // Rejects a gid in the gap between two tilesets or past the last one; the search above
        // checks only where a tileset starts.
        if (index >= count) return false;
        // Tiles are numbered left to right, then down. In the 72-pixel sheet above, index 6 is
        // column 2, row 1, so its corner lies at x = 1 + 2 * 18 = 37 and y = 1 + 18 = 19.
        const int cx = static_cast<int>(index % static_cast<unsigned>(columns));
        const int cy = static_cast<int>(index / static_cast<unsigned>(columns));
        const float px = static_cast<float>(info.margin + cx * (tw + info.spacing));
        const float py = static_cast<float>(info.margin + cy * (th + info.spacing));
        out.texture = ts.texture.get();
        out.uv = Rect(px / static_cast<float>(imageW), py / static_cast<float>(imageH),
                      static_cast<float>(tw) / static_cast<float>(imageW),
                      static_cast<float>(th) / static_cast<float>(imageH));
        out.width = static_cast<float>(tw), out.height = static_cast<float>(th);
    }
    // Changes only the drawn size; the uv rectangle still covers the whole tile.
    if (info.stretchToGrid) out.width = grid.width, out.height = grid.height;
    return true;
}

} // namespace

RefPtr<TMXLayer> TMXLayer::create(const TmxLayer& layer, Tilesets tilesets, const Size& tileSize,
                                  TmxMap::RenderOrder order, const std::string& mapFile) {
    auto l = makeRef<TMXLayer>();
    if (!l->init()) return nullptr;
    l->name_ = layer.name;
    l->width_ = layer.width;
    l->height_ = layer.height;
    l->tileSize_ = tileSize;
    l->gids_ = layer.gids;
    l->flips_ = layer.flips;
    // Gives every gid a flips entry, so one index serves both arrays; added entries are 0, meaning
    // no flip.
    l->flips_.resize(l->gids_.size());
    l->properties_ = layer.properties;
    l->tilesets_ = std::move(tilesets);
    l->setVisible(layer.visible);
    // The clamp keeps the product within a byte and the added 0.5 rounds instead of truncating:
    // 0.5 becomes 128.
    l->setOpacity(static_cast<uint8_t>(std::clamp(layer.opacity, 0.f, 1.f) * 255.f + 0.5f));
    l->setColor(Color3B(layer.tint.r, layer.tint.g, layer.tint.b));
    l->setContentSize(Size(tileSize.width * static_cast<float>(layer.width),
                           tileSize.height * static_cast<float>(layer.height)));
    // Has to follow the assignments above, because it reads the sizes, gids, flips, tilesets and
    // name from the members.
    l->layOut(order, mapFile);
    return l;
}

unsigned TMXLayer::tileGIDAt(int column, int row) const {
    // The test is against width_ and height_, so gids_ must hold width x height entries.
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    return gids_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)];
}

unsigned TMXLayer::tileFlipsAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    return flips_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(column)];
}

Vec2 TMXLayer::positionAt(int column, int row) const {
    // Row 0 is the highest: with 10 rows of 32 points its centre is at y = 9.5 * 32 = 304, and row
    // 9's is at 16.
    return Vec2((static_cast<float>(column) + 0.5f) * tileSize_.width,
                (static_cast<float>(height_ - 1 - row) + 0.5f) * tileSize_.height);
}

std::string TMXLayer::getProperty(const std::string& name) const {
    // A missing property and one with an empty value give the same result here.
    const auto it = properties_.find(name);
    return it == properties_.end() ? std::string{} : it->second;
}

void TMXLayer::layOut(TmxMap::RenderOrder order, const std::string& mapFile) {
    if (!tilesets_) return;
    struct Cell {
        const Texture* texture;
        std::array<Vertex, 4> quad;
    };
    std::vector<Cell> cells;
    std::size_t unknown = 0;
    bool mayOverlap = false;
    // Later quads cover earlier ones, so the render order is reproduced by the direction in which
    // the cells are walked.
    const bool up = order == TmxMap::RenderOrder::RightUp || order == TmxMap::RenderOrder::LeftUp;
    const bool left = order == TmxMap::RenderOrder::LeftDown || order == TmxMap::RenderOrder::LeftUp;
    for (int r = 0; r < height_; ++r) {
        const int row = up ? height_ - 1 - r : r;
        for (int c = 0; c < width_; ++c) {
            const int col = left ? width_ - 1 - c : c;
            const unsigned gid = tileGIDAt(col, row);
            if (gid == 0) continue;
            Source src;
            if (!findSource(*tilesets_, gid, tileSize_, src)) {
                ++unknown;
                continue;
            }
            const unsigned flips = tileFlipsAt(col, row);
            float w = src.width, h = src.height;
            // A tile turned on its diagonal lies across the cell the other way.
            if (flips & kTmxFlipDiagonal) std::swap(w, h);
            // Deliberately coarse: a different size or an offset on a single tile is enough to
            // keep the render order for the whole layer. The sizes are compared after the diagonal
            // swap, as drawn.
            if (w != tileSize_.width || h != tileSize_.height || src.offsetX != 0 || src.offsetY != 0)
                mayOverlap = true;
            // Tiles taller than the grid stand on their cell's bottom edge.
            const Rect local(static_cast<float>(col) * tileSize_.width + src.offsetX,
                             static_cast<float>(height_ - 1 - row) * tileSize_.height - src.offsetY, w, h);
            Cell cell{src.texture, {}};
            // The colour is white because draw writes the displayed colour into its own copy, and
            // the loop below replaces the uv set here.
            makeQuad(cell.quad.data(), local, AffineTransform::IDENTITY, src.uv, Color4B(255, 255, 255, 255));
            // Each corner (s, t) of the drawn cell, t down, shows the tile's point after the flips:
            // the horizontal and vertical ones mirror, then the diagonal one swaps the axes.
            static constexpr float kCorner[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            // kCorner must follow makeQuad's vertex order: bottom-left, bottom-right, top-left,
            // top-right. With the horizontal and diagonal flips the top-right corner (1, 0)
            // mirrors to (0, 0) and stays so after the swap, so it shows the tile's top-left
            // point: a quarter turn clockwise.
            for (int k = 0; k < 4; ++k) {
                float a = kCorner[k][0], b = kCorner[k][1];
                if (flips & kTmxFlipHorizontal) a = 1 - a;
                if (flips & kTmxFlipVertical) b = 1 - b;
                if (flips & kTmxFlipDiagonal) std::swap(a, b);
                cell.quad[k].uv = {src.uv.getMinX() + a * src.uv.size.width,
                                   src.uv.getMinY() + b * src.uv.size.height};
            }
            cells.push_back(cell);
        }
    }
    if (unknown > 0 && logOnce("tmx unknown tiles " + mapFile + "/" + name_))
        logWarning("%s: layer \"%s\": %zu cells name a tile that no tileset holds; they are not drawn",
                   mapFile.c_str(), name_.c_str(), unknown);
    // Tiles that keep to their cells cannot overlap, so grouping them by picture changes nothing
    // on screen and saves draw calls; otherwise the render order decides and is kept.
    if (!mayOverlap) {
        // Textures are ranked by first appearance, not by address, so the batch order is the same
        // on every run.
        std::vector<const Texture*> firstSeen;
        for (const Cell& c : cells)
            if (std::find(firstSeen.begin(), firstSeen.end(), c.texture) == firstSeen.end())
                firstSeen.push_back(c.texture);
        auto rank = [&](const Texture* t) {
            return std::find(firstSeen.begin(), firstSeen.end(), t) - firstSeen.begin();
        };
        // Stable, so cells of one texture keep their order. Textures A, B, A, B become A, A, B, B:
        // two batches instead of four.
        std::stable_sort(cells.begin(), cells.end(),
                         [&](const Cell& a, const Cell& b) { return rank(a.texture) < rank(b.texture); });
    }
    local_.clear();
    batches_.clear();
    local_.reserve(cells.size() * 4);
    for (const Cell& c : cells) {
        // Opens a batch when the texture changes. Its first quad index is read before this cell's
        // four vertices are appended, so it points at this cell.
        if (batches_.empty() || batches_.back().texture != c.texture)
            batches_.push_back(Batch{c.texture, static_cast<int>(local_.size() / 4), 0});
        ++batches_.back().quads;
        local_.insert(local_.end(), c.quad.begin(), c.quad.end());
    }
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                    Color3B displayedColor) {
    if (local_.empty()) return;
    const Color4B color(displayedColor, displayedOpacity);
    // local_ keeps its size after layout, so this allocates on the first draw and reuses the
    // memory afterwards.
    scratch_.resize(local_.size());
    for (std::size_t i = 0; i < local_.size(); ++i) {
        // Always computed from the untouched layout, so rounding errors do not build up from frame
        // to frame.
        scratch_[i].position = world.apply(local_[i].position);
        scratch_[i].uv = local_[i].uv;
        scratch_[i].color = color;
    }
    for (const Batch& b : batches_)
        renderer.drawQuads(b.texture, scratch_.data() + 4 * static_cast<std::size_t>(b.firstQuad), b.quads);
}

} // namespace engine
