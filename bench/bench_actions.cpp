// The action system against a hand-written loop doing the same interpolations.
//
// 1,000 sprite-sized nodes each run a repeating move/scale/fade/rotate sequence plus an endless
// rotation, stepped one 1/60 s frame per iteration through Director::advance. Beside it, a plain
// loop applies the same sequence of interpolations to 1,000 plain structs. The program prints both,
// their ratio (goal: at most 2.0) and the heap allocations per frame once warm (goal: zero), counted
// by the replaced global operator new (engine/base/AllocationCounter.h).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/base/AllocationCounter.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

constexpr int kNodes = 1000;
constexpr float kFrame = 1.f / 60.f;

// One sequence step: what it drives, how long, and where it goes.
enum class Kind { MoveBy, ScaleTo, FadeTo, RotateBy };
struct Step {
    Kind kind;
    float duration;
    float x, y; // MoveBy delta, ScaleTo scale (x), FadeTo opacity (x), RotateBy angle (x)
};
const Step kSteps[] = {
    {Kind::MoveBy, 0.5f, 40.f, 10.f},  {Kind::ScaleTo, 0.3f, 1.2f, 0.f},   {Kind::FadeTo, 0.2f, 128.f, 0.f},
    {Kind::RotateBy, 0.4f, 30.f, 0.f}, {Kind::MoveBy, 0.5f, -40.f, -10.f}, {Kind::ScaleTo, 0.3f, 1.f, 0.f},
    {Kind::FadeTo, 0.2f, 255.f, 0.f},
};
constexpr int kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);
constexpr float kSpinPeriod = 1.f; // an endless 360° every second

Vec2 startPosition(int i) {
    return {static_cast<float>(i % 40) * 20.f, static_cast<float>(i / 40) * 19.f};
}

// --- the engine -------------------------------------------------------------------------------

void BM_ActionsEngine(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    auto scene = Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < kNodes; ++i) {
        auto n = Node::create();
        n->setContentSize({64, 64});
        n->setAnchorPoint({0.5f, 0.5f});
        n->setPosition(startPosition(i));
        std::vector<Sequence::Child> steps;
        for (const Step& s : kSteps) {
            switch (s.kind) {
            case Kind::MoveBy:
                steps.push_back(MoveBy::create(s.duration, {s.x, s.y}));
                break;
            case Kind::ScaleTo:
                steps.push_back(ScaleTo::create(s.duration, s.x));
                break;
            case Kind::FadeTo:
                steps.push_back(FadeTo::create(s.duration, static_cast<uint8_t>(s.x)));
                break;
            case Kind::RotateBy:
                steps.push_back(RotateBy::create(s.duration, s.x));
                break;
            }
        }
        n->runAction(RepeatForever::create(Sequence::create(std::move(steps))));
        n->runAction(RepeatForever::create(RotateBy::create(kSpinPeriod, 360.f)));
        scene->addChild(n);
    }
    d->advance(2.0); // warm: every sequence has wrapped around at least once
    const long long before = g_allocations.load();
    for (auto _ : state) {
        d->advance(kFrame);
        benchmark::ClobberMemory();
    }
    const long long allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["nodes"] = kNodes;
    scene = nullptr;
    d->reset();
}

// --- the plain loop ---------------------------------------------------------------------------

struct Plain {
    float x, y, scale, rotation;
    float opacity;
    // Sequence state: the step, time into it, and the values the step started from.
    int step;
    float elapsed;
    float fromX, fromY, fromScale, fromRotation, fromOpacity;
    float spinElapsed, spinFrom, spinRotation;
};

void startStep(Plain& p) {
    p.fromX = p.x;
    p.fromY = p.y;
    p.fromScale = p.scale;
    p.fromOpacity = p.opacity;
    p.fromRotation = p.rotation;
}

void applyStep(Plain& p, const Step& s, float t) {
    switch (s.kind) {
    case Kind::MoveBy:
        p.x = p.fromX + s.x * t;
        p.y = p.fromY + s.y * t;
        break;
    case Kind::ScaleTo:
        p.scale = p.fromScale + (s.x - p.fromScale) * t;
        break;
    case Kind::FadeTo:
        p.opacity = std::floor(p.fromOpacity + (s.x - p.fromOpacity) * t);
        break;
    case Kind::RotateBy:
        p.rotation = p.fromRotation + s.x * t;
        break;
    }
}

void plainFrame(std::vector<Plain>& items, float dt) {
    for (Plain& p : items) {
        p.elapsed += dt;
        // Finish every step the frame passed, then interpolate the current one.
        while (p.elapsed + 1e-4f >= kSteps[p.step].duration) {
            applyStep(p, kSteps[p.step], 1.f);
            p.elapsed -= kSteps[p.step].duration;
            p.step = (p.step + 1) % kStepCount;
            startStep(p);
        }
        applyStep(p, kSteps[p.step], p.elapsed / kSteps[p.step].duration);
        p.spinElapsed += dt;
        if (p.spinElapsed + 1e-4f >= kSpinPeriod) {
            p.spinElapsed -= kSpinPeriod;
            p.spinFrom += 360.f;
        }
        p.spinRotation = p.spinFrom + 360.f * (p.spinElapsed / kSpinPeriod);
    }
}

void BM_ActionsPlainLoop(benchmark::State& state) {
    std::vector<Plain> items(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        Plain& p = items[static_cast<std::size_t>(i)];
        p = Plain{};
        Vec2 s = startPosition(i);
        p.x = s.x;
        p.y = s.y;
        p.scale = 1.f;
        p.opacity = 255.f;
        startStep(p);
    }
    for (int i = 0; i < 120; ++i)
        plainFrame(items, kFrame);
    const long long before = g_allocations.load();
    for (auto _ : state) {
        plainFrame(items, kFrame);
        benchmark::DoNotOptimize(items.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["nodes"] = kNodes;
}

BENCHMARK(BM_ActionsEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionsPlainLoop)->Unit(benchmark::kMicrosecond);

// Prints the usual table and then the engine/plain ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                perFrame_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void printRatio() const {
        auto e = perFrame_.find("BM_ActionsEngine");
        auto p = perFrame_.find("BM_ActionsPlainLoop");
        if (e == perFrame_.end() || p == perFrame_.end() || p->second <= 0.0) return;
        std::printf("engine / plain loop per frame: %.2f (goal <= 2.0)\n", e->second / p->second);
    }

private:
    std::map<std::string, double> perFrame_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
