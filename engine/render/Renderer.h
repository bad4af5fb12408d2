#pragma once
// What the tree walk draws into: textured quads in window points (y up), clip rectangles for
// table views, and the frame brackets. The SDL renderer and the null renderer implement it.

#include "engine/base/Geometry.h"

namespace engine {

class Texture;

struct Vertex {
    Vec2 position; // window points, y up
    Vec2 uv;       // normalised texture coordinates, v down from the top of the picture
    Color4B color; // modulates the texel; alpha carries the displayed opacity
};

class Renderer {
public:
    virtual ~Renderer();

    virtual void beginFrame() = 0;
    // `quadCount` quads of four vertices each, in the order bottom-left, bottom-right, top-left,
    // top-right. A null texture draws untextured coloured quads.
    virtual void drawQuads(const Texture* texture, const Vertex* vertices, int quadCount) = 0;
    // Clips later draws to `windowRect` intersected with the enclosing clip, until popClip().
    virtual void pushClip(const Rect& windowRect) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;
    // The texture is going away: drop whatever the backend keeps for it.
    virtual void releaseTexture(Texture* texture);
    // Decodes the picture now, so that the first frame that draws it does not stall: the loading
    // screen calls it for what the screens after it show. Renderers that decode nothing (the null
    // renderer) ignore it.
    virtual void preloadTexture(const Texture* texture) {}
};

// Builds the four vertices of a quad: the rectangle `local` (node space) through `world`, with
// texture coordinates `uv` (normalised; origin top-left) and colour `color`. Sprites and labels
// share it. `rotatedUv` marks an atlas region stored turned 90 degrees clockwise.
void makeQuad(Vertex out[4], const Rect& local, const AffineTransform& world, const Rect& uv, Color4B color,
              bool rotatedUv = false);

} // namespace engine
