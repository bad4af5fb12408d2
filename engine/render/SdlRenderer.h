#pragma once
// Draws the node tree with SDL: into a window (through its SDL_Renderer, scaled to the window's
// pixels) or into an offscreen software surface that can be saved as PNG, which needs no
// display. Quads are batched per texture across the whole frame (a clip cuts upright quads to its
// rectangle as they arrive, so what a list clips batches with the rest; a turned one is cut by
// SDL's clip on its own): a quad joins the earliest recent batch of its texture that nothing drawn
// after it lies under, so interleaved textures (a unit's base, its
// figure, its health bar, the next unit's base...) still go to SDL_RenderGeometry in one call
// each, and the picture is the same as drawing every quad in order. Textures are decoded on first use (PNG
// through SDL_image, .pvr.ccz and pictures with a colour key through the engine's decoder, which applies the
// key) and their GPU copies are dropped when the picture goes away: the descriptor is destroyed or nothing
// but the texture cache still holds it (its atlas was removed). A picture that cannot be loaded draws as a
// magenta placeholder, logged once.
//
// Coordinates: vertices arrive in window points with y up; the target is width x height points.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlRenderer : public Renderer {
public:
    struct FrameStats {
        int drawCalls = 0;      // SDL_RenderGeometry calls
        int textureChanges = 0; // draws whose texture differs from the one before, in draw order
        int quads = 0;
    };

    // Draws into `window`, whose contents show a game of width x height points (the window's
    // size; its real pixels may be more). Null (with one log line) if SDL cannot make a renderer.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, int width, int height,
                                                        bool vsync = true);
    // Draws into a width x height RGBA surface in memory.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);

    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame() override;
    void drawQuads(const Texture* texture, const Vertex* vertices, int quadCount) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;
    void endFrame() override;
    void releaseTexture(Texture* texture) override;
    void preloadTexture(const Texture* texture) override;

    // Saves the last finished frame as PNG. A window renderer saves the next frame it finishes
    // instead (a window's back buffer cannot be read after it was shown); the return value then
    // only says the request was taken. False (with one log line) when the file cannot be written.
    bool savePng(const std::string& path);
    // The last finished offscreen frame as RGBA bytes, rows top-down (empty for a window).
    std::vector<uint8_t> readPixels() const;
    // The colour at window point (x, y) (y up) of the last offscreen frame.
    Color4B pixelAt(int x, int y) const;

    // The window drawn into is now width x height points (it was resized): the next frames fill it.
    void resize(int width, int height);

    void setClearColor(const Color4B& color) { clearColor_ = color; }
    const FrameStats& lastFrameStats() const { return lastStats_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isOffscreen() const { return surface_ != nullptr; }
    // GPU textures this renderer holds now.
    std::size_t liveTextureCount() const { return live_.size(); }
    // Preloaded pictures not uploaded yet (still decoding, or waiting for the next frame).
    std::size_t pendingDecodeCount() const { return pending_.size(); }
    // The calling thread's CPU spent handing decoded pictures to SDL since this renderer was made
    // (the copy into the texture, and for the offscreen renderer SDL's clearing of its memory).
    double uploadCpuMs() const { return uploadCpuMs_; }

    SDL_Renderer* sdlRenderer() const { return renderer_; }

    // The backend slot of a texture descriptor (public so its deleter can reach the renderer).
    struct Handle {
        SDL_Texture* texture = nullptr;
        SdlRenderer* owner = nullptr;
    };

private:
    SdlRenderer() = default;
    bool init(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height);
    // The SDL texture to draw `texture` with, loading it on first use; null for a placeholder.
    SDL_Texture* textureFor(const Texture* texture);
    SDL_Texture* load(Texture* texture);
    struct Decoded;
    struct Pending;
    // useSdlImage: PNGs through SDL_image first (main thread only), else the engine's decoder.
    static Decoded decode(const std::string& path, const std::optional<Color3B>& key, bool useSdlImage);
    SDL_Texture* upload(Texture* texture, Decoded& decoded); // timed into uploadCpuMs_
    SDL_Texture* uploadNow(Texture* texture, Decoded& decoded);
    static SDL_Texture* fail(Texture* texture, const std::string& why);
    void finishPending(std::size_t index);
    void flush();
    void applyClip();
    static void deleteHandle(void* handle);
    bool writePng(const std::string& path);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target, owned
    int width_ = 0, height_ = 0;
    bool software_ = false; // SDL's software rasteriser (offscreen, or a window without a GPU)
    Color4B clearColor_{0, 0, 0, 255};

    // Laid out as SDL_Vertex (checked where SDL is included).
    struct OutVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    static OutVertex toOut(const Vertex& v, float height, bool placeholder);
    // Appends one quad for the software rasteriser (split when large, see the .cpp).
    void appendSoftwareQuad(SDL_Texture* texture, const OutVertex (&quad)[4]);
    // Puts one quad, cut to the clip, into the batch it may join (see the class comment).
    void place(SDL_Texture* texture, const OutVertex* quad);
    void join(SDL_Texture* texture, const OutVertex* quad);
    // The point at (s, t) of a quad, from its first corner, with everything interpolated.
    static OutVertex pointOf(const OutVertex* quad, float s, float t);
    static bool upright(const OutVertex* quad);

    // The frame's batches in draw order; drawn at the end of the frame (and before a turned quad
    // that a clip cuts). Kept with their capacity from frame to frame.
    struct Batch {
        SDL_Texture* texture = nullptr;
        Rect bounds; // of all its quads, in target pixels
        std::vector<OutVertex> vertices;
        std::vector<Rect> quads; // each quad's box, for the overlap test
    };
    std::vector<Batch> batches_;
    std::size_t batchCount_ = 0;
    // Indices follow the fixed quad pattern and only ever grow.
    std::vector<int> indices_;
    const Texture* lastTexture_ = nullptr;
    bool haveLast_ = false;

    std::vector<Rect> clips_; // in target pixels, y down, already intersected
    bool clipEmpty_ = false;
    Rect clipBox_; // the innermost clip in whole pixels, while clips_ is not empty

    FrameStats stats_, lastStats_;
    double uploadCpuMs_ = 0;
    std::string pendingCapture_;

    std::unordered_map<Handle*, Texture*> live_;
    std::vector<std::unique_ptr<Pending>> pending_; // preloads still decoding or not uploaded
};

} // namespace engine
