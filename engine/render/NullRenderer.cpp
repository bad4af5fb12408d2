/*
 * Tallies what it is asked to draw, without drawing, into a per-frame count and a running total
 * that are updated side by side. beginFrame clears the per-frame state, drawQuads and the clip
 * calls add to both tallies, and endFrame settles clips left open. With recording on, drawQuads
 * also describes each accepted call, including the clip in force at that moment.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <limits>

#include "engine/render/Texture.h"

namespace engine {

namespace {
const Rect kEverywhere{-1e9f, -1e9f, 2e9f, 2e9f};
} // namespace

void NullRenderer::beginFrame() {
    frame_ = Stats{};
    frame_.frames = 1;
    ++total_.frames;
    haveLast_ = false;
    lastTexture_ = nullptr;
    draws_.clear();
    clips_.clear();
}

void NullRenderer::drawQuads(const Texture* texture, const Vertex* vertices, int quadCount) {
    if (quadCount <= 0 || !vertices) return;
    ++frame_.drawCalls;
    ++total_.drawCalls;
    frame_.quads += quadCount;
    total_.quads += quadCount;
    // The first draw of a frame has no predecessor and is not a switch: textures A, A, B, A count
    // two. haveLast_ is kept apart from the pointer because null is a valid texture here.
    if (!haveLast_ || texture != lastTexture_) {
        if (haveLast_) {
            ++frame_.textureSwitches;
            ++total_.textureSwitches;
        }
        lastTexture_ = texture;
        haveLast_ = true;
    }
    if (recording_) {
        Draw d;
        d.texture = texture;
        if (texture) d.textureName = texture->getFileName();
        d.quadCount = quadCount;
        float minX = std::numeric_limits<float>::max(), minY = minX;
        float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
        for (int i = 0; i < 4; ++i) {
            minX = std::min(minX, vertices[i].position.x);
            maxX = std::max(maxX, vertices[i].position.x);
            minY = std::min(minY, vertices[i].position.y);
            maxY = std::max(maxY, vertices[i].position.y);
        }
        d.firstQuadBounds = Rect{minX, minY, maxX - minX, maxY - minY};
        d.color = vertices[0].color;
        d.clipDepth = clipDepth();
        d.clip = clips_.empty() ? kEverywhere : clips_.back();
        draws_.push_back(std::move(d));
    }
}

void NullRenderer::pushClip(const Rect& windowRect) {
    // Stored already intersected, so back() alone is the effective clip and a pop restores the
    // enclosing one.
    Rect r = clips_.empty() ? windowRect : clips_.back().intersection(windowRect);
    clips_.push_back(r);
    ++frame_.clipPushes;
    ++total_.clipPushes;
    frame_.maxClipDepth = std::max(frame_.maxClipDepth, clipDepth());
    total_.maxClipDepth = std::max(total_.maxClipDepth, clipDepth());
}

void NullRenderer::popClip() {
    if (clips_.empty()) {
        ++frame_.unbalancedClips;
        ++total_.unbalancedClips;
        return;
    }
    clips_.pop_back();
}

void NullRenderer::endFrame() {
    if (!clips_.empty()) {
        // Each open clip counts: three left open add 3.
        frame_.unbalancedClips += clipDepth();
        total_.unbalancedClips += clipDepth();
        clips_.clear();
    }
}

void NullRenderer::resetStats() {
    frame_ = Stats{};
    total_ = Stats{};
}

} // namespace engine
