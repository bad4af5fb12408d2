#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <future>
#include <optional>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/private/ImageDecoder.h"

namespace engine {

// flush() passes OutVertex arrays to SDL through a reinterpret_cast, so SDL_Vertex must be 20
// bytes with the colour at 8 and the texture coordinates at 12. Another layout would compile and
// be misread without this check.
static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 &&
                  offsetof(SDL_Vertex, tex_coord) == 12,
              "SdlRenderer::OutVertex must match SDL_Vertex");

namespace {

// The alpha here is not used: toOut() keeps the vertex's own, so a placeholder fades with its
// node.
constexpr Color4B kPlaceholder{255, 0, 255, 255};

void surfaceDeleter(SDL_Surface* s) {
    SDL_FreeSurface(s);
}

} // namespace

// A picture decoded into a surface (SDL_image, main thread) or into pixels (the engine's decoder,
// on any thread), with no log line: the caller says what failed.
struct SdlRenderer::Decoded {
    std::optional<DecodedImage> pixels; // from the engine's decoder; a surface made later points into them
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, surfaceDeleter};
    std::string why; // set when there is neither
};

// A decode running on a worker; the texture is kept alive until its picture is uploaded.
struct SdlRenderer::Pending {
    RefPtr<Texture> texture;
    std::future<Decoded> result;
};

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, int width, int height,
                                                          bool vsync) {
    if (!window || width <= 0 || height <= 0) return nullptr;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    // The fallback gives up vsync along with acceleration. init() asks SDL what kind of renderer
    // it got, so software_ is right whichever attempt succeeded.
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        logError("render: cannot draw into the window: %s", SDL_GetError());
        return nullptr;
    }
    // Window points, whatever the display's pixel density; mouse events arrive in the same points.
    SDL_RenderSetLogicalSize(r, width, height);
    // The constructor is private, which rules out std::make_unique. Once init() has stored the
    // renderer, the object's destructor is responsible for it.
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    if (!out->init(r, nullptr, width, height)) return nullptr;
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        logError("render: offscreen size %dx%d refused", width, height);
        return nullptr;
    }
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order. readPixels() and
    // pixelAt() rely on that when they read the surface directly.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logError("render: cannot make an offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        logError("render: cannot make an offscreen renderer: %s", SDL_GetError());
        // No SdlRenderer owns the surface yet, so it is freed by hand here. After init() the
        // destructor does it.
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    if (!out->init(r, s, width, height)) return nullptr;
    return out;
}

bool SdlRenderer::init(SDL_Renderer* renderer, SDL_Surface* surface, int width, int height) {
    renderer_ = renderer;
    surface_ = surface;
    width_ = width;
    height_ = height;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // If the query fails, software_ stays false and quads are not split.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    batches_.reserve(64);
    return true;
}

