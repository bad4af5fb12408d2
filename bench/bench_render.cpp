// One busy frame (320 sprites from five atlases, PNG and .pvr.ccz, some turned and mirrored, and
// 50 labels) drawn offscreen through SdlRenderer, side by side with a raw SDL loop that submits
// the very same quads with one SDL_RenderGeometry call per run of same-texture quads: the floor
// for this frame on SDL's software rasteriser. After the runs it prints the ratio of the two
// (goal <= 1.25) and the renderer's draw calls per texture change in draw order (goal <= 1.1).
//
// Then the game's own busiest screens, drawn the same way: the city with 12 residents (walked
// into from a first launch) and a full battle (8 heroes against 5 monsters), with their draw
// calls per frame (goal <= 8).
//
// The assets are the built ones beside the program (bin/assets), or the folder in SECT_ASSETS.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/CityWalk.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/private/ImageDecoder.h"
#include "engine/resources/private/PlistReader.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/LabelBMFont.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteFrameCache.h"
#include "game/battle/BattleAssets.h"
#include "game/battle/BattleRun.h"
#include "game/battle/play.h"
#include "game/data/GameClass.h"
#include "game/data/GameFiles.h"

#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {

constexpr int kWidth = 800, kHeight = 480;
constexpr int kSpritesPerAtlas = 64;
constexpr int kLabels = 50;
const char* const kAtlases[] = {"bg/atlas.plist", "player/heroass.plist", "player/itemass.plist",
                                "map/formass.plist", "player/monster/zb01.plist"};

std::string assetsDir() {
    if (const char* env = std::getenv("SECT_ASSETS")) return env;
    std::string dir;
    if (char* base = SDL_GetBasePath()) {
        dir = std::string(base) + "assets";
        SDL_free(base);
    }
    return dir;
}

