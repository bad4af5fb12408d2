#include "engine/ui/TMXLayer.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<TMXLayer> TMXLayer::create(const TmxLayer& layer, Tilesets tilesets, const Size& tileSize) {
    auto l = makeRef<TMXLayer>();
    if (!l->init()) return nullptr;
    l->name_ = layer.name;
    l->width_ = layer.width;
    l->height_ = layer.height;
    l->tileSize_ = tileSize;
    l->gids_ = layer.gids;
    l->properties_ = layer.properties;
    l->tilesets_ = std::move(tilesets);
    l->setVisible(layer.visible);
    l->setOpacity(static_cast<uint8_t>(layer.opacity * 255.f + 0.5f));
    l->setContentSize(Size(tileSize.width * static_cast<float>(layer.width),
                           tileSize.height * static_cast<float>(layer.height)));
    return l;
}

unsigned TMXLayer::tileGIDAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return 0;
    return gids_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(column)];
}

Vec2 TMXLayer::positionAt(int column, int row) const {
    return Vec2((static_cast<float>(column) + 0.5f) * tileSize_.width,
                (static_cast<float>(height_ - 1 - row) + 0.5f) * tileSize_.height);
}

std::string TMXLayer::getProperty(const std::string& name) const {
    const auto it = properties_.find(name);
    return it == properties_.end() ? std::string{} : it->second;
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                    Color3B displayedColor) {
    if (!tilesets_ || tilesets_->empty()) return;
    const Color4B color(displayedColor, displayedOpacity);
    std::vector<Vertex> vertices;
    for (std::size_t t = 0; t < tilesets_->size(); ++t) {
        const Tileset& ts = (*tilesets_)[t];
        const unsigned first = static_cast<unsigned>(ts.info.firstGid);
        const unsigned next =
            t + 1 < tilesets_->size() ? static_cast<unsigned>((*tilesets_)[t + 1].info.firstGid) : ~0u;
        const int tw = ts.info.tileWidth, th = ts.info.tileHeight;
        const int imageW =
            ts.info.imageWidth > 0 ? ts.info.imageWidth : (ts.texture ? ts.texture->getPixelsWide() : 0);
        const int imageH =
            ts.info.imageHeight > 0 ? ts.info.imageHeight : (ts.texture ? ts.texture->getPixelsHigh() : 0);
        const int columns =
            tw > 0 ? (imageW - 2 * ts.info.margin + ts.info.spacing) / (tw + ts.info.spacing) : 0;
        if (columns <= 0 || imageW <= 0 || imageH <= 0) continue;
        vertices.clear();
        for (int row = 0; row < height_; ++row) {
            for (int col = 0; col < width_; ++col) {
                const unsigned gid = tileGIDAt(col, row);
                if (gid < first || gid >= next) continue;
                const unsigned index = gid - first;
                const int cx = static_cast<int>(index % static_cast<unsigned>(columns));
                const int cy = static_cast<int>(index / static_cast<unsigned>(columns));
                const float px = static_cast<float>(ts.info.margin + cx * (tw + ts.info.spacing));
                const float py = static_cast<float>(ts.info.margin + cy * (th + ts.info.spacing));
                const Rect uv(px / static_cast<float>(imageW), py / static_cast<float>(imageH),
                              static_cast<float>(tw) / static_cast<float>(imageW),
                              static_cast<float>(th) / static_cast<float>(imageH));
                // Tiles taller than the grid stand on their cell's bottom edge.
                const Rect local(static_cast<float>(col) * tileSize_.width,
                                 static_cast<float>(height_ - 1 - row) * tileSize_.height,
                                 static_cast<float>(tw), static_cast<float>(th));
                vertices.resize(vertices.size() + 4);
                makeQuad(&vertices[vertices.size() - 4], local, world, uv, color);
            }
        }
        if (!vertices.empty())
            renderer.drawQuads(ts.texture.get(), vertices.data(), static_cast<int>(vertices.size() / 4));
    }
}

} // namespace engine