SdlRenderer::~SdlRenderer() {
    pending_.clear(); // waits for the workers still decoding
    // Every descriptor that still points at one of our textures lets go of it now, before the
    // SDL renderer that owns them goes.
    std::vector<Texture*> held;
    held.reserve(live_.size());
    for (auto& [handle, texture] : live_)
        held.push_back(texture);
    for (Texture* t : held)
        t->releaseBackendHandle();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Runs as the deleter of a texture's backend slot, possibly in the middle of a frame. Batches hold
// bare SDL_Texture pointers, so if one still names this texture, the queued quads are drawn before
// the texture is destroyed. One flush empties all the batches, which is why the search stops at
// the first match.
void SdlRenderer::deleteHandle(void* p) {
    auto* h = static_cast<Handle*>(p);
    if (SdlRenderer* owner = h->owner) {
        for (std::size_t i = 0; i < owner->batchCount_; ++i)
            if (owner->batches_[i].texture == h->texture) {
                owner->flush();
                break;
            }
        owner->live_.erase(h);
    }
    if (h->texture) SDL_DestroyTexture(h->texture);
    delete h;
}

void SdlRenderer::releaseTexture(Texture* texture) {
    if (!texture) return;
    auto* h = static_cast<Handle*>(texture->getBackendHandle());
    // A handle made by another SdlRenderer is left alone; its texture belongs to that renderer.
    if (h && h->owner == this) texture->releaseBackendHandle();
}

void SdlRenderer::preloadTexture(const Texture* constTexture) {
    if (!constTexture) return;
    Texture* texture = const_cast<Texture*>(constTexture);
    auto* h = static_cast<Handle*>(texture->getBackendHandle());
    if ((h && h->owner == this) || texture->backendFailed() || texture->getPath().empty()) return;
    for (const auto& p : pending_)
        if (p->texture.get() == texture) return;
    // Decoded on a worker while the loading door is up; uploaded when a frame begins and it is
    // ready, or when something draws it first.
    auto p = std::make_unique<Pending>();
    p->texture.reset(texture);
    // Only the engine's own decoder runs there, and no SDL call: SDL keeps per-thread state (its
    // error text) that a worker would leave behind. What it cannot read is loaded again here, the
    // usual way, which says why.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads cannot start a worker (std::async would abort): the picture is
    // decoded by a later frame's start (beginFrame), or when it is first drawn if that is sooner,
    // on the main thread and so through SDL_image, which reads PNG faster there.
    constexpr std::launch kDecode = std::launch::deferred;
#else
    constexpr std::launch kDecode = std::launch::async;
#endif
    p->result = std::async(kDecode, &SdlRenderer::decode, texture->getPath(), texture->getColorKey(),
                           kDecode == std::launch::deferred);
    pending_.push_back(std::move(p));
}

void SdlRenderer::finishPending(std::size_t i) {
    std::unique_ptr<Pending> p = std::move(pending_[i]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    Decoded decoded = p->result.get();
    if (decoded.surface || decoded.pixels)
        upload(p->texture.get(), decoded);
    else
        load(p->texture.get());
}

SDL_Texture* SdlRenderer::textureFor(const Texture* constTexture) {
    // The descriptor's backend slot is ours to fill; the texture itself stays unchanged.
    Texture* texture = const_cast<Texture*>(constTexture);
    auto* h = static_cast<Handle*>(texture->getBackendHandle());
    if (h && h->owner == this) return h->texture;
    if (texture->backendFailed()) return nullptr;
    for (std::size_t i = 0; i < pending_.size(); ++i)
        if (pending_[i]->texture.get() == texture) {
            finishPending(i); // waits for the worker if it is not done yet
            h = static_cast<Handle*>(texture->getBackendHandle());
            return h && h->owner == this ? h->texture : nullptr;
        }
    return load(texture);
}

SdlRenderer::Decoded SdlRenderer::decode(const std::string& path, const std::optional<Color3B>& key,
                                         bool useSdlImage) {
    Decoded out;
    FileRead file = readRegularFile(path);
    if (file.status != FileReadStatus::Ok) {
        out.why = "unreadable";
        return out;
    }
    const std::string& bytes = file.data;
    const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    // A colour key is applied to the engine decoder's pixels, so keyed pictures go through it.
    if (png && !key && useSdlImage) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        out.surface.reset(rw ? IMG_LoadPNG_RW(rw) : nullptr);
        if (rw) SDL_RWclose(rw);
    }
    if (!out.surface) {
        // .pvr.ccz, and any PNG SDL_image refused, go through the engine's own decoder.
        std::string error;
        out.pixels = decodeImageQuietly(bytes, error);
        if (!out.pixels) {
            out.why = "damaged: " + error;
            return out;
        }
        if (key) applyColorKey(*out.pixels, key->r, key->g, key->b);
    }
    return out;
}

SDL_Texture* SdlRenderer::load(Texture* texture) {
    if (texture->getPath().empty()) return fail(texture, "not found");
    Decoded decoded = decode(texture->getPath(), texture->getColorKey(), true);
    return upload(texture, decoded);
}

SDL_Texture* SdlRenderer::fail(Texture* texture, const std::string& why) {
    texture->setBackendFailed(true);
    if (logOnce("render cannot load " + texture->getFileName()))
        logWarning("render: cannot load picture %s (%s); drawing a placeholder",
                   texture->getFileName().c_str(), why.c_str());
    return nullptr;
}

namespace {
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
} // namespace

SDL_Texture* SdlRenderer::upload(Texture* texture, Decoded& decoded) {
    const double start = threadCpuMs();
    SDL_Texture* made = uploadNow(texture, decoded);
    uploadCpuMs_ += threadCpuMs() - start;
    return made;
}

SDL_Texture* SdlRenderer::uploadNow(Texture* texture, Decoded& decoded) {
    auto fail = [&](const std::string& why) { return SdlRenderer::fail(texture, why); };
    if (!decoded.surface && decoded.pixels) {
        DecodedImage& px = *decoded.pixels;
        decoded.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(px.rgba.data(), px.width, px.height, 32,
                                                                 px.width * 4, SDL_PIXELFORMAT_RGBA32));
        if (!decoded.surface) return fail(SDL_GetError());
    }
    if (!decoded.surface) return fail(decoded.why);
    SDL_Surface* surface = decoded.surface.get();
    if (surface->w > kMaxImageSide || surface->h > kMaxImageSide) return fail("too large");
    SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!sdlTexture) return fail(SDL_GetError());
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);

    auto* h = new Handle{sdlTexture, this};
    live_.emplace(h, texture);
    texture->setBackendHandle(h, &SdlRenderer::deleteHandle);
    return sdlTexture;
}

