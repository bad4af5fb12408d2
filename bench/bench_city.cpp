// The city's frame with 2, 12, 50, 100, 200 and 400 resident heroes.
//
// The real game is walked into from its launch, as a player does on a first launch (past the logo,
// Start on the title, the first slot founded, the door opening on the city); then resident copies
// of the slot's heroes are added until the city holds the size's number. Each iteration is one
// whole frame: the update (actions, physics, every resident's wandering and the z re-sort) and the
// draw into the null renderer. Heap allocations are counted by the replaced global operator new
// below. The frame should grow linearly with the residents: the last lines print the frame time
// per resident at each size, which stays flat when it does. "Quad lists" are the drawQuads calls
// the null renderer took (one per node batch), not draw calls: the SDL renderer merges them by
// texture page, and its draw calls are counted by bench_render and `sect --profile`.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/CityWalk.h"
#include "engine/audio/Audio.h"
#include "engine/base/AllocationCounter.h"
#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/city/city.h"
#include "game/data/GameClass.h"
#include "game/data/HeroObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/ScreenIds.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"

namespace {

constexpr float kFrame = static_cast<float>(engine::Director::kFixedStep);
constexpr int kSizes[] = {2, 12, 50, 100, 200, 400};
constexpr int kWarmFrames = 600; // every resident has started walking and stopped again

struct Figures {
    double frameUs = 0;
    double allocations = 0;
    double quadLists = 0; // drawQuads calls the null renderer took, not GPU draw calls
    double batches = 0;
};
std::map<int, Figures>& figures() {
    static std::map<int, Figures> all;
    return all;
}

std::string assetsDir() {
    std::error_code ec;
    const auto dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "assets";
    if (ec || !std::filesystem::exists(dir / "xmltumarshero.xml")) return {};
    return dir.string();
}

void BM_City(benchmark::State& state, int residents) {
    const std::string assets = assetsDir();
    if (assets.empty()) {
        state.SkipWithError("no assets beside the program");
        return;
    }
    engine::FileUtils::getInstance()->setSearchPaths({assets});
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("sect-bench-city-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    city* hub = benchcity::walkIntoCity(data.string() + "/");
    auto* control = hub ? dynamic_cast<GameControl*>(hub->getParent()) : nullptr;
    if (!hub || !control || !hub->getRun()) {
        state.SkipWithError("the city did not open");
        return;
    }
    benchcity::setResidents(*hub, *control, residents);
    engine::NullRenderer renderer;
    auto* director = engine::Director::getInstance();
    director->setRenderer(&renderer);
    for (int i = 0; i < kWarmFrames; ++i) {
        director->stepFrame(kFrame);
        director->drawScene();
    }
    long long frames = 0, quadLists = 0, batches = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        director->stepFrame(kFrame);
        director->drawScene();
        quadLists += renderer.frameStats().drawCalls;
        batches += renderer.frameStats().textureSwitches + 1;
        ++frames;
    }
    const long long allocations = g_allocations.load() - before;
    Figures f;
    f.allocations = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    f.quadLists = frames ? static_cast<double>(quadLists) / static_cast<double>(frames) : 0;
    f.batches = frames ? static_cast<double>(batches) / static_cast<double>(frames) : 0;
    figures()[residents] = f;
    state.counters["residents"] = static_cast<double>(hub->getRun()->heroUnits.size());
    state.counters["allocs_per_frame"] = f.allocations;
    state.counters["quad_lists_per_frame"] = f.quadLists;
    state.counters["batches_per_frame"] = f.batches;
    director->setRenderer(nullptr);
    director->reset();
    std::filesystem::remove_all(data);
}

// Prints the usual table and then the frame time per resident at each size.
class LinearityReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
            auto it = r.counters.find("residents");
            if (it != r.counters.end()) cpuUs_[static_cast<int>(it->second.value)] = r.GetAdjustedCPUTime();
        }
    }
    // Linear growth shows as a steady cost per resident added from one size to the next.
    void printLinearity() const {
        int lastResidents = 0;
        double lastUs = 0;
        for (const auto& [residents, us] : cpuUs_) {
            const auto f = figures().find(residents);
            const double added = lastResidents > 0 ? (us - lastUs) / (residents - lastResidents) : 0.0;
            std::printf(
                "%3d residents: %7.1f us per frame, %5.2f us per resident added, allocations per frame "
                "%.3g, quad lists %.0f, texture batches %.0f\n",
                residents, us, added, f != figures().end() ? f->second.allocations : 0.0,
                f != figures().end() ? f->second.quadLists : 0.0,
                f != figures().end() ? f->second.batches : 0.0);
            lastResidents = residents;
            lastUs = us;
        }
    }

private:
    std::map<int, double> cpuUs_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    engine::setLogLevel(engine::LogLevel::Error);
    for (int residents : kSizes)
        benchmark::RegisterBenchmark(("BM_City/" + std::to_string(residents)).c_str(), BM_City, residents)
            ->Unit(benchmark::kMicrosecond);
    LinearityReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printLinearity();
    benchmark::Shutdown();
    return 0;
}