// Keeps what the tree walk submits, so the raw loop can send exactly the same quads.
class RecordingRenderer : public Renderer {
public:
    struct Run {
        const Texture* texture;
        std::vector<Vertex> vertices;
    };
    void beginFrame() override { runs.clear(); }
    void drawQuads(const Texture* texture, const Vertex* v, int quads) override {
        if (runs.empty() || runs.back().texture != texture) runs.push_back({texture, {}});
        runs.back().vertices.insert(runs.back().vertices.end(), v, v + 4 * quads);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void endFrame() override {}
    std::vector<Run> runs;
};

struct Frame {
    RefPtr<Node> root;
    bool ready = false;
};

Frame& frame() {
    static Frame f = [] {
        Frame out;
        Director::getInstance()->reset();
        FileUtils::getInstance()->setSearchPaths({assetsDir()});
        out.root = Node::create();
        int placed = 0;
        for (const char* plist : kAtlases) {
            std::optional<std::string> data = FileUtils::getInstance()->getFileData(plist);
            std::optional<SpriteSheet> sheet = data ? parseSpriteSheetPlist(*data, plist) : std::nullopt;
            if (!sheet || sheet->frames.empty() ||
                !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) {
                std::fprintf(stderr, "bench_render: cannot load %s from %s\n", plist, assetsDir().c_str());
                return out;
            }
            // Screens draw from one atlas at a time: each atlas's sprites come as one run.
            for (int i = 0; i < kSpritesPerAtlas; ++i, ++placed) {
                const SpriteSheetFrame& f = sheet->frames[i % sheet->frames.size()];
                RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(f.name);
                s->setPosition(static_cast<float>(20 + (placed * 37) % 760),
                               static_cast<float>(20 + (placed * 53) % 440));
                s->setScale(0.5f + 0.01f * static_cast<float>(i % 40));
                if (i % 7 == 0) s->setRotation(static_cast<float>(i * 11));
                if (i % 5 == 0) s->setScaleX(-s->getScaleX());
                if (i % 3 == 0) s->setOpacity(200);
                out.root->addChild(s, static_cast<int>(placed / kSpritesPerAtlas));
            }
        }
        for (int i = 0; i < kLabels; ++i) {
            RefPtr<LabelBMFont> l =
                LabelBMFont::create("Lv." + std::to_string(i + 1) + " 1000 gold", "font_20_stroke.fnt");
            if (!l || !l->hasFont()) {
                std::fprintf(stderr, "bench_render: the bitmap font is missing\n");
                return out;
            }
            l->setPosition(static_cast<float>(60 + (i * 97) % 680), static_cast<float>(30 + (i * 29) % 420));
            out.root->addChild(l, 100);
        }
        out.ready = true;
        return out;
    }();
    return f;
}

void drawTree(Renderer& r, Node& root) {
    r.beginFrame();
    root.visit(r, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    r.endFrame();
}

// Figures shared with main() for the closing summary.
double gRendererDrawCalls = 0, gRendererTextureChanges = 0;

void BM_SdlRenderer(benchmark::State& state) {
    Frame& f = frame();
    if (!f.ready) {
        state.SkipWithError("assets missing");
        return;
    }
    auto renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    drawTree(*renderer, *f.root); // decodes the pictures once, outside the timing
    for (auto _ : state)
        drawTree(*renderer, *f.root);
    const auto& s = renderer->lastFrameStats();
    gRendererDrawCalls = s.drawCalls;
    gRendererTextureChanges = s.textureChanges;
    state.counters["quads"] = s.quads;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["texture_changes"] = s.textureChanges;
}

void BM_RawSdlLoop(benchmark::State& state) {
    Frame& f = frame();
    if (!f.ready) {
        state.SkipWithError("assets missing");
        return;
    }
    RecordingRenderer rec;
    drawTree(rec, *f.root);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // The same pictures, decoded the same way, and the same quads already in SDL's form.
    std::map<const Texture*, SDL_Texture*> textures;
    struct Batch {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;
    for (const auto& run : rec.runs) {
        SDL_Texture* t = nullptr;
        if (run.texture) {
            auto it = textures.find(run.texture);
            if (it == textures.end()) {
                SDL_Surface* img = nullptr;
                std::optional<DecodedImage> decoded;
                std::optional<std::string> bytes = readWholeFile(run.texture->getPath());
                if (bytes && run.texture->getPath().ends_with(".png")) {
                    img = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
                } else if (bytes && (decoded = decodeImage(*bytes, "bench"))) {
                    img = SDL_CreateRGBSurfaceWithFormatFrom(decoded->rgba.data(), decoded->width,
                                                             decoded->height, 32, decoded->width * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
                }
                t = img ? SDL_CreateTextureFromSurface(r, img) : nullptr;
                if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                if (img) SDL_FreeSurface(img);
                it = textures.emplace(run.texture, t).first;
            }
            t = it->second;
        }
        Batch b{t, {}, {}};
        for (const Vertex& v : run.vertices)
            b.vertices.push_back(SDL_Vertex{{v.position.x, kHeight - v.position.y},
                                            {v.color.r, v.color.g, v.color.b, v.color.a},
                                            {v.uv.x, v.uv.y}});
        for (int q = 0; q < static_cast<int>(run.vertices.size()) / 4; ++q)
            for (int k : {0, 1, 2, 2, 1, 3})
                b.indices.push_back(4 * q + k);
        batches.push_back(std::move(b));
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Batch& b : batches)
            SDL_RenderGeometry(r, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()),
                               b.indices.data(), static_cast<int>(b.indices.size()));
        SDL_RenderFlush(r);
    }
    state.counters["draw_calls"] = static_cast<double>(batches.size());
    for (auto& [k, t] : textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

BENCHMARK(BM_SdlRenderer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSdlLoop)->Unit(benchmark::kMicrosecond);

// Draw calls per frame of the game's screens, for the closing summary.
std::map<std::string, double>& screenDrawCalls() {
    static std::map<std::string, double> all;
    return all;
}

// Steps and draws `frames` frames of whatever runs into `renderer`, then times the draws alone.
void timeScreen(benchmark::State& state, SdlRenderer& renderer, const char* name) {
    Director* director = Director::getInstance();
    director->setRenderer(&renderer);
    constexpr float kFrame = static_cast<float>(Director::kFixedStep);
    for (int i = 0; i < 120; ++i) {
        director->stepFrame(kFrame);
        director->drawScene();
    }
    double calls = 0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        director->stepFrame(kFrame);
        state.ResumeTiming();
        director->drawScene();
        calls += renderer.lastFrameStats().drawCalls;
        ++frames;
    }
    director->setRenderer(nullptr);
    const double perFrame = frames ? calls / static_cast<double>(frames) : 0;
    screenDrawCalls()[name] = perFrame;
    state.counters["draw_calls"] = perFrame;
    state.counters["quads"] = renderer.lastFrameStats().quads;
}

void BM_CityOf12(benchmark::State& state) {
    Frame& f = frame(); // sets the search paths to the built assets
    if (!f.ready) {
        state.SkipWithError("assets missing");
        return;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("sect-bench-render-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    auto renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    city* hub = benchcity::walkIntoCity(data.string() + "/");
    auto* control = hub ? dynamic_cast<GameControl*>(hub->getParent()) : nullptr;
    if (!hub || !control || !hub->getRun()) {
        state.SkipWithError("the city did not open");
    } else {
        benchcity::setResidents(*hub, *control, 12);
        timeScreen(state, *renderer, "city of 12 residents");
    }
    Director::getInstance()->reset();
    std::filesystem::remove_all(data);
}

void BM_FullBattle(benchmark::State& state) {
    Frame& f = frame();
    if (!f.ready) {
        state.SkipWithError("assets missing");
        return;
    }
    auto renderer = SdlRenderer::createOffscreen(kWidth, kHeight);
    battle::loadAssets();
    BattleSetup setup;
    setup.roster = GameFiles::readHeroes(GameFiles::loadContent(GameFiles::kHeroFile));
    for (const auto& hero : setup.roster)
        hero->status = hero->id <= 8 ? hero->id : 0;
    setup.selectId = 12;
    BattleRun run(setup);
    run.begin(1);
    play* screen = run.screen();
    GameClass* game = screen->getGame();
    if (static_cast<int>(game->monsterUnits.size()) < 5)
        screen->addMonter(5 - static_cast<int>(game->monsterUnits.size()));
    // Nobody falls while it is measured.
    for (const auto& unit : game->heroUnits)
        unit->hp = 1 << 30;
    for (const auto& unit : game->monsterUnits)
        unit->hp = 1 << 30;
    timeScreen(state, *renderer, "full battle (8 v 5)");
}

BENCHMARK(BM_CityOf12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullBattle)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per frame so main() can compare them (CPU time, because the
// machine is shared and wall time drifts with the load).
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Recorder reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_SdlRenderer"), raw = reporter.times.find("BM_RawSdlLoop");
    if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
        std::printf("SdlRenderer / raw SDL loop: %.3f (goal <= 1.25)\n", ours->second / raw->second);
    }
    if (gRendererTextureChanges > 0)
        std::printf("draw calls per texture change: %.0f / %.0f = %.3f (goal <= 1.1)\n", gRendererDrawCalls,
                    gRendererTextureChanges, gRendererDrawCalls / gRendererTextureChanges);
    for (const auto& [name, calls] : screenDrawCalls())
        std::printf("%s: %.1f draw calls per frame (goal <= 8)\n", name.c_str(), calls);
    benchmark::Shutdown();
    return 0;
}