void SdlRenderer::beginFrame() {
    // Pictures the workers have finished since the last frame go up now. Without workers (a page
    // without threads) the preloaded pictures are decoded here instead, in order, for a few
    // milliseconds a frame (at least one picture), so while the loading door is up they become
    // ready one by one and the first frame that draws them does not stall on them all.
    constexpr auto kDecodeBudget = std::chrono::milliseconds(4);
    const auto start = std::chrono::steady_clock::now();
    bool decodedOne = false;
    for (std::size_t i = 0; i < pending_.size();) {
        const std::future_status status = pending_[i]->result.wait_for(std::chrono::seconds(0));
        if (status == std::future_status::ready) {
            finishPending(i);
        } else if (status == std::future_status::deferred &&
                   (!decodedOne || std::chrono::steady_clock::now() - start < kDecodeBudget)) {
            finishPending(i);
            decodedOne = true;
        } else {
            ++i;
        }
    }
    stats_ = FrameStats{};
    batchCount_ = 0;
    haveLast_ = false;
    lastTexture_ = nullptr;
    clips_.clear();
    clipEmpty_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawQuads(const Texture* texture, const Vertex* vertices, int quadCount) {
    if (!vertices || quadCount <= 0) return;
    // The first draw of a frame counts as a change here: textures A, A, B give two. The count is
    // taken before the clip test, so draws hidden by an empty clip are included.
    if (!haveLast_ || texture != lastTexture_) {
        ++stats_.textureChanges;
        lastTexture_ = texture;
        haveLast_ = true;
    }
    // Leaving before textureFor() means that a picture drawn under an empty clip is not loaded for
    // it, and its quads stay out of stats_.quads.
    if (clipEmpty_) return;
    SDL_Texture* sdlTexture = texture ? textureFor(texture) : nullptr;
    // A null SDL texture has two meanings: the caller wanted plain coloured quads, or the picture
    // failed to load. Only the second takes the placeholder colour.
    const bool placeholder = texture && !sdlTexture;
    const float h = static_cast<float>(height_);
    for (int q = 0; q < quadCount; ++q) {
        OutVertex quad[4];
        for (int k = 0; k < 4; ++k)
            quad[k] = toOut(vertices[4 * q + k], h, placeholder);
        if (software_)
            appendSoftwareQuad(sdlTexture, quad);
        else
            place(sdlTexture, quad);
    }
    // Counts quads as submitted, whether place() later discards them or the software path cuts
    // them up.
    stats_.quads += quadCount;
}

SdlRenderer::OutVertex SdlRenderer::toOut(const Vertex& v, float height, bool placeholder) {
    const Color4B c =
        placeholder ? Color4B(kPlaceholder.r, kPlaceholder.g, kPlaceholder.b, v.color.a) : v.color;
    // Flips y for SDL: in a target 600 high, y = 100 becomes 500. Texture coordinates already run
    // downwards and pass unchanged.
    return OutVertex{v.position.x, height - v.position.y, c.r, c.g, c.b, c.a, v.uv.x, v.uv.y};
}

SdlRenderer::OutVertex SdlRenderer::pointOf(const OutVertex* quad, float s, float t) {
    // Corners arrive bottom-left, bottom-right, top-left, top-right; (s, t) runs from the first.
    auto mix = [&](float a0, float a1, float a2, float a3) {
        return (a0 * (1 - s) + a1 * s) * (1 - t) + (a2 * (1 - s) + a3 * s) * t;
    };
    auto mixByte = [&](uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3) {
        return static_cast<uint8_t>(std::lround(mix(a0, a1, a2, a3)));
    };
    return OutVertex{mix(quad[0].x, quad[1].x, quad[2].x, quad[3].x),
                     mix(quad[0].y, quad[1].y, quad[2].y, quad[3].y),
                     mixByte(quad[0].r, quad[1].r, quad[2].r, quad[3].r),
                     mixByte(quad[0].g, quad[1].g, quad[2].g, quad[3].g),
                     mixByte(quad[0].b, quad[1].b, quad[2].b, quad[3].b),
                     mixByte(quad[0].a, quad[1].a, quad[2].a, quad[3].a),
                     mix(quad[0].u, quad[1].u, quad[2].u, quad[3].u),
                     mix(quad[0].v, quad[1].v, quad[2].v, quad[3].v)};
}

bool SdlRenderer::upright(const OutVertex* quad) {
    // Within a hair: the software path nudges a corner of some upright quads (see below).
    auto same = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    return same(quad[0].y, quad[1].y) && same(quad[2].y, quad[3].y) && same(quad[0].x, quad[2].x) &&
           same(quad[1].x, quad[3].x);
}

void SdlRenderer::place(SDL_Texture* texture, const OutVertex* quad) {
    if (clips_.empty()) {
        join(texture, quad);
        return;
    }
    if (!upright(quad)) {
        // A turned quad is cut by SDL's clip, on its own: what came before is drawn first.
        flush();
        const SDL_Rect rect{static_cast<int>(clipBox_.getMinX()), static_cast<int>(clipBox_.getMinY()),
                            static_cast<int>(clipBox_.size.width), static_cast<int>(clipBox_.size.height)};
        SDL_RenderSetClipRect(renderer_, &rect);
        join(texture, quad);
        flush();
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // An upright quad is cut to the clip here, texture coordinates and colours with it, so that
    // what a list or a panel clips still batches with everything else.
    float sLo = 0.f, sHi = 1.f, tLo = 0.f, tHi = 1.f;
    auto inside = [](float a, float b, float lo, float hi, float& from, float& to) {
        if (a == b) return a >= lo && a <= hi;
        float p0 = (lo - a) / (b - a), p1 = (hi - a) / (b - a);
        if (p0 > p1) std::swap(p0, p1);
        from = std::max(from, p0);
        to = std::min(to, p1);
        return from < to;
    };
    if (!inside(quad[0].x, quad[1].x, clipBox_.getMinX(), clipBox_.getMaxX(), sLo, sHi) ||
        !inside(quad[0].y, quad[2].y, clipBox_.getMinY(), clipBox_.getMaxY(), tLo, tHi))
        return;
    if (sLo <= 0.f && sHi >= 1.f && tLo <= 0.f && tHi >= 1.f) {
        join(texture, quad);
        return;
    }
    const OutVertex cut[4] = {pointOf(quad, sLo, tLo), pointOf(quad, sHi, tLo), pointOf(quad, sLo, tHi),
                              pointOf(quad, sHi, tHi)};
    join(texture, cut);
}

void SdlRenderer::join(SDL_Texture* texture, const OutVertex* quad) {
    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (int k = 1; k < 4; ++k) {
        minX = std::min(minX, quad[k].x);
        maxX = std::max(maxX, quad[k].x);
        minY = std::min(minY, quad[k].y);
        maxY = std::max(maxY, quad[k].y);
    }
    // Nothing of a quad wholly outside the target shows.
    if (maxX < 0.f || maxY < 0.f || minX > static_cast<float>(width_) || minY > static_cast<float>(height_))
        return;
    // A pixel's margin: quads that only touch may still share the pixels along the seam.
    const Rect box(minX - 1.f, minY - 1.f, maxX - minX + 2.f, maxY - minY + 2.f);
    auto overlaps = [&box](const Batch& b) {
        if (!b.bounds.intersectsRect(box)) return false;
        for (const Rect& r : b.quads)
            if (r.intersectsRect(box)) return true;
        return false;
    };
    // Back through the recent batches to the first one under the quad: it joins the earliest of
    // its texture on the way (or that one), which keeps the picture and leaves the later batches
    // free for the layers still to come. The search is bounded so that a frame stays linear.
    constexpr std::size_t kLookBack = 24;
    Batch* target = nullptr;
    for (std::size_t i = batchCount_, seen = 0; i > 0 && seen < kLookBack; --i, ++seen) {
        Batch& b = batches_[i - 1];
        if (b.texture == texture) target = &b;
        if (overlaps(b)) break;
    }
    if (!target) {
        if (batchCount_ == batches_.size()) batches_.emplace_back();
        target = &batches_[batchCount_++];
        target->texture = texture;
        target->vertices.clear();
        target->quads.clear();
        target->bounds = box;
    } else {
        target->bounds = target->bounds.unionWithRect(box);
    }
    target->vertices.insert(target->vertices.end(), quad, quad + 4);
    target->quads.push_back(box);
}

void SdlRenderer::appendSoftwareQuad(SDL_Texture* texture, const OutVertex (&quad)[4]) {
    // SDL's software rasteriser overflows its fixed-point edge arithmetic on triangles much
    // larger than about 2000 pixels (a crash inside SDL), so big quads go in as a grid of smaller
    // ones. A quad is a parallelogram with affine texture coordinates, so interpolating its corners
    // gives the same picture.
    float minX = quad[0].x, maxX = quad[0].x, minY = quad[0].y, maxY = quad[0].y;
    for (const OutVertex& v : quad) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Only the part inside the target is cut up: SDL also sizes a scratch buffer by a triangle's
    // box, so a huge quad (a node scaled far up, a unit far off the map) costs the whole box in
    // memory and time. For an upright quad the visible part is a range of its corners'
    // parameters; a turned one keeps its whole range and drops the pieces that miss the target.
    float sLo = 0.f, sHi = 1.f, tLo = 0.f, tHi = 1.f;
    const bool upright =
        quad[0].y == quad[1].y && quad[2].y == quad[3].y && quad[0].x == quad[2].x && quad[1].x == quad[3].x;
    if (upright) {
        auto visible = [](float a, float b, float size, float& lo, float& hi) {
            if (a == b) return;
            float p0 = (-1.f - a) / (b - a), p1 = (size + 1.f - a) / (b - a);
            if (p0 > p1) std::swap(p0, p1);
            lo = std::max(lo, p0);
            hi = std::min(hi, p1);
        };
        visible(quad[0].x, quad[1].x, static_cast<float>(width_), sLo, sHi);
        visible(quad[0].y, quad[2].y, static_cast<float>(height_), tLo, tHi);
        if (!(sLo < sHi) || !(tLo < tHi)) return;
    }
    constexpr float kMaxExtent = 1024.f;
    constexpr int kMaxPieces = 16;
    const float spanX = (maxX - minX) * (sHi - sLo), spanY = (maxY - minY) * (tHi - tLo);
    const int cols = std::clamp(static_cast<int>(std::ceil(spanX / kMaxExtent)), 1, kMaxPieces);
    const int rows = std::clamp(static_cast<int>(std::ceil(spanY / kMaxExtent)), 1, kMaxPieces);
    auto at = [&](float s, float t) { return pointOf(quad, s, t); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const float s0 = sLo + (sHi - sLo) * static_cast<float>(c) / cols;
            const float s1 = c + 1 == cols ? sHi : sLo + (sHi - sLo) * static_cast<float>(c + 1) / cols;
            const float t0 = tLo + (tHi - tLo) * static_cast<float>(r) / rows;
            const float t1 = r + 1 == rows ? tHi : tLo + (tHi - tLo) * static_cast<float>(r + 1) / rows;
            OutVertex piece[4] = {at(s0, t0), at(s1, t0), at(s0, t1), at(s1, t1)};
            // The same rasteriser copies axis-aligned quads as plain rectangles and loses a quarter
            // turn in the texture coordinates (atlas frames stored rotated). A hair's nudge of one
            // corner keeps such a quad on the triangle path, which maps it correctly.
            if (piece[0].u == piece[1].u && piece[0].v != piece[1].v) piece[3].x += 1.f / 256.f;
            place(texture, piece);
        }
    }
}

// Draws the waiting batches in order and leaves none. It must run before anything the queued quads
// depend on changes, such as the SDL clip rectangle or a texture's lifetime.
void SdlRenderer::flush() {
    for (std::size_t b = 0; b < batchCount_; ++b) {
        Batch& batch = batches_[b];
        const std::size_t quads = batch.vertices.size() / 4;
        if (quads == 0) continue;
        const std::size_t needed = 6 * quads;
        // One index list serves all batches, because each batch numbers its vertices from 0 and
        // uses as long a prefix as it needs. Quad 1 has base 4 and adds 4, 5, 6, 6, 5, 7.
        if (indices_.size() < needed) {
            // Quads arrive bottom-left, bottom-right, top-left, top-right: two triangles each.
            std::size_t q = indices_.size() / 6;
            indices_.reserve(needed);
            for (; indices_.size() < needed; ++q) {
                const int base = static_cast<int>(4 * q);
                for (int k : {0, 1, 2, 2, 1, 3})
                    indices_.push_back(base + k);
            }
        }
        SDL_RenderGeometry(
            renderer_, batch.texture, reinterpret_cast<const SDL_Vertex*>(batch.vertices.data()),
            static_cast<int>(batch.vertices.size()), indices_.data(), static_cast<int>(needed));
        ++stats_.drawCalls;
        batch.vertices.clear();
        batch.quads.clear();
    }
    batchCount_ = 0;
}

void SdlRenderer::pushClip(const Rect& windowRect) {
    // Window points (y up) to target pixels (y down).
    Rect r(windowRect.getMinX(), static_cast<float>(height_) - windowRect.getMaxY(), windowRect.size.width,
           windowRect.size.height);
    if (r.size.width < 0 || r.size.height < 0) r = Rect::ZERO;
    if (!clips_.empty()) r = clips_.back().intersection(r);
    clips_.push_back(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        if (logOnce("render popClip unbalanced"))
            logWarning("render: a clip was closed that was never opened");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        clipEmpty_ = false;
        return;
    }
    // Whole pixels, as a hardware clip would keep.
    const Rect& r = clips_.back();
    const float x0 = std::round(r.getMinX()), x1 = std::round(r.getMaxX());
    const float y0 = std::round(r.getMinY()), y1 = std::round(r.getMaxY());
    clipEmpty_ = x1 <= x0 || y1 <= y0;
    clipBox_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

void SdlRenderer::endFrame() {
    // Comes first so that the last quads are drawn under their own clip and their draw calls reach
    // stats_ before it is copied to lastStats_.
    flush();
    if (!clips_.empty()) {
        if (logOnce("render clip left open")) logWarning("render: a frame ended with a clip still open");
        clips_.clear();
        clipEmpty_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    lastStats_ = stats_;
    if (surface_) {
        // SDL queues its commands; this makes it carry them out, so the surface holds the finished
        // frame.
        SDL_RenderFlush(renderer_);
    } else {
        if (!pendingCapture_.empty()) {
            std::string path;
            // Taking the path out of the member ends the request, so a failed write is not
            // repeated on the next frame.
            path.swap(pendingCapture_);
            writePng(path);
        }
        SDL_RenderPresent(renderer_);
    }
}

void SdlRenderer::resize(int width, int height) {
    // An offscreen target keeps the size its surface was made with.
    if (surface_ || width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    SDL_RenderSetLogicalSize(renderer_, width, height);
}

bool SdlRenderer::savePng(const std::string& path) {
    if (surface_) return writePng(path);
    // For a window, a second request before the frame ends replaces the first. endFrame() does the
    // writing, before the frame is presented.
    pendingCapture_ = path;
    return true;
}

bool SdlRenderer::writePng(const std::string& path) {
    if (surface_) {
        SDL_RenderFlush(renderer_);
        if (IMG_SavePNG(surface_, path.c_str()) != 0) {
            logError("render: cannot write %s: %s", path.c_str(), IMG_GetError());
            return false;
        }
        return true;
    }
    // A window: read the whole output (bars included) at its real pixel size.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        logError("render: cannot read the window: %s", SDL_GetError());
        return false;
    }
    // With a logical size set, a read without a rectangle covers just the scaled picture area.
    // Switching it off makes the read cover the whole output.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32), surfaceDeleter);
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                           shot->pitch) == 0;
    // Restored before the result is looked at, so a failed read does not leave later frames
    // unscaled.
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    if (!ok) {
        logError("render: cannot read the window: %s", SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(shot.get(), path.c_str()) != 0) {
        logError("render: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

std::vector<uint8_t> SdlRenderer::readPixels() const {
    std::vector<uint8_t> out;
    if (!surface_) return out;
    SDL_RenderFlush(renderer_);
    out.resize(static_cast<std::size_t>(width_) * height_ * 4);
    // Copied row by row because the surface's pitch may be larger than width * 4, while the result
    // has no padding between rows.
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * width_ * 4,
                    static_cast<const uint8_t*>(surface_->pixels) +
                        static_cast<std::size_t>(y) * surface_->pitch,
                    static_cast<std::size_t>(width_) * 4);
    return out;
}

// Gives transparent black for a window renderer or a point outside the target.
Color4B SdlRenderer::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    SDL_RenderFlush(renderer_);
    // The surface's rows run downwards: with a height of 600, y = 0 reads row 599.
    const int row = height_ - 1 - y;
    const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) +
                       static_cast<std::size_t>(row) * surface_->pitch + x * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

} // namespace engine
