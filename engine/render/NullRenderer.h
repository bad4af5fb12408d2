#pragma once
// The headless renderer: draws nothing, counts what it was asked to draw. Tests assert on the
// counts (and, with recording on, on the list of draws); benchmarks use it to cost the tree walk.

#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    struct Draw {
        const Texture* texture = nullptr;
        std::string textureName; // empty for untextured quads
        int quadCount = 0;
        Rect firstQuadBounds; // window-space box of the first quad
        Color4B color;        // colour of the first vertex
        int clipDepth = 0;    // how many clips were active
        Rect clip;            // the active clip (the whole plane when none)
    };

    struct Stats {
        int frames = 0;
        long long quads = 0;
        long long drawCalls = 0;
        long long textureSwitches = 0; // draws whose texture differs from the previous draw's in the frame
        int clipPushes = 0;
        int maxClipDepth = 0;
        int unbalancedClips = 0; // popClip without push, or clips still open at endFrame
    };

    void beginFrame() override;
    void drawQuads(const Texture* texture, const Vertex* vertices, int quadCount) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;
    void endFrame() override;

    // Per-frame counts are cleared by beginFrame(); the totals accumulate until resetStats().
    const Stats& frameStats() const { return frame_; }
    const Stats& totalStats() const { return total_; }
    void resetStats();

    // Keeps a Draw per drawQuads call of the current frame (off by default: it allocates).
    void setRecording(bool on) { recording_ = on; }
    const std::vector<Draw>& draws() const { return draws_; }

    int clipDepth() const { return static_cast<int>(clips_.size()); }

private:
    Stats frame_;
    Stats total_;
    const Texture* lastTexture_ = nullptr;
    bool haveLast_ = false;
    bool recording_ = false;
    std::vector<Draw> draws_;
    std::vector<Rect> clips_;
};

} // namespace engine
