#include "engine/render/Renderer.h"

#include "engine/render/Texture.h"

namespace engine {

Renderer::~Renderer() = default;

void Renderer::releaseTexture(Texture* texture) {
    if (texture) texture->releaseBackendHandle();
}

void makeQuad(Vertex out[4], const Rect& local, const AffineTransform& world, const Rect& uv, Color4B color,
              bool rotatedUv) {
    const float x0 = local.getMinX(), x1 = local.getMaxX();
    const float y0 = local.getMinY(), y1 = local.getMaxY();
    out[0].position = world.apply(Vec2{x0, y0});
    out[1].position = world.apply(Vec2{x1, y0});
    out[2].position = world.apply(Vec2{x0, y1});
    out[3].position = world.apply(Vec2{x1, y1});
    const float u0 = uv.getMinX(), u1 = uv.getMaxX();
    const float v0 = uv.getMinY(), v1 = uv.getMaxY(); // v0 is the top of the region
    if (!rotatedUv) {
        out[0].uv = {u0, v1};
        out[1].uv = {u1, v1};
        out[2].uv = {u0, v0};
        out[3].uv = {u1, v0};
    } else {
        // The region is stored turned clockwise: the picture's left edge runs along the top.
        out[0].uv = {u0, v0};
        out[1].uv = {u0, v1};
        out[2].uv = {u1, v0};
        out[3].uv = {u1, v1};
    }
    for (int i = 0; i < 4; ++i)
        out[i].color = color;
}

} // namespace engine
